// Procedure 2: one ship per parameter record of the request, of the request's race;
// all of them are stored by the database and answered with their IDs in order, or, when
// one cannot be made, none is stored and the answer (result 1) has no IDs. A request of
// more than kMaxCreateParams records is refused the same way, with a Warning.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/ShipRelayS.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbStoreShips = 8;

class tCreateShips : public nSwitch::tAsyncProcedure {
public:
    explicit tCreateShips(tShipRelayS* relay)
        : fShipRelayS(relay),
          fDataBaseAddress(tAddressMgr::Instance()->GetDataBaseHandlerAddress())
    {
        QV_VALIDATE_TEXT(relay != nullptr, "fShipRelayS");
        AddState(2, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Next();
            if (fRequest.GetParams().size() > kMaxCreateParams) {
                nLog::GeneralStream << nLog::Warning << "Brem: a request for " << fRequest.GetParams().size()
                                    << " ships is refused; at most " << kMaxCreateParams << " are made at once"
                                    << nLog::EndMessage;
                Fail();
                return;
            }
            std::vector<tShip> ships;
            bool ok = true;
            for (const tMetaSpecLoader::tCreateShipParams& params : fRequest.GetParams())
                if (!fShipRelayS->CreateShip(static_cast<int32_t>(fRequest.GetRace()), ships, params))
                    ok = false;
            if (!ok) {
                Fail();
                return;
            }
            fShipRelayS->GetSwitchAccess().SendIfAddressed(
                fDataBaseAddress, kDbStoreShips,
                tStoreShipsRequest(GetAddress(), MessageID(3), std::move(ships), fRequest.GetOwnerID()));
        });
        AddState(3, [this](const nDataStore::tBuffer* data) {
            tStoreShipsRequest::tStoreShipsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            std::vector<nDatabase::tID> ids;
            for (const tShip& ship : response.GetShips())
                ids.push_back(ship.GetID());
            tCreateShipsRequest::tCreateShipsResponse answer(fRequest, ids);
            answer.SetResult(0);
            fRequest.Respond(answer);
        });
        Next();
    }

private:
    // Past the last state: the procedure ends with this answer.
    void Fail()
    {
        Next();
        tCreateShipsRequest::tCreateShipsResponse answer(fRequest, {});
        answer.SetResult(1);
        fRequest.Respond(answer);
    }

    tShipRelayS* fShipRelayS;
    tRefPtr<nSwitch::tAddress> fDataBaseAddress;
    tCreateShipsRequest fRequest;
};

}  // namespace

tMade MakeCreateShips(tShipRelayS* relay)
{
    return tMade(new tCreateShips(relay));
}

}  // namespace nAsyncShipProcedures
