/*
 * Plays the services behind joining a campaign: listing, server stack, file check and log-on
 * controller. Starting or making a part sets its flag and records a line, while its progress comes
 * from separate fields that the test sets, so a screen waits for as long as the test wants.
 * Deleting the stack, relay or controller clears its flag again. The character's name and race are
 * kept rather than recorded, and cursor names go to a list of their own.
 */
#pragma once
// Test support: the join services of the campaign selector and the character set-up as
// a script: the merged answers, the stack's, the file check's and the log-on
// controller's states are what the test sets; every step the screens ask for is recorded.
#include "Meta/Servers/ServerListEntry.h"
#include "app/GameStateMgr.h"
#include "states/campaign/CampaignJoinServices.h"

#include <string>
#include <vector>

namespace nCampaignScreensTest {

class tFakeJoinServices final : public nCampaignScreens::tCampaignJoinServices {
public:
    void mStartListing() override
    {
        fCalls.push_back("listing");
        fListing = true;
    }
    bool mIsListing() override { return fListing; }
    std::vector<nCampaignScreens::tListedCampaign> mMergedAnswers() override { return fAnswers; }
    // Only recorded: fListing stays true until the test clears it.
    void mDropListing() override { fCalls.push_back("drop listing"); }

    bool mHasStack() override { return fStack; }
    // Takes the campaign's name and description from the chosen entry, so later questions about
    // the stack match what was joined. Readiness is not touched; the test sets fStackReady when
    // the launch is to count as finished.
    void mStartStack(const tServerListEntry& entry) override
    {
        fCalls.push_back("stack " + entry.fCampaignInfo.GetCampaignName() + " " + entry.fCentralAddress);
        fStack = true;
        fStackName = entry.fCampaignInfo.GetCampaignName();
        fStackInfo = entry.fCampaignInfo;
    }
    bool mIsStackReady() override { return fStackReady; }
    void mBeginStackShutdown() override { fCalls.push_back("stack shutdown"); }
    // Without a stack the answer is true at once. With one, beginning the shutdown is not enough:
    // the test must set fStackDown.
    bool mIsStackDown() override { return !fStack || fStackDown; }
    void mDeleteStack() override
    {
        fCalls.push_back("stack deleted");
        // fStackReady, fStackDown, the name and the description keep their values, so a test that
        // starts a second stack resets those it needs.
        fStack = false;
    }
    std::string mStackCampaignName() override { return fStackName; }
    tCampaignInfo mStackCampaign() override { return fStackInfo; }

    void mMakeSecurityRelay() override
    {
        fCalls.push_back("relay");
        fRelay = true;
    }
    int32_t mSecurityResult() override { return fSecurityResult; }
    std::string mSecurityResultText() override { return fSecurityText; }
    void mDeleteSecurityRelay() override
    {
        // A line is recorded only if a relay existed, so counting "relay deleted" gives real
        // deletions and a repeated call adds nothing.
        if (fRelay)
            fCalls.push_back("relay deleted");
        fRelay = false;
    }

    bool mHasLogOnController() override { return fController; }
    void mMakeLogOnController() override
    {
        fCalls.push_back("controller");
        fController = true;
    }
    void mDeleteLogOnController() override
    {
        // As with the relay, deleting when there is no controller leaves no line.
        if (fController)
            fCalls.push_back("controller deleted");
        fController = false;
    }
    void mLogOnCharacter(const std::string& logOnName, const std::string& characterName, const std::string& password,
                         const std::string& address, double timeout) override
    {
        // The fields are joined with bars in argument order, and the timeout loses its fraction,
        // so 30.9 is recorded as 30. fLogOnState does not change; the test supplies the outcome.
        fCalls.push_back("logon " + logOnName + "|" + characterName + "|" + password + "|" + address + "|" +
                         std::to_string(static_cast<int>(timeout)));
    }
    int32_t mLogOnState() override { return fLogOnState; }
    void mCreateCharacter(const std::string& logOnName, const std::string& characterName, const std::string& password,
                          int32_t race, double timeout) override
    {
        // Same layout as the log-on line, with the race in place of the address. The outcome comes
        // from fCreateState.
        fCalls.push_back("create " + logOnName + "|" + characterName + "|" + password + "|" + std::to_string(race) +
                         "|" + std::to_string(static_cast<int>(timeout)));
    }
    int32_t mCreateState() override { return fCreateState; }
    void mTakeControllerCharacter() override { fCalls.push_back("take character"); }

