#pragma once
// The fleets of the lobby: a ship record is one fleet position, a computer fleet the
// host's computer player with its six positions. The game information keeps the computer
// fleets in a list, found by the player's name.
#include <array>
#include <cstdint>
#include <string>

struct tFleetShipRecord {
    // The position takes part in the battle.
    uint8_t fPresent = 0;
    // The hull type code of the chosen class; -1: no ship.
    int32_t fHullType = -1;
    std::string fClassName;
    std::string fShipName;

    void Clear() { *this = tFleetShipRecord(); }
    bool operator==(const tFleetShipRecord&) const = default;
};

struct tComputerFleet {
    static constexpr int32_t kShips = 6;

    std::string fName;
    uint8_t fReady = 0;
    int32_t fSlot = 0;
    int32_t fTeam = 0;
    int32_t fFleetPoints = 0;
    int32_t fRace = 0;
    std::array<tFleetShipRecord, kShips> fShips;
};
