/*
 * Keeps the rank ladders as constant tables, sorts the ship classes by race and hull type, and
 * answers rank and class questions from both. BuildRaceShips must run first: it copies classes
 * into fixed tables, and AssignRaceShips then gives the assigned races their rank table and
 * pointers into those tables. Until then a race has no rank rows, so rank questions give 0 or the
 * empty text and class searches give -1. Rank getters check their bounds with RaceOf and
 * SeparatorOf before they read a row.
 */
#include "missions/NameLists.h"

#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr int32_t kEnd = tNameLists::kEndThreshold;

// Plain thresholds must rise, because GetRankOfPrestige stops at the first one not reached. The
// elite rows after the separator are read by position alone and need no order (table E has 900,
// 700, 500).
constexpr std::array<tRankRow, 8> kTableA{
    {{0, 0}, {400, 1}, {1000, 2}, {2000, 3}, {3000, 4}, {-1, -1}, {600, 5}, {kEnd, -1}}};
constexpr std::array<tRankRow, 8> kTableB{
    {{0, 6}, {400, 7}, {1000, 8}, {2000, 9}, {3000, 10}, {-1, -1}, {600, 11}, {kEnd, -1}}};
constexpr std::array<tRankRow, 9> kTableC{
    {{0, 12}, {400, 13}, {1000, 14}, {2000, 15}, {3000, 16}, {-1, -1}, {500, 17}, {800, 18}, {kEnd, -1}}};
constexpr std::array<tRankRow, 9> kTableD{
    {{0, 19}, {400, 20}, {1000, 21}, {2000, 22}, {3000, 23}, {-1, -1}, {500, 24}, {800, 25}, {kEnd, -1}}};
constexpr std::array<tRankRow, 10> kTableE{
    {{0, 26}, {400, 27}, {1000, 28}, {2000, 29}, {3000, 30}, {-1, -1}, {900, 31}, {700, 32}, {500, 33}, {kEnd, -1}}};
constexpr std::array<tRankRow, 8> kTableF{
    {{0, 34}, {500, 35}, {1000, 36}, {2000, 37}, {3000, 38}, {-1, -1}, {800, 39}, {kEnd, -1}}};
// The separator in row 0 means no plain ranks, so any prestige gives rank 0. Elite rank 1 is then
// the end row, with threshold 2147483647 and no name.
constexpr std::array<tRankRow, 2> kTableEmpty{{{-1, -1}, {kEnd, -1}}};

// (race record, ship table, rank table) in the order they are applied.
struct tAssignment {
    int32_t fRace;
    int32_t fTable;
    char fRanks;
};
// Race 14 and ship table 12 have no row here, so that race stays without ranks or ships and that
// table reaches no race. Ship table 13 serves both race 15 and race 13.
constexpr std::array<tAssignment, 16> kAssignments{{{0, 0, 'A'},
                                                    {1, 1, 'B'},
                                                    {2, 2, 'C'},
                                                    {3, 3, 'D'},
                                                    {5, 5, 'E'},
                                                    {4, 4, 'F'},
                                                    {8, 8, '-'},
                                                    {15, 13, '-'},
                                                    {9, 14, '-'},
                                                    {16, 15, '-'},
                                                    {10, 9, 'A'},
                                                    {6, 6, 'A'},
                                                    {7, 7, 'A'},
                                                    {11, 10, 'A'},
                                                    {12, 11, 'A'},
                                                    {13, 13, 'A'}}};

const tString& EmptyText()
{
    static const tString sEmpty;
    return sEmpty;
}

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return x == y ||
                      std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

int32_t tRaceNames::FindClassType(const std::string& name) const
{
    for (int32_t type = kClassTypes - 1; type >= 0; --type) {
        const auto& list = fClassLists[type];
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (SameNoCase((*it)->fClassName, name))
                return type;
    }
    return -1;
}

tNameLists::tNameLists()
{
    for (int32_t race = kRaces - 1; race >= 0; --race) {
        fRaces[race] = std::make_unique<tRaceNames>();
        fRaces[race]->fRace = race;
    }
}

tNameLists::~tNameLists() = default;

std::span<const tRankRow> tNameLists::RankTable(char letter)
{
    switch (letter) {
    case 'A':
        return kTableA;
    case 'B':
        return kTableB;
    case 'C':
        return kTableC;
    case 'D':
        return kTableD;
    case 'E':
        return kTableE;
    case 'F':
        return kTableF;
    default:
        return kTableEmpty;
    }
}

void tNameLists::BuildRaceShips(const tShipSpecManager& ships)
{
    // The counts start at 0 on each call, so a second build writes over the tables from their
    // first entry instead of adding to them.
    std::array<int32_t, kShipTables> counts{};
    for (int32_t n = 0;; ++n) {
        const tShipSpecs* spec = ships.GetSpecByIndex(n);
        if (spec == nullptr)
            break;
        const int32_t race = spec->fRaceType;
        // The race is tested before it indexes counts. A table is full at 199, which leaves entry
        // 199 at its default type -1 to stop the walk in AssignRaceShips.
        if (race < 0 || race >= kShipTables || counts[race] >= kTableSize - 1)
            continue;
        tRaceShipEntry& entry = fRaceShips[race][counts[race]++];
        entry.fClassType = spec->fClassType;
        entry.fClassName.assign(spec->fClassName, strnlen(spec->fClassName, sizeof spec->fClassName));
    }
}

