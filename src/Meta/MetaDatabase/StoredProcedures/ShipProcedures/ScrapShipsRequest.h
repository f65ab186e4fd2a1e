#pragma once
// Scraps the unowned ships outside the auction that are old enough (database procedure
// 58; the ship server's procedure 9 forwards to it). Body after the request header:
// the current turn, the maximum age in turns (u32 each; 0 and 1 until the sender sets
// them). Answer after the result: the ids of the ships scrapped.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipIDsAnswer.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tScrapShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tScrapShipsRequest, ".?AVtScrapShipsRequest@nStoredProcedureArguments@@")

    static constexpr uint32_t kDefaultMaximumAge = 1;

    class tScrapShipsResponse : public tShipIDsAnswer {
        QV_CLASS_KEY(tScrapShipsResponse, ".?AVtScrapShipsResponse@tScrapShipsRequest@nStoredProcedureArguments@@")
    };

    tScrapShipsRequest();
    tScrapShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID);
    ~tScrapShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    uint32_t& GetCurrentTurn() { return fCurrentTurn; }
    uint32_t GetCurrentTurn() const { return fCurrentTurn; }
    uint32_t& GetMaximumAge() { return fMaximumAge; }
    uint32_t GetMaximumAge() const { return fMaximumAge; }

private:
    uint32_t fCurrentTurn = 0;
    uint32_t fMaximumAge = kDefaultMaximumAge;
};

}  // namespace nStoredProcedureArguments
