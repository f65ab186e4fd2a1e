#pragma once
// What the character server needs to create one computer character: its race, the
// starting hex, rank and rating, the ships to build, its mission team, the selection
// each ship's creation parameters get, and whether it is a base or dead.
//
// Body in member order: race (u32), the hex nested, rank, rating (u32 each), the
// strength nested, team and ship selection (u32 each), base and dead (bool each).
#include "Meta/Servers/Values/HexPoint.h"
#include "common/DataStore/Streamable.h"
#include "missions/records/Strength.h"

#include <cstdint>

class tAICharacterParameters : public nDataStore::tStreamable {
    QV_CLASS_KEY(tAICharacterParameters, ".?AVtAICharacterParameters@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kNoRank = 0xFFFFFFFFu;

    tAICharacterParameters() : tStreamable(kVersion) {}
    tAICharacterParameters(uint32_t race, const tHexPoint& startHex, uint32_t rank, uint32_t rating,
                           const tStrength& strength, uint32_t missionTeam, uint32_t shipSelection, bool isBase,
                           bool isDead);
    tAICharacterParameters(const tAICharacterParameters& other) = default;
    tAICharacterParameters& operator=(const tAICharacterParameters& other) = default;
    ~tAICharacterParameters() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t GetRace() const { return fRace; }
    const tHexPoint& GetStartHex() const { return fStartHex; }
    uint32_t GetRank() const { return fRank; }
    uint32_t GetRating() const { return fRating; }
    const tStrength& GetStrength() const { return fStrength; }
    uint32_t GetMissionTeam() const { return fMissionTeam; }
    uint32_t GetShipSelection() const { return fShipSelection; }
    bool GetIsBase() const { return fIsBase; }
    bool GetIsDead() const { return fIsDead; }

private:
    uint32_t fRace = 0;
    tHexPoint fStartHex{0, 0};
    uint32_t fRank = kNoRank;
    uint32_t fRating = 0;
    tStrength fStrength;
    uint32_t fMissionTeam = 0;
    uint32_t fShipSelection = 0;
    bool fIsBase = false;
    bool fIsDead = false;
};
