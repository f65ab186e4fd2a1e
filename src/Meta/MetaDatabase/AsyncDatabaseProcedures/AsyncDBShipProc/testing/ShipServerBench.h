#pragma once
// Test support: the database server over the fixture campaign with a fake character
// server that forwards its reads for update (9) and write-backs (10) to the database
// (23 and 24), and a fake notification relay whose events are read back in order.
// Ships are made with damage and stores the tests shape.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/AddressMgr.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nDatabaseServerTest {

class tShipServerBench : public tCharacterServerBench {
public:
    static constexpr uint16_t kNotifyEvent = 3;
    using tEvent = std::pair<uint32_t, uint32_t>;  // (category, event)

    explicit tShipServerBench(ePool pool = nServerTest::tServerTestBench::kOneThread)
        : tCharacterServerBench(pool),
          fNotify(Bench().Fake(" *~Server~* tNotifyRelayS")),
          fCharacterServer(new nServerTest::tFakeRelay(tAddressMgr::NameOf(tAddressMgr::kCharacter)))
    {
        Forward(9, 23);
        Forward(10, 24);
    }
    ~tShipServerBench()
    {
        if (fCharacterServer->RequestDelete(nullptr))
            delete fCharacterServer;
        Pump();
    }

    nServerTest::tFakeRelay& CharacterServer() { return *fCharacterServer; }
    void Forward(uint16_t from, uint32_t to)
    {
        fCharacterServer->OnMessage(from, [this, from, to](const nServerTest::tReceived& received) {
            if (fFailing.load() && from == 10) {
                nStoredProcedureArguments::tUpdateCharactersRequest update;
                if (nServerTest::ReadRecord(received.fBytes, update)) {
                    nStoredProcedureArguments::tUpdateCharactersRequest::tUpdateCharactersResponse failed;
                    failed.SetResult(fFailure.load());
                    update.Respond(failed);
                }
                return;
            }
            Bench().Inject(*Handler()->GetAddress(), to, received.fBytes, nSwitch::tOrigin::Local());
        });
    }
    // The character server answers its write-backs with this result, writing nothing.
    void StopForwardingWriteBacks(uint32_t result)
    {
        fFailure = result;
        fFailing = true;
    }

    std::vector<tEvent> Events()
    {
        Pump();
        std::vector<tEvent> events;
        for (const nServerTest::tReceived& received : fNotify.Received()) {
            nStoredProcedureArguments::tNotifyEvent event;
            if ((received.fMessageID & 0xFFFF) == kNotifyEvent && nServerTest::ReadRecord(received.fBytes, event))
                events.emplace_back(event.GetCategory(), event.GetNotifyEvent());
        }
        return events;
    }

    // A ship of the owner (none: unowned), in its cache, shaped before it is stored.
    nDatabase::tID AddShip(const nDatabase::tID& owner, const std::function<void(tShip&)>& shape, int32_t flags = 0)
    {
        tShip ship = nCampaignTest::MakeShip("Made", 0, 1, 3);
        ship.SetFlags(flags);
        if (shape)
            shape(ship);
        if (owner.IsValid())
            ship.SetOwner(owner);
        Backend()->AddShip(&ship);
        if (owner.IsValid()) {
            tServCharacter held;
            Backend()->GetCharacter(owner, &held, false);
            held.AddShipToCache(ship);
            Backend()->UpdateCharacter(held);
        }
        return ship.GetID();
    }
    // A character of that prestige without ships.
    nDatabase::tID AddCharacter(int32_t prestige)
    {
        return Add("Pay" + std::to_string(++fMade), false, 0,
                   [prestige](tServCharacter& character) { character.SetCurrentPrestige(prestige); });
    }
    int32_t Prestige(const nDatabase::tID& id) { return Character(id).GetCurrentPrestige(); }

private:
    nServerTest::tFakeRelay& fNotify;
    nServerTest::tFakeRelay* fCharacterServer;
    std::atomic<bool> fFailing{false};
    std::atomic<uint32_t> fFailure{0};
    int fMade = 0;
};

}  // namespace nDatabaseServerTest
