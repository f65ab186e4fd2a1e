/*
 * Answers the campaign screens' requests by forwarding them to the program's own objects: a master
 * list query it owns, the global server stack and log-on controller, the player's character and
 * the panel manager. Screens reach it through CampaignJoinServices(), which gives one static
 * implementation unless SetCampaignJoinServices has put another in its place. The query lives from
 * mStartListing to mDropListing, the stack from mStartStack to mDeleteStack, and questions asked
 * outside those spans get a plain "nothing" answer. Character calls hold the character's lock for
 * that one call only.
 */
#include "states/campaign/CampaignJoinServices.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/ServerListEntry.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/WON/WonLogon.h"
#include "MetaClient/OnlineApiHolder.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "app/VqxMouseMgrEx.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "network/VQXPlayer.h"
#include "online/Campaigns/ServerListAquisition.h"
#include "platform/CrtRand.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace nCampaignScreens {

namespace {

// The answer's central switch port: the one it reports, else the port it answered on.
uint16_t CentralPort(const tServerListAquisition::tServerInfo& info)
{
    const std::string reported = info.GetReportedText("hostport");
    char* end = nullptr;
    // The whole text has to be a port number: "2300" is taken, while "2300x", "0", "70000" and an
    // empty text fall through to the query port. A number too large for a long comes back as its
    // largest value, which the range test also turns away.
    const long port = std::strtol(reported.c_str(), &end, 10);
    if (!reported.empty() && end != nullptr && *end == '\0' && port > 0 && port < 65536)
        return static_cast<uint16_t>(port);
    return info.GetQueryPort();
}

// The listed server's address (kept in network byte order) with its first byte highest.
uint32_t HostOrder(uint32_t networkOrder)
{
    std::array<uint8_t, 4> bytes{};
    // Copying the bytes out in memory order makes the result independent of the machine's byte
    // order: bytes 1, 2, 3, 4 give 0x01020304 everywhere. The casts come before the shifts because
    // a plain byte would be promoted to a signed int, which a first byte of 128 or more would
    // overflow.
    std::memcpy(bytes.data(), &networkOrder, bytes.size());
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

class tProgramJoinServices final : public tCampaignJoinServices {
public:
    void mStartListing() override
    {
        // The new query is built first and the assignment then destroys the old one, so a refresh
        // needs no mDropListing before it.
        fListing = std::make_unique<tServerListAquisition>();
        fListing->Start();
    }
    bool mIsListing() override { return fListing && fListing->IsUpdating(); }
    std::vector<tListedCampaign> mMergedAnswers() override
    {
        std::vector<tListedCampaign> answers;
        if (!fListing)
            return answers;
        // This may be asked while the query still runs; the selector does so every frame and gets
        // what has been merged so far.
        for (const tServerListAquisition::tServerInfo& info : fListing->MergeServerInfos())
            answers.push_back({info.GetCampaignInfo(), HostOrder(info.GetAddress()), CentralPort(info)});
        return answers;
    }
    void mDropListing() override { fListing.reset(); }

    bool mHasStack() override { return gCampaignServerManager != nullptr; }
    void mStartStack(const tServerListEntry& entry) override
    {
        // The global is overwritten without a look at its old value, so the caller must have seen
        // mHasStack() return false, as JoinCampaign does.
        gCampaignServerManager = new tServerManager(&entry);
        gCampaignServerManager->Start();
    }
    bool mIsStackReady() override
    {
        return gCampaignServerManager != nullptr && gCampaignServerManager->AreServersRegistered() &&
               gCampaignServerManager->IsSwitchConnected();
    }
    void mBeginStackShutdown() override
    {
        // This only begins the shutdown; mIsStackDown tells when it is over, and the object stays
        // in place until mDeleteStack.
        if (gCampaignServerManager != nullptr)
            gCampaignServerManager->BeginShutdown();
    }
    bool mIsStackDown() override { return gCampaignServerManager == nullptr || gCampaignServerManager->IsFullyDown(); }
    void mDeleteStack() override
    {
        // Deleting null does nothing, so this can be called without a stack. Clearing the pointer
        // is what makes mHasStack false and lets a new stack start.
        delete gCampaignServerManager;
        gCampaignServerManager = nullptr;
    }
    std::string mStackCampaignName() override { return mStackCampaign().GetCampaignName(); }
    tCampaignInfo mStackCampaign() override
    {
        // Both the stack and its list entry can be null; either case gives a default record, and
        // mStackCampaignName then returns that record's name.
        const tServerListEntry* entry =
            gCampaignServerManager != nullptr ? gCampaignServerManager->GetServerListEntry() : nullptr;
        return entry != nullptr ? entry->fCampaignInfo : tCampaignInfo();
    }

    // The client's file check and character log-on controller are not part of this
    // program yet: a join stops at the file check with this text.
    void mMakeSecurityRelay() override
    {
        nLog::GeneralStream << nLog::Warning << "The client file check is not available" << nLog::EndMessage;
    }
    int32_t mSecurityResult() override { return kCheckFailed; }
    std::string mSecurityResultText() override { return "The client file check is not available."; }
    void mDeleteSecurityRelay() override {}
    bool mHasLogOnController() override { return gCharacterLogOnCtlr != nullptr; }
    void mMakeLogOnController() override {}
    void mDeleteLogOnController() override
    {
        delete gCharacterLogOnCtlr;
        gCharacterLogOnCtlr = nullptr;
    }
    void mLogOnCharacter(const std::string&, const std::string&, const std::string&, const std::string&,
                         double) override
    {
    }
    int32_t mLogOnState() override { return kFailed; }
    void mCreateCharacter(const std::string&, const std::string&, const std::string&, int32_t, double) override {}
    int32_t mCreateState() override { return kFailed; }
    void mTakeControllerCharacter() override {}

    void mStartOnlineCore() override { tOnlineApiHolder::Instance().Start(); }
    bool mIsLoggedOnOnline() override { return tWonLogon::Instance()->GetLogonStatus() == WONAPI::WS_Success; }
    void mEnsureCharacterAddress() override
    {
        // The guard keeps the lock until the end of the call. Only an empty address is filled, so
        // one already set is kept.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr && character->GetIPAddress().empty())
            character->SetLocalIPAddress();
    }
    std::string mCharacterLogOnName() override
    {
        // The returned string is built before the guard is destroyed, so the name is read entirely
        // under the lock. The other text getters rely on the same order.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        return character.Get() != nullptr ? character->GetLogonName() : std::string();
    }
    std::string mCharacterName() override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        return character.Get() != nullptr ? character->GetCharacterName() : std::string();
    }
    std::string mCharacterAddress() override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        return character.Get() != nullptr ? character->GetIPAddress() : std::string();
    }
    void mSetCharacterName(const std::string& name) override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            character->SetCharacterName(name);
    }
    void mSetCharacterRace(int32_t race) override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            character->SetRace(race);
    }
    bool mPushPanelMgr() override
    {
        // The result is dropped: the call is there so that the manager exists before the push
        // looks it up by name.
        tPanelMgr::Instance();
        return tGameStateMgr::PushStateByName(tPanelMgr::kName);
    }
    double mWallSeconds() override
    {
        // This is the system clock, which can jump when the machine's time is changed.
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    void mSeedLocalRandom(uint32_t seed) override { nPlatform::CrtSrand(seed); }
    // The fraction is cut off, so 12.9 seconds gives 12.
    uint32_t mPauseSeconds() override { return static_cast<uint32_t>(GetRealTimer().CurrentSeconds()); }
    std::vector<std::string> mEmpireNames() override
    {
        std::vector<std::string> names;
        tCommonSettings::Instance()->GetStringValues("RaceNames/FullEmpireNames", &names);
        return names;
    }
    void mSelectCursor(const char* name) override { GetVqxMouseMgr().mSelectCursorSet(name); }

private:
    std::unique_ptr<tServerListAquisition> fListing;
};

// Not owned: whoever sets it must keep the object alive until it is replaced or set back to null,
// which restores the program's services.
tCampaignJoinServices* gTestJoinServices = nullptr;

}  // namespace

tCampaignJoinServices& CampaignJoinServices()
{
    static tProgramJoinServices services;
    return gTestJoinServices != nullptr ? *gTestJoinServices : services;
}

void SetCampaignJoinServices(tCampaignJoinServices* services)
{
    gTestJoinServices = services;
}

}  // namespace nCampaignScreens
