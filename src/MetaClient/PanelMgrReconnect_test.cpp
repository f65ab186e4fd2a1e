// The panel manager's lost-link step over a real client stack: a tServerManager made
// from a server-list entry links to a central switch played by a loopback socket, the
// heartbeat clock stepped by the test. The central's socket closing is the lost link.
#include "Meta/Servers/ServerListEntry.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/WON/WonLogon.h"
#include "Meta/WON/testing/RawLinkPeer.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/testing/FakePanels.h"
#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/ThreadPool.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nPanelMgrReconnectTest {

using namespace nMetaClientTest;

// The real stack, whose link the loopback socket never admits: its readiness and the
// character's log-on are answered by the test.
class tReconnectServices : public tFakeServices {
public:
    void StartCampaignStack(const tServerListEntry& entry) override
    {
        // The fixture's SetUp starts the first stack through here too, so the count is already 1
        // before any reconnect try.
        ++fStarts;
        // Each new stack begins as not ready, which holds UpdateReconnect in its connecting step
        // until the test sets the flag.
        fReady = false;
        tPanelMgrServices::StartCampaignStack(entry);
    }
    bool IsCampaignStackReady() override { return fReady; }
    void LogOnCharacter(const std::string& logOnName, const std::string& characterName,
                        const std::string& address) override
    {
        // The three parts are joined with slashes, so an empty character name and address still
        // show, as in "alice//".
        fLogOns.push_back(logOnName + "/" + characterName + "/" + address);
    }
    uint32_t CharacterLogOnStatus() override { return fLogOnStatus; }
    void TakeLoggedOnCharacter() override { ++fTaken; }

    int fStarts = 0;
    bool fReady = false;
    // With this default the update after LogOnCharacter already finds the character logged on and
    // finishes the reconnect.
    uint32_t fLogOnStatus = tCharacterLogOnCtlrC::kLoggedOn;
    std::vector<std::string> fLogOns;
    int fTaken = 0;
};

// A settings tree whose profile runs the pool on the main thread, and the stepped clock.
class tStackBase : public testing::Test {
protected:
    void SetUp() override
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        // These defaults belong to the process, not to the test, so they are kept here and put
        // back in TearDown.
        fOutputFlags = nDataStore::tOutput::GetDefaultFlags();
        fInputFlags = nDataStore::tInput::GetDefaultFlags();
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Test/Setup.gf",
                      "Name = ServerSetup\r\n[Settings]\r\nSingleThreaded = 1\r\n[Launch]\r\n");
        // The name matches the folder under Profiles written above, so both files have to exist
        // before this call.
        tServerSettings::Instance()->SelectProfile("Test");
    }
    void TearDown() override
    {
        tWonLogon::ResetInstance();
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(1);
        nDataStore::tOutput::SetDefaultFlags(fOutputFlags);
        nDataStore::tInput::SetDefaultFlags(fInputFlags);
        // The working directory is moved back here, before fFolder is destroyed with the fixture.
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    nSwitchTest::tHeartbeatClock fClock;
    uint32_t fOutputFlags = 0;
    uint32_t fInputFlags = 0;
};

