/*
 * Two linear lookups in what the mission choice has gathered, a tension row by empire and a
 * character by id; the first match wins, and callers must test for null.
 */
#include "Meta/Servers/Mission/AsynchMissionProcedures/ChoiceState.h"

#include "common/Debug/Validate.h"

namespace nAsynchMissionProcedures {

const tPoliticalTensionMatrix::tPoliticalTensionVector* tChoiceState::TensionRow(int32_t empire) const
{
    for (const auto& row : fTensionMatrix.GetRows())
        if (row.GetRace() == empire)
            return &row;
    QV_VALIDATE_TEXT(false, "0");
    return nullptr;
}

const tServCharacter* FindCharacter(const std::vector<tServCharacter>& characters, const nDatabase::tID& id)
{
    const uint32_t wanted = id.Get();
    // The result points into the vector and lasts until that changes.
    for (const tServCharacter& character : characters)
        if (character.GetID().Get() == wanted)
            return &character;
    return nullptr;
}

}  // namespace nAsynchMissionProcedures
