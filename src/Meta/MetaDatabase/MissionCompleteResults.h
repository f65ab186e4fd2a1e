#pragma once
// The results of a fought mission: the hex of the battle and one entry per team.
// Body, one layout: the hex nested, then the teams as a u32 count and nested entries.
#include "Meta/MetaDatabase/TeamMissionCompleteResults.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <vector>

class tMissionCompleteResults : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMissionCompleteResults, ".?AVtMissionCompleteResults@@")

    static constexpr uint8_t kVersion = 0;

    tMissionCompleteResults() : tStreamable(kVersion) {}
    tMissionCompleteResults(const tMissionCompleteResults& other) = default;
    tMissionCompleteResults& operator=(const tMissionCompleteResults& other) = default;
    tMissionCompleteResults(tMissionCompleteResults&& other) = default;
    tMissionCompleteResults& operator=(tMissionCompleteResults&& other) = default;
    ~tMissionCompleteResults() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tHexPoint fHex;
    std::vector<tTeamMissionCompleteResults> fTeamMissionCompleteResults;
};
