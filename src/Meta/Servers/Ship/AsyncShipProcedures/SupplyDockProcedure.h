#pragma once
// What the supply dock's procedures (trade-in 4, information 5, repair 6, stores 7)
// share: who may ask, the character server's copy of the character, the ownership
// filter and the database's ships.
//
// A client's request passes only with at most kMaxClientShipIDs ship ids and through
// the relay's admission of client records (which puts the client's rates back to their
// defaults); the character server's answer must then hold exactly the named character,
// logged on under the client's account. Each refusal is a Warning naming origin and
// reason; the procedure ends without a request to the database and without an answer.
// Requests of servers and of this process are not checked so.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "switch/Address.h"
#include "switch/AsyncProcedure.h"
#include "switch/Origin.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nAsyncShipProcedures {

// The ids of asked that are owned, in asked's order: each id kept takes one occurrence
// out of owned, so an id asked twice stays once when it is owned once.
std::vector<nDatabase::tID> OwnedOnly(const std::vector<nDatabase::tID>& asked, std::vector<nDatabase::tID> owned);

class tSupplyDockBase : public nSwitch::tAsyncProcedure {
protected:
    enum eCharacter : uint8_t { kFound, kFailed, kRefused };

    explicit tSupplyDockBase(tShipRelayS* relay);

    // In the first state, after the request was read: false when a client's request is
    // refused (the procedure is then finished). shipIDs is the request's ship-id list,
    // null for requests without one.
    bool Admit(nDataStore::tStreamable& request, const nDatabase::tID& character,
               const std::vector<nDatabase::tID>* shipIDs);
    // Asks the character server (procedure 8) for the character, its answer to the
    // state of code; false when the character server is not known.
    bool AskCharacter(const nDatabase::tID& character, int16_t code);
    // Reads the character server's answer: kFound with the character's ship ids when it
    // holds the character with result 0; kRefused (reported; the procedure ends without
    // an answer) for a client whose own character it is not; kFailed otherwise
    // ("character" reported when the answer is a success without a character).
    eCharacter ReadCharacter(const nDataStore::tBuffer* data, const nDatabase::tID& character,
                             std::vector<nDatabase::tID>& shipIDs);
    // Asks the database (procedure 5) for the ships, the answer to the state of code.
    void AskShips(const std::vector<nDatabase::tID>& shipIDs, int16_t code);
    void SendToDatabase(uint32_t messageID, const nDataStore::tStreamable& record);

    tShipRelayS* fRelay;
    tRefPtr<nSwitch::tAddress> fDataBaseAddress;
    nSwitch::tOrigin fOrigin;
};

// The first three states, from code on: the request (the state a client may send to),
// the character server's answer and the database's ships. A derived procedure adds its
// further states and then calls Next once.
template <class tRequest>
class tSupplyDockProcedure : public tSupplyDockBase {
protected:
    tSupplyDockProcedure(tShipRelayS* relay, uint16_t code) : tSupplyDockBase(relay)
    {
        AddState(
            code,
            [this, code](const nDataStore::tBuffer* data) {
                // A request that does not read ends the procedure (the relay's rule).
                ReadProcedureRecord(data, fRequest);
                if (!Admit(fRequest, fRequest.GetCharacterID(), ShipIDs()))
                    return;
                Next();
                if (!Askable() || !AskCharacter(fRequest.GetCharacterID(), static_cast<int16_t>(code + 1)))
                    Fail();
            },
            nSwitch::kClientFacing);
        AddState(static_cast<uint16_t>(code + 1), [this, code](const nDataStore::tBuffer* data) {
            std::vector<nDatabase::tID> owned;
            const eCharacter read = ReadCharacter(data, fRequest.GetCharacterID(), owned);
            Next();
            if (read == kRefused) {
                Finish();
                return;
            }
            const std::optional<std::vector<nDatabase::tID>> asked =
                read == kFound ? ShipsToAsk(owned) : std::optional<std::vector<nDatabase::tID>>();
            if (!asked) {
                Fail();
                return;
            }
            AskShips(*asked, static_cast<int16_t>(code + 2));
        });
        AddState(static_cast<uint16_t>(code + 2), [this](const nDataStore::tBuffer* data) {
            nStoredProcedureArguments::tGetShipsRequest::tGetShipsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            if (response.GetShips().empty()) {
                Fail();
                return;
            }
            OnShips(response.GetShips());
        });
    }

    // The request's ship-id list, null when it has none.
    virtual const std::vector<nDatabase::tID>* ShipIDs() { return nullptr; }
    // Whether the request names what the character server is asked for.
    virtual bool Askable() { return fRequest.GetCharacterID().IsValid(); }
    // The ships to ask the database for, of the character's ships; none fails.
    virtual std::optional<std::vector<nDatabase::tID>> ShipsToAsk(std::vector<nDatabase::tID>& owned) = 0;
    // The database's ships, at least one.
    virtual void OnShips(const std::vector<tShip>& ships) = 0;
    // Ends the procedure, then answers the failure (when the procedure answers).
    virtual void Fail() = 0;

    // The failure answer of result 1, after the end.
    template <class tResponse>
    void FailWith()
    {
        Finish();
        tResponse answer;
        answer.SetResult(1);
        fRequest.Respond(answer);
    }
    // A state that hands the database's answer on unchanged.
    template <class tResponse>
    void AddHandOnState(uint16_t code)
    {
        AddState(code, [this](const nDataStore::tBuffer* data) {
            tResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fRequest.Respond(response);
        });
    }

    tRequest fRequest;
};

}  // namespace nAsyncShipProcedures
