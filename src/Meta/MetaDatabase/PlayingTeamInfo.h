#pragma once
// One character taking part in a matched mission: its name, race, rank and rating,
// the team slot it fills (index and kind), its id, the ships it takes into the battle,
// a state value (0 or 2) and whether it is a computer character.
//
// Version 2: the name, race, rank, rating, slot index (u32 each), the id nested, the
// slot kind, the ships (a u32 count and nested ship records), the state (u32) and the
// computer flag (a byte). Versions 0 and 1 have no state word: version 0 ends with the
// computer flag (state 0), version 1 adds a byte after it (non-zero: state 2). Another
// version reads nothing, keeps the fields and is reported.
#include "Meta/MetaDatabase/Ship.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>
#include <string>
#include <vector>

class tPlayingTeamInfo : public nDataStore::tStreamable {
    QV_CLASS_KEY(tPlayingTeamInfo, ".?AVtPlayingTeamInfo@@")

    static constexpr uint8_t kVersion = 2;
    static constexpr int32_t kReadyState = 2;
    // The name, five words, the id, the ship count and the computer flag, the oldest
    // layout.
    static constexpr uint32_t kLeastBodySize = 4 + 16 + 4 + 4 + 4 + 1;
    // Where an unknown version is reported.
    static constexpr const char* kReportSource = "..\\Meta\\MetaDatabase\\Objects\\MissionObjects\\PlayingTeamInfo";
    static constexpr int kUnknownVersionLine = 100;

    tPlayingTeamInfo() : tStreamable(kVersion) {}
    tPlayingTeamInfo(const tPlayingTeamInfo& other) = default;
    tPlayingTeamInfo& operator=(const tPlayingTeamInfo& other) = default;
    tPlayingTeamInfo(tPlayingTeamInfo&& other) = default;
    tPlayingTeamInfo& operator=(tPlayingTeamInfo&& other) = default;
    ~tPlayingTeamInfo() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    std::string fName;
    int32_t fRace = 0;
    int32_t fRank = 0;
    int32_t fRating = 0;
    int32_t fSlotIndex = 0;
    nDatabase::tID fCharacter;
    std::vector<tShip> fShips;
    int32_t fSlotKind = 0;
    int32_t fState = 0;
    bool fIsComputer = false;
};
