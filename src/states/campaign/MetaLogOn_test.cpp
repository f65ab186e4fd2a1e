/*
 * Drives the online campaign's log-on screen against scripted services and checks the result
 * through the log text, the bound values, the button states and the recorded calls. A test opens
 * the screen over a recording menu state, changes a status in the fake services or queues a
 * command, and then calls Frame so that the screen's update can react. The screen is one shared
 * instance, so the fixture resets what it keeps between visits and swaps its own services and
 * settings file in and out around each test. Expected log texts read newest entry first.
 */
#include "states/campaign/MetaLogOn.h"

#include "Vantor/UI/Text/FontFiles.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "online/WONAPI/WONStatus.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/campaign/testing/FakeLogOnServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMetaLogOnTest {

using nCampaignScreensTest::tFakeLogOnServices;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_Setup::tState_MetaLogon;
using tScreen = tState_MetaLogon;

// The log puts this line of 50 equal signs after every entry, so an entry takes 51 bytes more than
// its own text.
const std::string kRule = std::string(50, '=') + "\n";
const std::string kUpToDate =
    "Your version is up to date.\n\nPlease Logon using your Quorvane Online account.\nIf you currently do not have a "
    "Quorvane Online account, all you need to do is enter your email address, come up with a unique password and "
    "nickname, then press the CREATE NEW ACCOUNT button.\n";
const std::string kDirectoryFailed =
    "Failed to locate the directory servers. Please check your connection or talk to your system administrator.\n";
const std::string kFirewall = "A firewall has been detected or you are not online. The firewall servers may also be "
                              "down.  You are unable to log in.\n";

// A tString may hand back a null pointer, and building a std::string from null is undefined, so
// null becomes the empty string.
std::string Chars(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

// The menu state lies beneath the screen, so a test can tell leaving the screen (TestMenu is
// current) from a log-on (CampaignSelector is current) and from staying.
class MetaLogOnTest : public ScreenTest {
protected:
    // The services go in before a test can open the screen, since entering it already calls them.
    // The pending messages outlive a visit, so those of an earlier test are cleared here.
    void SetUp() override
    {
        ScreenTest::SetUp();
        nCampaignScreens::SetOnlineLogOnServices(&fServices);
        tScreen::Instance().mResetPendingForTesting();
        Settings("[Meta]\r\nName=pilot@example.org\r\nNickname=Ace\r\n");
    }
    void TearDown() override
    {
        // The screen's Exit lets its account client (over this test's script) go.
        nCampaignScreensTest::LeaveScreensAbove(&fMenu);
        // The settings file lives in fFolder, which is destroyed only after TearDown, so the
        // manager lets go of the file first.
        GetINIMgr()->mClose();
        // Undoes the character set the German tests choose, which would otherwise carry over into
        // later tests.
        ResetASCIICharacterSet();
        // Comes after the screen has been left, because its Exit still calls these services. The
        // pointer must not outlast fServices, which dies with the fixture.
        nCampaignScreens::SetOnlineLogOnServices(nullptr);
        tScreen::Instance().mResetPendingForTesting();
        ScreenTest::TearDown();
    }
    // Replaces the whole settings file and may be called again in a test, before Open, to override
    // what SetUp wrote. A failed ASSERT here returns only from this helper, not from the test that
    // called it.
    void Settings(const std::string& text)
    {
        GetINIMgr()->mClose();
        fFolder.Write("VQX.INI", text);
        ASSERT_NE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()), nullptr);
    }
    // Reads the file on disk, whereas Get asks the INI manager. Checks that a password is absent
    // need the file itself.
    std::string IniText() { return nPlatform::ReadFileText(fFolder / "VQX.INI"); }
    // Leaves the screen entered but with its set-up still pending, as no Frame has run yet. The
    // switch to the menu comes first so that the screen has a state to return to.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("MetaLogOn"));
        ASSERT_STREQ(Current(), "MetaLogOn");
    }
    // Open, with the set-up finished as given.
    void OpenSetUp(int32_t status = WONAPI::WS_Success)
    {
        Open();
        // The status is set after entering and picked up by the next Frame, which is when the
        // screen polls it and finishes the set-up.
        fServices.fSetupState = status;
        Frame();
        ASSERT_TRUE(Screen().mIsSetupDone());
    }
    tScreen& Screen() { return tScreen::Instance(); }
    const std::string& Log() { return Screen().mLogText(); }
    // The two log-on buttons are expected to change together. A mismatch is reported as a failure,
    // and the log-in button's state is returned either way.
    bool Enabled()
    {
        const bool logIn = !fControls.fDisabled[tScreen::kLogInButton];
        EXPECT_EQ(logIn, !fControls.fDisabled[tScreen::kNewAccountButton]);
        return logIn;
    }
    // Gives "(unbound)" for a name without a text value, so a missing binding can't be mistaken
    // for an empty field.
    std::string Bound(const char* name)
    {
        auto* value = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues[name]);
        return value != nullptr ? Chars(value->mGetText()) : "(unbound)";
    }
    // Stands in for the player's typing by setting the value the screen has bound, so the screen
    // must be open.
    void Type(const char* name, const std::string& text)
    {
        auto* value = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues[name]);
        ASSERT_NE(value, nullptr);
        value->Set(tString(text.c_str()));
    }
    std::string Get(const char* key)
    {
        // The buffer is zeroed and its size passed one short, so the last byte stays a terminator
        // whatever the manager writes. A missing key reads as "(none)".
        char buffer[300] = {};
        GetINIMgr()->mGetString("Meta", key, "(none)", buffer, sizeof buffer - 1);
        return buffer;
    }

    // Scripts what the services answer and records what the screen asks of them. Tests change its
    // fields between frames to move a pending operation on.
    tFakeLogOnServices fServices;
    nPlatform::tTestFolder fFolder;
    tRecordingState fMenu{"TestMenu", nullptr};
    // Gives a successful log-on a state of that name to go to. Tests see it only through Current.
    tRecordingState fSelector{"CampaignSelector", nullptr};
};

