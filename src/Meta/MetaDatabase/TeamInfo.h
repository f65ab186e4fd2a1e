#pragma once
// One team of a mission: flag, factor and two values from the mission's team entry,
// the strength it needs, the characters scored for it, its name and its slot.
//
// Body: flag (a byte), the factor's bits, value A, value B (u32 each), the strength
// nested, the slot nested, the name, the scores as a u32 count and nested scores.
#include "Meta/MetaDatabase/CharacterScore.h"
#include "Meta/MetaDatabase/TeamSlot.h"
#include "common/DataStore/Streamable.h"
#include "missions/records/Strength.h"

#include <cstdint>
#include <string>
#include <vector>

class tTeamInfo : public nDataStore::tStreamable {
    QV_CLASS_KEY(tTeamInfo, ".?AVtTeamInfo@@")

    static constexpr uint8_t kVersion = 0;
    // The four words, an empty strength (three words), an empty slot, name and scores.
    static constexpr uint32_t kLeastBodySize = 13 + 12 + tTeamSlot::kLeastBodySize + 4 + 4;

    tTeamInfo() : tStreamable(kVersion) {}
    tTeamInfo(const tTeamInfo& other) = default;
    tTeamInfo& operator=(const tTeamInfo& other) = default;
    tTeamInfo(tTeamInfo&& other) = default;
    tTeamInfo& operator=(tTeamInfo&& other) = default;
    ~tTeamInfo() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    bool fFlag = false;
    float fFactor = 0.0f;
    int32_t fValueA = 0;
    int32_t fValueB = 0;
    tStrength fStrength;
    std::vector<tCharacterScore> fScores;
    std::string fName;
    tTeamSlot fSlot;
};
