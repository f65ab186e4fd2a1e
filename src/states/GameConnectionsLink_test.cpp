// The game connections screen's modem and serial links over a transport that accepts
// them: the modem's connection events in the status text, the join tried within its
// budget, the empty number, Create, Cancel and the serial link's ports, search and join.
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/GameConnections.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace nGameConnectionsLinkTest {

using nNetControlTest::tCountingNet;
using nShellTest::tRecordingState;
using tLinkScreen = tState_Namespace_GameConnections::tState_GameConnections;

tNetSessionBase LinkSession(const char* name)
{
    tNetSessionBase session;
    session.fName = name;
    session.fCurrentPlayers = 1;
    session.mSetLimitAndData(2, nullptr, 0);
    return session;
}

class GameConnectionsLink : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        fFolder.Write("VQX.INI", "[ModemAddress]\r\nNumOfEntries=1\r\nEntry#0=Home$5551234\r\n");
        ASSERT_NE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()), nullptr);
        fNet.fConnections = {"Null", "IP"};
        fControl.mSetSettings(GetINIMgr());
        fControl.mSetTransport(&fNet);
        SetFrontEndNetControl(&fControl);
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("GameConnections"));
        Frame();
    }
    void TearDown() override
    {
        GetINIMgr()->mClose();
        ScreenTest::TearDown();
    }
    void Do(uint32_t code)
    {
        Command(code);
        Frame();
    }
    // The modem chosen with the book's row selected.
    void ChooseModem()
    {
        Do(tLinkScreen::kOtherModem);
        fControls.mSelectListRow(tLinkScreen::kPhoneList, 0);
    }
    void Event(uint32_t code) { fNet.fCallback->mConnectionEvent(code); }
    std::string Status() { return tLinkScreen::Instance().mText("TransportHelp"); }
    bool Shown(const char* control) { return fUI.fSceneControlsShown[std::string("OtherConnectionsModem/") + control]; }
    bool Enabled(const char* control)
    {
        return fUI.fSceneControlsEnabled[std::string("OtherConnectionsModem/") + control];
    }

    nPlatform::tTestFolder fFolder;
    tCountingNet fNet;
    tNetControl fControl;
    tRecordingState fMenu{"TestMenu", nullptr};
    tRecordingState fLobby{"multiplayer", nullptr};
    tRecordingState fCustomize{"CustomizeMultiplayer", nullptr};
};

// Event 4 waits (a dot only after a second of the stepped clock), 5 is the line dropped
// (Create and Join given back), 1 is connected and the join follows into the lobby.
TEST_F(GameConnectionsLink, TheModemsEventsShowInTheStatusAndTheConnectionJoins)
{
    ChooseModem();
    Do(tLinkScreen::kJoin);
    EXPECT_EQ(fNet.fConnectSecond, "5551234");
    EXPECT_FALSE(Enabled("cJoinGame"));
    EXPECT_TRUE(Shown("cCancelGame"));
    EXPECT_EQ(Status(), "");
    Event(5305);
    Frame();
    EXPECT_EQ(Status(), "ModemStatus 2=");
    Event(5305);
    Frame();
    Advance(tLinkScreen::kDotMicros);
    Event(5305);
    Frame();
    EXPECT_EQ(Status(), "ModemStatus 2=") << "no dot within the second";
    Advance(1);
    Event(5305);
    Frame();
    EXPECT_EQ(Status(), "ModemStatus 2=.");
    Event(5201);
    Frame();
    EXPECT_EQ(Status(), "ModemStatus 4=");
    EXPECT_TRUE(Enabled("cCreateGame"));
    EXPECT_TRUE(Enabled("cJoinGame"));
    EXPECT_FALSE(Shown("cCancelGame"));
    fNet.fSessions = {LinkSession("Modem Session")};
    Event(5200);
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(fNet.Calls("JoinSession"), 1);
    EXPECT_EQ(fSession.fTakenAsHost, std::vector<bool>{false});
    EXPECT_EQ(fPlayer.fShipIds.back(), std::make_pair(4242, 0));
}

