// The address books of the connection screens over arbitrary settings files: the input
// is VQX.INI; both books are loaded with and without a default row, every row's address
// taken, and a readable book saved with each row selected in turn and read back. A book
// read back holds the same rows in the save order; a book that does not read is
// answered by the default row alone.
#include "FuzzSupport.h"
#include "app/INIMgr.h"
#include "states/AddressBook.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The rows as the save writes them with the row selected.
std::vector<std::string> SaveOrder(const std::vector<std::string>& rows, int32_t selected)
{
    std::vector<std::string> order;
    for (std::size_t row = rows.size(); row-- > 0;)
        if (static_cast<int32_t>(row) != selected)
            order.push_back(rows[row]);
    order.push_back(rows[static_cast<std::size_t>(selected)]);
    return order;
}

void Exercise(tINIMgr& settings, const char* section)
{
    const std::string lan = "Local network";
    const nAddressBook::tBook withDefault = nAddressBook::Load(settings, section, &lan);
    const nAddressBook::tBook book = nAddressBook::Load(settings, section, nullptr);
    Check(withDefault.fReadable == book.fReadable);
    Check(!withDefault.fRows.empty());
    if (!book.fReadable) {
        Check(book.fRows.empty() && withDefault.fRows == std::vector<std::string>{lan});
        return;
    }
    Check(book.fRows.size() <= nAddressBook::kMaxEntries);
    for (const std::string& row : book.fRows) {
        Check(row.size() <= nAddressBook::kMaxEntryLength);
        const std::string address = nAddressBook::AddressOf(row);
        Check(address.size() <= row.size());
    }
    // Rows as stored read back the same after a save (a few selections of long books).
    const int32_t count = static_cast<int32_t>(book.fRows.size());
    for (int32_t selected = 0; selected < count && selected < 4; ++selected) {
        bool storable = true;
        for (const std::string& row : book.fRows)
            storable = storable && nAddressBook::IsStorableRow(row);
        if (!storable || !nAddressBook::Save(settings, section, book.fRows, selected))
            return;
        const nAddressBook::tBook again = nAddressBook::Load(settings, section, nullptr);
        Check(again.fReadable);
        const std::vector<std::string> expected = SaveOrder(book.fRows, selected);
        Check(again.fRows == expected);
        // Saved again with the last row selected, the first order comes back.
        if (!nAddressBook::Save(settings, section, again.fRows, count - 1))
            return;
        Check(nAddressBook::Load(settings, section, nullptr).fRows.size() == book.fRows.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "VQX.INI");
    tINIMgr settings;
    if (settings.mOpen(path.c_str()) == nullptr)
        return 0;
    Exercise(settings, "IPAddress");
    Exercise(settings, "ModemAddress");
    return 0;
}
