/*
 * Reads the ship table into a list of records, answers lookups on it and tells whether the file
 * has changed since. Load finds the file, ParseTable reads it and ParseTableText does the work: it
 * maps the header's titles to column descriptors, then builds one record a line. The same pass
 * computes the checksum, so HasTableChanged can repeat it without touching the list. The fighter
 * table's checksum goes in last, so the fighter table should be read before this one. The parses
 * share one checksum object and one mount scratch, so they can't overlap.
 */
#include "entity/specs/ShipSpecManager.h"

#include "Vantor/Base/Debug/Say.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/SpecFile.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kHeaderStart = "Race";
constexpr std::string_view kHeaderEnd = "End";
// Commas count as padding as well as blanks, so a cell of " 12 ," becomes "12".
constexpr std::string_view kCellPadding = " ,\t";

// The lines of a text, a last one without line feed included.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    // The pieces are views into the text, which must outlive them. Empty lines are kept so that an
    // index plus 1 is the line's number in the file.
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string_view TrimCell(std::string_view cell)
{
    // The cut comes before the trim, so padding in front counts towards the limit.
    cell = cell.substr(0, kMaxCellSize);
    const std::size_t first = cell.find_first_not_of(kCellPadding);
    if (first == std::string_view::npos)
        return {};
    return cell.substr(first, cell.find_last_not_of(kCellPadding) - first + 1);
}

// The tab-separated cells of a line, trimmed.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells)
{
    // There is always at least one cell, so an empty line gives a single empty one. A tab at the
    // end adds an empty cell, which lets a row with a blank last column still have its full count.
    cells.clear();
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        cells.push_back(TrimCell(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at)));
        if (tab == std::string_view::npos)
            return;
        at = tab + 1;
    }
}

bool AllEmpty(const std::vector<std::string_view>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](std::string_view cell) { return cell.empty(); });
}

std::string LeafName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entry named name without regard to case: the exact spelling first, else the
// first such name in sorted order. Empty when there is none of that kind.
std::string FindEntry(const std::string& folder, const std::string& name, bool wantFolder)
{
    std::vector<nPlatform::tEntry> entries;
    if (!nPlatform::ListFolder(folder, entries))
        return {};
    // Sorting makes the choice between names that differ only in case independent of the order the
    // folder is listed in.
    std::sort(entries.begin(), entries.end(),
              [](const nPlatform::tEntry& a, const nPlatform::tEntry& b) { return a.fName < b.fName; });
    std::string found;
    for (const nPlatform::tEntry& entry : entries) {
        const bool isFolder = entry.fIsFolder || nPlatform::IsFolder(folder + "/" + entry.fName);
        if (isFolder != wantFolder || !nPlatform::EqualNoCase(entry.fName, name))
            continue;
        if (entry.fName == name)
            return entry.fName;
        if (found.empty())
            found = entry.fName;
    }
    return found;
}

}  // namespace

tShipSpecManager::~tShipSpecManager()
{
    mDeleteAll();
}

// Each note is both printed and kept, so the text must be complete before it is moved into the
// list.
void tShipSpecManager::Note(const std::string& fileName, int32_t line, const std::string& why)
{
    std::string note = fileName + ":" + std::to_string(line) + ": " + why;
    gGlobalSay.mPrintf("%s\n", note.c_str());
    fNotes.push_back(std::move(note));
}

bool tShipSpecManager::Load(const std::string& folder, const std::string& fileName)
{
    std::string base = fProgramFolder.empty() ? nPlatform::ProgramFolder() : fProgramFolder;
    // Each folder of the path is matched without regard to case, as the file is.
    std::size_t at = 0;
    while (at < folder.size()) {
        const std::size_t end = std::min(folder.find_first_of("/\\", at), folder.size());
        // Empty parts are skipped, so "a//b" is read as "a/b", and a leading slash still starts at
        // the program folder.
        if (end > at) {
            const std::string sub = FindEntry(base, folder.substr(at, end - at), true);
            if (sub.empty())
                return false;
            base += "/" + sub;
        }
        at = end + 1;
    }
    const std::string entry = FindEntry(base, fileName, false);
    if (entry.empty())
        return false;
    // The path is kept because HasTableChanged reads the same file again.
    fTablePath = base + "/" + entry;
    fTableCRC = ParseTable(fTablePath, false);
    // Kept apart from the table's checksum, so that a later check can repeat the sum with the same
    // fighter part.
    fLaunchFighterCRC = FighterSpecMgr().GetChecksum();
    return true;
}

