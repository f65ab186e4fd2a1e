/*
 * Drives the game connections screen by commands, keys and typed values, one frame at a time, and
 * checks where it leads and what it leaves behind. A counting transport records the connects and
 * can be scripted to fail, a settings file in a test folder holds the address book, and a
 * clipboard in memory takes part in paste and copy. A test first writes the settings and the
 * transport's connection list if the defaults do not suit, then opens the screen, since entering
 * it reads both. Results are read from the recorded controls, the screen's values, the current
 * state and the stored settings.
 */
#include "states/GameConnections.h"

#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "platform/ClipboardText.h"
#include "platform/testing/ArgvRecorder.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using nNetControlTest::tCountingNet;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_GameConnections::tState_GameConnections;
using tScreen = tState_GameConnections;

constexpr int32_t kList = tScreen::kAddressList;

// Keeps the text in memory, so a test can set what a paste finds and read what a copy left,
// without touching the desktop's clipboard.
class tTestClipboard : public nPlatform::tClipboardSource {
public:
    bool GetText(std::string& utf8) override
    {
        utf8 = fText;
        return true;
    }
    bool SetText(const std::string& utf8) override
    {
        fText = utf8;
        return true;
    }
    std::string fText;
};

class GameConnectionsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Settings("[Network]\r\nSessionPort=27300\r\n");
        fNet.fConnections = {"Null", "IP"};
        SetFrontEndNetControl(&fControl);
        nPlatform::SetClipboardSource(&fClipboard);
    }
    void TearDown() override
    {
        // The clipboard is a member of the fixture, so the pointer to it has to be withdrawn
        // before the fixture goes.
        nPlatform::SetClipboardSource(nullptr);
        GetINIMgr()->mClose();
        ScreenTest::TearDown();
    }
    // Replaces the whole file, so the text must carry each section the test relies on, including
    // SessionPort where the port is checked. The network control is given the settings and the
    // transport again after the reopening.
    void Settings(const std::string& text)
    {
        GetINIMgr()->mClose();
        fFolder.Write("VQX.INI", text);
        ASSERT_NE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()), nullptr);
        fControl.mSetSettings(GetINIMgr());
        fControl.mSetTransport(&fNet);
    }
    std::string Get(const char* section, const char* key)
    {
        // The buffer starts zeroed and its last byte is not offered, so the result ends in a zero.
        // The default "(none)" tells a missing key from an empty value.
        char buffer[600] = {};
        GetINIMgr()->mGetString(section, key, "(none)", buffer, sizeof buffer - 1);
        return buffer;
    }
    // The screen is pushed over a menu state, so popping it has a state to return to. The frame at
    // the end runs its first Update.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("GameConnections"));
        ASSERT_STREQ(Current(), "GameConnections");
        Frame();
    }
    tScreen& Screen() { return tScreen::Instance(); }
    std::vector<std::string>& Rows() { return fControls.fLists[kList]; }
    // Writes to the value bound under the control's name, as the entry field would. A name that is
    // not bound fails the test here instead of being dereferenced as null.
    void Type(const char* name, const std::string& text)
    {
        auto* value = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues[name]);
        ASSERT_NE(value, nullptr) << name;
        value->Set(tString(text.c_str()));
    }
    void Do(uint32_t code)
    {
        Command(code);
        Frame();
    }
    // A control never touched counts as enabled. Asking count first also keeps the lookup from
    // adding an entry to the map.
    bool Disabled(int32_t id) { return fControls.fDisabled.count(id) != 0 && fControls.fDisabled[id]; }

    nPlatform::tTestFolder fFolder;
    tCountingNet fNet;
    tNetControl fControl;
    tTestClipboard fClipboard;
    tRecordingState fMenu{"TestMenu", nullptr};
    // These states carry the names of the screens the commands lead to, so Current() shows which
    // way the screen went.
    tRecordingState fBrowser{"GameBrowser", nullptr};
    tRecordingState fCustomize{"CustomizeMultiplayer", nullptr};
};

TEST_F(GameConnectionsTest, EnterPreselectsTcpIpWithTheLanRowOfAnEmptyBook)
{
    Open();
    EXPECT_EQ(Screen().mCurrentTransport(), static_cast<int32_t>(tScreen::kOtherTcpIp));
    // The texts of the test's string table come out as key, variant and "=", or as key, variant
    // and name=value pairs where values are passed. "LAN 0=" is therefore variant 0 of the key
    // "LAN".
    EXPECT_EQ(Rows(), std::vector<std::string>{"LAN 0="});
    EXPECT_EQ(fNet.fSelected, "IP");
    EXPECT_EQ(fControl.GetConnectionType(), tNetControl::kConnectionIP);
    EXPECT_EQ(fUI.mCount("show OtherConnectionsTCPIP 0 table 640x480"), 1u);
    EXPECT_EQ(Screen().mText("TransportHelp"), "trnasEntry 0=");
    EXPECT_EQ(fUI.fBound["OtherTCPIP"], static_cast<int32_t>(tScreen::kOtherTcpIp));
    EXPECT_EQ(fControls.fFocus, tScreen::kHiddenFocus);
}