// Checks the state right after entering, before any Frame: the calls in their exact order, the
// first three log entries and the bound fields. No password is stored, so its field shows the word
// "Password".
TEST_F(MetaLogOnTest, EnterBringsTheServicesUpWithTheButtonsDisabled)
{
    fPlayer.fUIType = 2;
    Settings("[Meta]\r\nName=pilot@example.org\r\nNickname=Ace\r\nIPAddress=10.1.2.3\r\n");
    Open();
    EXPECT_EQ(fServices.fCalls, (std::vector<std::string>{"checksum", "profile Multiplayer", "core start",
                                                          "address 10.1.2.3", "setup", "motd"}));
    EXPECT_EQ(Log(), "Performing firewall check...\n" + kRule + "Checking for a patch...\n" + kRule +
                         "Welcome to Online Vastrael II.\n" + kRule);
    EXPECT_EQ(Bound("MetaLoginText"), Log());
    EXPECT_EQ(Bound("WonUsername"), "pilot@example.org");
    EXPECT_EQ(Bound("WonNick"), "Ace");
    EXPECT_EQ(Bound("WonPassword"), "Password");
    EXPECT_FALSE(Enabled());
    EXPECT_EQ(fGame.fGameTypes, std::vector<int32_t>{5});
    // The radio value is one above the player's UI type, so type 2 selects 3.
    EXPECT_EQ(fUI.fValues["MetaLogOn/UITypeRadio"], 3);
    EXPECT_EQ(fUI.mCount("show MetaLogOn 1 table 640x480"), 1u);
    // The scene's actions are bound to command ids: 0x10002 is kLogIn, and 0x10005 below is
    // kAcceptUpdate.
    EXPECT_EQ(fUI.fBound["Metalogin"], 0x10002);
    EXPECT_EQ(fUI.fBound["AcceptYesNo"], 0x10005);
}

