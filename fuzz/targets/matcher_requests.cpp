// Input bytes as requests to the mission matcher's ids 0 to 5 on the bench, over fakes of
// the clock and the database. A byte picks the id, one the sender (this process, a
// server link, alice or mallory as clients), one the form (the bytes as they are, or a
// well-formed request of the id with the rest XORed over its bytes), one how many
// characters the database answers as logged on. Nothing may crash, a client's packet
// never reaches the database, a turn break sends at most four events per logged-on
// character, and no more procedures live than the cap allows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetLoggedOnCharacterIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

namespace {

using namespace nStoredProcedureArguments;
using nServerTest::tReceived;

const tCurrentTime kTime(4, 4, 60000, 2163, 0, 7, 20);

// The logged-on characters the database answers for the current input.
size_t gLoggedOn = 0;
// The database requests of the current input.
size_t gDatabaseRequests = 0;
// The match events the relay sent itself for the current input.
size_t gMatchEvents = 0;

class tCountMatch : public nSwitch::tAsyncProcedure {
public:
    tCountMatch()
    {
        AddState(2, [this](const nDataStore::tBuffer*) {
            Next();
            ++gMatchEvents;
        });
        Next();
    }
};

struct tMatcher {
    tMatcher()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Fuzz/MissionMatching.gf",
                      "Name = MissionMatching\r\n[Turnbreak]\r\nTurnBreakRatio = 9.0\r\n");
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        nServerTest::tFakeRelay& clock = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
        AnswerRegistration(clock, kTime);
        clock.KeepReceived(false);
        nServerTest::tFakeRelay& database = fBench->Fake(" *~Server~* tDataBaseHandler");
        AnswerCampaignDifficulty(database, 1);
        database.KeepReceived(false);
        database.OnMessage(21, [](const tReceived&) { ++gDatabaseRequests; });
        database.AnswerWith(21, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            std::vector<nDatabase::tID> ids;
            for (size_t i = 0; i < gLoggedOn; ++i)
                ids.emplace_back(static_cast<uint32_t>(100 + i));
            tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse response;
            response.SetCharacterIDs(ids);
            response.SetResult(0);
            request.Respond(response);
        });
        Launch();
    }

    // A new matcher over the folder's settings, read while it is the working folder.
    void Launch()
    {
        if (fWatchdog) {
            fWatchdog->BeginShutdown();
            fBench->WaitFor([this] { return fWatchdog->IsShutDown(); }, "the matcher's end");
        }
        const std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Fuzz");
        fWatchdog = std::make_unique<tMissionMatcherWatchdog>();
        fWatchdog->Launch();
        fBench->WaitFor([] { return !tAddressMgr::Instance()->GetMissionMatcherRelayAddress()->IsTemporary(); },
                        "the matcher's start");
        std::filesystem::current_path(started);
        Relay().AddCreator(2, [] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCountMatch); });
    }
    nSwitch::tAsyncDataHandler& Relay() { return *static_cast<nSwitch::tAsyncDataHandler*>(fWatchdog->GetRelay()); }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::unique_ptr<tMissionMatcherWatchdog> fWatchdog;
};

tMatcher& Matcher()
{
    // Kept to the end of the process: the switch outlives every input.
    static tMatcher* matcher = new tMatcher;
    return *matcher;
}

// A request its procedure does not read leaves that procedure waiting for good (the
// framework's way); a matcher holding many is started again.
constexpr size_t kMostLeft = 512;

std::string WellFormed(uint32_t id, uint8_t kind)
{
    switch (id) {
    case 1:
        return nServerTest::BytesOfRecord(tTurnAnnouncement(tCurrentTime(kind % 16, 4, 60000, 2163, 0, 7, 20), true));
    case 2:
        return nServerTest::BytesOfRecord(tMissionMatchEvent(nDatabase::tID(100u + kind % 8), kind % 9u));
    case 4:
        return nServerTest::BytesOfRecord(tForfeitEvent(nDatabase::tID(100u + kind % 8), kind % 5, -1));
    case 5:
        return nServerTest::BytesOfRecord(tClearMissionEvent(nDatabase::tID(100u + kind % 8)));
    default:
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tMatcher& matcher = Matcher();
    nFuzz::tReader reader(data, size);
    const uint32_t id = reader.U8() % 6;
    const uint8_t sender = reader.U8() % 4;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    gLoggedOn = reader.U8() % 40;
    const std::string rest = reader.Rest();

    const int32_t own = nSwitch::tSwitch::Instance()->GetSwitchID();
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(own, "alice");
    else if (sender == 3)
        origin = nSwitch::tOrigin::Client(own, "mallory");

    const std::string payload = nFuzz::XorOver(wellFormed ? WellFormed(id, kind) : std::string(), rest);

    gDatabaseRequests = 0;
    gMatchEvents = 0;
    const size_t left = matcher.Relay().ProcedureCount();
    matcher.fBench->Inject(*tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), id, payload, origin);
    for (int round = 0; round < 16; ++round) {
        matcher.fBench->Pump();
        if (matcher.Relay().ProcedureCount() <= left)
            break;
    }

    if (sender >= 2 && gDatabaseRequests != 0)
        nFuzz::Fail("a client's packet reached the database");
    if (gMatchEvents > 4 * gLoggedOn + (id == 2 ? 1 : 0))
        nFuzz::Fail("a turn break sent more events than four per logged-on character");
    if (matcher.Relay().ProcedureCount() > kMostLeft)
        matcher.Launch();
    return 0;
}
