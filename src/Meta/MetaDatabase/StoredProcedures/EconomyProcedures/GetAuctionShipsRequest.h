#pragma once
// Lists the ships on auction for a character. The client sends the character only to
// the economy server (procedure 2), which adds its base value factor and class-type
// rates and asks the database (procedure 55); the answer goes back to the client with
// every other bidder hidden.
//
// Body after the request header: the character's id nested, the base value factor
// (f32, 1.0), the class-type rates (u32 count, each f32). Answer after the result: the
// items (map of ship id to the nested auction item).
#include "Meta/MetaDatabase/AuctionItem.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <map>
#include <vector>

namespace nStoredProcedureArguments {

class tGetAuctionShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetAuctionShipsRequest, ".?AVtGetAuctionShipsRequest@nStoredProcedureArguments@@")

    using tItemMap = std::map<nDatabase::tID, tAuctionItem>;

    class tGetAuctionShipsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetAuctionShipsResponse,
                     ".?AVtGetAuctionShipsResponse@tGetAuctionShipsRequest@nStoredProcedureArguments@@")

        tGetAuctionShipsResponse();
        ~tGetAuctionShipsResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        // What the viewer may see: no other character's high bid on any item.
        void HideBidsFrom(const nDatabase::tID& viewer);

        tItemMap& GetAuctionItems() { return fAuctionItems; }
        const tItemMap& GetAuctionItems() const { return fAuctionItems; }

    private:
        tItemMap fAuctionItems;
    };

    tGetAuctionShipsRequest();
    tGetAuctionShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                            const nDatabase::tID& characterID);
    tGetAuctionShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                            const nDatabase::tID& characterID, float baseValueFactor,
                            const std::vector<float>& classTypeRates);
    ~tGetAuctionShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    float GetBaseValueFactor() const { return fBaseValueFactor; }
    void SetBaseValueFactor(float factor) { fBaseValueFactor = factor; }
    std::vector<float>& GetClassTypeRates() { return fClassTypeRates; }
    const std::vector<float>& GetClassTypeRates() const { return fClassTypeRates; }

private:
    nDatabase::tID fCharacterID;
    float fBaseValueFactor = 1.0f;
    std::vector<float> fClassTypeRates;
};

}  // namespace nStoredProcedureArguments
