// The chat panel over the bench, a fake chat server and the recording UI: its start-up
// (states 0, 2, 1; the chat server's procedures 4 then 2; the controller fed, connected
// and told the away flags), the report of a missing chat server, the window colours, the
// layouts kept across hide and show, typed lines, the mailbox drained into the chat
// window's store, and who may start the panel.
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"

#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "MetaClient/MetaClientChat/AsyncChatPanelProcedures/ChatPanelProcedures.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientChat/MetaClientChatCtlrC.h"
#include "MetaClient/MetaClientChat/MetaClientChatPanelCreator.h"
#include "MetaClient/MetaClientChat/testing/ChatClientFixture.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "common/Log/LogTestSupport.h"
#include "platform/Socket.h"
#include "ui/MessageBoxes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace nChatPanelTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using nAsyncChatPanelProcedures::tInitialize;

// Adds settings files in a temporary folder to the map panel's bench. Settings, mailbox and chat
// pool are shared by the whole process, so they are cleaned on both sides of each test.
class ChatPanelTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        fOldFolder = std::filesystem::current_path();
        // The settings are looked up relative to the current folder, so the files written below
        // are the ones found.
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Common\r\n");
        fFolder.Write("Common/Chat.gf", nChatClientTest::ChatSettingsText());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        // Drops the settings already loaded, so that the next use reads the files just written.
        tCommonSettings::ResetInstance();
        tClientChatData::Instance().Clear();
        ChatPool().Reset();
    }
    void TearDown() override
    {
        tClientChatData::Instance().Clear();
        ChatPool().Reset();
        MapPanelFixture::TearDown();
        // The old folder is restored before fFolder is destroyed, so the process is not left
        // standing in a removed folder. The settings are dropped after that, and the next test
        // starts without this one's values.
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
        tCommonSettings::ResetInstance();
    }
    // The server settings with the chat switch, or without the key.
    void SetChatSwitch(const char* value)
    {
        // A null value leaves the ChatClient key out altogether, which is a different case from
        // the value 0.
        fFolder.Write("Profiles/Test/Clients.gf", std::string("Name = ServerSetup/Clients\r\n") +
                                                      (value ? std::string("ChatClient = ") + value + "\r\n" : ""));
        // Has to happen before the panel is made, because the panel reads the switch once, in its
        // constructor. "Test" matches the folder the file was written to.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Test");
    }
    tFakeRelay& ChatServer() { return fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kChat).GetBytes()); }
    tMetaClientChatPanel& Served() { return ServedPanel<tMetaClientChatPanel, tMetaClientChatPanelCreator>(); }
    static tGameEvent Event(uint32_t type, int32_t key = -1)
    {
        tGameEvent event;
        event.fType = type;
        event.fKey = key;
        return event;
    }
    static std::string PoolText(int32_t index)
    {
        const tString& text = ChatPool().GetLine(index).fText;
        // One character more than the text gives mCopyChars room for an end mark. The second
        // resize cuts the string to the number of characters copied.
        std::string narrow(static_cast<size_t>(text.mLength()) + 1, '\0');
        narrow.resize(static_cast<size_t>(text.mCopyChars(narrow.data(), static_cast<int32_t>(narrow.size()))));
        return narrow;
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_F(ChatPanelTest, WindowColoursAreFifteenBitsOfTheTwentyFourBitColour)
{
    // The second case has 32 in each part: 32 * 31 / 255 is 3, and 3 * 1024 + 3 * 32 + 3 is
    // 0x0C63. The last has only blue, which fills the lowest five bits and gives 31.
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {200, 0x6000}, {32 + 32 * 256 + 32 * 65536, 0x0C63}, {0, 0}, {0xFFFFFF, 0x7FFF}, {255 * 65536, 31}};
    for (const auto& [colour, window] : cases)
        EXPECT_EQ(tMetaClientChatPanel::ToWindowColour(colour), window) << colour;
    ASSERT_EQ(tMetaClientChatPanel::GetControlTableSize(), 1u);
    EXPECT_EQ(tMetaClientChatPanel::GetControlTable().front(),
              (std::pair<uint32_t, std::string>{0x10C00, "metachatscrollbox"}));
}

