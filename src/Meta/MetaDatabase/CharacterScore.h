#pragma once
// One character's matching score for a team of a mission. Body: the score (u32), then
// the character's id nested.
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"

#include <cstdint>

class tCharacterScore : public nDataStore::tStreamable {
    QV_CLASS_KEY(tCharacterScore, ".?AVtCharacterScore@@")

    static constexpr uint8_t kVersion = 0;
    // The score and the id's value.
    static constexpr uint32_t kLeastBodySize = 8;

    tCharacterScore() : tStreamable(kVersion) {}
    tCharacterScore(uint32_t score, const nDatabase::tID& character)
        : tStreamable(kVersion),
          fScore(score),
          fCharacter(character)
    {
    }
    tCharacterScore(const tCharacterScore& other) = default;
    tCharacterScore& operator=(const tCharacterScore& other) = default;
    ~tCharacterScore() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t fScore = 0;
    nDatabase::tID fCharacter;
};