// The fixture's settings have no IPAddress key at all, and the address call then names the local
// host.
TEST_F(MetaLogOnTest, AnEmptyAddressSettingLetsTheCharacterUseTheLocalHost)
{
    Open();
    EXPECT_TRUE(fServices.mCalled("address local"));
}

// One set-up outcome: the status and the three service flags go in, and the log, buttons, pending
// list and update dialog come out.
struct tSetupCase {
    const char* fName;
    int32_t fStatus;
    bool fDirectoryFailed;
    bool fFirewall;
    bool fCurrent;
    std::string fNewLog;  // what the set-up adds, newest first
    bool fEnabled;
    std::vector<std::string> fPending;
    bool fUpdateDialog;
};

class MetaLogOnSetupTest : public MetaLogOnTest, public testing::WithParamInterface<tSetupCase> {};

TEST_P(MetaLogOnSetupTest, TheSetupStatusDecidesTheTextAndTheButtons)
{
    const tSetupCase& c = GetParam();
    fServices.fDirectoryFailed = c.fDirectoryFailed;
    fServices.fFirewallDetected = c.fFirewall;
    fServices.fVersionCurrent = c.fCurrent;
    Open();
    // The entries made on entering stay below whatever the set-up adds. The first Frame runs while
    // the status is still pending and must change nothing.
    const std::string before = Log();
    Frame();
    EXPECT_FALSE(Screen().mIsSetupDone());
    EXPECT_EQ(Log(), before);
    fServices.fSetupState = c.fStatus;
    Frame();
    EXPECT_TRUE(Screen().mIsSetupDone());
    EXPECT_EQ(Log(), c.fNewLog + before);
    EXPECT_EQ(Enabled(), c.fEnabled);
    EXPECT_EQ(Screen().mPendingMessages(), c.fPending);
    EXPECT_EQ(Screen().mIsUpdateDialogShown(), c.fUpdateDialog);
    EXPECT_EQ(fUI.mIsShown("Need_Patching"), c.fUpdateDialog);
}

// The status decides before the flags do. NoServers logs the directory failure although its flag
// is false, and Killed logs nothing although both flags are true. Only the timed-out case consults
// the flags and fills the pending list: it logs directory, firewall and status in that order, so
// the log shows them reversed while the list keeps them as logged. Success with an old version
// opens the update dialog in place of enabling the buttons.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MetaLogOnSetupTest,
    testing::Values(
        tSetupCase{"Current", WONAPI::WS_Success, false, false, true, kUpToDate + kRule, true, {}, false},
        tSetupCase{"FailedAllServers",
                   WONAPI::WS_ServerReq_FailedAllServers,
                   true,
                   false,
                   true,
                   kDirectoryFailed + kRule,
                   false,
                   {},
                   false},
        tSetupCase{"NoServers",
                   WONAPI::WS_ServerReq_NoServersSpecified,
                   false,
                   false,
                   true,
                   kDirectoryFailed + kRule,
                   false,
                   {},
                   false},
        tSetupCase{"Killed", WONAPI::WS_Killed, true, true, true, "", false, {}, false},
        tSetupCase{"TimedOutBehindAFirewall",
                   WONAPI::WS_TimedOut,
                   true,
                   true,
                   true,
                   "Meta logon setup status not pending or successful:\nWS_TimedOut\n" + kRule + kFirewall + kRule +
                       kDirectoryFailed + kRule,
                   false,
                   {kDirectoryFailed, kFirewall},
                   false},
        tSetupCase{"OutOfDate",
                   WONAPI::WS_Success,
                   false,
                   false,
                   false,
                   "Your current version is out of date. You must upgrade to the latest version to continue.\n" + kRule,
                   false,
                   {},
                   true}),
    [](const testing::TestParamInfo<tSetupCase>& info) { return std::string(info.param.fName); });