// The lists hold pointers into fRaceShips and own nothing, so the entries must stay where they
// are. Nothing is cleared first: a second call appends each class again.
void tNameLists::AssignRaceShips()
{
    for (const tAssignment& a : kAssignments) {
        tRaceNames& record = *fRaces[a.fRace];
        record.fRanks = RankTable(a.fRanks);
        for (const tRaceShipEntry& entry : fRaceShips[a.fTable]) {
            if (entry.fClassType == -1)
                break;
            if (entry.fClassType >= 0 && entry.fClassType < tRaceNames::kClassTypes)
                record.fClassLists[entry.fClassType].push_back(&entry);
        }
    }
}

// The separator's index is also the number of plain ranks: 5 in table A, 0 in the empty table. An
// empty span gives -1.
int32_t tNameLists::SeparatorOf(std::span<const tRankRow> rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].fThreshold == kEnd)
            return -1;
        if (rows[i].fThreshold == -1 && rows[i].fNameNumber == -1)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const tRaceNames* tNameLists::RaceOf(int32_t race) const
{
    return race >= 0 && race < kRaces ? fRaces[race].get() : nullptr;
}

// Callers must have checked race and row. The text lives in the race's one buffer, so the returned
// reference changes with the next name asked of the same race; copy it to keep it.
const tString& tNameLists::NameOf(int32_t race, int32_t row)
{
    tRaceNames& record = *fRaces[race];
    const int32_t number = record.fRanks[row].fNameNumber;
    if (number < 0)
        return EmptyText();
    tStrManagerPart* strings = tStrManagerPart::IsAvailable() ? tStrManagerPart::Instance() : nullptr;
    if (strings == nullptr)
        return EmptyText();
    record.fNameBuffer = strings->mGetVariant(kRankKey, number);
    return record.fNameBuffer;
}

const tString& tNameLists::GetRankName(int32_t race, int32_t rank)
{
    const tRaceNames* record = RaceOf(race);
    if (record == nullptr || rank < 0 || rank >= SeparatorOf(record->fRanks))
        return EmptyText();
    return NameOf(race, rank);
}

int32_t tNameLists::GetRankThreshold(int32_t race, int32_t rank) const
{
    const tRaceNames* record = RaceOf(race);
    if (record == nullptr || rank < 0 || rank >= SeparatorOf(record->fRanks))
        return 0;
    return record->fRanks[rank].fThreshold;
}

const tString& tNameLists::GetEliteRankName(int32_t race, int32_t n)
{
    const tRaceNames* record = RaceOf(race);
    const int32_t separator = record != nullptr ? SeparatorOf(record->fRanks) : -1;
    // n counts from 1, since 0 would be the separator itself. For race 5 the separator is row 5,
    // so n = 3 reads row 8, name number 33, and n = 4 reaches the end row, which has no name.
    if (separator < 0 || n < 1 || static_cast<std::size_t>(separator) + n >= record->fRanks.size())
        return EmptyText();
    return NameOf(race, separator + n);
}

int32_t tNameLists::GetEliteRankThreshold(int32_t race, int32_t n) const
{
    const tRaceNames* record = RaceOf(race);
    const int32_t separator = record != nullptr ? SeparatorOf(record->fRanks) : -1;
    if (separator < 0 || n < 1 || static_cast<std::size_t>(separator) + n >= record->fRanks.size())
        return 0;
    return record->fRanks[separator + n].fThreshold;
}

int32_t tNameLists::GetRankOfPrestige(int32_t race, int32_t prestige) const
{
    const tRaceNames* record = RaceOf(race);
    const int32_t separator = record != nullptr ? SeparatorOf(record->fRanks) : -1;
    if (separator < 0)
        return 0;
    // Starting at row 1 makes rank 0 the floor, even for a negative prestige, and stopping at the
    // separator keeps elite thresholds out. With table A and prestige 1500, rows 1 and 2 (400,
    // 1000) are passed, row 3 (2000) is not, and the result is 2.
    int32_t row = 1;
    while (row < separator && prestige >= record->fRanks[row].fThreshold)
        ++row;
    return row - 1 < 0 ? 0 : row - 1;
}

int32_t tNameLists::FindClassType(const tString& className) const
{
    const char* chars = className.mGetChars();
    return FindClassType(std::string(chars != nullptr ? chars : ""));
}

int32_t tNameLists::FindClassType(const std::string& className) const
{
    for (int32_t race = kRaces - 1; race >= 0; --race) {
        const tRaceNames& record = *fRaces[race];
        int32_t type = record.FindClassType(className);
        // Race 8 is tried again with "2" added before the search goes on to lower races, so
        // "raider" finds "Raider2".
        if (type == -1 && race == 8)
            type = record.FindClassType(className + "2");
        if (type != -1)
            return type;
    }
    return -1;
}

tNameLists& ProgramNameLists()
{
    static tNameLists sLists;
    return sLists;
}

void BindRankOfPrestige(tVQXPlayerWorld& world, const tNameLists& lists)
{
    // The race is checked while still unsigned, so a huge value gives 0 and is never converted to
    // a negative index.
    world.fRankOfPrestige = [&lists](uint32_t race, int32_t prestige) {
        return race < static_cast<uint32_t>(tNameLists::kRaces)
                   ? lists.GetRankOfPrestige(static_cast<int32_t>(race), prestige)
                   : 0;
    };
}
