#pragma once
// The slot a team takes in a mission and the character that fills it: slot index and
// kind from the mission's team entry (kind 3 opposes the host), the character's race,
// whether it is a computer character, its id and its ships' ids.
//
// Body: slot index, slot kind (u32 each), computer (a byte), the character's id
// nested, the ships as a u32 count and nested ids, and the race last.
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>
#include <vector>

class tServCharacter;

class tTeamSlot : public nDataStore::tStreamable {
    QV_CLASS_KEY(tTeamSlot, ".?AVtTeamSlot@@")

    static constexpr uint8_t kVersion = 0;
    // Every field, no ships.
    static constexpr uint32_t kLeastBodySize = 21;
    static constexpr int32_t kOpposingKind = 3;
    // Where the failed checks of SetCharacter are reported.
    static constexpr const char* kReportSource = "..\\Meta\\MetaDatabase\\Objects\\MissionObjects\\TeamSlot";
    static constexpr int kNoCharacterLine = 47;
    static constexpr int kInvalidIDLine = 48;

    tTeamSlot() : tStreamable(kVersion) {}
    tTeamSlot(const tTeamSlot& other) = default;
    tTeamSlot& operator=(const tTeamSlot& other) = default;
    tTeamSlot(tTeamSlot&& other) = default;
    tTeamSlot& operator=(tTeamSlot&& other) = default;
    ~tTeamSlot() override;

    // Fills the slot from the character: computer unless human, its id, race and the
    // ids of its cached ships in cache order. Without a character it reports and
    // leaves the slot as it was; an invalid id is reported and used.
    void SetCharacter(const tServCharacter* character);

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    int32_t fSlotIndex = 0;
    int32_t fSlotKind = 0;
    int32_t fRace = 0;
    bool fIsComputer = false;
    nDatabase::tID fCharacter;
    std::vector<nDatabase::tID> fShips;
};