// Declining closes the dialog, enables the buttons again and also leaves the screen, so the menu
// is current at the end.
TEST_F(MetaLogOnTest, TheUpdateDialogKeepsTheButtonsDisabledUntilItCloses)
{
    fServices.fVersionCurrent = false;
    OpenSetUp();
    EXPECT_EQ(fUI.mCount("show Need_Patching 1 table 640x480"), 1u);
    Command(tScreen::kLogIn);
    Frame();
    EXPECT_FALSE(Enabled());
    Command(tScreen::kDeclineUpdate);
    Frame();
    EXPECT_TRUE(Enabled());
    EXPECT_FALSE(fUI.mIsShown("Need_Patching"));
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(MetaLogOnTest, AcceptingTheUpdateStartsTheUtilityAndEndsTheGame)
{
    fServices.fVersionCurrent = false;
    OpenSetUp();
    Command(tScreen::kAcceptUpdate);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    EXPECT_TRUE(fServices.mCalled("update utility"));
    EXPECT_TRUE(fServices.mCalled("end network game"));
    // Empty bindings show that the screen gave up its values as well, not only that a shutdown was
    // requested.
    EXPECT_TRUE(fControls.fBoundValues.empty());
}

// One failed log-on: the status and the service's own reason text go in, and fNewLog is what the
// screen adds, newest first.
struct tLogOnCase {
    const char* fName;
    int32_t fStatus;
    std::string fReason;
    std::string fNewLog;
};

class MetaLogOnResultTest : public MetaLogOnTest, public testing::WithParamInterface<tLogOnCase> {};

// A log-on takes two frames. The first handles the command, sends the request and disables the
// buttons; the second sees the failed status, logs it and enables them again.
TEST_P(MetaLogOnResultTest, AFailedLogOnSaysWhyAndEnablesTheButtons)
{
    const tLogOnCase& c = GetParam();
    OpenSetUp();
    Type("WonPassword", "hunter22");
    Command(tScreen::kLogIn);
    Frame();
    EXPECT_FALSE(Enabled());
    EXPECT_EQ(fServices.fLogOnName, "pilot@example.org");
    EXPECT_TRUE(fServices.mCalled("logon pilot@example.org hunter22 Ace"));
    const std::string before = Log();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the log begins with this text.
    EXPECT_EQ(before.rfind("Logging on...\n" + kRule, 0), 0u);
    fServices.fLogOnText = c.fReason;
    fServices.fLogOnStatus = c.fStatus;
    Frame();
    EXPECT_EQ(Log(), c.fNewLog + before);
    EXPECT_TRUE(Enabled());
    EXPECT_STREQ(Current(), "MetaLogOn");
    // The password goes to the store only after a successful log-on, so a failure leaves the store
    // empty.
    EXPECT_TRUE(fServices.fStore.fEntries.empty());
}

// A reason text from the service becomes a second, newer entry above the one for the status. Its
// tildes are dropped and a newline is added, so "Wrong ~F:Big~password" is logged as "Wrong
// F:Bigpassword". A status without a text of its own, such as -5, is shown as its number.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MetaLogOnResultTest,
    testing::Values(tLogOnCase{"BadPassword", WONAPI::WS_AuthServ_BadPassword, "", "Incorrect password.\n" + kRule},
                    tLogOnCase{"UserNotFound", WONAPI::WS_AuthServ_UserNotFound, "Wrong ~F:Big~password",
                               "Wrong F:Bigpassword\n" + kRule + "Email Address not found.\n" + kRule},
                    tLogOnCase{"Other", -5, "", "Sorry, you were unable to logon! (-5)\n" + kRule}),
    [](const testing::TestParamInfo<tLogOnCase>& info) { return std::string(info.param.fName); });

