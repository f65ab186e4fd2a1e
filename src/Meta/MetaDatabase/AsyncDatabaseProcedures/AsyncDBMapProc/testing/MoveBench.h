#pragma once
// Test support: the database server over the fixture campaign with the fakes of the
// servers a move calls (the clock, the map server, the mission matcher and the notifier),
// a character placed and changed at will, the move settings and the hexes' speeds.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "common/Database/DatabaseObjectUpdate.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nDatabaseServerTest {

using tMoveAnswer = nStoredProcedureArguments::tMetaMapMoveRequest::tMetaMapMoveResponse;

class tMoveBench : public tCharacterServerBench {
public:
    explicit tMoveBench(ePool pool = nServerTest::tServerTestBench::kOneThread)
        : tCharacterServerBench(pool),
          fClock(Bench().Fake(" *~Server~* tClockRelayS")),
          fMap(Bench().Fake(" *~Server~* tMapRelayS")),
          fMatcher(Bench().Fake(" *~Server~* tMissionMatcherRelayS")),
          fNotify(Bench().Fake(" *~Server~* tNotifyRelayS"))
    {
    }

    // A human at the hex, changed before it is added.
    nDatabase::tID AddMover(const std::string& name, const tHexPoint& at,
                            const std::function<void(tServCharacter&)>& change = nullptr)
    {
        return Add(name, false, 0, [&](tServCharacter& character) {
            character.SetLocation(at);
            character.SetWONLogon(name);
            if (change)
                change(character);
        });
    }
    void SetSpeed(const tHexPoint& at, double speed)
    {
        std::vector<tMetaMapHex> hexes;
        Backend()->GetMetaMapHex(at, hexes, false);
        ASSERT_EQ(hexes.size(), 1u);
        hexes.front().SetCurrentSpeedPoints(speed);
        Backend()->ApplyMetaMapHexUpdate(nDatabase::tDatabaseObjectUpdate(&hexes.front()));
    }
    // The lines of the "MetaMap/Movement" and "MetaMap/General" sections (empty: none).
    void WriteMoveSettings(const std::string& movement, const std::string& general = "")
    {
        WriteProfile("General.gf", general.empty() ? "" : "Name = MetaMap/General\r\n" + general);
        WriteProfile("Movement.gf", movement.empty() ? "" : "Name = MetaMap/Movement\r\n" + movement);
    }

    tMoveAnswer Move(uint32_t id, const nDatabase::tID& character, const tHexPoint& to, uint32_t time)
    {
        return Answer<tMoveAnswer>(
            id, nStoredProcedureArguments::tMetaMapMoveRequest(AskerAddress(), id, character, to, time));
    }
    // The (category, event, id) of every notification so far.
    std::vector<std::pair<uint32_t, uint32_t>> Notified()
    {
        std::vector<std::pair<uint32_t, uint32_t>> events;
        for (const tReceived& received : fNotify.Received()) {
            nStoredProcedureArguments::tNotifyEvent event;
            if (nServerTest::ReadRecord(received.fBytes, event))
                events.emplace_back(event.GetCategory(), event.GetNotifyEvent());
        }
        return events;
    }

    nServerTest::tFakeRelay& fClock;
    nServerTest::tFakeRelay& fMap;
    nServerTest::tFakeRelay& fMatcher;
    nServerTest::tFakeRelay& fNotify;
};

}  // namespace nDatabaseServerTest
