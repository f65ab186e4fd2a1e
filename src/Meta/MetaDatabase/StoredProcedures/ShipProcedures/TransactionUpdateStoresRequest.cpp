/*
 * Streams the stores transaction and its answer, and looks up single ships in the per-ship maps.
 * Both directions run the base part first and then name the fields in one order, which must stay
 * the same in WriteBody and ReadBody. The lookups go through FindShipEntry, which reports a miss
 * and returns null; they turn that null into an empty or default value, so callers get no
 * exception from a missing entry.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RecordBodySizes.h"
#include "common/DataStore/Encoding.h"
#include "common/Debug/SourceFile.h"

namespace nStoredProcedureArguments {

tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse::tTransactionUpdateStoresResponse() = default;

// Copies the ships as given; the result keeps whatever the default tResponse constructor sets.
tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse::tTransactionUpdateStoresResponse(
    const tTransactionUpdateStoresRequest&, const std::vector<tShip>& ships)
    : fShips(ships)
{
}

tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse::~tTransactionUpdateStoresResponse() = default;

void tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fShips);
}

void tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fShips);
}

tTransactionUpdateStoresRequest::tTransactionUpdateStoresRequest() = default;

// Leaves the item rates empty and the time at its default. Both are still written, so the body has
// the same six fields whichever constructor was used.
tTransactionUpdateStoresRequest::tTransactionUpdateStoresRequest(
    const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, const nDatabase::tID& characterID,
    const std::vector<nDatabase::tID>& shipIDs, const tShipNameMap& shipNames, const tStoresStateMap& storesStates)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fShipIDs(shipIDs),
      fShipNames(shipNames),
      fStoresStates(storesStates)
{
}

tTransactionUpdateStoresRequest::tTransactionUpdateStoresRequest(
    const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, const nDatabase::tID& characterID,
    const std::vector<nDatabase::tID>& shipIDs, const tShipNameMap& shipNames, const tStoresStateMap& storesStates,
    const tItemRateMap& itemRates, const tCurrentTime& time)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fShipIDs(shipIDs),
      fShipNames(shipNames),
      fStoresStates(storesStates),
      fItemRates(itemRates),
      fTime(time)
{
}

tTransactionUpdateStoresRequest::~tTransactionUpdateStoresRequest() = default;

void tTransactionUpdateStoresRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    // The rates and time come last and are not optional on the wire: an empty rate map still
    // writes its count.
    WriteFields(output, fCharacterID, fShipIDs, fShipNames, fStoresStates, fItemRates, fTime);
}

void tTransactionUpdateStoresRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fCharacterID, fShipIDs, fShipNames, fStoresStates, fItemRates, fTime);
}

void tTransactionUpdateStoresRequest::GetShipName(std::string& name, const nDatabase::tID& shipID) const
{
    // The condition is plain text for the report and is not evaluated; the tests search the log
    // for this exact wording.
    const std::string* found =
        FindShipEntry(fShipNames, shipID, "itName != fShipNames.end()", QV_SOURCE_FILE, __LINE__);
    // Assigned on a miss too, so a name left in the caller's string from an earlier lookup does
    // not survive.
    name = found != nullptr ? *found : std::string();
}

// Returns a copy, since on a miss there is no map entry to refer to. An empty map, as the shorter
// constructor leaves it, makes any ship a miss.
tStoresState::tItemRates tTransactionUpdateStoresRequest::GetItemRates(const nDatabase::tID& shipID) const
{
    const tStoresState::tItemRates* rates =
        FindShipEntry(fItemRates, shipID, "itRate != fItemRates.end()", QV_SOURCE_FILE, __LINE__);
    return rates != nullptr ? *rates : tStoresState::tItemRates();
}

tStoresState tTransactionUpdateStoresRequest::GetStoresState(const nDatabase::tID& shipID) const
{
    const tStoresState* stores =
        FindShipEntry(fStoresStates, shipID, "itStores != fStoresStates.end()", QV_SOURCE_FILE, __LINE__);
    // The pointer aims into fStoresStates, so the state is copied out before the caller can change
    // the map.
    return stores != nullptr ? *stores : tStoresState();
}

}  // namespace nStoredProcedureArguments