// All three fields differ from the settings, so the checks prove that the typed values are saved.
// The password is stored under the new e-mail.
TEST_F(MetaLogOnTest, ALogOnStoresTheCredentialsAndGoesToTheSelector)
{
    OpenSetUp();
    Type("WonUsername", "new@example.org");
    Type("WonNick", "Rook");
    Type("WonPassword", "hunter22");
    Command(tScreen::kLogIn);
    Frame();
    fServices.fLogOnStatus = WONAPI::WS_Success;
    Frame();
    // The push ran the screen's Exit, which empties the log.
    EXPECT_STREQ(Current(), "CampaignSelector");
    EXPECT_EQ(Get("Name"), "new@example.org");
    EXPECT_EQ(Get("Nickname"), "Rook");
    EXPECT_EQ(fServices.fStore.fEntries["new@example.org"], "hunter22");
    EXPECT_EQ(Screen().mPassword(), "");
    // Searches the whole file, so the password would be found under any key or section.
    EXPECT_EQ(IniText().find("hunter22"), std::string::npos);
    EXPECT_NE(IniText().find("Name=new@example.org"), std::string::npos);
}

TEST_F(MetaLogOnTest, AStoredPasswordFillsTheField)
{
    fServices.fStore.fEntries["pilot@example.org"] = "kept secret";
    // A second entry shows that the lookup goes by the e-mail in the settings and doesn't take
    // just any stored password.
    fServices.fStore.fEntries["other@example.org"] = "not this one";
    Open();
    EXPECT_EQ(Bound("WonPassword"), "kept secret");
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_EQ(Screen().mPassword(), "");
}

struct tLegacyCase {
    const char* fName;
    bool fStoreAnswers;
};

class MetaLogOnLegacyTest : public MetaLogOnTest, public testing::WithParamInterface<tLegacyCase> {};

