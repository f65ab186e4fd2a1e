#pragma once
// A float truncated towards zero to an int, held to the int range: a value at or beyond
// an end of the range (an infinity too) answers that end, so no float without an int
// value is ever converted. NaN answers 0; what NaN, zero or a negative value mean is the
// caller's to say, and it tests for them first where its answer differs.
#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t SaturatedTruncation(float value)
{
    // -2^31 and 2^31 are exact floats; every float strictly between them truncates to an
    // int.
    constexpr float kTwoToThe31 = 2147483648.0f;
    if (std::isnan(value))
        return 0;
    if (value >= kTwoToThe31)
        return std::numeric_limits<int32_t>::max();
    if (value <= -kTwoToThe31)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The same for a double (rates and prices read from a peer). A name of its own, so that
// a call that passes a double to the float form keeps the result it has.
inline int32_t SaturatedDoubleTruncation(double value)
{
    constexpr double kTwoToThe31 = 2147483648.0;
    if (std::isnan(value))
        return 0;
    if (value >= kTwoToThe31)
        return std::numeric_limits<int32_t>::max();
    if (value <= -kTwoToThe31 - 1.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
