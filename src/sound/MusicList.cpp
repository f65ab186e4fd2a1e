/*
 * Reads the music table into categories with their tracks, and the links that say which track may
 * follow which. mRead goes over the same table twice: mReadCategories collects names, ids and
 * tracks, then mReadLinks resolves headers and cells against them. The order matters because a
 * link may point to a category further down the table, and because links hold pointers into
 * fCategories, which must not grow any more by then. Names are compared without regard to ASCII
 * case.
 */
#include "sound/MusicList.h"

#include "Vantor/Base/Part/GenericException.h"
#include "sound/TabTable.h"

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A row with a column-0 cell that begins with a byte above 32.
bool HasFirstCell(ParseTabData& table, int32_t row)
{
    // The cast matters where char is signed: a byte of 128 or more would be negative and its row
    // would pass for blank. An empty cell starts with 0 and counts as blank too.
    const char* text = nullptr;
    table.GetString(row, 0, text);
    return text && static_cast<unsigned char>(text[0]) > 32;
}

const char* Cell(ParseTabData& table, int32_t row, int32_t column)
{
    const char* text = nullptr;
    table.GetString(row, column, text);
    return text;
}

std::string Bounded(const char* text, size_t limit)
{
    // A text of exactly the limit passes; a longer one throws and is not cut. The text must not be
    // null, so callers test for that first.
    std::string value(text);
    if (value.size() > limit)
        throw GenericException();
    return value;
}

}  // namespace

bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// The first link for the track wins. The pointer goes into the given vector and lasts only while
// that is unchanged.
const tMusicLink* tMusicCategory::Find(const std::vector<tMusicLink>& links, const std::string& track)
{
    for (const tMusicLink& link : links) {
        if (SameText(link.fTrack, track))
            return &link;
    }
    return nullptr;
}

tMusicTransition* tMusicCategory::mTransitionToward(uint16_t id)
{
    for (tMusicTransition& group : fTransitions) {
        if (group.fTargetId == id)
            return &group;
    }
    return nullptr;
}

tMusicCategory* tMusicList::mFind(uint16_t id)
{
    for (tMusicCategory& category : fCategories) {
        if (category.fId == id)
            return &category;
    }
    return nullptr;
}

tMusicCategory* tMusicList::mFindByName(const char* name)
{
    // A null name is treated as an empty one.
    std::string wanted(name ? name : "");
    for (tMusicCategory& category : fCategories) {
        if (SameText(category.fName, wanted))
            return &category;
    }
    return nullptr;
}

bool tMusicList::mRead(ParseTabData& table)
{
    // A failed read leaves no categories, so that nothing half-read is played.
    try {
        if (mReadCategories(table)) {
            mReadLinks(table);
            return true;
        }
    } catch (const GenericException&) {
        // An exception can come from either pass, so the categories are cleared before it goes on
        // to the caller. A false result takes the path below the try block and clears them as
        // well.
        fCategories.clear();
        throw;
    }
    fCategories.clear();
    return false;
}

// State 0 expects a name and id, state 1 the track count, state 2 that many tracks. Rows "Calm,
// 7", "2", "Calm_01" and "Calm_02" make one category with two tracks and return to state 0.
bool tMusicList::mReadCategories(ParseTabData& table)
{
    int32_t state = 0;
    int32_t left = 0;
    tMusicCategory* category = nullptr;
    int32_t rows = table.GetRowCount();
    for (int32_t row = 0; row < rows; ++row) {
        if (!HasFirstCell(table, row))
            continue;
        const char* first = Cell(table, row, 0);
        if (state == 0) {
            const char* number = Cell(table, row, 1);
            if (!number)
                return false;
            tMusicCategory fresh;
            fresh.fName = Bounded(first, tMusicCategory::kMaxName);
            fresh.fId = static_cast<uint16_t>(ParseTabData::ToInt(number));
            fCategories.push_back(std::move(fresh));
            // Taken anew for each category, since adding one may move those before it.
            category = &fCategories.back();
            state = 1;
        } else if (state == 1) {
            left = ParseTabData::ToInt(first);
            if (left <= 0)
                return false;
            state = 2;
        } else {
            category->fTracks.push_back(Bounded(first, tMusicCategory::kMaxTrack));
            if (--left == 0)
                state = 0;
        }
    }
    // A table that ends before a count or within a track list is refused. A table without any
    // filled row passes, with no categories.
    return state == 0;
}

