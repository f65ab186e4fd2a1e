/*
 * Binds the campaign log-on screen's requests to the program's own objects. Set-up, the messages
 * of the day and the account log-on go to the one tWonLogon instance; the calls that start them
 * return nothing, so a caller learns the outcome by asking the matching state or status method
 * later. Account creation stands apart, with a tPresence of its own in each client.
 * OnlineLogOnServices gives out these bindings, or the object set through SetOnlineLogOnServices
 * while there is one.
 */
#include "states/campaign/OnlineLogOnServices.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/WON/WonLogon.h"
#include "MetaClient/OnlineApiHolder.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "fx/ModelMgr.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "online/WONAPI/WONStatus.h"
#include "online/presence/Presence.h"
#include "platform/Folders.h"
#include "platform/ProcessSpawn.h"
#include "platform/SecretStore.h"
#include "states/FrontEndServices.h"

namespace nCampaignScreens {

namespace {

// The update utility's program, beside the game's.
constexpr const char* kUpdateUtility = "VQX2 Refit Utility";

// Pending and none are not failures, so a lookup that is still running gives false here just as a
// successful one does.
bool Failed(WONAPI::WONStatus status)
{
    return status != WONAPI::WS_Success && status != WONAPI::WS_Pending && status != WONAPI::WS_None;
}

// Owns its tPresence, so the creation's state lives and dies with the client and is separate from
// the log-on state in tWonLogon.
class tPresenceAccountClient final : public tOnlineAccountClient {
public:
    void mCreateAccount(const std::string& email, const std::string& password, const std::string& nickname) override
    {
        fPresence.CreateAccount(email, password, nickname);
    }
    bool mIsFinished() override { return fPresence.IsFinished(); }
    bool mHasError() override { return fPresence.GetErrorFlag(); }
    std::string mStatusText() override { return fPresence.GetStatusText(); }
    // A new account's connect completes as its creation.
    bool mIsLoggedOn() override { return fPresence.IsAccountCreated() || fPresence.IsLoggedOn(); }

private:
    tPresence fPresence;
};

class tProgramLogOnServices final : public tOnlineLogOnServices {
public:
    void mStartOnlineCore() override { tOnlineApiHolder::Instance().Start(); }
    void mReleaseOnlineCore() override { tOnlineApiHolder::Instance().Release(); }
    void mStartSetup() override { tWonLogon::Instance()->Start(true, false); }
    int32_t mSetupState() override { return tWonLogon::Instance()->GetSetupState(); }
    // False means no failure so far, not that the lookup is done; the same holds for the firewall
    // test below.
    bool mDirectoryLookupFailed() override { return Failed(tWonLogon::Instance()->GetServerListStatus()); }
    bool mFirewallDetected() override { return Failed(tWonLogon::Instance()->GetFirewallStatus()); }
    bool mIsVersionCurrent() override { return tWonLogon::Instance()->IsVersionCurrent(); }
    void mRequestMotd() override { tWonLogon::Instance()->RequestMOTD(); }
    int32_t mMotdStatus() override { return tWonLogon::Instance()->GetMOTDStatus(); }
    std::string mSystemMotd() override { return tWonLogon::Instance()->GetSystemMOTD(); }
    std::string mGameMotd() override { return tWonLogon::Instance()->GetMOTD(); }
    void mLogOn(const std::string& email, const std::string& password, const std::string& nickname) override
    {
        tWonLogon::Instance()->LogOn(email, password, nickname, std::u16string());
    }
    int32_t mLogOnStatus() override { return tWonLogon::Instance()->GetLogonStatus(); }
    std::string mLogOnStatusText() override { return tWonLogon::Instance()->GetLogonStatusText(); }
    std::unique_ptr<tOnlineAccountClient> mMakeAccountClient() override
    {
        return std::make_unique<tPresenceAccountClient>();
    }
    // The store is made on the first call and kept for as long as this object lives, so later
    // calls return the same one and what was put in it is still there.
    nPlatform::tSecretStore& mSecretStore() override
    {
        if (!fStore)
            fStore = nPlatform::MakeSessionSecretStore();
        return *fStore;
    }

    void mCacheModelChecksum() override { gModelMgr.GetModelSizeCrc(); }
    void mSelectServerProfile(const char* profile) override { tServerSettings::Instance()->SelectProfile(profile); }
    void mSetCharacterAddress(const std::string& address) override
    {
        // The guard lives to the end of the method, so the null test and the calls below work on
        // the same held pointer. Without a character the address is dropped without a word to the
        // caller.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() == nullptr)
            return;
        if (address.empty())
            character->SetLocalIPAddress();
        else
            character->SetIPAddress(address);
    }
    void mSetCharacterLogOnName(const std::string& email) override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            character->SetLogonName(email);
    }
    std::string mCharacterLogOnName() override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // The returned string is built before the guard is destroyed, so the name is read while
        // the character is still held. No character gives an empty name.
        return character.Get() != nullptr ? character->GetLogonName() : std::string();
    }
    void mEndNetworkGame() override { FrontEndNetControl().mCloseSession(); }
    // The utility beside the program, by its absolute path, without a shell; the
    // spawner reaps it.
    void mLaunchUpdateUtility() override
    {
        const std::string program = nPlatform::ProgramFolder() + "/" + kUpdateUtility;
        // A failed start is reported in the log alone; the method returns nothing, so the caller
        // goes on as if the utility had started.
        if (!nPlatform::SpawnDetached(program, {}))
            nLog::GeneralStream << nLog::Warning << "The update utility could not be started: " << program
                                << nLog::EndMessage;
    }

private:
    std::unique_ptr<nPlatform::tSecretStore> fStore;
};

// Not owned. Whoever sets it must keep the object alive and set null before destroying it.
tOnlineLogOnServices* gTestServices = nullptr;

}  // namespace

tOnlineLogOnServices& OnlineLogOnServices()
{
    // Built on the first call, even when a test's object is the one returned. The choice is made
    // anew at each call, so a reference kept from before a switch still points to the earlier
    // object.
    static tProgramLogOnServices services;
    return gTestServices != nullptr ? *gTestServices : services;
}

void SetOnlineLogOnServices(tOnlineLogOnServices* services)
{
    gTestServices = services;
}

}  // namespace nCampaignScreens
