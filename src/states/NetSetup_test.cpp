/*
 * Runs the network set-up screen against a counting network and recorded controls, and checks
 * which states, texts and connections its commands lead to. The fixture writes a settings file,
 * hands a net control with the fake transport to the front end and opens the screen from a test
 * menu. Each step then queues a command and runs a frame, since the screen acts only when its
 * Update reads the queue.
 */
#include "states/NetSetup.h"

#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "platform/testing/ArgvRecorder.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nNetControlTest::tCountingNet;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_NetSetup::tState_NetSetup;
using tSetup = tState_NetSetup;

// The recording states bear the names the screen pushes, so a test can tell from the current
// state's name where a command led.
class NetSetupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Needs the base set-up to have run. The settings must be open before the screen is
        // entered, as it reads SimProtocol on entry.
        Settings("[Network]\r\nSessionPort=27301\r\n");
        fNet.fConnections = {"Null", "IP"};
        fControl.mSetTransport(&fNet);
        SetFrontEndNetControl(&fControl);
    }
    void TearDown() override
    {
        GetINIMgr()->mClose();
        ScreenTest::TearDown();
    }
    // Replaces the whole file, so a test that adds a section has to repeat SessionPort if it still
    // needs it. The net control is given the manager again after each reopening.
    void Settings(const std::string& text)
    {
        GetINIMgr()->mClose();
        fFolder.Write("VQX.INI", text);
        ASSERT_NE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()), nullptr);
        fControl.mSetSettings(GetINIMgr());
    }
    // Looks the screen up in capitals and checks its real name. The last Frame lets Update copy
    // the player's name in; without it, that copy would overwrite a name the test types next.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("NETSETUP"));
        ASSERT_STREQ(Current(), "netsetup");
        Frame();
    }
    void Do(uint32_t code)
    {
        Command(code);
        Frame();
    }
    // Writes straight into the value the screen has bound, as an edit control would. A name with
    // no bound string value fails the assertion.
    void Type(const char* name, const std::string& text)
    {
        auto* value = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues[name]);
        ASSERT_NE(value, nullptr) << name;
        value->Set(tString(text.c_str()));
    }
    // An id the screen never touched counts as enabled.
    bool Disabled(int32_t id) { return fControls.fDisabled.count(id) != 0 && fControls.fDisabled[id]; }
    tSetup& Screen() { return tSetup::Instance(); }

    nPlatform::tTestFolder fFolder;
    tCountingNet fNet;
    tNetControl fControl;
    tRecordingState fMenu{"TestMenu", nullptr};
    tRecordingState fBrowser{"GameBrowser", nullptr};
    tRecordingState fSessions{"IPandIPX", nullptr};
    tRecordingState fCustomize{"CustomizeMultiplayer", nullptr};
};

// NextOne and HostGame return before they store a name, as the transport is still -1, hence no
// writes. Create and join then store it once each, which makes two.
TEST_F(NetSetupTest, BeforeAnyTransportNextAndHostDoNothingAndCreateJoinStoreTheName)
{
    fPlayer.fName = "Kim";
    Open();
    EXPECT_EQ(Screen().mCurrentTransport(), -1);
    Type("PlayerName1", "Alex");
    for (uint32_t code : {tSetup::kNextOne, tSetup::kHostGame}) {
        Do(code);
        EXPECT_STREQ(Current(), "netsetup");
    }
    EXPECT_EQ(fPlayer.fNameWrites, 0);
    Do(tSetup::kCreateGame);
    Do(tSetup::kJoinGame);
    EXPECT_EQ(fPlayer.fName, "Alex");
    EXPECT_EQ(fPlayer.fNameWrites, 2);
    EXPECT_EQ(fNet.Calls("Connect"), 0);
    EXPECT_EQ(fNet.Calls("SelectConnection"), 0);
}

