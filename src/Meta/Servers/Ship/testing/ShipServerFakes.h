#pragma once
// For the ship server's tests and fuzz target: the answers of a fake character server
// (procedure 8 over a set of known characters) and of a fake database (the storing of
// new ships and the ship procedures the supply dock asks).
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

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

using nServerTest::AnswerRequest;

// The ships of the ids, in order (none for id 0).
inline std::vector<tShip> DockShips(const std::vector<nDatabase::tID>& ids)
{
    std::vector<tShip> ships;
    for (const nDatabase::tID& id : ids)
        if (id.IsValid())
            ships.push_back(DockShip(id.Get()));
    return ships;
}

// Database procedure 8: the ships stored as they come, under the IDs from firstID on
// when it is not 0.
inline void AnswerStoreShips(nServerTest::tFakeRelay& database, uint32_t firstID = 0)
{
    using nStoredProcedureArguments::tStoreShipsRequest;
    AnswerRequest<tStoreShipsRequest>(database, 8, [firstID](const tStoreShipsRequest& request) {
        tStoreShipsRequest::tStoreShipsResponse response(request);
        response.GetShips() = request.GetShips();
        for (size_t i = 0; firstID != 0 && i < response.GetShips().size(); ++i)
            response.GetShips()[i].SetID(nDatabase::tID(static_cast<uint32_t>(firstID + i)));
        return response;
    });
}

// A client character of the id logged on under the name, with the ships.
inline tClientCharacter DockCharacter(const nDatabase::tID& id, const std::string& logonName,
                                      const std::vector<uint32_t>& ships)
{
    tClientCharacter character;
    character.SetID(id);
    character.SetLogonName(logonName);
    std::vector<nDatabase::tID> ids;
    for (uint32_t ship : ships)
        ids.emplace_back(ship);
    character.SetShips(DockShips(ids));
    return character;
}

// Character server procedure 8: each asked id that is known, as a client character
// logged on under its name with its ships (also when none is known).
inline void AnswerClientCharacters(nServerTest::tFakeRelay& characters, std::shared_ptr<const tDockCharacters> known)
{
    using nStoredProcedureArguments::tGetClientCharacterRequest;
    AnswerRequest<tGetClientCharacterRequest>(characters, 8, [known](const tGetClientCharacterRequest& request) {
        std::vector<tClientCharacter> found;
        for (const nDatabase::tID& id : request.GetCharacterIDs())
            if (const auto character = known->find(id.Get()); character != known->end())
                found.push_back(DockCharacter(id, character->second.fLogonName, character->second.fShips));
        return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
    });
}

// The database: 5 one ship per asked id; 9 result 0; 10 result 0 with the ships; 12 the
// ship sold; 58 the ships 5 and 6 scrapped.
inline void AnswerSupplyDock(nServerTest::tFakeRelay& database)
{
    using namespace nStoredProcedureArguments;
    AnswerRequest<tGetShipsRequest>(database, 5, [](const tGetShipsRequest& request) {
        tGetShipsRequest::tGetShipsResponse response;
        response.GetShips() = DockShips(request.GetShipIDs());
        return response;
    });
    database.AnswerResult(9, 0);
    AnswerRequest<tTransactionUpdateStoresRequest>(database, 10, [](const tTransactionUpdateStoresRequest& request) {
        return tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse(request,
                                                                                 DockShips(request.GetShipIDs()));
    });
    AnswerRequest<tSellShipRequest>(database, 12, [](const tSellShipRequest& request) {
        tSellShipRequest::tSellShipResponse response(request);
        response.GetShipID() = request.GetShipID();
        return response;
    });
    AnswerRequest<tScrapShipsRequest>(database, 58, [](const tScrapShipsRequest&) {
        tScrapShipsRequest::tScrapShipsResponse response;
        response.GetShipIDs() = {nDatabase::tID(5), nDatabase::tID(6)};
        return response;
    });
}

}  // namespace nShipTest
