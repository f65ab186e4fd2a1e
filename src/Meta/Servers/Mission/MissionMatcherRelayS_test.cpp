// The matcher's start and turn break on the bench: the registration at the turn
// frequency, the campaign information stored before Init, the publication; the events
// of a turn break drawn from the logged-on characters, before the acknowledgement.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetLoggedOnCharacterIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nMissionTest {
namespace {

using namespace nStoredProcedureArguments;
using nServerTest::ReadRecord;

class tMissionMatcherStartTest : public tMissionMatcherTest {};

TEST_F(tMissionMatcherStartTest, RegistersAtTheTurnFrequencyStoresTheCampaignAndPublishes)
{
    struct tCase {
        const char* fLine;
        uint32_t fFrequency;
    };
    for (const tCase& test : {tCase{"", 1}, tCase{"[General]\r\nTurnFrequency = 3\r\n", 3}}) {
        SCOPED_TRACE(test.fLine);
        WriteProfile("MissionMatching.gf", "MissionMatching", test.fLine);
        Start({"a.scr"});
        WaitForPublication();
        ASSERT_EQ(fClock->Count(2), 1U);
        tRegisterForTurnBreakRequest registration;
        ASSERT_TRUE(ReadRecord(fClock->Received().front().fBytes, registration));
        EXPECT_EQ(registration.GetTurnFrequency(), test.fFrequency);
        EXPECT_EQ(registration.GetUniqueName(), tAddressMgr::NameOf(tAddressMgr::kMissionMatcher));
        EXPECT_EQ(fDatabase->Count(64), 1U);
        EXPECT_EQ(Relay().GetController()->GetCampaignInfo()->GetMissionList(), std::vector<std::string>{"a.scr"});
        EXPECT_EQ(Relay().GetController()->GetRelay(), &Relay());
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
    }
}

TEST_F(tMissionMatcherStartTest, TheModeReachesInitAndTheRelayWaitsForTheCampaignInformation)
{
    WriteProfile("MissionMatching.gf", "MissionMatching", "[Turnbreak]\r\nMode = 5\r\n");
    std::optional<nSwitch::tRequestWithResponse> held;
    Start({}, [&] {
        fDatabase->AnswerWith(64,
                              [&](const nSwitch::tRequestWithResponse& request, const tReceived&) { held = request; });
    });
    fBench->WaitFor([&] { return held.has_value(); }, "the campaign information's request");
    fBench->Pump();
    EXPECT_TRUE(Server()->IsTemporary());
    EXPECT_EQ(fLog.Messages().find("Mission Matcher Ctrl Initialized"), std::string::npos);
    tCampaignInfo info;
    info.GetMissionList() = {"late.scr"};
    tCampaignInfoRequest::tCampaignInfoResponse response;
    response.SetCampaignInfo(info);
    response.SetResult(0);
    held->Respond(response);
    WaitForPublication();
    EXPECT_EQ(Relay().GetController()->GetStartupMode(), 2);
    EXPECT_NE(fLog.Messages().find("Undefined Startup Mode requested"), std::string::npos);
    EXPECT_EQ(Relay().GetController()->GetCampaignInfo()->GetMissionList(), info.GetMissionList());
}

class tMissionMatcherTurnBreakTest : public tMissionMatcherTest {
protected:
    // The relay at the ratio with the logged-on characters (ids from 100) and the draws.
    void StartAt(const std::string& ratio, size_t loggedOn, std::deque<int32_t> draws = {})
    {
        if (!ratio.empty())
            WriteProfile("MissionMatching.gf", "MissionMatching", "[Turnbreak]\r\nTurnBreakRatio = " + ratio + "\r\n");
        Start({}, [&] {
            fDatabase->AnswerWith(21, [loggedOn](const nSwitch::tRequestWithResponse& request, const tReceived&) {
                std::vector<nDatabase::tID> ids;
                for (size_t i = 0; i < loggedOn; ++i)
                    ids.emplace_back(static_cast<uint32_t>(100 + i));
                tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse response;
                response.SetCharacterIDs(ids);
                response.SetResult(0);
                request.Respond(response);
            });
        });
        WaitForPublication();
        RecordMatchEvents();
        Relay().GetController()->SetRandom(Scripted(std::move(draws)));
    }
    // The turn break at turn; the characters of the events recorded at the acknowledgement.
    std::vector<uint32_t> TurnBreak(int32_t turn)
    {
        std::optional<size_t> atAcknowledgement;
        fClock->OnMessage(tTurnAnnouncement::kAcknowledgeMessageID,
                          [&](const tReceived&) { atAcknowledgement = fEvents->Events().size(); });
        fBench->InjectRecord(*Server(), 1, tTurnAnnouncement(Turn(turn), true), nSwitch::tOrigin::Server(3));
        fBench->WaitFor([&] { return atAcknowledgement.has_value(); }, "the acknowledgement");
        fClock->OnMessage(tTurnAnnouncement::kAcknowledgeMessageID, {});
        fBench->Pump();
        std::vector<uint32_t> characters;
        for (const tMissionMatchEvent& event : fEvents->Events()) {
            EXPECT_EQ(event.GetReason(), tMissionMatchEvent::kTurnBreak);
            characters.push_back(event.GetCharacterID().Get());
        }
        // The events were all sent before the acknowledgement.
        EXPECT_EQ(fDatabase->Count(21), 1U);
        return characters;
    }
};

TEST_F(tMissionMatcherTurnBreakTest, EventsAreTheTruncatedShareOfTheLoggedOnDrawnWithRepetition)
{
    struct tCase {
        const char* fName;
        const char* fRatio;
        size_t fLoggedOn;
        std::deque<int32_t> fDraws;
        std::vector<uint32_t> fCharacters;
    };
    const std::vector<tCase> cases = {
        {"RatioZero", "", 5, {}, {}},
        {"SevenAtAHalf", "0.5", 7, {3, 13, 7}, {103, 106, 100}},
        {"ThreeAtTwo", "2.0", 3, {1, 1, 4, 0, 2, 32767}, {101, 101, 101, 100, 102, 101}},
        {"NoneLoggedOn", "2.0", 0, {}, {}},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.fName);
        StartAt(test.fRatio, test.fLoggedOn, test.fDraws);
        EXPECT_EQ(TurnBreak(6), test.fCharacters);
        EXPECT_EQ(Relay().GetController()->GetCurrentTime(), Turn(6));
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
        fEvents = std::make_shared<tMatchEvents>();
        fFolder.Write("Profiles/Test/MissionMatching.gf", "Name = MissionMatching\r\n");
    }
}

