/*
 * Declares the request for a character's supply-dock data and, nested in it, the matching answer.
 * The request can only be filled by its value constructor or by ReadBody, since its id has no
 * mutable accessor. The answer wraps one record and hands out its parts by reference, so a
 * receiver can work on the ships and rates in place.
 */
#pragma once
// The client asks the ship server (procedure 5) for its character's supply-dock offer.
// Body after the request header: the character's id nested. Answer after the result:
// the supply-dock information nested.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetSupplyDockInfoRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetSupplyDockInfoRequest, ".?AVtGetSupplyDockInfoRequest@nStoredProcedureArguments@@")

    class tGetSupplyDockInfoResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetSupplyDockInfoResponse,
                     ".?AVtGetSupplyDockInfoResponse@tGetSupplyDockInfoRequest@nStoredProcedureArguments@@")

        tGetSupplyDockInfoResponse();
        // Explicit, so that a bare record is not silently turned into an answer message.
        explicit tGetSupplyDockInfoResponse(const tSupplyDockInfo& info);
        tGetSupplyDockInfoResponse(const std::vector<tShip>& ships, const tRateMap& repairRates,
                                   const tRateMap& tradeInRates, const tItemRateMap& itemRates);
        ~tGetSupplyDockInfoResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        // The whole record is read-only here; changes go through the accessors of the parts below.
        const tSupplyDockInfo& GetSupplyDockInfo() const { return fInfo; }
        // This and the three accessors below return references into fInfo: edits change what
        // WriteBody sends, and the references must not outlive the answer.
        std::vector<tShip>& GetShips() { return fInfo.GetShips(); }
        tRateMap& GetRepairRates() { return fInfo.GetRepairRates(); }
        tRateMap& GetTradeInRates() { return fInfo.GetTradeInRates(); }
        tItemRateMap& GetItemRates() { return fInfo.GetItemRates(); }

    private:
        tSupplyDockInfo fInfo;
    };

    tGetSupplyDockInfoRequest();
    tGetSupplyDockInfoRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                              const nDatabase::tID& characterID);
    ~tGetSupplyDockInfoRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }

private:
    // A copy, so the request does not depend on the id passed to the constructor.
    nDatabase::tID fCharacterID;
};

}  // namespace nStoredProcedureArguments
