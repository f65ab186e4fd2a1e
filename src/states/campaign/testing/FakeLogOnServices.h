/*
 * Lets a test walk the log-on screen through set-up, message of the day, log-on and account
 * creation without a network. The screen polls status fields that the test moves on by hand, and
 * its requests change none of them. Account clients are handed over to the screen, so their
 * answers and records live in a script that the services object keeps, where the test can still
 * reach them once a client is gone.
 */
#pragma once
// Test support: the log-on screen's services as a script. Every status is what the test
// sets; every call the screen makes is recorded; the password store is in memory.
#include "online/WONAPI/WONStatus.h"
#include "platform/testing/MemorySecretStore.h"
#include "states/campaign/OnlineLogOnServices.h"

#include <memory>
#include <string>
#include <vector>

namespace nCampaignScreensTest {

// Shared by every client made from one services object. The test writes the answers here and reads
// the requests back, without needing a pointer to the client.
struct tFakeAccountScript {
    bool fFinished = false;
    bool fError = false;
    std::string fStatusText;
    bool fLoggedOn = false;
    std::vector<std::string> fRequests;
    // Raised by a client's constructor and lowered by its destructor, so zero means the screen has
    // let go of each client it was given.
    int32_t fLiving = 0;
};

// Holds no state of its own beyond the reference, so the script must outlive it. Changes to the
// script show at the client's next poll.
class tFakeAccountClient final : public nCampaignScreens::tOnlineAccountClient {
public:
    explicit tFakeAccountClient(tFakeAccountScript& script) : fScript(script) { ++fScript.fLiving; }
    ~tFakeAccountClient() override { --fScript.fLiving; }
    void mCreateAccount(const std::string& email, const std::string& password, const std::string& nickname) override
    {
        // Recorded as email, password and nickname with single spaces between. fFinished is
        // untouched, so the request stays open until the test finishes it.
        fScript.fRequests.push_back(email + " " + password + " " + nickname);
    }
    bool mIsFinished() override { return fScript.fFinished; }
    bool mHasError() override { return fScript.fError; }
    std::string mStatusText() override { return fScript.fStatusText; }
    bool mIsLoggedOn() override { return fScript.fLoggedOn; }

private:
    tFakeAccountScript& fScript;
};

class tFakeLogOnServices final : public nCampaignScreens::tOnlineLogOnServices {
public:
    void mStartOnlineCore() override { fCalls.push_back("core start"); }
    void mReleaseOnlineCore() override { fCalls.push_back("core release"); }
    void mStartSetup() override { fCalls.push_back("setup"); }
    int32_t mSetupState() override { return fSetupState; }
    bool mDirectoryLookupFailed() override { return fDirectoryFailed; }
    bool mFirewallDetected() override { return fFirewallDetected; }
    bool mIsVersionCurrent() override { return fVersionCurrent; }
    void mRequestMotd() override { fCalls.push_back("motd"); }
    int32_t mMotdStatus() override { return fMotdStatus; }
    std::string mSystemMotd() override { return fSystemMotd; }
    std::string mGameMotd() override { return fGameMotd; }
    void mLogOn(const std::string& email, const std::string& password, const std::string& nickname) override
    {
        // Same layout as an account request, with "logon" in front; the result is whatever
        // fLogOnStatus holds.
        fCalls.push_back("logon " + email + " " + password + " " + nickname);
    }
    int32_t mLogOnStatus() override { return fLogOnStatus; }
    std::string mLogOnStatusText() override { return fLogOnText; }
    std::unique_ptr<nCampaignScreens::tOnlineAccountClient> mMakeAccountClient() override
    {
        // Each call makes a new client that the caller owns, yet all of them refer to fAccount. A
        // second client therefore starts with the first one's answers, and requests pile up in one
        // list, unless the test resets the script.
        return std::make_unique<tFakeAccountClient>(fAccount);
    }
    // The same store each time, so what one screen saves is there for the next for as long as this
    // fake lives.
    nPlatform::tSecretStore& mSecretStore() override { return fStore; }
    void mCacheModelChecksum() override { fCalls.push_back("checksum"); }
    // The literal is made a std::string first, because two character pointers cannot be added. The
    // profile must not be null.
    void mSelectServerProfile(const char* profile) override { fCalls.push_back(std::string("profile ") + profile); }
    void mSetCharacterAddress(const std::string& address) override
    {
        // An empty address is recorded as "address local", which keeps that case readable in the
        // list.
        fCalls.push_back("address " + (address.empty() ? std::string("local") : address));
    }
    void mSetCharacterLogOnName(const std::string& email) override { fLogOnName = email; }
    std::string mCharacterLogOnName() override { return fLogOnName; }
    void mEndNetworkGame() override { fCalls.push_back("end network game"); }
    void mLaunchUpdateUtility() override { fCalls.push_back("update utility"); }

    // Tells whether the exact line was recorded at least once, not how often or in what order; for
    // those a test reads fCalls.
    bool mCalled(const std::string& call) const
    {
        for (const std::string& made : fCalls)
            if (made == call)
                return true;
        return false;
    }

    // Set-up, message and log-on each start as pending, so the screen stays at a step until the
    // test changes that step's status.
    int32_t fSetupState = WONAPI::WS_Pending;
    bool fDirectoryFailed = false;
    bool fFirewallDetected = false;
    // The default lets set-up pass the version check; a test clears it to reach the outdated case.
    bool fVersionCurrent = true;
    int32_t fMotdStatus = WONAPI::WS_Pending;
    std::string fSystemMotd;
    std::string fGameMotd;
    int32_t fLogOnStatus = WONAPI::WS_Pending;
    std::string fLogOnText;
    std::string fLogOnName;
    tFakeAccountScript fAccount;
    nPlatformTest::tMemorySecretStore fStore;
    std::vector<std::string> fCalls;
};

}  // namespace nCampaignScreensTest