// The settings hold no SimProtocol, so the default 0 applies and "MPlayer" alone brings the
// internet button to life. "IP" alone enables two buttons.
TEST_F(NetSetupTest, OnlyTheListedTransportsComeAlive)
{
    const struct {
        std::vector<std::string> fNames;
        bool fIp, fSerial, fIpx, fInternet, fModem;
    } kCases[] = {
        {{"IP"}, true, false, false, true, false},
        {{"Modem", "Serial"}, false, true, false, false, true},
        {{"IPX"}, false, false, true, false, false},
        {{"MPlayer"}, false, false, false, true, false},
    };
    for (const auto& c : kCases) {
        fNet.fConnections = c.fNames;
        fControls.fDisabled.clear();
        Open();
        EXPECT_EQ(!Disabled(tSetup::kIp), c.fIp) << c.fNames.front();
        EXPECT_EQ(!Disabled(tSetup::kSerial), c.fSerial) << c.fNames.front();
        EXPECT_EQ(!Disabled(tSetup::kIpx), c.fIpx) << c.fNames.front();
        EXPECT_EQ(!Disabled(tSetup::kInternet), c.fInternet) << c.fNames.front();
        EXPECT_EQ(!Disabled(tSetup::kModem), c.fModem) << c.fNames.front();
        // The screen has to leave the stack so that the next round enters it afresh and checks the
        // new connection list.
        ASSERT_TRUE(tGameStateMgr::PopState());
    }
}

// The set-up screen's modem and serial links run the game connections screen's link
// operations with its own scenes and values.
TEST_F(NetSetupTest, TheModemAndSerialLinksJoinThroughTheSharedOperations)
{
    // A stored entry is the name and the address with a dollar sign between them; only the part
    // behind it, 5551234, reaches the network.
    Settings("[Network]\r\nSessionPort=27301\r\n[ModemAddress]\r\nNumOfEntries=1\r\nEntry#0=Home$5551234\r\n");
    tRecordingState lobby{"multiplayer", nullptr};
    Open();
    Do(tSetup::kModem);
    // No row is selected yet, so the join ends in a status text and dials nothing.
    Do(tSetup::kJoinGame);
    EXPECT_EQ(Screen().mText("TransportHelp"), "ModemStatus 6=") << "no row chosen";
    fControls.mSelectListRow(tSetup::kPhoneList, 0);
    Do(tSetup::kJoinGame);
    EXPECT_EQ(fNet.fConnectSecond, "5551234");
    EXPECT_FALSE(fUI.fSceneControlsEnabled["ModemSetup/cJoinGame"]);
    EXPECT_TRUE(fUI.fSceneControlsShown["ModemSetup/cCancelGame"]);
    Do(tSetup::kCancelGame);
    EXPECT_EQ(Screen().mText("TransportHelp"), "JoinStatus 2=");
    EXPECT_TRUE(fUI.fSceneControlsEnabled["ModemSetup/cJoinGame"]);
    EXPECT_EQ(Screen().mLink().fBudget, 10);
    Do(tSetup::kSerial);
    Do(tSetup::kJoinGame);
    EXPECT_TRUE(fUI.fSceneControlsShown["SerialSetup/cSerialCancel"]);
    tNetSessionBase serial;
    serial.fName = "Serial Session";
    serial.mSetLimitAndData(2, nullptr, 0);
    // The appearance of a session is what the serial poll waits for; the next frame opens the
    // lobby, and the session is taken as a guest, not as host.
    fNet.fSessions = {serial};
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(fSession.fTakenAsHost, std::vector<bool>{false});
}

// The scene's "Exit" button asks to leave, as Escape does.
TEST_F(NetSetupTest, TheExitButtonAsksToLeave)
{
    Open();
    EXPECT_EQ(fUI.fBound["ExitGame"], static_cast<int32_t>(kCmdExitGame));
    Do(kCmdExitGame);
    EXPECT_TRUE(Screen().mIsConfirmingExit());
}

