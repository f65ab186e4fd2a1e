/*
 * Serializes a repair request and looks up the rate of a single ship in it. The same class serves
 * with and without rates: the map is part of the body even when empty, so one ReadBody handles
 * both forms.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"

namespace nStoredProcedureArguments {

tRepairShipsRequest::tRepairShipsRequest() = default;

// Leaves the rate map empty, so GetRepairRate throws for each ship until rates are added through
// GetRepairRates().
tRepairShipsRequest::tRepairShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         const nDatabase::tID& characterID, const std::vector<nDatabase::tID>& shipIDs)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fShipIDs(shipIDs)
{
}

tRepairShipsRequest::tRepairShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                         const nDatabase::tID& characterID, const std::vector<nDatabase::tID>& shipIDs,
                                         const tRateMap& repairRates)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fShipIDs(shipIDs),
      fRepairRates(repairRates)
{
}

tRepairShipsRequest::~tRepairShipsRequest() = default;

void tRepairShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // The ids and the rates travel as separate fields; nothing here checks that each listed ship
    // has a rate.
    WriteFields(output, fCharacterID, fShipIDs, fRepairRates);
}

void tRepairShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fCharacterID, fShipIDs, fRepairRates);
}

double tRepairShipsRequest::GetRepairRate(const nDatabase::tID& shipID) const
{
    // Uses find because the method is const and a missing ship must not gain an entry. With a rate
    // of 0.5 for ship 7 only, asking for 7 gives 0.5 and asking for 8 throws.
    const auto rate = fRepairRates.find(shipID);
    if (rate == fRepairRates.end())
        throw nException::tBaseException(kMissingRateMessage, QV_SOURCE_FILE, __LINE__);
    return rate->second;
}

}  // namespace nStoredProcedureArguments