uint32_t tShipSpecManager::ParseTable(const std::string& path, bool checksumOnly)
{
    std::string text;
    if (path.empty() || !ReadSpecFile(path, text) || text.empty())
        return 0;
    return ParseTableText(text, LeafName(path), checksumOnly);
}

uint32_t tShipSpecManager::ParseTableText(std::string_view text, const std::string& fileName, bool checksumOnly)
{
    fCrc.Restart();
    fScratch = {};
    if (!checksumOnly)
        fNotes.clear();
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<std::string_view> cells;

    // The header: cells before "Race" are skipped, lines included; "End" closes it and
    // the rest of its line.
    std::vector<const tShipSpecColumn*> columns;
    std::size_t next = 0;
    bool started = false;
    bool ended = false;
    while (next < lines.size() && !ended) {
        SplitCells(lines[next++], cells);
        for (std::string_view cell : cells) {
            // Until "Race" is met every cell is passed over, and the match is exact, letter case
            // included. Empty header cells take no place in the columns.
            if (cell.empty() || (!started && cell != kHeaderStart))
                continue;
            started = true;
            if (cell == kHeaderEnd) {
                ended = true;
                break;
            }
            // An unknown title is stored as null rather than left out, because a row's cells are
            // matched by position and every later column would otherwise shift by one.
            if (columns.size() < static_cast<std::size_t>(kMaxHeaderColumns))
                columns.push_back(FindShipSpecColumn(cell));
        }
    }

    // One row a line; a line short of cells is dropped whole, never joined to the next.
    std::vector<tShipSpecs*> rows;
    int32_t good = 0;
    std::string cell;
    std::string why;
    // Without an "End" in the header no row is read.
    for (; ended && next < lines.size(); ++next) {
        const int32_t lineNumber = static_cast<int32_t>(next) + 1;
        SplitCells(lines[next], cells);
        if (AllEmpty(cells))
            continue;
        // Only too few cells drop a row. Cells beyond the last column are ignored.
        if (cells.size() < columns.size()) {
            Note(fileName, lineNumber,
                 std::to_string(cells.size()) + " cells, " + std::to_string(columns.size()) + " expected");
            continue;
        }
        tShipSpecs spec;
        bool applied = false;
        bool rejected = false;
        for (std::size_t i = 0; i < columns.size() && !rejected; ++i) {
            if (columns[i] == nullptr)
                continue;
            // The view into the line has no terminator, and the column code needs one, so the cell
            // is copied. The string is reused to save allocations.
            cell.assign(cells[i]);
            rejected = !ApplyShipSpecCell(*columns[i], cell.c_str(), spec, fScratch, why);
            applied = true;
        }
        if (rejected) {
            Note(fileName, lineNumber, why);
            continue;
        }
        // A row none of whose columns is known sets nothing, so it is left out without a note.
        if (!applied)
            continue;
        // Added only once the whole row is accepted, so a dropped row does not affect the
        // checksum. The order of the rows does.
        spec.AddToCRC(fCrc);
        ++good;
        if (!checksumOnly)
            rows.push_back(tShipSpecs::Clone(spec));
    }
    // The old rows go only after the whole text is parsed. Pointers to them, such as those from
    // GetSpecByIndex, end here.
    if (!checksumOnly) {
        mDeleteAll();
        for (tShipSpecs* row : rows)
            mAddLast(row);
        fRowCount = good;
    }
    // Must come after the rows, in the same place for both kinds of parse, or equal tables would
    // give different sums.
    fCrc.AddU32(fAgainstLaunch ? fLaunchFighterCRC : FighterSpecMgr().GetChecksum());
    return fCrc.Value();
}

