#pragma once
// A character's bid for a ship on auction. The client sends ship, character, race and
// increment kind to the economy server (procedure 3), which adds its base value factor
// and class-type rates and asks the database (procedure 56). The answer carries the
// item as the bid left it and the outcome (0 refused, 1 outbid, 2 highest bidder, 3
// highest bidder and closed).
//
// Body after the request header: the ship's and the character's ids nested, race and
// increment kind (u32 each), the base value factor (f64, 1.0), the class-type rates
// (u32 count, each f32). Answer after the result: the item nested, the character's id
// nested, race and outcome (u32 each).
#include "Meta/MetaDatabase/AuctionItem.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tBidRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tBidRequest, ".?AVtBidRequest@nStoredProcedureArguments@@")

    class tBidResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tBidResponse, ".?AVtBidResponse@tBidRequest@nStoredProcedureArguments@@")

        enum tBidOutcome : uint32_t { kRefused = 0, kOutbid = 1, kHighBidder = 2, kClosedAtOnce = 3 };

        tBidResponse();
        // A null item leaves the empty one.
        tBidResponse(uint32_t result, const tAuctionItem* item, const nDatabase::tID& characterID, uint32_t race,
                     uint32_t bidOutcome);
        ~tBidResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        // What the viewer may see: no other character's high bid.
        void HideBidFrom(const nDatabase::tID& viewer);

        tAuctionItem& GetAuctionItem() { return fAuctionItem; }
        const tAuctionItem& GetAuctionItem() const { return fAuctionItem; }
        nDatabase::tID GetCharacterID() const { return fCharacterID; }
        uint32_t GetRace() const { return fRace; }
        uint32_t GetBidOutcome() const { return fBidOutcome; }

    private:
        tAuctionItem fAuctionItem;
        nDatabase::tID fCharacterID;
        uint32_t fRace = 0;
        uint32_t fBidOutcome = kRefused;
    };

    tBidRequest();
    tBidRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, const nDatabase::tID& shipID,
                const nDatabase::tID& characterID, uint32_t race, uint32_t incrementKind);
    tBidRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, const nDatabase::tID& shipID,
                const nDatabase::tID& characterID, uint32_t race, uint32_t incrementKind, double baseValueFactor,
                const std::vector<float>& classTypeRates);
    ~tBidRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    nDatabase::tID GetShipID() const { return fShipID; }
    nDatabase::tID GetCharacterID() const { return fCharacterID; }
    uint32_t GetRace() const { return fRace; }
    uint32_t GetIncrementKind() const { return fIncrementKind; }
    double GetBaseValueFactor() const { return fBaseValueFactor; }
    void SetBaseValueFactor(double factor) { fBaseValueFactor = factor; }
    std::vector<float>& GetClassTypeRates() { return fClassTypeRates; }
    const std::vector<float>& GetClassTypeRates() const { return fClassTypeRates; }

private:
    nDatabase::tID fShipID;
    nDatabase::tID fCharacterID;
    uint32_t fRace = 0;
    uint32_t fIncrementKind = 0;
    double fBaseValueFactor = 1.0;
    std::vector<float> fClassTypeRates;
};

}  // namespace nStoredProcedureArguments