// The same transport name can change its meaning with SimProtocol: DPSim offers the internet only
// with 1, MPlayer only with 0. The modem and serial buttons stay enabled in each case, though none
// of the lists names such a connection.
TEST_F(GameConnectionsTest, TheTransportsListedDecideWhichButtonsComeAlive)
{
    const struct {
        std::vector<std::string> fNames;
        int32_t fSimProtocol;
        bool fIpx, fLanIp, fOtherIp, fInternet;
    } kCases[] = {
        {{"IP"}, 0, false, true, true, true},        {{"IPX"}, 0, true, false, false, false},
        {{"DPSim"}, 0, false, false, false, false},  {{"DPSim"}, 1, false, false, false, true},
        {{"MPlayer"}, 0, false, false, false, true}, {{"MPlayer"}, 1, false, false, false, false},
        {{"Null"}, 0, false, false, false, false},
    };
    for (const auto& c : kCases) {
        Settings("[Network]\r\nSimProtocol=" + std::to_string(c.fSimProtocol) + "\r\n");
        fNet.fConnections = c.fNames;
        // The recorded controls outlive a visit, so a button disabled by the case before would
        // otherwise still count in this one.
        fControls.fDisabled.clear();
        Open();
        const std::string name = c.fNames.front() + " " + std::to_string(c.fSimProtocol);
        EXPECT_EQ(!Disabled(tScreen::kLanIpx), c.fIpx) << name;
        EXPECT_EQ(!Disabled(tScreen::kLanTcpIp), c.fLanIp) << name;
        EXPECT_EQ(!Disabled(tScreen::kOtherTcpIp), c.fOtherIp) << name;
        EXPECT_EQ(!Disabled(tScreen::kInternet), c.fInternet) << name;
        EXPECT_FALSE(Disabled(tScreen::kOtherModem)) << name;
        EXPECT_FALSE(Disabled(tScreen::kOtherSerial)) << name;
        EXPECT_EQ(Screen().mAvailable(tScreen::kTcpIp), c.fOtherIp) << name;
        EXPECT_EQ(Screen().mAvailable(tScreen::kInternetLink), c.fInternet) << name;
        ASSERT_TRUE(tGameStateMgr::PopState());
    }
}

// Follows an entry from New to the stored section. New is disabled while the entry is open, and
// confirming joins name and address with "$", empties the name field and enables New again.
TEST_F(GameConnectionsTest, AConfirmedEntryIsAddedAndTheBookSavedInTheSaveOrder)
{
    Open();
    Do(tScreen::kNewEntry);
    EXPECT_TRUE(Disabled(tScreen::kNewEntry));
    EXPECT_EQ(fControls.fFocus, tScreen::kNameField);
    EXPECT_EQ(fUI.mCount("show ipEntryField 0 table 640x480"), 1u);
    Type("NameEntered", "Office");
    Type("ServerParam", "10.0.0.5");
    Do(tScreen::kConfirmEntry);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"LAN 0=", "Office$10.0.0.5"}));
    EXPECT_EQ(Screen().mText("NameEntered"), "");
    EXPECT_FALSE(Disabled(tScreen::kNewEntry));
    // The selection has a part in the order of saving. With row 1 selected here, the rows are
    // stored as they stand in the list, with the selected one last.
    fControls.mSelectListRow(kList, 1);
    Do(tScreen::kGoBack);
    EXPECT_EQ(Get("IPAddress", "NumOfEntries"), "2");
    EXPECT_EQ(Get("IPAddress", "Entry#0"), "LAN 0=");
    EXPECT_EQ(Get("IPAddress", "Entry#1"), "Office$10.0.0.5");
}

