// Procedure 9: the database's scrapping of old unowned ships (procedure 58), asked with
// the request's default values, 0 and 1, whatever the request read holds; the answer
// goes back unchanged. For servers only.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/ShipRelayS.h"
#include "common/Debug/Validate.h"

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbScrapShips = 58;

class tScrapShips : public nSwitch::tAsyncProcedure {
public:
    explicit tScrapShips(tShipRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(9, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Next();
            const tRefPtr<nSwitch::tAddress> database = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
            fRelay->GetSwitchAccess().SendIfAddressed(database, kDbScrapShips,
                                                      tScrapShipsRequest(GetAddress(), MessageID(10)));
        });
        AddState(10, [this](const nDataStore::tBuffer* data) {
            tScrapShipsRequest::tScrapShipsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fRequest.Respond(response);
        });
        Next();
    }

private:
    tShipRelayS* fRelay;
    tScrapShipsRequest fRequest;
};

}  // namespace

tMade MakeScrapShips(tShipRelayS* relay)
{
    return tMade(new tScrapShips(relay));
}

}  // namespace nAsyncShipProcedures
