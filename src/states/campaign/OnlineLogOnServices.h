#pragma once
// What the campaign log-on screen asks of the online services and of the program: the
// log-on object's set-up, version check, messages of the day and account log-on, an
// account client of the screen's own for creating accounts, the password store, and
// the program's steps around them (the online core, the server-settings profile, the
// campaign character, the update utility). The program binds them to its objects;
// tests give their own. Main thread.
#include <cstdint>
#include <memory>
#include <string>

namespace nPlatform {
class tSecretStore;
}

namespace nCampaignScreens {

// One account creation.
class tOnlineAccountClient {
public:
    virtual ~tOnlineAccountClient() = default;
    virtual void mCreateAccount(const std::string& email, const std::string& password, const std::string& nickname) = 0;
    virtual bool mIsFinished() = 0;
    virtual bool mHasError() = 0;
    virtual std::string mStatusText() = 0;
    // Whether the new account's log-on completed.
    virtual bool mIsLoggedOn() = 0;
};

class tOnlineLogOnServices {
public:
    virtual ~tOnlineLogOnServices() = default;

    // The online services' core (its threads).
    virtual void mStartOnlineCore() = 0;
    virtual void mReleaseOnlineCore() = 0;
    // The log-on object's set-up, with the version check, in client mode.
    virtual void mStartSetup() = 0;
    virtual int32_t mSetupState() = 0;
    virtual bool mDirectoryLookupFailed() = 0;
    virtual bool mFirewallDetected() = 0;
    virtual bool mIsVersionCurrent() = 0;
    virtual void mRequestMotd() = 0;
    virtual int32_t mMotdStatus() = 0;
    virtual std::string mSystemMotd() = 0;
    virtual std::string mGameMotd() = 0;
    virtual void mLogOn(const std::string& email, const std::string& password, const std::string& nickname) = 0;
    virtual int32_t mLogOnStatus() = 0;
    // The presence client's own words on the last log-on's failure.
    virtual std::string mLogOnStatusText() = 0;
    virtual std::unique_ptr<tOnlineAccountClient> mMakeAccountClient() = 0;
    virtual nPlatform::tSecretStore& mSecretStore() = 0;

    // The program's steps.
    virtual void mCacheModelChecksum() = 0;
    virtual void mSelectServerProfile(const char* profile) = 0;
    // The campaign character's IP address text: an empty one takes the local host's.
    virtual void mSetCharacterAddress(const std::string& address) = 0;
    virtual void mSetCharacterLogOnName(const std::string& email) = 0;
    virtual std::string mCharacterLogOnName() = 0;
    virtual void mEndNetworkGame() = 0;
    virtual void mLaunchUpdateUtility() = 0;
};

// The program's services unless a test gives others (null puts the program's back).
tOnlineLogOnServices& OnlineLogOnServices();
void SetOnlineLogOnServices(tOnlineLogOnServices* services);

}  // namespace nCampaignScreens
