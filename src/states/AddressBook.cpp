/*
 * Keeps a book of rows in one settings section as a count key and numbered row keys. Load takes
 * the count first and then exactly that many rows. The first value that does not read drops all
 * the rows and marks the book, and a default row, if given, stands in for an empty book. Save does
 * not look at that mark, so a caller has to check fReadable before it writes. Callers test a row
 * with IsStorableRow before it goes into a book.
 */
#include "states/AddressBook.h"

#include "app/INIMgr.h"

#include <charconv>

namespace nAddressBook {

namespace {

constexpr const char* kCountKey = "NumOfEntries";

std::string EntryKey(std::size_t index)
{
    return "Entry#" + std::to_string(index);
}

// The value as stored (up to a ';'), false when it is longer than the longest row.
bool ReadValue(tINIMgr& settings, const char* section, const char* key, std::string& value)
{
    // One character more than the longest row is asked for, so an overlong value shows: 499 copied
    // is accepted, 500 is refused instead of being cut.
    char buffer[kMaxEntryLength + 2] = {};
    const uint32_t copied = settings.mGetString(section, key, "", buffer, kMaxEntryLength + 1);
    if (copied > kMaxEntryLength)
        return false;
    value.assign(buffer, copied);
    return true;
}

// Blanks around the count are allowed; anything else is not a count.
bool ReadCount(const std::string& text, uint32_t& count)
{
    // A missing or blank count is an empty book, not an unreadable one.
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        count = 0;
        return true;
    }
    const std::size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [stop, error] = std::from_chars(begin, end, count);
    // The whole trimmed text has to be used up: "12x" stops before the end, "-1" fails because the
    // target is unsigned, and a number too large for 32 bits sets the error.
    return error == std::errc() && stop == end && count <= kMaxEntries;
}

}  // namespace

tBook Load(tINIMgr& settings, const char* section, const std::string* defaultRow)
{
    tBook book;
    std::string countText;
    uint32_t count = 0;
    book.fReadable = ReadValue(settings, section, kCountKey, countText) && ReadCount(countText, count);
    for (uint32_t i = 0; book.fReadable && i < count; ++i) {
        std::string row;
        book.fReadable = ReadValue(settings, section, EntryKey(i).c_str(), row);
        // A refused row is pushed as well, but the clear after the loop takes it out again.
        book.fRows.push_back(std::move(row));
    }
    if (!book.fReadable)
        book.fRows.clear();
    if (book.fRows.empty() && defaultRow != nullptr)
        book.fRows.push_back(*defaultRow);
    return book;
}

bool Save(tINIMgr& settings, const char* section, const std::vector<std::string>& rows, int32_t selected)
{
    bool written = settings.mSetInt(section, kCountKey, static_cast<int32_t>(rows.size()));
    std::size_t next = 0;
    // The unsigned index is tested before it is decremented, so the loop ends after row 0 without
    // wrapping. With A, B, C and row 1 selected, C becomes Entry#0, A Entry#1 and B Entry#2.
    for (std::size_t row = rows.size(); row-- > 0;) {
        // The write stands before "&& written", so the remaining rows are still written after one
        // was refused.
        if (static_cast<int32_t>(row) != selected)
            written = settings.mSetString(section, EntryKey(next++).c_str(), rows[row].c_str()) && written;
    }
    if (selected >= 0 && static_cast<std::size_t>(selected) < rows.size())
        written =
            settings.mSetString(section, EntryKey(next).c_str(), rows[static_cast<std::size_t>(selected)].c_str()) &&
            written;
    return written;
}

std::string AddressOf(const std::string& row)
{
    const std::size_t separator = row.find(kSeparator);
    return separator == std::string::npos ? row : row.substr(separator + 1);
}

std::string Entry(const std::string& name, const std::string& address)
{
    return name + kSeparator + address;
}

bool IsStorableRow(const std::string& row)
{
    // The null character needs its own search because Save passes rows as C strings, which end
    // there.
    return row.size() <= kMaxEntryLength && row.find_first_of(";\r\n") == std::string::npos &&
           row.find('\0') == std::string::npos;
}

}  // namespace nAddressBook
