// Procedure 5: the supply dock's offer to a character: its ships as the database has
// them, each with the server's repair, trade-in and store prices. The answer's result is
// 1 whether or not it holds ships (the client goes by the ships); it is empty when the
// character is not found, has no ships or the database returns none.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/SupplyDockProcedure.h"
#include "Meta/Servers/Ship/ShipRelayS.h"

#include <optional>
#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

class tGetSupplyDockInfo : public tSupplyDockProcedure<tGetSupplyDockInfoRequest> {
public:
    explicit tGetSupplyDockInfo(tShipRelayS* relay) : tSupplyDockProcedure(relay, 5) { Next(); }

private:
    std::optional<std::vector<nDatabase::tID>> ShipsToAsk(std::vector<nDatabase::tID>& owned) override
    {
        if (owned.empty())
            return std::nullopt;
        return owned;
    }
    void OnShips(const std::vector<tShip>& ships) override
    {
        tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse answer;
        answer.GetShips() = ships;
        fRelay->GetRepairRates(ships, answer.GetRepairRates());
        fRelay->GetTradeInRates(ships, answer.GetTradeInRates());
        fRelay->GetItemRates(ships, answer.GetItemRates());
        fRequest.Respond(answer);
    }
    void Fail() override
    {
        Finish();
        fRequest.Respond(tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse());
    }
};

}  // namespace

tMade MakeGetSupplyDockInfo(tShipRelayS* relay)
{
    return tMade(new tGetSupplyDockInfo(relay));
}

}  // namespace nAsyncShipProcedures
