// Procedure 7: buys and sells stores and renames ships at the server's prices and time.
// Only the listed ships the character owns are asked of the database; the ships it
// returns go to the database's procedure 10 with the request's names and stores of
// those ships, and its answer goes back unchanged. A character not found, without
// ships, none of the listed ships its own, or no ship returned: result 1.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/SupplyDockProcedure.h"
#include "Meta/Servers/Ship/ShipRelayS.h"

#include <optional>
#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbUpdateStores = 10;

// The entries of the ships only.
template <class tMap>
tMap Of(const tMap& map, const std::vector<nDatabase::tID>& ships)
{
    tMap kept;
    for (const nDatabase::tID& ship : ships)
        if (const auto found = map.find(ship); found != map.end())
            kept.insert(*found);
    return kept;
}

class tUpdateStores : public tSupplyDockProcedure<tTransactionUpdateStoresRequest> {
public:
    explicit tUpdateStores(tShipRelayS* relay) : tSupplyDockProcedure(relay, 7)
    {
        AddHandOnState<tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse>(10);
        Next();
    }

private:
    const std::vector<nDatabase::tID>* ShipIDs() override { return &fRequest.GetShipIDs(); }
    std::optional<std::vector<nDatabase::tID>> ShipsToAsk(std::vector<nDatabase::tID>& owned) override
    {
        std::vector<nDatabase::tID> asked = OwnedOnly(fRequest.GetShipIDs(), owned);
        if (asked.empty())
            return std::nullopt;
        return asked;
    }
    void OnShips(const std::vector<tShip>& ships) override
    {
        std::vector<nDatabase::tID> ids;
        for (const tShip& ship : ships)
            ids.push_back(ship.GetID());
        tItemRateMap rates;
        fRelay->GetItemRates(ships, rates);
        SendToDatabase(kDbUpdateStores, tTransactionUpdateStoresRequest(
                                            GetAddress(), MessageID(10), fRequest.GetCharacterID(), ids,
                                            Of(fRequest.GetShipNames(), ids), Of(fRequest.GetStoresStates(), ids),
                                            rates, fRelay->GetCurrentTime()));
    }
    void Fail() override { FailWith<tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse>(); }
};

}  // namespace

tMade MakeUpdateStores(tShipRelayS* relay)
{
    return tMade(new tUpdateStores(relay));
}

}  // namespace nAsyncShipProcedures