    void mStartOnlineCore() override { fCalls.push_back("core start"); }
    bool mIsLoggedOnOnline() override { return fLoggedOnOnline; }
    void mEnsureCharacterAddress() override { fCalls.push_back("address"); }
    std::string mCharacterLogOnName() override { return "pilot@example.org"; }
    std::string mCharacterName() override { return fCharacterName; }
    std::string mCharacterAddress() override { return "10.0.0.9"; }
    void mSetCharacterName(const std::string& name) override { fCharacterName = name; }
    void mSetCharacterRace(int32_t race) override { fCharacterRace = race; }
    bool mPushPanelMgr() override
    {
        // Records the request and reports success; no state is pushed here, so the game state
        // stack is as it was.
        fCalls.push_back("panel manager");
        return true;
    }
    double mWallSeconds() override { return fWallSeconds; }
    void mSeedLocalRandom(uint32_t seed) override { fCalls.push_back("seed " + std::to_string(seed)); }
    // A constant, so whatever a screen derives from it is the same in every run.
    uint32_t mPauseSeconds() override { return 77; }
    std::vector<std::string> mEmpireNames() override { return fEmpires; }
    // Kept apart from fCalls, so cursor changes do not get between the recorded steps. The name
    // must not be null, as it becomes a std::string.
    void mSelectCursor(const char* name) override { fCursors.push_back(name); }

    size_t mCount(const std::string& call) const
    {
        size_t n = 0;
        // Compares the complete line, arguments included: "seed 7" does not match "seed 77".
        for (const std::string& made : fCalls)
            n += made == call;
        return n;
    }

    bool fListing = false;
    std::vector<nCampaignScreens::tListedCampaign> fAnswers;
    bool fStack = false;
    bool fStackReady = false;
    bool fStackDown = false;
    std::string fStackName;
    tCampaignInfo fStackInfo;
    // This state, like those of log-on and creation below, starts as pending, so nothing succeeds
    // or fails until the test says so.
    int32_t fSecurityResult = kCheckPending;
    std::string fSecurityText;
    bool fRelay = false;
    bool fController = false;
    int32_t fLogOnState = kLogOnPending;
    int32_t fCreateState = kCreatePending;
    bool fLoggedOnOnline = true;
    std::string fCharacterName = "Ace";
    // Stays at -1 until a screen sets a race, which lets a test tell that no race was passed on.
    int32_t fCharacterRace = -1;
    double fWallSeconds = 1000.0;
    std::vector<std::string> fEmpires = {"Vehlani Concord", "Draketh Hegemony", "Sevrani Choir", "Pardaxi Bastion"};
    std::vector<std::string> fCursors;
    std::vector<std::string> fCalls;
};

// Pops every screen above the test's menu, so that each screen's Exit lets go of what
// it holds of the test, then empties the stack.
inline void LeaveScreensAbove(tGameState* menu)
{
    // The loop ends at the menu, at an empty stack or at the first pop that fails, so it cannot
    // spin on a refused pop. If the menu is not on the stack, every screen that can be popped
    // goes. During shutdown no pops are tried.
    if (!tGameStateMgr::IsShuttingDown())
        while (tGameStateMgr::GetCurrentState() != menu && tGameStateMgr::GetStackDepth() > 0 &&
               tGameStateMgr::PopState()) {}
    // Runs in either case, and removes the menu itself as well as anything a refused pop left
    // behind.
    tGameStateMgr::ClearStateStack();
}

}  // namespace nCampaignScreensTest
