/*
 * Simulates the local server stack, the log-on controller and the saved campaigns of a
 * single-player game. The expected course is to make the stack, launch its servers until none is
 * left, make the controller and create or log on a character; on the way out the controller goes
 * before the stack's shutdown begins. Stack and controller flags follow the calls, whereas results
 * such as log-on states and fDown come from the test. Saves sit in two parallel lists, addressed
 * by the same index.
 */
#pragma once
// Test support: the single-player campaign's services as a script. The stack launches
// fServerCount servers one a call; the log-on controller's states and time left, the
// saves and their campaigns are what the test sets; every step the screens ask for is
// recorded. Beginning the stack's shutdown while the log-on controller lives fails the
// test: the controller's relay lives on the stack's switch.
#include "states/campaign/SingleCampaignServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignScreensTest {

class tFakeSingleCampaignServices final : public nCampaignScreens::tSingleCampaignServices {
public:
    void mSelectProfile(const std::string& profile) override { Note("profile " + profile); }

    bool mHasStack() override { return fStack; }
    void mMakeStack() override
    {
        Note("make stack");
        fStack = true;
        // Starts the count over, so a second stack launches its servers from index 0 again.
        fLaunched = 0;
    }
    // Returns true for each server launched, the last one included, and false once none is left or
    // there is no stack. With fServerCount at 11, calls one to eleven launch indexes 0 to 10 and
    // the twelfth returns false.
    bool mLaunchNextServer(const tLaunchProgress& progress) override
    {
        if (!fStack || fLaunched >= fServerCount)
            return false;
        // The index is the count before this launch. Index and total are both narrowed to eight
        // bits for the progress report, so fServerCount must stay at 255 or below.
        const auto index = static_cast<uint8_t>(fLaunched++);
        Note("launch " + std::to_string(index));
        // An empty callback is allowed; the launch is then recorded without a report.
        if (progress)
            progress({"Server" + std::to_string(index), index, static_cast<uint8_t>(fServerCount)});
        return true;
    }
    // Addresses are known only after the last launch, even though fAddressesKnown starts out true.
    // A test clears that field to hold the screen at this point.
    bool mAreAddressesKnown() override { return fStack && fLaunched >= fServerCount && fAddressesKnown; }
    void mBeginShutdown() override
    {
        // A failed expectation does not end the call, so the shutdown is still recorded and the
        // test runs on to show what followed.
        EXPECT_FALSE(fController) << "the log-on controller outlives its stack";
        Note("shutdown");
        fShuttingDown = true;
    }
    // A test may set fDown in advance: a living stack counts as down only after its shutdown has
    // begun. Without a stack the answer is true.
    bool mIsFullyDown() override { return !fStack || (fShuttingDown && fDown); }
    void mDeleteStack() override
    {
        Note("delete stack");
        fStack = false;
        // Cleared so that the next stack does not start out as shutting down. fDown is kept, so if
        // it is still set, that stack is down as soon as its shutdown begins.
        fShuttingDown = false;
    }
    // Counted rather than noted, so draining the queue adds no lines to fCalls.
    void mRunQueuedItems() override { ++fDrains; }

    bool mHasController() override { return fController; }
    void mMakeController() override
    {
        Note("make controller");
        fController = true;
    }
    void mDeleteController() override
    {
        // Noted only when a controller existed, so a repeated delete leaves no second line.
        if (fController)
            Note("delete controller");
        fController = false;
    }
    void mCreateCharacter(const std::string& logOnName, const std::string& characterName, const std::string& password,
                          int32_t race, double seconds) override
    {
        // Text fields are joined with slashes, and the seconds follow after a space without their
        // fraction: 59.9 is recorded as 59. The result is read from fCreateState.
        Note("create " + logOnName + "/" + characterName + "/" + password + "/" + std::to_string(race) + " " +
             std::to_string(static_cast<int32_t>(seconds)));
    }
    void mLogOn(const std::string& logOnName, const std::string& characterName, const std::string& password,
                const std::string& address, double seconds) override
    {
        Note("log on " + logOnName + "/" + characterName + "/" + password + "/" + address + " " +
             std::to_string(static_cast<int32_t>(seconds)));
    }
    int32_t mCreateState() override { return fCreateState; }
    int32_t mLogOnState() override { return fLogOnState; }
    double mRemainingSeconds() override { return fRemaining; }
    // Only noted; fRemaining does not follow the new limit, so the test sets the time left itself.
    void mSetTimeLimit(double seconds) override { Note("limit " + std::to_string(static_cast<int32_t>(seconds))); }
    void mTakeCharacter() override { Note("take character"); }

