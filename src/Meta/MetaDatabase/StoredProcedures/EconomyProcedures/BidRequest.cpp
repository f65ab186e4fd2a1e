#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tBidRequest::tBidResponse::tBidResponse() = default;

tBidRequest::tBidResponse::tBidResponse(uint32_t result, const tAuctionItem* item, const nDatabase::tID& characterID,
                                        uint32_t race, uint32_t bidOutcome)
    : fCharacterID(characterID),
      fRace(race),
      fBidOutcome(bidOutcome)
{
    SetResult(result);
    if (item != nullptr)
        fAuctionItem = *item;
}

tBidRequest::tBidResponse::~tBidResponse() = default;

void tBidRequest::tBidResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fAuctionItem, fCharacterID, fRace, fBidOutcome);
}

void tBidRequest::tBidResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fAuctionItem, fCharacterID, fRace, fBidOutcome);
}

void tBidRequest::tBidResponse::HideBidFrom(const nDatabase::tID& viewer)
{
    fAuctionItem.HideBidFrom(viewer);
}

tBidRequest::tBidRequest() = default;

tBidRequest::tBidRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                         const nDatabase::tID& shipID, const nDatabase::tID& characterID, uint32_t race,
                         uint32_t incrementKind)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShipID(shipID),
      fCharacterID(characterID),
      fRace(race),
      fIncrementKind(incrementKind)
{
}

tBidRequest::tBidRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                         const nDatabase::tID& shipID, const nDatabase::tID& characterID, uint32_t race,
                         uint32_t incrementKind, double baseValueFactor, const std::vector<float>& classTypeRates)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fShipID(shipID),
      fCharacterID(characterID),
      fRace(race),
      fIncrementKind(incrementKind),
      fBaseValueFactor(baseValueFactor),
      fClassTypeRates(classTypeRates)
{
}

tBidRequest::~tBidRequest() = default;

void tBidRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fShipID, fCharacterID, fRace, fIncrementKind, fBaseValueFactor, fClassTypeRates);
}

void tBidRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fShipID, fCharacterID, fRace, fIncrementKind, fBaseValueFactor, fClassTypeRates);
}

}  // namespace nStoredProcedureArguments