TEST_F(NetSetupTest, TheIpxChoiceLeavesTheLanFlagClear)
{
    fNet.fConnections = {"IPX"};
    Open();
    Do(tSetup::kIpx);
    EXPECT_STREQ(Current(), "GameBrowser");
    EXPECT_EQ(fControl.GetConnectionType(), tNetControl::kConnectionIPX);
    EXPECT_FALSE(fControl.IsFastLink());
}

TEST_F(NetSetupTest, TheChosenRowLeadsToTheSessionList)
{
    Settings("[Network]\r\nSessionPort=27301\r\n[IPAddress]\r\nNumOfEntries=1\r\nEntry#0=Home$192.168.1.2\r\n");
    Open();
    Do(tSetup::kIp);
    EXPECT_EQ(fControls.fLists[tSetup::kAddressList], std::vector<std::string>{"Home$192.168.1.2"});
    // The recorded text shows its inputs: 1 for a selected connection and 0 for the first
    // transport, IP.
    EXPECT_EQ(Screen().mText("TransportHelp"), "TransEnabled 1 Transport=0");
    Do(tSetup::kNewEntry);
    Type("NameEntered", "Peer");
    Type("ServerParam", "127.0.0.1");
    Do(tSetup::kConfirmEntry);
    // The stored "Home" is row 0, so the entry just confirmed is row 1.
    fControls.mSelectListRow(tSetup::kAddressList, 1);
    Do(tSetup::kNextOne);
    EXPECT_STREQ(Current(), "IPandIPX");
    EXPECT_EQ(fNet.fConnectFirst, "DIRECTIP");
    EXPECT_EQ(fNet.fConnectSecond, "127.0.0.1");
    EXPECT_EQ(fNet.fConnectPort, 27301);
    char buffer[100] = {};
    // The buffer starts zeroed and its last byte is withheld, so the text is terminated at any
    // length. Finding Entry#1 proves that NextOne saved the book before leaving.
    GetINIMgr()->mGetString("IPAddress", "Entry#1", "", buffer, sizeof buffer - 1);
    EXPECT_STREQ(buffer, "Peer$127.0.0.1");
}

// The internet choice with SimProtocol 0 (no matchmaking launcher here): without a
// matchmaking page the screen stays; the page of the settings opens in the browser and
// the program ends.
TEST_F(NetSetupTest, TheInternetWithSimProtocolZeroOpensTheMatchmakingPageOrStays)
{
    const nTesting::tArgvRecorder browser(fFolder.Path());
    const std::string settings =
        "[Shell]\r\nBrowserCommand=\"" + browser.mProgram() + "\"\r\n[Network]\r\nSimProtocol=0\r\n";
    Settings(settings);
    Open();
    Do(tSetup::kInternet);
    EXPECT_STREQ(Current(), "netsetup");
    // The failed choice gives 0, and Internet lies three codes after IP, hence Transport=3.
    EXPECT_EQ(Screen().mText("TransportHelp"), "TransEnabled 0 Transport=3");
    EXPECT_FALSE(browser.mRan());
    // The screen stays open while the file changes: the page is looked up at each press, whereas
    // SimProtocol was read on entry and is 0 in both texts.
    Settings(settings + "MatchmakingPage=http://match.example/\r\n");
    Do(tSetup::kInternet);
    std::vector<std::string> args;
    ASSERT_TRUE(browser.mWaitForRecord(args));
    EXPECT_EQ(args, std::vector<std::string>{"http://match.example/"});
    // Quitting leaves no current state, so the pointer is null.
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
}

// The command code belongs to the set-up menu here; that it equals this screen's kInternet is of
// no importance.
TEST_F(NetSetupTest, TheSetUpMenusMultiplayerOpensItInPlayModeFive)
{
    ASSERT_TRUE(tGameStateMgr::SwitchState(tGameStateMgr::FindStateByName("CS_setup")));
    Command(0x10007u);
    Frame();
    EXPECT_STREQ(Current(), "netsetup");
    EXPECT_EQ(fPlayer.fPlayModes.back(), 5);
}

}  // namespace