TEST_F(tMissionMatcherTurnBreakTest, AClientsPacketsAreRefused)
{
    StartAt("1.0", 2);
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "MissionRelayNameC");
    struct tProbe {
        const char* fName;
        uint32_t fID;
        std::string fBytes;
    };
    const std::vector<tProbe> probes = {
        {"Start", 0, ""},
        {"TurnBreak", 1, nServerTest::BytesOfRecord(tTurnAnnouncement(Turn(6), true))},
        {"MatchForAlice", 2, nServerTest::BytesOfRecord(tMissionMatchEvent(nDatabase::tID(100), 1))},
    };
    for (const tProbe& probe : probes) {
        SCOPED_TRACE(probe.fName);
        const size_t refusals = Refusals();
        const size_t logged = fLog.Messages().size();
        fBench->Inject(*Server(), probe.fID, probe.fBytes, mallory.Origin());
        fBench->Pump();
        EXPECT_EQ(Refusals(), refusals + 1);
        EXPECT_NE(fLog.Messages().find("client \"mallory\"", logged), std::string::npos);
    }
    EXPECT_EQ(fDatabase->Count(21), 0U);
    EXPECT_EQ(fClock->Count(), 1U);
    EXPECT_TRUE(fEvents->Events().empty());
    EXPECT_EQ(mallory.Count(), 0U);
}

}  // namespace
}  // namespace nMissionTest
