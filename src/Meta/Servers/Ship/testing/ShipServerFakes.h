#pragma once
// For the ship server's tests and fuzz target: the answers of a fake character server
// (procedure 8 over a set of known characters) and of a fake database (the storing of
// new ships and the ship procedures the supply dock asks).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/Servers/testing/ServerTestBench.h"

namespace nShipTest {

struct tDockCharacter {
    std::string fLogonName;
    std::vector<uint32_t> fShips;
};
// By character id; shared with the fake so that a test may change it between requests.
using tDockCharacters = std::map<uint32_t, tDockCharacter>;

inline tShip DockShip(uint32_t id)
{
    tShip ship;
    ship.SetID(nDatabase::tID(id));
    ship.SetClassType(3);
    return ship;
}

// Database procedure 8: the ships stored as they come, under the IDs from firstID on
// when it is not 0; result 0.
inline void AnswerStoreShips(nServerTest::tFakeRelay& database, uint32_t firstID = 0)
{
    database.AnswerWith(8, [firstID](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived& received) {
        nStoredProcedureArguments::tStoreShipsRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return;
        nStoredProcedureArguments::tStoreShipsRequest::tStoreShipsResponse response(request);
        response.GetShips() = request.GetShips();
        for (size_t i = 0; firstID != 0 && i < response.GetShips().size(); ++i)
            response.GetShips()[i].SetID(nDatabase::tID(static_cast<uint32_t>(firstID + i)));
        response.SetResult(0);
        request.Respond(response);
    });
}

// Character server procedure 8: each asked id that is known, as a client character logged on under its
// name with its ships; result 0 (also when none is known).
inline void AnswerClientCharacters(nServerTest::tFakeRelay& characters, std::shared_ptr<const tDockCharacters> known)
{
    characters.AnswerWith(8, [known](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived& received) {
        nStoredProcedureArguments::tGetClientCharacterRequest request;
        if (!nServerTest::ReadRecord(received.fBytes, request))
            return;
        std::vector<tClientCharacter> found;
        for (const nDatabase::tID& id : request.GetCharacterIDs()) {
            const auto character = known->find(id.Get());
            if (character == known->end())
                continue;
            tClientCharacter copy;
            copy.SetID(id);
            copy.SetLogonName(character->second.fLogonName);
            std::vector<tShip> ships;
            for (uint32_t ship : character->second.fShips)
                ships.push_back(DockShip(ship));
            copy.SetShips(ships);
            found.push_back(copy);
        }
        nStoredProcedureArguments::tGetClientCharacterRequest::tGetClientCharacterResponse response(found);
        response.SetResult(0);
        request.Respond(response);
    });
}

// The database: 5 one ship per asked id, in order (none for id 0); 9 result 0; 10 result
// 0 with the ships; 12 the ship sold; 58 the ships 5 and 6 scrapped.
inline void AnswerSupplyDock(nServerTest::tFakeRelay& database)
{
    using namespace nStoredProcedureArguments;
    using nServerTest::ReadRecord;
    using nServerTest::tReceived;
    database.AnswerWith(5, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tGetShipsRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tGetShipsRequest::tGetShipsResponse response;
        for (const nDatabase::tID& id : request.GetShipIDs())
            if (id.IsValid())
                response.GetShips().push_back(DockShip(id.Get()));
        response.SetResult(0);
        request.Respond(response);
    });
    database.AnswerResult(9, 0);
    database.AnswerWith(10, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tTransactionUpdateStoresRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        std::vector<tShip> ships;
        for (const nDatabase::tID& id : request.GetShipIDs())
            ships.push_back(DockShip(id.Get()));
        tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse response(request, ships);
        response.SetResult(0);
        request.Respond(response);
    });
    database.AnswerWith(12, [](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tSellShipRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        tSellShipRequest::tSellShipResponse response(request);
        response.GetShipID() = request.GetShipID();
        response.SetResult(0);
        request.Respond(response);
    });
    database.AnswerWith(58, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
        tScrapShipsRequest::tScrapShipsResponse response;
        response.GetShipIDs() = {nDatabase::tID(5), nDatabase::tID(6)};
        response.SetResult(0);
        request.Respond(response);
    });
}

}  // namespace nShipTest