// Plays the chat server by hand. Each request is caught, and its answer is injected at the return
// address and message number that the request carried, so the panel's own routing is used.
TEST_F(ChatPanelTest, StartUpAsksForTheServerThenTheChannelsAndConnectsTheController)
{
    SetChatSwitch("1");
    const tTestLogFile log;
    tFakeRelay& chat = ChatServer();
    tMetaClientChatPanel& panel = Served();
    ASSERT_NE(panel.GetController(), nullptr);
    PumpUntil([&] { return chat.Count(tInitialize::kServerInfoProcedure) == 1; }, "the server information request");
    tRequestChatServerInfo infoRequest;
    ASSERT_TRUE(ReadRecord(chat.Received().front().fBytes, infoRequest));
    // The low 16 bits of the return number name the state that takes the answer: 2 for the server
    // information, then 1 for the channels.
    EXPECT_EQ(infoRequest.GetReturnMessageID() & 0xFFFF, 2u);
    // The channels must not be asked for until the first answer has arrived.
    EXPECT_EQ(chat.Count(tInitialize::kChannelsProcedure), 0u);

    // The IRC server's port is closed: the controller reports the chat unavailable.
    uint16_t port = 0;
    {
        // The listener lives only inside this block, which yields a port that refuses connections.
        // Connecting then leaves a line in the mailbox that proves the attempt was made.
        nPlatform::tSocketListener gone;
        ASSERT_EQ(gone.Listen("127.0.0.1", 0), nPlatform::eSocketResult::kOk);
        port = gone.LocalPort();
    }
    tRequestChatServerInfo::tRequestChatServerInfoResponse info;
    info.SetServerInfo(nChat::tServerInfo("127.0.0.1", port, "ChatSrv", "chatsrv", "Campaign Chat"));
    info.SetInitialGroup("Lobby");
    info.SetAwayFlags({{"bob", true}, {"carol", false}});
    // BenchOrigin(1) makes the record come from a server. An answer from a client link would be
    // refused.
    fBench->InjectRecord(*infoRequest.GetReturnAddress(), infoRequest.GetReturnMessageID(), info, BenchOrigin(1));
    PumpUntil([&] { return chat.Count(tInitialize::kChannelsProcedure) == 1; }, "the channels request");
    tGetChatChannelsRequest channelsRequest;
    ASSERT_TRUE(ReadRecord(chat.Received().back().fBytes, channelsRequest));
    EXPECT_EQ(channelsRequest.GetReturnMessageID() & 0xFFFF, 1u);
    // The high 16 bits are the same in both requests, so the second one belongs to the same run of
    // the start-up.
    EXPECT_EQ(channelsRequest.GetReturnMessageID() >> 16, infoRequest.GetReturnMessageID() >> 16);

    tGetChatChannelsRequest::tResponse channels;
    channels.SetChannels(nChatClientTest::Channels());
    channels.SetChannelSuffix(nChatClientTest::kDecoration);
    fBench->InjectRecord(*channelsRequest.GetReturnAddress(), channelsRequest.GetReturnMessageID(), channels,
                         BenchOrigin(1));
    // Waiting for the away flags is enough for the whole last state: the line from the failed
    // connection must be in the mailbox by then.
    PumpUntil([] { return !tClientChatData::Instance().HasNoAwayChanges(); }, "the away flags");
    tClientChatData& mailbox = tClientChatData::Instance();
    ASSERT_FALSE(mailbox.HasNoLines());
    EXPECT_EQ(mailbox.PopLine().fText, tMetaClientChatCtlrC::kUnavailableText);
    const tChatAwayChange bob = mailbox.PopAwayChange();
    EXPECT_EQ(bob.fNick, "bob");
    // An away player gets bit 2 set. A player who is not away gets nothing set and both low bits
    // cleared, which is the 3 expected for carol.
    EXPECT_EQ(bob.fBitsToSet, 2u);
    ASSERT_FALSE(mailbox.HasNoAwayChanges());
    const tChatAwayChange carol = mailbox.PopAwayChange();
    EXPECT_EQ(carol.fNick, "carol");
    EXPECT_EQ(carol.fBitsToSet, 0u);
    EXPECT_EQ(carol.fBitsToClear, 3u);
    // The decoration reached the controller before the connect.
    EXPECT_NE(panel.GetController()->GetNickSuffix(), "4294967295");
    EXPECT_NE(log.Contents().find("MetaClient: kInitialize (Chat)"), std::string::npos);
}

TEST_F(ChatPanelTest, WithoutTheChatServersAddressTheStartUpReportsItAndSendsNothing)
{
    SetChatSwitch("1");
    const tTestLogFile log;
    // The fake server is set up before the address book is reset, so that a request sent in spite
    // of the missing address would still be counted.
    tFakeRelay& chat = ChatServer();
    // An address book that was never set up knows no server.
    tAddressMgr::ResetInstance();
    tMetaClientChatPanel& panel = Served();
    // The start-up's own log line shows that it ran. Without this wait, a count of zero requests
    // could just mean that nothing had happened yet.
    PumpUntil([&] { return log.Contents().find("MetaClient: kInitialize (Chat)") != std::string::npos; },
              "the start-up");
    PumpAll();
    // The log names the expression that failed, which tells a missing address from other faults.
    EXPECT_NE(log.Messages().find("tAddressMgr::Instance()->GetChatRelayAddress()"), std::string::npos);
    EXPECT_EQ(chat.Count(tInitialize::kServerInfoProcedure), 0u);
    // The controller exists because the switch is on, but the start-up stopped before connecting
    // it.
    EXPECT_NE(panel.GetController(), nullptr);
    EXPECT_FALSE(panel.GetController()->IsLoggedOn());
}

