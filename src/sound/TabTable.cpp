/*
 * Splits tab-separated text in one pass over its bytes and keeps the cells in nested ordered maps,
 * by row and then by column. Load reads the whole file into a string and passes it to Parse, which
 * finds the bounds of a cell and hands them to AddCell, where trimming and integer conversion take
 * place. Column types and options have to be set before parsing, because cells already stored are
 * not converted afterwards. Look-ups check the column's type first and then go through mFind,
 * which remembers the last row it found.
 */
#include "sound/TabTable.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/Part/GenericException.h"

#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr size_t kFirstColumnTypes = 100;

bool IsBlank(char c)
{
    // The cast fixes the sign whatever the platform's plain char is: byte 0xA0 becomes -96 and
    // counts as blank.
    return static_cast<signed char>(c) <= 32;
}

}  // namespace

ParseTabData::ParseTabData() : fColumnTypes(kFirstColumnTypes, kUndeclared) {}

bool ParseTabData::Load(const char* path)
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !path || !file->mOpenRead(path))
        return false;
    uint32_t size = file->mSize();
    std::string text;
    try {
        text.resize(size);
    } catch (const std::bad_alloc&) {
        file->mClose();
        return false;
    }
    // An empty file skips the read, so got equals size and Load succeeds with nothing stored.
    uint32_t got = size == 0 ? 0 : file->mRead(text.data(), size);
    file->mClose();
    if (got != size)
        return false;
    return Parse(text.data(), text.size());
}

bool ParseTabData::Parse(char* text, size_t size)
{
    int32_t row = 0;
    int32_t column = 0;
    size_t start = 0;
    size_t i = 0;
    while (i < size) {
        char c = text[i];
        bool tab = c == '\t';
        bool lineFeed = c == '\n';
        // Looks one byte ahead, so a carriage return as the very last byte is no line end and goes
        // into its cell.
        bool crlf = c == '\r' && i + 1 < size && text[i + 1] == '\n';
        bool last = i + 1 == size;
        if (!tab && !lineFeed && !crlf && !last) {
            ++i;
            continue;
        }
        // The cell's bytes; the text's last character belongs to the cell unless it ends it.
        size_t end = (tab || lineFeed || crlf) ? i : size;
        size_t next = crlf ? i + 2 : i + 1;
        bool lineEnd = !tab;
        bool empty = end == start;
        // Emptiness is judged before trimming: a first cell of spaces does not make the line
        // skipped. In "\t\tx\nfirst" the tab at 0 starts the skip, the line feed is found at 3,
        // and parsing goes on at 4 as row 1. On a blank line next already points past the line
        // end.
        if (fSkipEmptyFirstCell && column == 0 && empty) {
            if (tab) {
                // The rest of the line, up to and including its line feed.
                const void* lineFeedAt = std::memchr(text + next, '\n', size - next);
                next = lineFeedAt ? static_cast<size_t>(static_cast<const char*>(lineFeedAt) - text) + 1 : size;
            }
            ++row;
            column = 0;
            start = i = next;
            continue;
        }
        bool mayStore = !fDeclaredColumnsOnly || mColumnType(column) != kUndeclared;
        // A cell of blanks has bytes here, so with trimming on it is stored as an empty text,
        // unlike a cell without bytes.
        if (!empty && mayStore)
            AddCell(text + start, text + end, row, column);
        if (lineEnd) {
            ++row;
            column = 0;
        } else {
            ++column;
        }
        start = i = next;
    }
    return true;
}

bool ParseTabData::SetColumnType(uint16_t column, int32_t type)
{
    if (column >= fColumnTypes.size()) {
        try {
            // Grows past the column asked for, so that neighbouring columns need no further
            // resize: column 250 gives 350 entries. When the allocation fails the old types stay
            // as they were.
            fColumnTypes.resize(static_cast<size_t>(column) + kFirstColumnTypes, kUndeclared);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    fColumnTypes[column] = type;
    return true;
}

int32_t ParseTabData::mColumnType(int32_t column) const
{
    if (column < 0 || static_cast<size_t>(column) >= fColumnTypes.size())
        return kUndeclared;
    return fColumnTypes[static_cast<size_t>(column)];
}

bool ParseTabData::GetInt(int32_t row, int32_t column, int32_t& value)
{
    // The type is checked before the look-up, so a wrong column throws even where no cell exists,
    // and value is then left untouched.
    if (mColumnType(column) != kInteger)
        throw GenericException();
    value = 0;
    const tCell* cell = mFind(row, column);
    if (!cell)
        return false;
    value = cell->fValue;
    return true;
}

bool ParseTabData::GetString(int32_t row, int32_t column, const char*& text)
{
    if (mColumnType(column) == kInteger)
        throw GenericException();
    text = nullptr;
    const tCell* cell = mFind(row, column);
    if (!cell)
        return false;
    // The pointer leads into the stored string. It stays good while cells are added, because map
    // nodes do not move and AddCell does not replace a cell.
    text = cell->fText.c_str();
    return true;
}

int32_t ParseTabData::ToInt(const char* begin, const char* end)
{
    bool negative = false;
    if (begin < end && (*begin == '-' || *begin == '+')) {
        negative = *begin == '-';
        ++begin;
    }
    int64_t value = 0;
    // One more than the largest int32_t, so that a negative number can reach the smallest.
    // Clamping after each digit also keeps the 64-bit product from overflowing: "-99999999999999"
    // sticks at 2147483648 and becomes -2147483648, while the positive form is cut to 2147483647
    // below.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; begin < end && *begin >= '0' && *begin <= '9'; ++begin) {
        value = value * 10 + (*begin - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t ParseTabData::ToInt(const char* text)
{
    return text ? ToInt(text, text + std::strlen(text)) : 0;
}

const ParseTabData::tCell* ParseTabData::AddCell(char* begin, char* end, int32_t row, int32_t column)
{
    // Trimming moves the two pointers and leaves the text itself unchanged.
    if (fTrim) {
        while (begin < end && IsBlank(*begin))
            ++begin;
        while (end > begin && IsBlank(end[-1]))
            --end;
    }
    tCell cell;
    try {
        if (mColumnType(column) == kInteger) {
            cell.fIsInt = true;
            cell.fValue = ToInt(begin, end);
        } else {
            cell.fText.assign(begin, end);
        }
        tRow& cells = fRows[row];
        // A cell already there (a second Load) stays: texts handed out stay valid.
        auto [where, added] = cells.emplace(column, std::move(cell));
        if (!added)
            return nullptr;
        // Rows start at 0 again in each parse, so a shorter second text must not lower the count.
        if (row + 1 > fRowCount)
            fRowCount = row + 1;
        return &where->second;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

const ParseTabData::tCell* ParseTabData::mFind(int32_t row, int32_t column)
{
    tRow* cells = nullptr;
    // The cached pointer needs no reset when cells are added, since rows are not erased and map
    // nodes keep their address. Testing the pointer first keeps a look-up of row -1 from matching
    // the initial row number.
    if (fCachedRow && fCachedRowNumber == row) {
        cells = fCachedRow;
    } else {
        auto found = fRows.find(row);
        if (found == fRows.end())
            return nullptr;
        cells = &found->second;
        fCachedRowNumber = row;
        fCachedRow = cells;
    }
    auto cell = cells->find(column);
    return cell == cells->end() ? nullptr : &cell->second;
}