class PanelMgrReconnect : public PanelMgrFixtureOn<tStackBase> {
protected:
    void SetUp() override
    {
        PanelMgrFixtureOn<tStackBase>::SetUp();
        // Has to be in place before the first StartCampaignStack and before a test enters the
        // manager, because the manager reaches the stack and the log-on through these services.
        nMetaClient::SetPanelMgrServices(&fStack);
        fCentral = std::make_unique<nWONTest::tRawLinkPeer>();
        const uint16_t port = fCentral->Listen();
        ASSERT_NE(port, 0);
        fEntry.fCentralAddress = "127.0.0.1:" + std::to_string(port);
        fEntry.fCampaignInfo.SetCampaignName("Frontier");
        fStack.StartCampaignStack(fEntry);
        ASSERT_TRUE(fCentral->Accept());
        // The set-up screen lies over the selector, so giving up has a state to pop before it
        // finds the selector by name.
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fSelector));
        ASSERT_TRUE(tGameStateMgr::PushState(&fSetUp));
    }
    void TearDown() override
    {
        // The manager goes before the stack it works on. The stack's shutdown then needs RunQueued
        // in the wait, because the profile runs the pool on this thread and nothing else would do
        // the queued work.
        tPanelMgr::ResetInstance();
        if (gCampaignServerManager != nullptr) {
            gCampaignServerManager->BeginShutdown();
            nSwitchTest::WaitUntil(
                [] {
                    tThreadPool::Instance()->RunQueued(true);
                    return gCampaignServerManager->IsFullyDown();
                },
                "the stack's shutdown");
        }
        PanelMgrFixtureOn<tStackBase>::TearDown();
    }

    std::string Line() { return fUI.fTexts["ErrorMessage"]; }
    static std::string LineOf(int32_t attempt)
    {
        // Has to match the format of ShowReconnectLine: the reconnecting text, then the try in
        // brackets, so try 3 ends in " (3)".
        return std::string(tPanelMgr::kReconnectingText) + " (" + std::to_string(attempt) + ")";
    }
    // Frames, each with the pool's queued work as the program's frame pumps it (the profile
    // runs the pool on this thread), until the condition holds.
    static void UpdateUntil(const std::function<bool()>& done, const char* what)
    {
        nSwitchTest::WaitUntil(
            [&] {
                // The queued work runs before Update, so the manager sees its outcome in the same
                // frame.
                tThreadPool::Instance()->RunQueued(true);
                tPanelMgr::Instance().Update();
                return done();
            },
            what);
    }
    // The central's link dropped, and the frames until the manager reconnects.
    void DropCentral()
    {
        fCentral->Close();
        UpdateUntil([] { return tPanelMgr::Instance().IsReconnecting(); }, "the lost link");
    }

    tReconnectServices fStack;
    std::unique_ptr<nWONTest::tRawLinkPeer> fCentral;
    tServerListEntry fEntry;
    nShellTest::tRecordingState fSelector{tPanelMgr::kSelectorName, nullptr};
    nShellTest::tRecordingState fSetUp{"PersonalCampaignSetup", nullptr};
};

TEST_F(PanelMgrReconnect, ACentralThatComesBackHasTheCharacterLoggedOnAndThePanelsAgain)
{
    // The online type is what makes IsOnlineStack true here, together with the server-list entry
    // the stack was made from.
    tPanelMgr& manager = EnterAs(tPanelMgr::kOnlineCampaignGame);
    // A chosen tab lets the end of the test tell that the tab from before the loss is restored.
    ChooseTab(2);
    FakeLog().clear();
    DropCentral();
    EXPECT_TRUE(fUI.mIsShown("General_Error"));
    // BeginReconnect sets the try to 1 at once, so the line reads (1) while the old stack is still
    // going down and no try has started.
    EXPECT_EQ(Line(), LineOf(1));
    EXPECT_EQ(CountIn(FakeLog(), "~news"), 1u);
    EXPECT_EQ(CountIn(FakeLog(), "~player relay"), 1u);
    EXPECT_FALSE(IsPanelMgrRunning());
    // The old stack goes down from the frames; the next try waits for its interval.
    UpdateUntil([] { return gCampaignServerManager == nullptr; }, "the old stack down");
    // UpdateReconnect drains the event queue before anything else, so this leave request is
    // dropped and no quit confirmation opens. The clock has not moved either, so the start count
    // stays at 1.
    Post(tPanelMgr::kLeave);
    manager.Update();
    EXPECT_EQ(fStack.fStarts, 1);
    EXPECT_FALSE(manager.IsQuitConfirmationShown());

    FakeLog().clear();
    // The due time was set one interval after the loss and the clock has stood still since, so
    // this step lands exactly on it; Reached accepts a difference of 0.
    fClock.Advance(tPanelMgr::kReconnectIntervalMs);
    manager.Update();
    EXPECT_EQ(fStack.fStarts, 2);
    ASSERT_NE(gCampaignServerManager, nullptr);
    // The entry comes from the copy BeginReconnect took, as the original belonged to the stack
    // that has been deleted.
    EXPECT_EQ(gCampaignServerManager->GetServerListEntry()->fCentralAddress, fEntry.fCentralAddress);
    EXPECT_EQ(gCampaignServerManager->GetServerListEntry()->fCampaignInfo.GetCampaignName(), "Frontier");
    ASSERT_TRUE(fCentral->Accept()) << "the same central dialled again";
    // Readiness moves the manager from connecting to logging on, and the following update sees the
    // logged-on status.
    fStack.fReady = true;
    UpdateUntil([&] { return !manager.IsReconnecting(); }, "the log-on again");
    EXPECT_EQ(fStack.fLogOns, std::vector<std::string>{"alice//"});
    EXPECT_EQ(fStack.fTaken, 1);
    // The try is raised only on a failure, so success at the first one leaves it at 1.
    EXPECT_EQ(manager.GetReconnectTry(), 1);
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
    EXPECT_TRUE(IsPanelMgrRunning());
    EXPECT_EQ(CountIn(FakeLog(), "make news"), 1u);
    EXPECT_EQ(CountIn(FakeLog(), "make player relay"), 1u);
    EXPECT_EQ(CountIn(FakeLog(), "Show news"), 1u);
    EXPECT_EQ(manager.GetCurrentTab(), 2);
    // The campaign's state stays on top throughout; a reconnect rebuilds the panels without
    // switching states.
    EXPECT_STREQ(tGameStateMgr::GetCurrentState()->GetName(), tPanelMgr::kName);

    // The new stack's switch reports its own lost link.
    DropCentral();
    EXPECT_EQ(Line(), LineOf(1));
}

