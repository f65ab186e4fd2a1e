/*
 * Parse lets the base class split the text, and AddCell filters the cells on the way: the first
 * cell decides whether a row is kept, and class rows are noted as they pass. A second walk then
 * indexes the wave rows by id. The getters go from id or class index to a row and from there to a
 * cell, with -1 and null carrying a miss through to the final answer. fSkipRow links the cells of
 * one row, so they must arrive from left to right.
 */
#include "sound/SoundTable.h"

#include <new>

namespace {

// Growing with room to spare avoids a reallocation for each new class or slightly higher id.
constexpr int32_t kIndexSlack = 50;

// Takes a range because a cell's text need not end in a zero while it is being parsed. Only ASCII
// letters are folded.
bool SameWord(const char* begin, const char* end, const char* word)
{
    size_t length = static_cast<size_t>(end - begin);
    for (size_t i = 0; i < length; ++i) {
        char a = begin[i];
        char b = word[i];
        if (b == 0)
            return false;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    // Refuses a mere prefix: for "wav" against "wave", word[3] is 'e', so the answer is false.
    // "waves" already fails in the loop, where the word ends first.
    return word[length] == 0;
}

bool SameWord(const char* text, const char* word)
{
    size_t length = 0;
    while (text[length])
        ++length;
    return SameWord(text, text + length, word);
}

}  // namespace

ParseVQXSoundTable::ParseVQXSoundTable()
{
    // These two lists must agree with the getters: mText reads a cell's fText, mInt its fValue. A
    // getter for a new column needs that column declared here, as others are dropped.
    for (uint16_t column : {0, 1, 2, 4, 9, 17})
        SetColumnType(column, kText);
    for (uint16_t column : {3, 5, 12, 13, 16, 18, 19, 20, 21})
        SetColumnType(column, kInteger);
    SetSkipEmptyFirstCell(true);
    SetDeclaredColumnsOnly(true);
}

const ParseTabData::tCell* ParseVQXSoundTable::AddCell(char* begin, char* end, int32_t row, int32_t column)
{
    bool classRow = false;
    if (column == 0) {
        classRow = SameWord(begin, end, "class");
        // Settles the fate of the whole row; the later cells only consult the flag.
        fSkipRow = !classRow && !SameWord(begin, end, "wave");
        if (fSkipRow)
            return nullptr;
    } else if (fSkipRow) {
        return nullptr;
    }
    const tCell* cell = ParseTabData::AddCell(begin, end, row, column);
    if (cell && classRow) {
        try {
            if (fClassRows.size() >= fClassRows.capacity())
                fClassRows.reserve(fClassRows.size() + kIndexSlack);
            fClassRows.push_back(row);
        } catch (const std::bad_alloc&) {
        }
    }
    return cell;
}

bool ParseVQXSoundTable::Parse(char* text, size_t size)
{
    // Starts in the skipping state, so no cell is kept before a first cell has been accepted.
    fSkipRow = true;
    bool parsed = ParseTabData::Parse(text, size);
    int32_t rows = GetRowCount();
    for (int32_t row = 0; row < rows; ++row) {
        const tCell* kind = mFind(row, 0);
        // Class rows are stored too, but they have their own index and must not be entered by id.
        if (!kind || !SameWord(kind->fText.c_str(), "wave"))
            continue;
        const tCell* idCell = mFind(row, 13);
        if (!idCell)
            continue;
        int32_t id = idCell->fValue;
        // Has to precede the cast and the resize: -3 would turn into a huge index, and 2000000000
        // would ask for that many elements.
        if (id < 0 || id >= kMaxSoundId)
            continue;
        try {
            // Filling with -1 marks the gaps as having no sound. With an empty index, id 4 gives
            // 54 slots, of which one gets a row.
            if (static_cast<size_t>(id) >= fSoundRows.size())
                fSoundRows.resize(static_cast<size_t>(id) + kIndexSlack, -1);
        } catch (const std::bad_alloc&) {
            continue;
        }
        // Overwriting is what lets the later of two equal ids win; the earlier row stays stored
        // but is no longer reached by id.
        fSoundRows[static_cast<size_t>(id)] = row;
    }
    // The index covers whatever rows were stored, even if the base parser reported failure.
    return parsed;
}

int32_t ParseVQXSoundTable::mSoundRow(int32_t id) const
{
    if (id < 0 || static_cast<size_t>(id) >= fSoundRows.size())
        return -1;
    return fSoundRows[static_cast<size_t>(id)];
}

int32_t ParseVQXSoundTable::mClassRow(int32_t classIndex) const
{
    // Class indexes start at 1, which leaves 0 free to mean none; index 1 reads fClassRows[0].
    if (classIndex < 1 || classIndex > GetClassCount())
        return -1;
    return fClassRows[static_cast<size_t>(classIndex - 1)];
}

bool ParseVQXSoundTable::mInt(int32_t row, int32_t column, int32_t& value)
{
    // Accepts the -1 of a failed row look-up, so callers can chain the two without a check. On a
    // miss, value keeps its old content.
    const tCell* cell = row < 0 ? nullptr : mFind(row, column);
    if (!cell)
        return false;
    value = cell->fValue;
    return true;
}

const char* ParseVQXSoundTable::mText(int32_t row, int32_t column)
{
    const tCell* cell = row < 0 ? nullptr : mFind(row, column);
    // Points into the stored cell, so it is valid no longer than that cell is.
    return cell ? cell->fText.c_str() : nullptr;
}

const char* ParseVQXSoundTable::GetWaveName(int32_t id)
{
    return mText(mSoundRow(id), 2);
}

const char* ParseVQXSoundTable::GetKind(int32_t id)
{
    return mText(mSoundRow(id), 0);
}

bool ParseVQXSoundTable::IsLooping(int32_t id)
{
    const char* text = mText(mSoundRow(id), 9);
    return text && (text[0] == 'y' || text[0] == 'Y');
}

int32_t ParseVQXSoundTable::GetColumn12(int32_t id)
{
    int32_t value = -1;
    // A missing cell and a stored -1 give the same answer.
    return mInt(mSoundRow(id), 12, value) ? value : -1;
}

int32_t ParseVQXSoundTable::GetPriority(int32_t id)
{
    int32_t value = -1;
    return mInt(mSoundRow(id), 16, value) ? value : -1;
}

bool ParseVQXSoundTable::mPair(int32_t id, int32_t column, int32_t& first, int32_t& second)
{
    int32_t row = mSoundRow(id);
    int32_t a = 0;
    int32_t b = 0;
    // Both cells are read into locals first, so a half-filled pair leaves the caller's variables
    // untouched.
    if (!mInt(row, column, a) || !mInt(row, column + 1, b))
        return false;
    first = a;
    second = b;
    return true;
}

bool ParseVQXSoundTable::GetRateRange(int32_t id, int32_t& low, int32_t& high)
{
    return mPair(id, 18, low, high);
}

bool ParseVQXSoundTable::GetVolume(int32_t id, int32_t& first, int32_t& volume)
{
    return mPair(id, 20, first, volume);
}

int32_t ParseVQXSoundTable::GetClassIndex(int32_t id)
{
    const char* name = mText(mSoundRow(id), 17);
    if (!name)
        return 0;
    // Searches in file order, so the first of two classes with the same name wins.
    for (int32_t index = 1; index <= GetClassCount(); ++index) {
        const char* className = mText(mClassRow(index), 1);
        if (className && SameWord(className, name))
            return index;
    }
    return 0;
}

int32_t ParseVQXSoundTable::GetClassLimit(int32_t classIndex, bool& mayReplace)
{
    int32_t row = mClassRow(classIndex);
    int32_t limit = 0;
    // An index out of range arrives here as row -1 and leaves before mayReplace is written.
    if (!mInt(row, 3, limit))
        return 0;
    const char* rule = mText(row, 4);
    // A missing column 4 counts as permission to replace; only the word "never" forbids it.
    mayReplace = !(rule && SameWord(rule, "never"));
    return limit;
}

int32_t ParseVQXSoundTable::GetClassColumn5(int32_t classIndex)
{
    int32_t value = 0;
    return mInt(mClassRow(classIndex), 5, value) ? value : 0;
}
