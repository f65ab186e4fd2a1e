#pragma once
// The layouts that the multiplayer lobby fills: the set-up of a game of six teams of up
// to three players, and a team entry with its six ship slots, which the front end's
// game set-up also makes for each computer team. Copies copy every field.
#include "Vantor/Base/String/String.h"

#include <array>
#include <cstdint>

struct tLobbySetup {
    static constexpr int32_t kTeams = 6;
    static constexpr int32_t kPlayersPerTeam = 3;
    static constexpr int32_t kPlayers = kTeams * kPlayersPerTeam;

    // The lobby's and the mission screens' words; the second is the map image index.
    std::array<uint32_t, 4> fHeader{};
    std::array<tString, kTeams> fTeamNames;
    uint32_t fExtra = 0;
    std::array<uint32_t, kTeams> fTeamPresent{};
    std::array<uint32_t, kTeams> fTeamRace{};
    std::array<uint32_t, kTeams> fTeamNumber{};
    std::array<uint32_t, kTeams> fTeamSize{};
    // Team-major: player p of team t at t * 3 + p.
    std::array<tString, kPlayers> fPlayerNames;
    std::array<tString, kPlayers> fLogOnNames;
};

struct tLobbyShipSlot {
    uint8_t fInUse = 0;
    int32_t fValue = 0;
    tString fClassName;
    tString fShipName;
    int32_t fId = 0;
};

struct tLobbyTeamEntry {
    static constexpr int32_t kShipSlots = 6;

    virtual ~tLobbyTeamEntry() = default;

    tString fName;
    uint8_t fFlag = 0;
    int32_t fTeam = 0;
    int32_t fSecondValue = 0;
    int32_t fZeroWord = 0;
    int32_t fRace = 0;
    std::array<tLobbyShipSlot, kShipSlots> fShips;
};