bool tShipSpecManager::FindSpec(const char* className, tShipSpecs& out) const
{
    if (className == nullptr || className[0] == '\0')
        return false;
    // Names are compared with letter case, and the first row wins among equal names. The cast
    // needs every member of the list to be a tShipSpecs.
    for (const tListMember* member = mGetHead(); member != nullptr; member = member->mGetNext()) {
        const auto* spec = static_cast<const tShipSpecs*>(member);
        if (std::strcmp(spec->fClassName, className) == 0) {
            out = *spec;
            return true;
        }
    }
    return FighterSpecMgr().FindSquadronSpec(className, out);
}

int32_t tShipSpecManager::ListClassNames(int32_t race, int32_t hullType, char* out, int32_t maxCount,
                                         int32_t slotWidth) const
{
    if (out == nullptr || slotWidth <= 0)
        return 0;
    int32_t written = 0;
    for (const tListMember* member = mGetHead(); member != nullptr && written < maxCount; member = member->mGetNext()) {
        const auto* spec = static_cast<const tShipSpecs*>(member);
        if (spec->fRaceType != race || spec->fHullType != hullType)
            continue;
        // The smaller of the slot and the name field limits the copy. Slot n starts at n *
        // slotWidth, so with a width of 40 the third name starts at 80; out must hold maxCount
        // such slots.
        const uint32_t capacity = static_cast<uint32_t>(std::min<int32_t>(slotWidth, sizeof spec->fClassName));
        CopySpecText(out + static_cast<std::ptrdiff_t>(written) * slotWidth, capacity, spec->fClassName);
        ++written;
    }
    return written;
}

const tShipSpecs* tShipSpecManager::GetSpecByIndex(int32_t n) const
{
    return n < 0 ? nullptr : static_cast<const tShipSpecs*>(mGetAt(n));
}

bool tShipSpecManager::HasTableChanged()
{
    fCrc.Restart();
    if (FighterSpecMgr().HasChanged())
        return true;
    // The rows against the launch's, with the fighter checksum the launch's took in.
    fAgainstLaunch = true;
    // Only the checksum is computed, so the loaded rows stay as they are. With the launch's
    // fighter checksum in the sum, a difference comes from the ship table alone. An unreadable
    // file gives 0, which differs from any other stored checksum.
    const uint32_t now = ParseTable(fTablePath, true);
    fAgainstLaunch = false;
    return now != fTableCRC;
}

void tShipSpecManager::MoveAllFrom(tDynamicMemoryFreeList& other)
{
    // Each member is unlinked before it is added here, because its links belong to one list at a
    // time. The loop ends when other is empty, so other must be a different list. The row count is
    // not changed.
    while (tListMember* member = other.mGetHead()) {
        other.mRemove(member);
        mAddLast(member);
    }
}

void tShipSpecManager::AppendCopiesFrom(const tDynamicMemoryFreeList& other)
{
    for (const tListMember* member = other.mGetHead(); member != nullptr; member = member->mGetNext())
        AddSpecCopy(*static_cast<const tShipSpecs*>(member));
}

int32_t tShipSpecManager::AddSpecCopy(const tShipSpecs& spec)
{
    // The list owns the copy, and the caller keeps its own record. The row count stays as it was;
    // SetSpecCount changes it.
    tShipSpecs* copy = tShipSpecs::Clone(spec);
    if (copy == nullptr)
        return 0;
    mAddLast(copy);
    return 1;
}

void tShipSpecManager::Reset()
{
    mDeleteAll();
    fRowCount = 0;
    fTableCRC = 0;
    fLaunchFighterCRC = 0;
    fCrc.Restart();
    fTablePath.clear();
    fScratch = {};
    // The chosen folder is forgotten too, so SetProgramFolder has to be called again after a reset
    // and before the next Load.
    fProgramFolder.clear();
    fNotes.clear();
}

tShipSpecManager& ShipSpecManager()
{
    static tShipSpecManager manager;
    return manager;
}
