#pragma once
// Test support: the records of the economy round (EconomyPlay.h) by id, as one line of
// text for a process that made them, and the settings files the round needs.
#include "common/Database/ID.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nDatabaseServerTest {

// The records of the round: the fixture's logged-on human and its owned ship, changed
// for it, and what it adds.
struct tEconomyIDs {
    nDatabase::tID fAnn;    // at (4, 4) with 1000 prestige
    nDatabase::tID fZed;    // a second human of Ann's empire, 500 prestige
    nDatabase::tID fOwned;  // Ann's: BPV 200, 15 of its 30 boxes lost; 2 of 6 shuttles, 1 of 5 mines
    nDatabase::tID fSpare;  // Ann's: BPV 320, whole
    nDatabase::tID fLot;    // unowned, of Ann's empire, BPV 101, class type 1
};

inline constexpr int32_t kAnnPrestige = 1000;
inline constexpr int32_t kZedPrestige = 500;

// The ids as one line of text, and read back.
inline std::string TextOf(const tEconomyIDs& ids)
{
    std::ostringstream text;
    text << ids.fAnn.Get() << ' ' << ids.fZed.Get() << ' ' << ids.fOwned.Get() << ' ' << ids.fSpare.Get() << ' '
         << ids.fLot.Get();
    return text.str();
}
inline bool ReadIDs(const std::string& text, tEconomyIDs& ids)
{
    std::istringstream words(text);
    uint32_t values[5] = {};
    for (uint32_t& value : values)
        if (!(words >> value))
            return false;
    ids = tEconomyIDs{nDatabase::tID(values[0]), nDatabase::tID(values[1]), nDatabase::tID(values[2]),
                      nDatabase::tID(values[3]), nDatabase::tID(values[4])};
    return true;
}

// The settings files the round needs (file name, text), for a profile's folder: moves of
// one hex, 1000 ms scaled by the hexes' speeds; auctions that close after one turn.
inline std::vector<std::pair<std::string, std::string>> EconomySettings()
{
    return {{"Movement.gf", "Name = MetaMap/Movement\r\nRadius = 1\r\nMovementDelayInMilliseconds = 1000\r\n"},
            {"Auction.gf", "Name = Economy/Auction/Ship\r\nTurnsUntilClose = 1\r\n"}};
}

}  // namespace nDatabaseServerTest