    void mSetClientCharacter(const std::string& logOnName, const std::string& characterName, int32_t race) override
    {
        fLogOnName = logOnName;
        fCharacterName = characterName;
        fRace = race;
    }
    std::string mClientLogOnName() override { return fLogOnName; }
    std::string mClientCharacterName() override { return fCharacterName; }
    int32_t mClientRace() override { return fRace; }

    void mScanDatabases(const std::string& folder) override { fScanned.push_back(folder); }
    std::vector<nCampaignScreens::tSavedCampaign> mSavedCampaigns() override { return fSaves; }
    std::vector<tCampaignInfo> mCampaignList() override { return fCampaignList; }
    void mCreateCampaignDatabase(const tCampaignInfo& campaign) override
    {
        Note("create database " + campaign.GetCampaignName());
        // The whole campaign is kept for inspection. It does not join fSaves or fCampaignList, so
        // a test that needs it listed adds it there.
        fCreated.push_back(campaign);
    }
    bool mMakeCurrent(int32_t index) override
    {
        Note("current " + std::to_string(index));
        // The index is noted but not checked against the lists; fRefuseLoad alone decides the
        // result.
        return !fRefuseLoad;
    }
    void mDeleteDatabase(int32_t index) override
    {
        Note("delete " + std::to_string(index));
        // Each list is checked against its own length, as a test may fill them unevenly. An index
        // out of range is noted and removes nothing. Later entries move down: after deleting 0,
        // the former entry 1 answers to 0.
        if (index >= 0 && static_cast<size_t>(index) < fSaves.size())
            fSaves.erase(fSaves.begin() + index);
        if (index >= 0 && static_cast<size_t>(index) < fCampaignList.size())
            fCampaignList.erase(fCampaignList.begin() + index);
    }
    std::string mValidName(const std::string& name) override
    {
        std::string valid = name;
        // Replaces path separators one for one, so the length stays the same: "a/b" becomes "a_b".
        for (char& c : valid)
            if (c == '/' || c == '\\')
                c = '_';
        return valid;
    }

    int32_t mEra() override { return fEra; }
    void mSetEra(int32_t era) override { fEra = era; }
    void mMakePanelMgr() override { Note("panel manager"); }
    void mSeedLocalRandom(uint32_t seed) override { fSeeds.push_back(seed); }
    uint32_t mPauseSeconds() override { return 77; }
    std::vector<std::string> mEmpireNames() override { return fEmpires; }
    void mSelectCursor(const char* name) override { fCursors.push_back(name); }

    // A save with its campaign, whose first race is race.
    void AddSave(const std::string& name, int32_t time, int32_t race, const std::string& character = "Ann")
    {
        // The save and its campaign are appended together, so they share an index as long as both
        // lists were of equal length before.
        fSaves.push_back({name, tDateAndTime(time)});
        tCampaignInfo campaign;
        campaign.SetCampaignName(name);
        // The list is returned by reference, so this assignment replaces the campaign's own races
        // with the single one given.
        campaign.GetRaceList() = {race};
        campaign.SetCharacterName(character);
        campaign.SetCharacterRace(race);
        campaign.SetCampaignDifficulty(2);
        fCampaignList.push_back(campaign);
    }
    // The whole line must match, including arguments, as in "current 0"; number and order of calls
    // are not considered.
    bool Called(const std::string& call) const
    {
        for (const std::string& line : fCalls)
            if (line == call)
                return true;
        return false;
    }

    std::vector<std::string> fCalls;
    bool fStack = false;
    uint32_t fServerCount = 11;
    uint32_t fLaunched = 0;
    bool fAddressesKnown = true;
    bool fShuttingDown = false;
    bool fDown = false;
    int32_t fDrains = 0;
    bool fController = false;
    int32_t fCreateState = kCreatePending;
    int32_t fLogOnState = kLogOnPending;
    double fRemaining = 600.0;
    std::string fLogOnName;
    std::string fCharacterName;
    int32_t fRace = 0;
    std::vector<std::string> fScanned;
    std::vector<nCampaignScreens::tSavedCampaign> fSaves;
    std::vector<tCampaignInfo> fCampaignList;
    std::vector<tCampaignInfo> fCreated;
    // Set by a test to make mMakeCurrent fail, as for a save that cannot be loaded.
    bool fRefuseLoad = false;
    int32_t fEra = 0;
    std::vector<uint32_t> fSeeds;
    std::vector<std::string> fEmpires{"Vehlani Empire", "Draketh Dominion", "Sevrani League"};
    std::vector<std::string> fCursors;

private:
    void Note(const std::string& call) { fCalls.push_back(call); }
};

}  // namespace nCampaignScreensTest
