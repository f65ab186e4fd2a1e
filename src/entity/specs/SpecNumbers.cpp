/*
 * Reads numbers from table cells without throwing. Both parsers skip leading white space, accept a
 * sign and ignore whatever follows the number, and return the caller's fallback when no number
 * starts the cell. Integers out of range are clamped, while reals out of range give the fallback.
 */
#include "entity/specs/SpecNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kSpecNumbersWhiteSpace = " \t\n\v\f\r";

std::string_view SkipWhiteSpace(std::string_view cell)
{
    const std::size_t first = cell.find_first_not_of(kSpecNumbersWhiteSpace);
    return first == std::string_view::npos ? std::string_view{} : cell.substr(first);
}

int32_t Saturated(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

// The read flag tells a parsed number from a fallback of the same value. For example 12abc gives
// 12 with read true, and a lone minus sign gives the fallback with read false.
int32_t ParseSpecLong(std::string_view cell, int32_t fallback, bool* read)
{
    if (read != nullptr)
        *read = false;
    cell = SkipWhiteSpace(cell);
    bool negative = false;
    if (!cell.empty() && (cell[0] == '+' || cell[0] == '-')) {
        negative = cell[0] == '-';
        cell.remove_prefix(1);
    }
    if (cell.empty() || cell[0] < '0' || cell[0] > '9')
        return fallback;
    // Beyond 32 bits the value only has to stay beyond them.
    constexpr int64_t kCap = int64_t{1} << 40;
    int64_t value = 0;
    for (char c : cell) {
        if (c < '0' || c > '9')
            break;
        // Once the value reaches 2^40 further digits are skipped, so it stays below about 1.1e13
        // and neither the multiplication nor the negation can overflow.
        if (value < kCap)
            value = value * 10 + (c - '0');
    }
    if (read != nullptr)
        *read = true;
    return Saturated(negative ? -value : value);
}

float ParseSpecReal(std::string_view cell, float fallback)
{
    cell = SkipWhiteSpace(cell);
    // from_chars takes a minus but no plus, so the plus is removed here; +- must then be refused,
    // or +-5 would read as -5.
    if (!cell.empty() && cell[0] == '+') {
        cell.remove_prefix(1);
        if (!cell.empty() && cell[0] == '-')
            return fallback;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // from_chars also accepts inf and nan, which the finite check turns away. The size check keeps
    // the cast to float within range.
    if (error != std::errc{} || end == cell.data() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        return fallback;
    return static_cast<float>(value);
}

int32_t SaturatingTimes(int32_t n, int32_t value)
{
    // The 64-bit product of two 32-bit numbers cannot overflow: 100000 * 100000 is 10000000000,
    // clamped to 2147483647.
    return Saturated(int64_t{n} * int64_t{value});
}