// The store's availability is set before Open, because the old password is moved while the screen
// is entered. The file is compared whole, so the other keys must keep their order and line ends.
TEST_P(MetaLogOnLegacyTest, APasswordInTheSettingsLeavesTheFile)
{
    fServices.fStore.fAvailable = GetParam().fStoreAnswers;
    Settings("[Meta]\r\nName=pilot@example.org\r\nPassword=old secret\r\nNickname=Ace\r\n");
    Open();
    EXPECT_EQ(IniText(), "[Meta]\r\nName=pilot@example.org\r\nNickname=Ace\r\n");
    if (GetParam().fStoreAnswers) {
        EXPECT_EQ(fServices.fStore.fEntries["pilot@example.org"], "old secret");
        EXPECT_EQ(Bound("WonPassword"), "old secret");
    } else {
        EXPECT_TRUE(fServices.fStore.fEntries.empty());
        // Without a store the old password is dropped, and the field falls back to the same word
        // as when nothing is stored.
        EXPECT_EQ(Bound("WonPassword"), "Password");
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, MetaLogOnLegacyTest,
                         testing::Values(tLegacyCase{"StoreAnswers", true}, tLegacyCase{"NoStore", false}),
                         [](const testing::TestParamInfo<tLegacyCase>& info) { return std::string(info.param.fName); });

TEST_F(MetaLogOnTest, GermanTexts)
{
    SetASCIICharacterSet(1);
    OpenSetUp(WONAPI::WS_TimedOut);
    fServices.fDirectoryFailed = true;
    // The welcome text is the first entry made and so the last in the log. It has 35 bytes with
    // its newline, which puts it 35 + 51 = 86 bytes before the end.
    EXPECT_EQ(Log().find("Willkommen bei Online Vastrael II.\n"), Log().size() - 35 - kRule.size());
    EXPECT_NE(Log().find("Suche nach einem Patch...\n"), std::string::npos);
    Command(tScreen::kLogIn);
    Frame();
    EXPECT_EQ(Log().rfind("Logge ein...\n", 0), 0u);
    fServices.fLogOnStatus = WONAPI::WS_AuthServ_BadPassword;
    Frame();
    EXPECT_EQ(Log().rfind("Schl\xFCsselword nicht g\xFCltig.\n", 0), 0u);
}

// The same failure is kept in two languages: German in the pending list, which a later visit
// shows, and English in the current log.
TEST_F(MetaLogOnTest, GermanSetupFailuresArePendingInGermanAndLoggedInEnglish)
{
    SetASCIICharacterSet(1);
    fServices.fDirectoryFailed = true;
    OpenSetUp(WONAPI::WS_TimedOut);
    // The literal is split after each hex escape because the next letters, b and f, are hex digits
    // themselves and would be read as part of the escape.
    EXPECT_EQ(Screen().mPendingMessages(), std::vector<std::string>{"Konnte Server nicht finden. \xDC"
                                                                    "berpr\xFC"
                                                                    "fen Sie Ihre Verbindung.\n"});
    EXPECT_NE(Log().find(kDirectoryFailed), std::string::npos);
}

TEST_F(MetaLogOnTest, AddLogMessagePutsTheNewEntryAndARuleBeforeTheOldText)
{
    Open();
    const std::string before = Log();
    Screen().AddLogMessage("one\n");
    Screen().AddLogMessage("two\n");
    EXPECT_EQ(Log(), "two\n" + kRule + "one\n" + kRule + before);
    // The bound value follows each message at once, without a Frame in between.
    EXPECT_EQ(Bound("MetaLoginText"), Log());
}

// While the exit dialog shows, a second Escape must not open it again and a log-on command must
// not reach the services.
TEST_F(MetaLogOnTest, EscapeWhileTheExitDialogShowsIsDropped)
{
    OpenSetUp();
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(Screen().mIsExitDialogShown());
    Key(kKeyEscape);
    Command(tScreen::kLogIn);
    Frame();
    EXPECT_EQ(fUI.mCount("show CC_A3_ExitGame 0 640x480"), 1u);
    EXPECT_FALSE(fServices.mCalled("logon pilot@example.org Password Ace"));
    Command(tScreen::kCancelQuit);
    Frame();
    EXPECT_FALSE(Screen().mIsExitDialogShown());
    // With the dialog closed by the cancel, a confirmation on its own does nothing.
    Command(tScreen::kConfirmQuit);
    Frame();
    EXPECT_STREQ(Current(), "MetaLogOn");
    // Both events are handled in one Frame and in order: Escape opens the dialog, and the
    // confirmation then finds it open and ends the game.
    Key(kKeyEscape);
    Command(tScreen::kConfirmQuit);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

// Commands wait while the set-up is pending. The Frame that finishes it still runs none of them;
// the one after runs both. The log proves the order: the log-on entry, being newer, stands above
// the account entry.
TEST_F(MetaLogOnTest, EventsQueuedDuringTheSetupRunAfterItInOrder)
{
    Open();
    Command(tScreen::kNewAccount);
    Command(tScreen::kLogIn);
    Frame();
    Frame();
    EXPECT_TRUE(fServices.fAccount.fRequests.empty());
    fServices.fSetupState = WONAPI::WS_Success;
    Frame();
    EXPECT_TRUE(fServices.fAccount.fRequests.empty());
    Frame();
    EXPECT_EQ(fServices.fAccount.fRequests, std::vector<std::string>{"pilot@example.org Password Ace"});
    EXPECT_TRUE(fServices.mCalled("logon pilot@example.org Password Ace"));
    EXPECT_EQ(Log().rfind("Logging on...\n" + kRule + "Attempting to create user account...\n" + kRule, 0), 0u);
}

// Goes through the three endings of an account creation: created, refused without a reason, and
// refused with the service's text. The client lives from the command until the Frame that sees it
// finished.
TEST_F(MetaLogOnTest, AnAccountCreationReportsItsResultAndDeletesItsClient)
{
    OpenSetUp();
    Type("WonUsername", "new@example.org");
    Type("WonPassword", "hunter22");
    Command(tScreen::kNewAccount);
    Frame();
    EXPECT_EQ(fServices.fAccount.fRequests, std::vector<std::string>{"new@example.org hunter22 Ace"});
    EXPECT_FALSE(Enabled());
    EXPECT_EQ(fServices.fAccount.fLiving, 1);
    // An extra Frame with the request unfinished must leave the buttons disabled.
    Frame();
    EXPECT_FALSE(Enabled());
    fServices.fAccount.fFinished = true;
    fServices.fAccount.fLoggedOn = true;
    Frame();
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(fServices.fAccount.fLiving, 0);
    EXPECT_EQ(Log().rfind("Account successfully created!\n" + kRule, 0), 0u);

    // Resets the script for another attempt. Finished with neither a log-on nor an error gives the
    // general failure text.
    fServices.fAccount = {};
    fServices.fAccount.fFinished = true;
    Command(tScreen::kNewAccount);
    Frame();
    Frame();
    EXPECT_EQ(Log().rfind("Unable to create account; ensure email is correct. Ensure password is valid if unable to "
                          "connect.\n" +
                              kRule,
                          0),
              0u);

    // With the error flag set, the service's own text is logged instead, without its tildes and
    // with its one newline not doubled.
    fServices.fAccount = {};
    fServices.fAccount.fFinished = true;
    fServices.fAccount.fError = true;
    fServices.fAccount.fStatusText = "Nickname ~taken~\n";
    Command(tScreen::kNewAccount);
    Frame();
    Frame();
    EXPECT_EQ(Log().rfind("Nickname taken\n" + kRule, 0), 0u);
}

// The first visit fails and leaves the directory message pending. The second visit, whose own
// set-up succeeds, logs it after the messages of the day.
TEST_F(MetaLogOnTest, ThePendingListSurvivesExitAndFollowsTheNextMessagesOfTheDay)
{
    fServices.fDirectoryFailed = true;
    OpenSetUp(WONAPI::WS_TimedOut);
    Command(tScreen::kGoBack);
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
    EXPECT_TRUE(fServices.mCalled("core release"));
    EXPECT_TRUE(fControls.fBoundValues.empty());
    EXPECT_TRUE(fUI.fBound.empty());

    fServices.fDirectoryFailed = false;
    fServices.fSystemMotd = "Servers ~F:Huge~ restart at noon";
    fServices.fGameMotd = "Welcome back";
    ASSERT_TRUE(tGameStateMgr::PushStateByName("MetaLogOn"));
    fServices.fSetupState = WONAPI::WS_Success;
    Frame();
    // Taken after the second set-up, while the messages of the day are still pending, so the final
    // check covers only what they add.
    const std::string before = Log();
    fServices.fMotdStatus = WONAPI::WS_Success;
    Frame();
    const std::string dashes = std::string(28, '-') + "\n";
    // Read from the bottom up, this is the order of logging: system message, game message, then
    // the pending failure from the first visit.
    EXPECT_EQ(Log(), kDirectoryFailed + kRule + "Game Message: \n" + dashes + "Welcome back\n" + kRule +
                         "System Message:\n" + dashes + "Servers F:Huge restart at noon\n" + kRule + before);
}

// Covers two separate limits: the length of one message of the day and the size of the whole log.
TEST_F(MetaLogOnTest, AMessageOfTheDayIsCutAndTheLogKeepsItsNewestEntries)
{
    fServices.fSystemMotd = std::string(10000, 'x');
    OpenSetUp();
    fServices.fMotdStatus = WONAPI::WS_Success;
    Frame();
    // Finding no run of 4097 but one of 4096 pins the cut of the 10000-character message to
    // exactly 4096.
    EXPECT_EQ(Log().find(std::string(4097, 'x')), std::string::npos);
    EXPECT_NE(Log().find(std::string(4096, 'x')), std::string::npos);
    // An entry takes 59 to 62 bytes with its rule, so 2000 of them come to about 120,000 bytes,
    // which must push the older entries out.
    for (int i = 0; i < 2000; ++i)
        Screen().AddLogMessage("entry " + std::to_string(i) + "\n");
    EXPECT_LE(Log().size(), nCampaignScreens::tLogText::kMaxBytes);
    EXPECT_EQ(Log().rfind("entry 1999\n" + kRule, 0), 0u);
    // Entries leave whole: the oldest kept one is complete.
    EXPECT_EQ(Log().substr(Log().size() - kRule.size()), kRule);
    // The welcome text was the very first entry, so it must be among those dropped.
    EXPECT_EQ(Log().find("Welcome"), std::string::npos);
}

}  // namespace nMetaLogOnTest
