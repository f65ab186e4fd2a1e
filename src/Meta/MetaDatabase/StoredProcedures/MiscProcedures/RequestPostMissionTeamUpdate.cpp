/*
 * Converts a team update to and from a flat run of fields. The constructor copies the ships and
 * the other values in, WriteBody lists them, and ReadBody takes them in the same order.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRequestPostMissionTeamUpdate::tRequestPostMissionTeamUpdate() = default;

tRequestPostMissionTeamUpdate::tRequestPostMissionTeamUpdate(const nDatabase::tID& characterID, bool isAI,
                                                             const std::vector<tShip>& ships,
                                                             const tCompressedPosition& position, uint32_t empire)
    : fCharacterID(characterID),
      fIsAI(isAI),
      fShips(ships),
      fPosition(position),
      fEmpire(empire)
{
}

tRequestPostMissionTeamUpdate::~tRequestPostMissionTeamUpdate() = default;

void tRequestPostMissionTeamUpdate::WriteBody(nDataStore::tOutput& output) const
{
    // The base class's body is not called here or in ReadBody; adding it on one side alone would
    // shift each field after it.
    WriteFields(output, fCharacterID, fIsAI, fShips, fPosition.GetX(), fPosition.GetY(), fEmpire);
}

void tRequestPostMissionTeamUpdate::ReadBody(nDataStore::tInput& input)
{
    // The hex travels as two bare words, so they land in locals first and the position is rebuilt
    // from them, column before row.
    uint32_t column = 0;
    uint32_t row = 0;
    ReadFields(input, fCharacterID, fIsAI, fShips, column, row, fEmpire);
    fPosition = tCompressedPosition(column, row);
}

}  // namespace nStoredProcedureArguments
