#pragma once
// The address books of the connection screens: a settings section ("IPAddress" or
// "ModemAddress") with "NumOfEntries" and one key "Entry#" and the index in decimal per
// row. A row is a name, '$' and an address, or a bare address. Rows are read whole; a
// section whose count does not read as a number, is above kMaxEntries or holds a row
// longer than kMaxEntryLength is not readable, and such a book is never written back,
// so what is stored stays as it was. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class tINIMgr;

namespace nAddressBook {

constexpr uint32_t kMaxEntries = 1000;
constexpr std::size_t kMaxEntryLength = 499;
constexpr char kSeparator = '$';

struct tBook {
    std::vector<std::string> fRows;
    // False: the stored section was not readable (the rows are the default alone).
    bool fReadable = true;
};

// The section's rows in their stored order; with no rows and a default, the default alone.
tBook Load(tINIMgr& settings, const char* section, const std::string* defaultRow);
// The save order: every row but the selected one from the last to the first, then the
// selected row (none selected: every row, last first). False when a value was refused.
bool Save(tINIMgr& settings, const char* section, const std::vector<std::string>& rows, int32_t selected);
// The text after the first '$', or the whole row when it has none.
std::string AddressOf(const std::string& row);
// A row typed as name and address: "name$address".
std::string Entry(const std::string& name, const std::string& address);
// Whether the row can be stored and read back the same: no line breaks, no ';' (which
// starts a comment in the settings file), not longer than kMaxEntryLength.
bool IsStorableRow(const std::string& row);

}  // namespace nAddressBook