// A block is the name and id row, the count row, a header row and then count track rows. The
// header row has an empty first cell, which is why the first pass skips it. Here the track rows
// are found by counting, so they must follow the header row directly.
void tMusicList::mReadLinks(ParseTabData& table)
{
    enum eKind { kLoop, kEnd, kTransition };
    int32_t rows = table.GetRowCount();
    int32_t row = 0;
    while (true) {
        while (row < rows && !HasFirstCell(table, row))
            ++row;
        if (row >= rows)
            return;
        tMusicCategory* category = mFind(static_cast<uint16_t>(ParseTabData::ToInt(Cell(table, row, 1))));
        if (!category)
            throw GenericException();
        ++row;
        while (row < rows && !HasFirstCell(table, row))
            ++row;
        if (row >= rows)
            return;
        int32_t count = ParseTabData::ToInt(Cell(table, row, 0));
        int32_t columnRow = row + 1;
        // Headers start at column 1 and the first empty one ends the block, so columns behind a
        // gap are not read.
        for (int32_t k = 1;; ++k) {
            const char* header = Cell(table, columnRow, k);
            if (!header || !header[0])
                break;
            eKind kind = kTransition;
            // LOOP and END links stay within the category itself; any other header must name a
            // known category.
            tMusicCategory* target = category;
            if (SameText(header, "LOOP")) {
                kind = kLoop;
            } else if (SameText(header, "END")) {
                kind = kEnd;
            } else {
                target = mFindByName(header);
                if (!target)
                    throw GenericException();
            }
            for (int32_t j = 1; j <= count; ++j) {
                const char* cell = Cell(table, columnRow + j, k);
                if (!cell || !cell[0])
                    continue;
                const char* track = Cell(table, columnRow + j, 0);
                if (!track)
                    throw GenericException();
                tMusicLink link;
                link.fTrack = Bounded(track, tMusicCategory::kMaxTrack);
                link.fTarget = Bounded(cell, tMusicCategory::kMaxTrack);
                link.fCategory = target;
                if (kind == kTransition) {
                    // The part before the first underscore names the target's category: "Calm_02"
                    // leads to "Calm". It may differ from the column's header, which decides only
                    // the group the link goes into.
                    size_t cut = link.fTarget.find('_');
                    if (cut == std::string::npos)
                        throw GenericException();
                    link.fCategory = mFindByName(link.fTarget.substr(0, cut).c_str());
                    if (!link.fCategory)
                        throw GenericException();
                }
                if (kind == kLoop) {
                    category->fLoopLinks.push_back(std::move(link));
                } else if (kind == kEnd) {
                    category->fEndLinks.push_back(std::move(link));
                } else {
                    // Groups are made on the first filled cell, so a column without links leaves
                    // none, and two columns with the same header share one.
                    tMusicTransition* group = category->mTransitionToward(target->fId);
                    if (!group) {
                        tMusicTransition fresh;
                        fresh.fOwnerId = category->fId;
                        fresh.fTargetId = target->fId;
                        fresh.fOwner = category;
                        fresh.fHeader = target;
                        category->fTransitions.push_back(std::move(fresh));
                        group = &category->fTransitions.back();
                    }
                    group->fLinks.push_back(std::move(link));
                }
            }
        }
        // With the header in row 2 and two tracks in rows 3 and 4, the next block is looked for
        // from row 5.
        row = columnRow + (count > 0 ? count : 0) + 1;
    }
}
