// Procedure 6: repairs a character's ships at the server's prices. Only the listed ships
// the character owns are asked of the database (each once; the list may end empty),
// and the ships it returns are repaired through the database's procedure 9, whose
// answer goes back unchanged. A character not found, without ships, or no ship
// returned: result 1.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/SupplyDockProcedure.h"
#include "Meta/Servers/Ship/ShipRelayS.h"

#include <optional>
#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbRepairShips = 9;

class tRepairShips : public tSupplyDockProcedure<tRepairShipsRequest> {
public:
    explicit tRepairShips(tShipRelayS* relay) : tSupplyDockProcedure(relay, 6)
    {
        AddHandOnState<tRepairShipsRequest::tRepairShipsResponse>(9);
        Next();
    }

private:
    const std::vector<nDatabase::tID>* ShipIDs() override { return &fRequest.GetShipIDs(); }
    std::optional<std::vector<nDatabase::tID>> ShipsToAsk(std::vector<nDatabase::tID>& owned) override
    {
        if (owned.empty())
            return std::nullopt;
        fRequest.GetShipIDs() = OwnedOnly(fRequest.GetShipIDs(), owned);
        return fRequest.GetShipIDs();
    }
    void OnShips(const std::vector<tShip>& ships) override
    {
        tRateMap rates;
        fRelay->GetRepairRates(ships, rates);
        std::vector<nDatabase::tID> ids;
        for (const tShip& ship : ships)
            ids.push_back(ship.GetID());
        fRequest.GetShipIDs() = ids;
        SendToDatabase(kDbRepairShips,
                       tRepairShipsRequest(GetAddress(), MessageID(9), fRequest.GetCharacterID(), ids, rates));
    }
    void Fail() override { FailWith<tRepairShipsRequest::tRepairShipsResponse>(); }
};

}  // namespace

tMade MakeRepairShips(tShipRelayS* relay)
{
    return tMade(new tRepairShips(relay));
}

}  // namespace nAsyncShipProcedures
