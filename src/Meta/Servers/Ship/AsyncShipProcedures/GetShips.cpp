// Procedure 3: the ship records of the IDs asked, as the database answers them.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "switch/SwitchAccess.h"

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbGetShips = 5;

class tGetShips : public nSwitch::tAsyncProcedure {
public:
    tGetShips()
    {
        // The state numbers match the messages: the request arrives as 3, and MessageID(4) in the
        // request to the database directs its answer to state 4.
        AddState(3, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            // Moves on before sending, so the procedure already stands at state 4 when the answer
            // comes.
            Next();
            const tRefPtr<nSwitch::tAddress> database = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
            nSwitch::tSwitchAccess::Get().SendIfAddressed(
                database, kDbGetShips, tGetShipsRequest(GetAddress(), MessageID(4), fRequest.GetShipIDs()));
        });
        AddState(4, [this](const nDataStore::tBuffer* data) {
            tGetShipsRequest::tGetShipsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fRequest.Respond(response);
        });
        Next();
    }

private:
    // Kept from state 3 to state 4: the database answers this procedure's own address, and the
    // asker is reached through the request's Respond.
    tGetShipsRequest fRequest;
};

}  // namespace

tMade MakeGetShips()
{
    return tMade(new tGetShips);
}

}  // namespace nAsyncShipProcedures