// A join failing eleven times: "JoinStatus" 0 ten times, then 3 with the connection
// released, Create and Join given back and the budget 10 again.
TEST_F(GameConnectionsLink, AModemJoinGivesUpAfterItsBudget)
{
    ChooseModem();
    fNet.fSessions = {LinkSession("Modem Session")};
    for (int n = 0; n < 11; ++n)
        fNet.Script("JoinSession", 1);
    Event(5200);
    for (int n = 0; n < 10; ++n) {
        Frame();
        EXPECT_EQ(Status(), "JoinStatus 0=") << n;
        EXPECT_EQ(tLinkScreen::Instance().mLink().fBudget, 9 - n);
    }
    const int closes = fNet.Calls("CloseConnection");
    Frame();
    EXPECT_EQ(Status(), "JoinStatus 3=");
    EXPECT_EQ(fNet.Calls("CloseConnection"), closes + 1);
    EXPECT_EQ(tLinkScreen::Instance().mLink().fBudget, tLinkScreen::kJoinBudget);
    EXPECT_TRUE(Enabled("cJoinGame"));
    EXPECT_STREQ(Current(), "GameConnections");
}

TEST_F(GameConnectionsLink, AnEmptyNumberAsksForOneAndCallsNothing)
{
    Do(tLinkScreen::kOtherModem);
    const int connects = fNet.Calls("Connect");
    Do(tLinkScreen::kJoin);
    EXPECT_EQ(Status(), "ModemStatus 6=");
    EXPECT_EQ(fNet.Calls("Connect"), connects);
}

// Create answers the modem (no number) for a two-player session; Cancel after a dial
// releases the connection and gives the buttons back.
TEST_F(GameConnectionsLink, CreateAnswersAndCancelHangsUp)
{
    ChooseModem();
    Do(tLinkScreen::kJoin);
    Do(tLinkScreen::kCancelGame);
    EXPECT_EQ(Status(), "JoinStatus 2=");
    EXPECT_TRUE(Enabled("cCreateGame"));
    EXPECT_FALSE(Shown("cCancelGame"));
    EXPECT_FALSE(fControl.IsConnectionSelected());
    ChooseModem();
    Do(tLinkScreen::kCreate);
    EXPECT_STREQ(Current(), "CustomizeMultiplayer");
    EXPECT_EQ(fNet.fConnectSecond, "HOST");
    EXPECT_EQ(fNet.fPlayerLimit, 2);
}

// The serial link: the ports the transport lists, the lowest chosen; a failed search
// shows "JoinStatus" 1, a session found is joined.
TEST_F(GameConnectionsLink, TheSerialLinkSearchesAndJoins)
{
    fNet.fDevices = {"COM2", "COM4"};
    Do(tLinkScreen::kOtherSerial);
    for (int32_t port = 1; port <= 6; ++port)
        EXPECT_EQ(fControls.fDisabled[tLinkScreen::kFirstComPort + port - 1], port != 2 && port != 4) << port;
    EXPECT_EQ(fUI.fValues["OtherConnectionsSerialPort/OtherConnectionsSerialRadio"], 2);
    EXPECT_EQ(tLinkScreen::Instance().mText("ComPort"), "COM2");
    Do(tLinkScreen::kJoin);
    EXPECT_EQ(fNet.fConnectFirst, "COM2");
    EXPECT_EQ(fNet.fConnectSecond, "baud=9600 parity=N data=8 stop=1");
    fNet.Script("EnumSessions", kNetNoSessionGuid);
    Frame();
    EXPECT_EQ(Status(), "JoinStatus 1=");
    Frame();
    EXPECT_STREQ(Current(), "GameConnections") << "no session yet";
    fNet.fSessions = {LinkSession("Serial Session")};
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
}

}  // namespace nGameConnectionsLinkTest
