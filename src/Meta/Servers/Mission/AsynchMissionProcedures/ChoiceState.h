#pragma once
// What the mission choice keeps while it fills the chosen mission's teams and builds the
// matched mission: the chosen profile, the matched mission, the choosing player, the
// mission hex with the tension matrix and the distances to the empires' bases (from the
// map server), the slots that wait for a computer character and the log prefix. The
// team tasks read and change it; end finishes the choice.
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/MissionProfile.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/Servers/Values/MapValues.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nAsynchMissionProcedures {

// A slot that needs a computer character (the flag clear: passed over).
struct tNeededSlot {
    uint32_t fSlotIndex = 0;
    bool fNeeded = true;
};

struct tChoiceState {
    tMissionProfile fChosenProfile;
    tMatchedMission fMatchedMission;
    tServCharacter fCharacter;
    tMetaMapHex fHex;
    tPoliticalTensionMatrix fTensionMatrix;
    std::vector<tDistanceToEmpireBase> fDistances;
    std::vector<tNeededSlot> fNeededSlots;
    std::string fLogPrefix;
    std::function<void()> fEnd;

    // The row of the empire's tensions; null, reported as the failed check "0", when the
    // matrix has none.
    const tPoliticalTensionMatrix::tPoliticalTensionVector* TensionRow(int32_t empire) const;
    // The mission's enemy and ally races, -2 while not chosen.
    int32_t& EnemyRace() { return fMatchedMission.fSideValue1; }
    int32_t& AllyRace() { return fMatchedMission.fSideValue2; }
};

// The first of the characters with the id; null when none has it.
const tServCharacter* FindCharacter(const std::vector<tServCharacter>& characters, const nDatabase::tID& id);

}  // namespace nAsynchMissionProcedures
