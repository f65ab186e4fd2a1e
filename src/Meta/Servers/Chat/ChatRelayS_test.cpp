// The chat server's procedures on the bench, its IRC server refused: the server
// information and channel answers, the log-off of a character, and who may send what.
#include "Meta/Servers/Chat/ChatRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/SubmitChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/Chat/ChatTestSupport.h"
#include "Meta/Servers/Chat/ChatWatchdog.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tServerInfoResponse = tRequestChatServerInfo::tRequestChatServerInfoResponse;

// The fake character server names this id "zed" and treats it as human; the next one is "robot", a
// computer player.
constexpr uint32_t kHuman = 7;
constexpr uint32_t kComputer = 8;

// Starts a real chat relay through its watchdog, with a fake character server beside it and an IRC
// port on which nobody listens.
class tChatRelayTest : public testing::Test {
protected:
    void SetUp() override
    {
        {
            // Listening on port 0 lets the system pick a free port. The listener closes at the end
            // of this block, so a later connect to that port is refused.
            nPlatform::tSocketListener gone;
            ASSERT_EQ(gone.Listen("127.0.0.1", 0), nPlatform::eSocketResult::kOk);
            fClosedPort = gone.LocalPort();
        }
        nChatTest::tChatSettings settings;
        settings.fPort = fClosedPort;
        fFolder.Write(settings);
        // Built only after the settings are written, and held in an optional so that TearDown can
        // destroy it at a chosen moment.
        fBench.emplace();
        fCharacters = &fBench->Fake(" *~Server~* tCharacterRelayS");
        AnswerRequest<tGetCharactersRequest>(*fCharacters, 7, [](const tGetCharactersRequest& request) {
            tGetCharactersRequest::tGetCharactersResponse response;
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                tServCharacter character;
                character.SetID(id);
                character.SetCharacterName(id.Get() == kHuman ? "zed" : "robot");
                character.SetAI(id.Get() == kComputer);
                // With the humans-only flag set, id 8 is dropped and the answer's list is empty,
                // while id 7 still yields "zed".
                if (!request.GetHumansOnly() || character.IsHuman())
                    response.GetCharacters().push_back(character);
            }
            return response;
        });
        fWatchdog.Launch();
        // The published address stops being temporary when the relay registers itself, which here
        // happens after the refused connect.
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the chat server's publication");
        // Two flags start on and one off, so a test can tell a cleared flag from one that was left
        // alone.
        Controller().SetAway("zed", true);
        Controller().SetAway("amy", false);
        Controller().SetAway("robot", true);
    }
    void TearDown() override
    {
        // The server stops first, while the bench it runs on still exists.
        fWatchdog.Shutdown();
        fBench.reset();
    }
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetChatRelayAddress(); }
    tChatCtlrS& Controller() { return *static_cast<tChatRelayS*>(fWatchdog.GetRelay())->GetController(); }
    tServerInfoResponse AskInfo(tFakeClientRelay& client)
    {
        // Counting from the present total lets a test ask more than once. The wait ends at exactly
        // one further message 4.
        const size_t before = client.Count(4);
        client.SendRecord(*Server(), 4, tRequestChatServerInfo(client.GetAddress(), 4));
        fBench->WaitFor([&] { return client.Count(4) == before + 1; }, "the server information");
        tServerInfoResponse response;
        EXPECT_TRUE(ReadRecord(client.Received().back().fBytes, response));
        return response;
    }
    // Plays the notifier: the event comes from a bench origin and not from a client, and carries
    // the character's id as its extra id.
    void LogOff(uint32_t character)
    {
        const size_t before = fCharacters->Count(7);
        fBench->InjectRecord(*Server(), tChatRelayS::kLoggedOffMessage, tNotifyEvent(0, 1, character), BenchOrigin(1));
        fBench->WaitFor([&] { return fCharacters->Count(7) == before + 1; }, "the character lookup");
        // The wait above ends when the lookup arrives. This pump lets its answer reach the relay
        // before the test looks at the flags.
        fBench->Pump();
    }

    nChatTest::tChatFolder fFolder;
    tTestLogFile fLog;
    uint16_t fClosedPort = 0;
    std::optional<tServerTestBench> fBench;
    // Owned by the bench, so it is not valid after the bench is reset.
    tFakeRelay* fCharacters = nullptr;
    tChatWatchdog fWatchdog;
};