TEST_F(ChatPanelTest, AMissingOrZeroChatSwitchMakesNoControllerAndStartsNothing)
{
    // The cast gives both entries the same type. A bare nullptr beside a string literal would not
    // let the list's type be deduced.
    for (const char* value : {static_cast<const char*>(nullptr), "0"}) {
        SetChatSwitch(value);
        tFakeRelay& chat = ChatServer();
        tMetaClientChatPanel& panel = Served();
        PumpAll();
        EXPECT_EQ(panel.GetController(), nullptr);
        EXPECT_EQ(panel.IsChatEnabled(), 0);
        EXPECT_EQ(chat.Count(tInitialize::kServerInfoProcedure), 0u);
        fUI.fLog.clear();
        // Opening the panel still works with the chat off, but none of the chat's scenes may
        // appear.
        panel.Open();
        EXPECT_FALSE(fUI.mIsShown(tMetaClientChatPanel::kBarScene));
        // A line from another panel still reaches the chat window's store.
        tClientChatData::Instance().PushLine({"from the map", 200});
        tClientChatData::Instance().PushAwayRequest(1);
        panel.Update();
        // The request is consumed although there is no controller to act on it.
        EXPECT_TRUE(tClientChatData::Instance().HasNoAwayRequests());
        ASSERT_GE(ChatPool().GetCount(), 1);
        // The pool is not emptied between the two passes, so the newest line is looked for at the
        // end and not at index 0.
        EXPECT_EQ(PoolText(ChatPool().GetCount() - 1), "from the map");
        panel.Close();
    }
}

TEST_F(ChatPanelTest, TheBigLayoutStaysAcrossASecondPressAndAHideAndShow)
{
    SetChatSwitch("1");
    tMetaClientChatPanel& panel = Served();
    panel.Open();
    EXPECT_TRUE(fUI.mIsShown(tMetaClientChatPanel::kBarScene));
    EXPECT_FALSE(fUI.mIsShown(tMetaClientChatPanel::kBigScene));
    // The second press arrives when the layout is already big. It runs the same hide and show
    // again and must end in the same state, not toggle back.
    for (int press = 0; press < 2; ++press) {
        panel.HandleUIEvent(Event(tMetaClientChatPanel::kMaxChat));
        EXPECT_EQ(panel.GetLayout(), tMetaClientChatPanel::kBig);
        EXPECT_TRUE(fUI.mIsShown(tMetaClientChatPanel::kBigScene));
    }
    // Closing hides both scenes but keeps the stored layout, so the next Open brings the big one
    // back without another press.
    panel.Close();
    EXPECT_FALSE(fUI.mIsShown(tMetaClientChatPanel::kBarScene));
    EXPECT_FALSE(fUI.mIsShown(tMetaClientChatPanel::kBigScene));
    panel.Open();
    EXPECT_TRUE(fUI.mIsShown(tMetaClientChatPanel::kBigScene));
    panel.HandleUIEvent(Event(tMetaClientChatPanel::kMinChat));
    EXPECT_EQ(panel.GetLayout(), tMetaClientChatPanel::kSmall);
    // Going small removes the big scene only, and the bar stays in place.
    EXPECT_FALSE(fUI.mIsShown(tMetaClientChatPanel::kBigScene));
    EXPECT_TRUE(fUI.mIsShown(tMetaClientChatPanel::kBarScene));
    panel.Close();
}