TEST_F(PanelMgrReconnect, ACentralThatNeverComesBackEndsInTheSelectorAfterTwelveTries)
{
    tPanelMgr& manager = EnterAs(tPanelMgr::kOnlineCampaignGame);
    DropCentral();
    // Nothing listens there any more: each try's link fails.
    fCentral.reset();
    // At the top of each pass the start count equals the attempt, because it includes SetUp's
    // start but not the try about to be made. Attempt 1 sees 1 start, then the clock step makes
    // the second.
    for (int32_t attempt = 1; attempt <= tPanelMgr::kReconnectTries; ++attempt) {
        UpdateUntil([] { return gCampaignServerManager == nullptr; }, "the stack down");
        EXPECT_EQ(Line(), LineOf(attempt));
        EXPECT_EQ(fStack.fStarts, attempt);
        fClock.Advance(tPanelMgr::kReconnectIntervalMs);
        // The clock stands still during this wait, so the failure comes from the lost link and not
        // from the next try falling due.
        UpdateUntil([&] { return manager.GetReconnectTry() == attempt + 1; }, "the try's failure");
    }
    // The last failure raises the try to kReconnectTries + 1, and once that stack is down the
    // manager gives up instead of waiting again.
    UpdateUntil([] { return !tPanelMgr::Instance().IsReconnecting(); }, "the end of the tries");
    EXPECT_EQ(fStack.fStarts, tPanelMgr::kReconnectTries + 1);
    EXPECT_TRUE(fStack.fLogOns.empty());
    EXPECT_EQ(gCampaignServerManager, nullptr);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &fSelector);
    EXPECT_EQ(GameInfo().GetGameType(), 0);
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
    EXPECT_EQ(nMetaClient::TakeCampaignLostText(), "The connection to the campaign was lost.");
    // Taking the text empties it, so it is shown once.
    EXPECT_EQ(nMetaClient::TakeCampaignLostText(), "");
}

TEST_F(PanelMgrReconnect, ATryWhoseLinkIsNeverAdmittedIsGivenUpWhenTheNextIsDue)
{
    tPanelMgr& manager = EnterAs(tPanelMgr::kOnlineCampaignGame);
    DropCentral();
    UpdateUntil([] { return gCampaignServerManager == nullptr; }, "the old stack down");
    fClock.Advance(tPanelMgr::kReconnectIntervalMs);
    // This update starts the try and sets the next due time one interval ahead.
    manager.Update();
    ASSERT_TRUE(fCentral->Accept()) << "the try's link";
    // Frames alone never end a try; the link is not up, so the limit is the next due time, and the
    // clock has not moved.
    for (int frame = 0; frame < 20; ++frame)
        manager.Update();
    EXPECT_EQ(manager.GetReconnectTry(), 1);
    // One millisecond short of the due time the try still stands; the last one brings the
    // difference to 0 and ends it.
    fClock.Advance(tPanelMgr::kReconnectIntervalMs - 1);
    manager.Update();
    EXPECT_EQ(manager.GetReconnectTry(), 1);
    fClock.Advance(1);
    manager.Update();
    EXPECT_EQ(manager.GetReconnectTry(), 2);
    UpdateUntil([] { return gCampaignServerManager == nullptr; }, "the try's stack down");
    EXPECT_EQ(Line(), LineOf(2));
    EXPECT_TRUE(fStack.fLogOns.empty());
}

TEST_F(PanelMgrReconnect, AStackThatIsNotAnOnlineCampaignsShowsTheLostMessageInstead)
{
    // The stack is the same as in the other tests, entry included, so the game type alone makes
    // IsOnlineStack false.
    tPanelMgr& manager = EnterAs(4);
    fCentral->Close();
    UpdateUntil([&] { return fUI.mIsShown("General_Error"); }, "the lost link");
    EXPECT_FALSE(manager.IsReconnecting());
    EXPECT_EQ(Line(), tPanelMgr::kLostText);
    // The one start is SetUp's; no try was made.
    EXPECT_EQ(fStack.fStarts, 1);
}

}  // namespace nPanelMgrReconnectTest
