/*
 * Packs a request for auctioned ships and its answer into a byte stream and reads them back. Each
 * body goes in two steps, first the base class's part and then this class's own fields, and
 * WriteBody and ReadBody name those fields in the same order because the reader finds them by
 * position. The answer can also be stripped of what one viewer may not see before it is written.
 */
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RecordBodySizes.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetAuctionShipsRequest::tGetAuctionShipsResponse::tGetAuctionShipsResponse() = default;
tGetAuctionShipsRequest::tGetAuctionShipsResponse::~tGetAuctionShipsResponse() = default;

void tGetAuctionShipsRequest::tGetAuctionShipsResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fAuctionItems);
}

void tGetAuctionShipsRequest::tGetAuctionShipsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fAuctionItems);
}

// Changes the answer's own items in place, so it has to run before WriteBody for the hidden form
// to reach the stream.
void tGetAuctionShipsRequest::tGetAuctionShipsResponse::HideBidsFrom(const nDatabase::tID& viewer)
{
    for (auto& [ship, item] : fAuctionItems)
        item.HideBidFrom(viewer);
}

tGetAuctionShipsRequest::tGetAuctionShipsRequest() = default;

// Factor and rates keep their defaults, 1.0 and an empty list. WriteBody still writes both, so
// this shorter form has the same layout as the full one.
tGetAuctionShipsRequest::tGetAuctionShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                 uint32_t returnMessageID, const nDatabase::tID& characterID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID)
{
}

tGetAuctionShipsRequest::tGetAuctionShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress,
                                                 uint32_t returnMessageID, const nDatabase::tID& characterID,
                                                 float baseValueFactor, const std::vector<float>& classTypeRates)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fCharacterID(characterID),
      fBaseValueFactor(baseValueFactor),
      fClassTypeRates(classTypeRates)
{
}

tGetAuctionShipsRequest::~tGetAuctionShipsRequest() = default;

void tGetAuctionShipsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fCharacterID, fBaseValueFactor, fClassTypeRates);
}

void tGetAuctionShipsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fCharacterID, fBaseValueFactor, fClassTypeRates);
}

}  // namespace nStoredProcedureArguments