TEST_F(ChatPanelTest, ReturnInTheFocusedFieldClearsItEvenWithoutALink)
{
    SetChatSwitch("1");
    tMetaClientChatPanel& panel = Served();
    panel.Open();
    const std::string field =
        tRecordingClientUI::Key(tMetaClientChatPanel::kBarScene, tMetaClientChatPanel::kTextField);
    // The text is set after Open because showing the panel empties the field.
    fUI.fEditTexts[field] = "hello";
    // Without the focus the key is the field's own.
    panel.HandleUIEvent(Event(tGameEvent::kKeyDown, tMetaClientChatPanel::kReturnKey));
    EXPECT_EQ(fUI.fEditTexts[field], "hello");
    fUI.fFocused.insert(field);
    // With the focus in place, another key still leaves the text alone, so it takes both the focus
    // and the Return key to send.
    panel.HandleUIEvent(Event(tGameEvent::kKeyDown, 0x101));
    EXPECT_EQ(fUI.fEditTexts[field], "hello");
    panel.HandleUIEvent(Event(tGameEvent::kKeyDown, tMetaClientChatPanel::kReturnKey));
    EXPECT_EQ(fUI.fEditTexts[field], "");
    // The controller has no link here, so the typed text is dropped without a message: the mailbox
    // stays empty.
    panel.Update();
    EXPECT_TRUE(tClientChatData::Instance().HasNoLines());
    panel.Close();
}

TEST_F(ChatPanelTest, ALineQueuedWhileHiddenReachesTheStoreAtTheFirstUpdate)
{
    SetChatSwitch("1");
    tMetaClientChatPanel& panel = Served();
    panel.Open();
    panel.Close();
    const int32_t before = ChatPool().GetCount();
    tClientChatData::Instance().PushLine({"while hidden", 32 + 32 * 256 + 32 * 65536});
    // Pushing a line only fills the mailbox. The window's store changes when the panel drains it.
    EXPECT_EQ(ChatPool().GetCount(), before);
    panel.Open();
    panel.Update();
    ASSERT_EQ(ChatPool().GetCount(), before + 1);
    EXPECT_EQ(PoolText(before), "while hidden");
    // The store holds the converted 15-bit colour: 32 in each part becomes 3, giving 0x0C63.
    EXPECT_EQ(ChatPool().GetLine(before).fColour, 0x0C63u);
    panel.Close();
}

TEST_F(ChatPanelTest, OnlyThisProcessStartsThePanelAndOnlyAServerAnswersItsStartUp)
{
    SetChatSwitch("1");
    tFakeRelay& chat = ChatServer();
    tMetaClientChatPanel& panel = Served();
    // The regular start-up has to send its request first. That one request is the baseline the
    // counts below must not exceed.
    PumpUntil([&] { return chat.Count(tInitialize::kServerInfoProcedure) == 1; }, "the first start-up");
    tRequestChatServerInfo infoRequest;
    ASSERT_TRUE(ReadRecord(chat.Received().front().fBytes, infoRequest));
    // fSender is the number given to BenchOrigin and decides whether the record counts as coming
    // from a server or from a client.
    struct tCase {
        const char* fName;
        uint32_t fMessageID;
        uint8_t fSender;
    };
    // The start-up is refused even from a server. The last case uses the message number of an
    // answer the panel is really waiting for, so the sender alone is the reason to refuse it.
    const std::vector<tCase> cases = {
        {"start-up from a server", tMetaClientChatPanel::kInitialize, 1},
        {"start-up from a client", tMetaClientChatPanel::kInitialize, 2},
        {"answer from a client", infoRequest.GetReturnMessageID(), 3},
    };
    for (const tCase& refused : cases) {
        SCOPED_TRACE(refused.fName);
        // Read anew for each case, because the refusals add up over the loop.
        const uint64_t count = panel.RefusedCount();
        fBench->InjectRecord(*panel.GetAddress(), refused.fMessageID,
                             tRequestChatServerInfo::tRequestChatServerInfoResponse(), BenchOrigin(refused.fSender));
        PumpAll();
        EXPECT_EQ(panel.RefusedCount(), count + 1);
        // A refused start-up sends no second request, and a refused answer does not move the
        // waiting start-up on to the channels.
        EXPECT_EQ(chat.Count(tInitialize::kServerInfoProcedure), 1u);
        EXPECT_EQ(chat.Count(tInitialize::kChannelsProcedure), 0u);
    }
}

// The program's places hold the chat panel's maker and its rows.
TEST(ChatPanelPlace, TheChatPanelIsFixedPanelOneWithItsRows)
{
    // Needs no bench or panel: it reads the tables of the running program, so it fails if the chat
    // panel was not entered at its place.
    const nPanelMgrSlots::tSlots& slots = nPanelMgrSlots::Slots();
    EXPECT_TRUE(slots.fFixedPanels.count(tMetaClientChatPanel::kFixedOrder));
    // Stops here if the place is empty, since at() below would throw.
    ASSERT_TRUE(slots.fControlRows.count(tMetaClientChatPanel::kControlRowsOrder));
    EXPECT_EQ(slots.fControlRows.at(tMetaClientChatPanel::kControlRowsOrder), tMetaClientChatPanel::GetControlTable());
}

}  // namespace nChatPanelTest