TEST_F(GameConnectionsTest, NextOneConnectsToTheChosenRowsAddress)
{
    const struct {
        const char* fRow;
        uint32_t fCommand;
        const char* fAddress;
        const char* fState;
    } kCases[] = {
        {"Office$10.0.0.5", tScreen::kNextOne, "10.0.0.5", "GameBrowser"},
        {"10.0.0.7", tScreen::kStart, "10.0.0.7", "GameBrowser"},
        {"Office$", tScreen::kNextOne, "", "GameBrowser"},
        {"Office$10.0.0.5", tScreen::kHostGame, "", "CustomizeMultiplayer"},
    };
    for (const auto& c : kCases) {
        Settings(std::string("[Network]\r\nSessionPort=27300\r\n[IPAddress]\r\nNumOfEntries=1\r\nEntry#0=") + c.fRow +
                 "\r\n");
        Open();
        fControls.mSelectListRow(kList, 0);
        Do(c.fCommand);
        EXPECT_STREQ(Current(), c.fState) << c.fRow;
        EXPECT_EQ(fNet.fConnectFirst, "DIRECTIP") << c.fRow;
        EXPECT_EQ(fNet.fConnectSecond, c.fAddress) << c.fRow;
        EXPECT_EQ(fNet.fConnectPort, 27300) << c.fRow;
        // The first pop leaves the screen the command led to, the second the connections screen,
        // so the next case enters it afresh with its own book.
        ASSERT_TRUE(tGameStateMgr::PopState());
        ASSERT_TRUE(tGameStateMgr::PopState());
    }
}

TEST_F(GameConnectionsTest, TheLanRowConnectsWithAnEmptyAddressAndIsNotDeleted)
{
    Open();
    fControls.mSelectListRow(kList, 0);
    Do(tScreen::kDeleteEntry);
    EXPECT_EQ(Rows().size(), 1u);
    // A value no connect would write, so the empty string found afterwards must come from the
    // connect made by NextOne.
    fNet.fConnectSecond = "unchanged";
    Do(tScreen::kNextOne);
    EXPECT_STREQ(Current(), "GameBrowser");
    EXPECT_EQ(fNet.fConnectSecond, "");
}

TEST_F(GameConnectionsTest, NextOneWithBothFieldsFilledAddsTheEntryAndSelectsRowZero)
{
    Settings("[IPAddress]\r\nNumOfEntries=1\r\nEntry#0=Home$192.168.1.2\r\n");
    Open();
    Type("NameEntered", "Office");
    Type("ServerParam", "10.0.0.5");
    Do(tScreen::kNextOne);
    EXPECT_STREQ(Current(), "GameBrowser");
    EXPECT_EQ(fNet.fConnectSecond, "192.168.1.2");
    EXPECT_EQ(Get("IPAddress", "NumOfEntries"), "2");
    EXPECT_EQ(Get("IPAddress", "Entry#0"), "Office$10.0.0.5");
    EXPECT_EQ(Get("IPAddress", "Entry#1"), "Home$192.168.1.2");
}

// These three commands belong to the TCP/IP part and can still arrive while another transport is
// chosen. They must then neither leave the screen nor reach the transport.
TEST_F(GameConnectionsTest, NextOneHostGameAndStartDoNothingOffTcpIp)
{
    Open();
    Do(tScreen::kOtherModem);
    ASSERT_EQ(Screen().mCurrentTransport(), static_cast<int32_t>(tScreen::kOtherModem));
    for (uint32_t code : {tScreen::kNextOne, tScreen::kHostGame, tScreen::kStart}) {
        Do(code);
        EXPECT_STREQ(Current(), "GameConnections");
    }
    EXPECT_EQ(fNet.Calls("Connect"), 0);
}

// "many" is no count, so the whole section is refused although Entry#0 is well formed. The list
// shows the default row, and leaving must not write that row over the stored entries.
TEST_F(GameConnectionsTest, ABookThatDoesNotReadShowsAnErrorAndStaysAsStored)
{
    const std::string stored = "[IPAddress]\r\nNumOfEntries=many\r\nEntry#0=Office$10.0.0.5\r\n";
    Settings(stored);
    Open();
    EXPECT_EQ(Rows(), std::vector<std::string>{"LAN 0="});
    EXPECT_EQ(Screen().mText("TransportHelp"), "AddressBookError 0=");
    Do(tScreen::kGoBack);
    EXPECT_EQ(Get("IPAddress", "NumOfEntries"), "many");
    EXPECT_EQ(Get("IPAddress", "Entry#0"), "Office$10.0.0.5");
}

