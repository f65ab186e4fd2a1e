#pragma once
// The per-race knowledge of the mission scripts: each race's rank ladder (the prestige
// a rank needs and the "RaceRanks" variant of its name, then the elite ranks) and the
// ship classes of each race sorted by hull class type, through which a class name gives
// its class type.
//
// The class tables are filled from the ship table in its order (BuildRaceShips) and
// handed to the race records (AssignRaceShips). A table keeps at most 199 classes (its
// last entry ends it); rows of a race outside 0-15 are skipped, and classes of a type
// outside 0-19 stay out of the race lists. Rank questions outside a race's table (race
// 14 has none, races outside 0-16, a plain rank past the plain rows, an elite rank past
// the end row) answer the empty text and 0. Main thread only.
#include "Vantor/Base/String/String.h"
#include "entity/specs/ShipEnums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class tShipSpecManager;
struct tVQXPlayerWorld;

struct tRaceShipEntry {
    int32_t fClassType = -1;  // -1: unused; ends its table
    std::string fClassName;
};

// One row of a rank table: {-1, -1} separates the plain ranks from the elite ones, and
// {kEndThreshold, -1} ends the table.
struct tRankRow {
    int32_t fThreshold;
    int32_t fNameNumber;
};

struct tRaceNames {
    static constexpr int32_t kClassTypes = 20;

    tString fNameBuffer;  // the last rank name asked of this race
    int32_t fRace = 0;
    std::array<std::vector<const tRaceShipEntry*>, kClassTypes> fClassLists;
    std::span<const tRankRow> fRanks;  // empty: no table

    // The class type that lists the name (ignoring case), from type 19 down; -1.
    int32_t FindClassType(const std::string& name) const;
};

class tNameLists {
public:
    static constexpr int32_t kShipTables = 16;
    static constexpr int32_t kTableSize = 200;
    // Every race but "All Races".
    static constexpr int32_t kRaces = kRaceCount - 1;
    static constexpr int32_t kEndThreshold = 2147483647;
    static constexpr const char* kRankKey = "RaceRanks";

    tNameLists();
    ~tNameLists();
    tNameLists(const tNameLists&) = delete;
    tNameLists& operator=(const tNameLists&) = delete;

    void BuildRaceShips(const tShipSpecManager& ships);
    void AssignRaceShips();

    const tString& GetRankName(int32_t race, int32_t rank);
    int32_t GetRankThreshold(int32_t race, int32_t rank) const;
    const tString& GetEliteRankName(int32_t race, int32_t n);
    int32_t GetEliteRankThreshold(int32_t race, int32_t n) const;
    int32_t GetRankOfPrestige(int32_t race, int32_t prestige) const;
    int32_t FindClassType(const tString& className) const;
    int32_t FindClassType(const std::string& className) const;

    const tRaceShipEntry& TableEntry(int32_t table, int32_t index) const { return fRaceShips[table][index]; }
    const tRaceNames& Race(int32_t race) const { return *fRaces[race]; }

    // The rank tables of the game, by letter ('A' to 'F'; any other: the empty table).
    static std::span<const tRankRow> RankTable(char letter);

private:
    // Row index of the table's separator, or -1.
    static int32_t SeparatorOf(std::span<const tRankRow> rows);
    const tRaceNames* RaceOf(int32_t race) const;
    const tString& NameOf(int32_t race, int32_t row);

    std::array<std::array<tRaceShipEntry, kTableSize>, kShipTables> fRaceShips;
    std::array<std::unique_ptr<tRaceNames>, kRaces> fRaces;
};

// The process's lists, until the mission-script manager owns them.
tNameLists& ProgramNameLists();
// Binds the player record's rank of a career prestige to the lists' rank table of its
// race (the lists must outlive the world).
void BindRankOfPrestige(tVQXPlayerWorld& world, const tNameLists& lists = ProgramNameLists());
