/*
 * Serializes the request to assign a ship to a character, with its BPV limits, political control
 * and bonus flag. The base part goes first, and the limits are carried as given, without a check
 * that the minimum is below the maximum.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRequestAssignShip::tRequestAssignShip() = default;

// The three u32 arguments can be swapped without a compile error. Passing 50, 100, 3 means minimum
// 50, maximum 100, control 3, while the body carries 3, 50, 100.
tRequestAssignShip::tRequestAssignShip(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                       const nDatabase::tID& characterID, uint32_t minimumBPV, uint32_t maximumBPV,
                                       uint32_t politicalControl, uint8_t empireEconomicBonus)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fPoliticalControl(politicalControl),
      fMinimumBPV(minimumBPV),
      fMaximumBPV(maximumBPV),
      fEmpireEconomicBonus(empireEconomicBonus)
{
}

tRequestAssignShip::~tRequestAssignShip() = default;

void tRequestAssignShip::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fCharacterID, fPoliticalControl, fMinimumBPV, fMaximumBPV, fEmpireEconomicBonus);
}

void tRequestAssignShip::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fCharacterID, fPoliticalControl, fMinimumBPV, fMaximumBPV, fEmpireEconomicBonus);
}

}  // namespace nStoredProcedureArguments
