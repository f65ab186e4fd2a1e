#pragma once
// A character for the team tasks' tests and benchmark: named "c" and its id, of its
// empire's race, rank 3, rating 1500, a computer character unless human, one cached
// ship per BPV (ids id * 10 + its index).
#include "Meta/MetaDatabase/ServCharacter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nMissionTest {

inline tServCharacter TeamCharacter(uint32_t id, int32_t empire, bool human, const std::vector<uint32_t>& bpvs = {100})
{
    tServCharacter character(!human);
    character.SetID(nDatabase::tID(id));
    character.SetCharacterName("c" + std::to_string(id));
    character.SetPoliticalControl(empire);
    character.SetRace(empire);
    character.SetRank(3);
    character.SetRating(1500);
    if (!human)
        character.SetAI(true);
    for (size_t i = 0; i < bpvs.size(); ++i) {
        tServCharacter::tShipCache ship;
        ship.SetID(nDatabase::tID(id * 10 + static_cast<uint32_t>(i)));
        ship.SetBPV(bpvs[i]);
        character.GetShipCache()->push_back(ship);
    }
    return character;
}

}  // namespace nMissionTest