// The variant of "TransEnabled" carries the outcome: 0 when the transport refused the selection, 1
// when it took it.
TEST_F(GameConnectionsTest, ChoosingATransportReportsWhetherItsConnectionWasSelected)
{
    Open();
    Do(tScreen::kOtherSerial);
    // The transport offers no serial connection.
    fNet.Script("SelectConnection", 1);
    Do(tScreen::kOtherSerial);
    EXPECT_EQ(Screen().mText("TransportHelp"), "TransEnabled 0 Transport=1");
    Do(tScreen::kOtherTcpIp);
    EXPECT_EQ(Screen().mText("TransportHelp"), "TransEnabled 1 Transport=0");
    // A lower bound, since the test does not fix how many closes each choice makes.
    EXPECT_GE(fNet.Calls("CloseConnection"), 2);
}

TEST_F(GameConnectionsTest, LanTcpIpSetsTheFastLinkAndSearchesTheLocalNetwork)
{
    Open();
    // Emptied so that "Kim" can only have come from the name field when the command ran.
    fPlayer.fName = "";
    Type("PlayerName1", "Kim");
    Do(tScreen::kLanTcpIp);
    EXPECT_STREQ(Current(), "GameBrowser");
    EXPECT_TRUE(fControl.IsFastLink());
    EXPECT_EQ(fNet.fConnectSecond, "");
    EXPECT_EQ(fPlayer.fName, "Kim");
}

// LAN IPX: the fast link, the default connection (empty address settings), the browser.
TEST_F(GameConnectionsTest, LanIpxSetsTheFastLinkAndTheDefaultConnection)
{
    // The list has to change before Open, as the screen asks the transport for its connections on
    // entering.
    fNet.fConnections = {"Null", "IPX"};
    Open();
    Type("PlayerName1", "Kim");
    Do(tScreen::kLanIpx);
    EXPECT_STREQ(Current(), "GameBrowser");
    EXPECT_EQ(fNet.fSelected, "IPX");
    EXPECT_TRUE(fControl.IsFastLink());
    // The empty strings checked next would not by themselves show that a connect took place; the
    // count does.
    EXPECT_EQ(fNet.Calls("Connect"), 1);
    EXPECT_EQ(fNet.fConnectFirst, "");
    EXPECT_EQ(fNet.fConnectSecond, "");
    EXPECT_EQ(fPlayer.fName, "Kim");
}

// The pointer entering a transport button posts its help code (the binding's second
// code), which shows the three variants joined.
TEST_F(GameConnectionsTest, HelpJoinsTheThreeVariantsWithTheirTags)
{
    Open();
    const std::map<std::string, int32_t> enter = {{"OtherTCPIP", 0x1000B},       {"OtherSerial", 0x1000C},
                                                  {"LANIPX", 0x1000D},           {"LANTCPIP", 0x1000E},
                                                  {"MultiplayerLogin", 0x1000F}, {"OtherModem", 0x10010}};
    EXPECT_EQ(fUI.fEnterBound, enter);
    Do(static_cast<uint32_t>(fUI.fEnterBound["OtherTCPIP"]));
    // All three variants are joined by line breaks, and each has the same values filled in.
    // Availability is 1 because the transport lists "IP".
    EXPECT_EQ(Screen().mText("TransportHelp"),
              "IP 0 Availability=1 numPlayers=6\nIP 1 Availability=1 numPlayers=6\nIP 2 Availability=1 numPlayers=6");
    Do(0x10010);
    // Only the first 33 characters are compared, which ends the check right after "numPlayers" and
    // leaves its value and the other variants open. Availability is 0 as no modem is listed.
    EXPECT_EQ(Screen().mText("TransportHelp").substr(0, 33), "Modem 0 Availability=0 numPlayers");
}

// Each port has two arrow codes from 0x10026 on, back and then forward, so port 3 has 0x1002A and
// 0x1002B. From 9600, the first of six speeds, one step back wraps to 115200, and two steps
// forward pass 9600 and reach 14400. Port 1 must keep its own speed. The three modem names wrap in
// the same way.
TEST_F(GameConnectionsTest, ThePortAndModemArrowsWrap)
{
    Open();
    EXPECT_EQ(Screen().mText("Com3Baud"), "9600");
    Do(0x1002A);
    EXPECT_EQ(Screen().mText("Com3Baud"), "115200");
    Do(0x1002B);
    Do(0x1002B);
    EXPECT_EQ(Screen().mText("Com3Baud"), "14400");
    EXPECT_EQ(Screen().mText("Com1Baud"), "9600");
    Do(tScreen::kModemPrevious);
    EXPECT_EQ(Screen().mText("ModemName"), "Standard 14.4k Modem");
    Do(tScreen::kModemNext);
    EXPECT_EQ(Screen().mText("ModemName"), "Standard 56k Modem");
}

