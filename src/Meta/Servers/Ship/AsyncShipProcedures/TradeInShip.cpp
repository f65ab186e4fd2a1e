// Procedure 4: a ship traded in. A character may trade a ship in only while it owns at
// least two; the database's procedure 12 sells it at the server's trade-in, repair and
// store prices of all the character's ships and credits the character. The requester
// never gets an answer (the client asks with none wanted), on every path.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/SupplyDockProcedure.h"
#include "Meta/Servers/Ship/ShipRelayS.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbSellShip = 12;

class tTradeInShip : public tSupplyDockProcedure<tSellShipRequest> {
public:
    explicit tTradeInShip(tShipRelayS* relay) : tSupplyDockProcedure(relay, 4)
    {
        // The database's answer ends the procedure; nothing of it is used.
        AddState(7, [this](const nDataStore::tBuffer*) { Next(); });
        Next();
    }

private:
    bool Askable() override { return fRequest.GetCharacterID().IsValid() && fRequest.GetShipID().IsValid(); }
    // All the character's ships, the one traded in once more at the end.
    std::optional<std::vector<nDatabase::tID>> ShipsToAsk(std::vector<nDatabase::tID>& owned) override
    {
        if (owned.size() < 2 || std::find(owned.begin(), owned.end(), fRequest.GetShipID()) == owned.end())
            return std::nullopt;
        owned.push_back(fRequest.GetShipID());
        return owned;
    }
    void OnShips(const std::vector<tShip>& ships) override
    {
        tRateMap tradeInRates;
        tRateMap repairRates;
        tItemRateMap itemRates;
        fRelay->GetTradeInRates(ships, tradeInRates);
        fRelay->GetRepairRates(ships, repairRates);
        fRelay->GetItemRates(ships, itemRates);
        SendToDatabase(kDbSellShip, tSellShipRequest(GetAddress(), MessageID(7), fRequest.GetShipID(),
                                                     fRequest.GetCharacterID(), tradeInRates, repairRates, itemRates));
    }
    void Fail() override { Finish(); }
};

}  // namespace

tMade MakeTradeInShip(tShipRelayS* relay)
{
    return tMade(new tTradeInShip(relay));
}

}  // namespace nAsyncShipProcedures
