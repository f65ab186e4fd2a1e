#pragma once
// The race facts the UI glue needs from the simulation, which sits above it: the local
// player's race, the one-letter code of a race and the abbreviation of a hull type. The
// game installs its naming; without one there is no local race, so no name gets a race
// prefix. Main thread only.
#include <cstdint>
#include <string>

class tRaceNaming {
public:
    virtual ~tRaceNaming() = default;
    // -1 when there is no local player.
    virtual int32_t mLocalRace() const = 0;
    // 0 when the race has no letter.
    virtual char mRaceLetter(int32_t race) const = 0;
    // Empty when the index has no abbreviation.
    virtual std::string mHullTypeAbbreviation(int32_t hullType) const = 0;
};

void SetRaceNaming(const tRaceNaming* naming);
const tRaceNaming* GetRaceNaming();

// Races 0 to 8 and 10 to 13 have prefixes; 9 and every other index have none.
bool RaceHasPrefix(int32_t race);
// The local race's letter written twice and '_' ("" without a prefix).
std::string RaceDoubledPrefix();
// The local race's letter and '#' ("" without a prefix).
std::string RaceMarkPrefix();