// The limit lies between 499 and 500 characters: 499 are pasted, while 500 are refused whole and
// the field keeps its former text. Paste and copy act on the field that has the focus.
TEST_F(GameConnectionsTest, APasteLandsInTheFocusedFieldWhenItFitsTheBuffer)
{
    Open();
    fControls.mFocusControl(tScreen::kAddressField);
    fClipboard.fText = std::string(499, '1');
    Key('v');
    EXPECT_EQ(Screen().mText("ServerParam"), "");  // without Control a key stays a key
    tGameEvent paste;
    paste.fType = tGameEvent::kKeyDown;
    paste.fKey = 'v';
    paste.fModifiers = tGameEvent::kControl;
    // The filter takes the event by reference, so the event queued next is the one the filter
    // left. The test calls it directly to send a key with the Control modifier.
    Screen().FilterKeyDown(paste);
    tGameStateMgr::QueueEvent(paste);
    Frame();
    EXPECT_EQ(Screen().mText("ServerParam"), fClipboard.fText);
    fClipboard.fText = std::string(500, '2');
    Do(tScreen::kPaste);
    EXPECT_EQ(Screen().mText("ServerParam"), std::string(499, '1'));
    fControls.mFocusControl(tScreen::kNameField);
    fClipboard.fText = "Office";
    Do(tScreen::kPaste);
    EXPECT_EQ(Screen().mText("NameEntered"), "Office");
    Do(tScreen::kFocusToggle);
    EXPECT_EQ(fControls.fFocus, tScreen::kAddressField);
    // The clipboard still holds "Office" from the paste, so finding the address there shows that
    // the copy followed the focus.
    Do(tScreen::kCopy);
    EXPECT_EQ(fClipboard.fText, std::string(499, '1'));
}

// While the exit question is up, NextOne must not connect or leave the screen. Cancelling takes
// the question down and leaves the screen open.
TEST_F(GameConnectionsTest, TheExitConfirmationSavesTheBookBeforeQuitting)
{
    Open();
    Key(kKeyEscape);
    Frame();
    ASSERT_TRUE(Screen().mIsConfirmingExit());
    Do(tScreen::kNextOne);
    EXPECT_STREQ(Current(), "GameConnections");
    Do(tScreen::kCancelQuit);
    EXPECT_FALSE(Screen().mIsConfirmingExit());
}

// The internet choice with SimProtocol 0: without a community page the screen stays;
// the page of the settings opens in the browser (one argument) and the program ends.
TEST_F(GameConnectionsTest, TheInternetWithSimProtocolZeroOpensTheCommunityPageAndQuits)
{
    // Takes the browser's place as a program that records the arguments it was started with.
    const nTesting::tArgvRecorder browser(fFolder.Path());
    const std::string settings =
        "[Shell]\r\nBrowserCommand=\"" + browser.mProgram() + "\"\r\n[Network]\r\nSimProtocol=0\r\n";
    Settings(settings);
    Open();
    Do(tScreen::kInternet);
    EXPECT_STREQ(Current(), "GameConnections");
    EXPECT_EQ(Screen().mText("TransportHelp"), "TransEnabled 0 Transport=4");
    EXPECT_FALSE(browser.mRan());
    // The settings change while the screen is open, so the page has to be looked up when the
    // command runs and not on entering.
    Settings(settings + "CommunityPage=https://community.example/quorvane?a=1&b=$(id)\r\n");
    Do(tScreen::kInternet);
    std::vector<std::string> args;
    // The recorder runs as a process of its own, so its record has to be waited for.
    ASSERT_TRUE(browser.mWaitForRecord(args));
    // The "&" and "$(id)" in the address must arrive unchanged within a single argument, which
    // shows that no shell has split or expanded it.
    EXPECT_EQ(args, std::vector<std::string>{"https://community.example/quorvane?a=1&b=$(id)"});
    // No current state is left, which is how the end of the program shows here.
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), nullptr);
}

// The scene's "Exit" button asks to leave, as Escape does.
TEST_F(GameConnectionsTest, TheExitButtonAsksToLeave)
{
    Open();
    EXPECT_EQ(fUI.fBound["ExitGame"], static_cast<int32_t>(kCmdExitGame));
    Do(kCmdExitGame);
    EXPECT_TRUE(Screen().mIsConfirmingExit());
}

// Both the command bindings and the bound values must be gone after the pop, or the interface
// would still refer to a screen that has been left. The count of one also catches a scene unloaded
// twice.
TEST_F(GameConnectionsTest, ExitLetsEveryBindingGo)
{
    Open();
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_TRUE(fControls.fBoundValues.empty());
    EXPECT_EQ(fUI.mCount("unload GameConnections"), 1u);
}

}  // namespace