// The settings written in SetUp must come back in the answer even though no IRC connection was
// made.
TEST_F(tChatRelayTest, AFailedConnectStillPublishesAndTheInformationAnswerCarriesResultOne)
{
    EXPECT_NE(fLog.Messages().find("Server FAILED TO CONNECT to chat server"), std::string::npos);
    tFakeClientRelay& alice = fBench->FakeClient("alice", "ClientRelayName");
    const tServerInfoResponse info = AskInfo(alice);
    EXPECT_EQ(info.GetResult(), 1U);
    EXPECT_EQ(info.GetServerInfo().GetAddress(), "127.0.0.1");
    EXPECT_EQ(info.GetServerInfo().GetPort(), fClosedPort);
    EXPECT_EQ(info.GetServerInfo().GetNickName(), "ChatSrv");
    EXPECT_EQ(info.GetServerInfo().GetName(), "chatsrv");
    EXPECT_EQ(info.GetServerInfo().GetVerboseName(), "Campaign Chat");
    EXPECT_EQ(info.GetInitialGroup(), "Lobby");
    EXPECT_EQ(info.GetAwayFlags(), (std::map<std::string, bool>{{"amy", false}, {"robot", true}, {"zed", true}}));

    // The name is split at the at sign: "#Lobby@Frontier" is listed as "#Lobby" with the suffix
    // "@Frontier".
    Controller().AddChannelFromName("#Lobby@Frontier");
    alice.SendRecord(*Server(), 2, tGetChatChannelsRequest(alice.GetAddress(), 2));
    fBench->WaitFor([&] { return alice.Count(2) == 1; }, "the channel list");
    tGetChatChannelsRequest::tResponse channels;
    ASSERT_TRUE(ReadRecord(alice.Received().back().fBytes, channels));
    ASSERT_EQ(channels.GetChannels().size(), 1U);
    EXPECT_EQ(channels.GetChannels()[0].GetName(), "#Lobby");
    EXPECT_EQ(channels.GetChannels()[0].GetNameSuffix(), "@Frontier");
    EXPECT_EQ(channels.GetChannelSuffix(), "@Frontier");
}

TEST_F(tChatRelayTest, AHumansLogOffClearsItsFlagAndAComputersChangesNothing)
{
    LogOff(kHuman);
    LogOff(kComputer);
    const auto requests = RecordsOf<tGetCharactersRequest>(*fCharacters, 7);
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_TRUE(requests[0].GetHumansOnly());
    // Clearing sets zed's entry to false and keeps it in the map. The entry for robot stays true
    // because its lookup came back empty.
    EXPECT_EQ(Controller().GetAwayMap(), (tChatCtlrS::tAwayMap{{"amy", false}, {"robot", true}, {"zed", false}}));
}

TEST_F(tChatRelayTest, UnregisteredIdsAndAClientsLogOffGetNoAnswer)
{
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "ClientRelayName");
    // Taken before the first message, so that refusals logged during start-up are not counted.
    const size_t before = RefusalsIn(fLog);
    mallory.SendRecord(*Server(), 5, tNotifyEvent(0, 1, kHuman));
    fBench->WaitFor([&] { return RefusalsIn(fLog) == before + 1; }, "the refusal");
    mallory.SendRecord(*Server(), 1, tRequestChatServerInfo(mallory.GetAddress(), 1));
    mallory.SendRecord(*Server(), 3, tSubmitChatChannelsRequest({tChatChannel("#Evil", "@Frontier")}));
    // The same submission from a bench origin shows that number 3 is unanswered for servers too,
    // not just for clients.
    fBench->Inject(*Server(), 3, BytesOfRecord(tSubmitChatChannelsRequest({tChatChannel("#Evil", "")})),
                   BenchOrigin(1));
    // A request that is answered shows the ones before it were dealt with.
    AskInfo(mallory);
    // The single message is the answer to AskInfo, so none of the earlier sends produced a reply.
    EXPECT_EQ(mallory.Count(), 1U);
    // No lookup was sent, so the refused log-off never reached the procedure's first state.
    EXPECT_EQ(fCharacters->Count(7), 0U);
    EXPECT_TRUE(Controller().GetChannels().empty());
    EXPECT_NE(fLog.Messages().find("mallory"), std::string::npos);
}

TEST_F(tChatRelayTest, AcceptingSubmittedChannelsAddsEachInOrder)
{
    tRefPtr<nSwitch::tAsyncProcedure> accept =
        nAsyncChatProcedures::MakeAcceptChatChannels(static_cast<tChatRelayS*>(fWatchdog.GetRelay()));
    nDataStore::tBuffer buffer = nSwitchTest::BufferOf(
        BytesOfRecord(tSubmitChatChannelsRequest({tChatChannel("#A", "@Frontier"), tChatChannel("#B", "")})));
    // The data goes straight to state 3 without the switch, since no creator is registered for
    // this procedure.
    accept->HandleData(3, &buffer);
    const std::vector<tChatChannel> channels = Controller().GetChannels();
    ASSERT_EQ(channels.size(), 2U);
    // The full name is the name followed by its suffix, so an empty suffix leaves "#B" unchanged.
    EXPECT_EQ(channels[0].GetFullName(), "#A@Frontier");
    EXPECT_EQ(channels[1].GetFullName(), "#B");
}

}  // namespace
}  // namespace nServerTest
