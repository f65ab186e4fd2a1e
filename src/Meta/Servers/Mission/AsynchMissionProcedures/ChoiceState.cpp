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
    for (const tServCharacter& character : characters)
        if (character.GetID() == id)
            return &character;
    return nullptr;
}

}  // namespace nAsynchMissionProcedures
