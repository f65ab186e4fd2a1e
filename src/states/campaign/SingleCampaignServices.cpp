/*
 * Connects the campaign screens to the program's servers, log-on controller, player, saved
 * campaigns and settings. The implementation keeps no data of its own: it works on
 * gCampaignServerManager, gCharacterLogOnCtlr and the program's shared objects, so a call depends
 * on what earlier calls left there. A load makes the stack, launches its servers, makes the
 * controller and logs on; on the way down the controller goes before the stack. Where the stack or
 * the controller is absent, the calls that need it do nothing or return a fixed answer. Exceptions
 * from scanning, creating, opening and deleting databases are logged here and go no further.
 */
#include "states/campaign/SingleCampaignServices.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "app/PauseClock.h"
#include "app/VqxMouseMgrEx.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadPool.h"
#include "lockstep/RandomSequence.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"
#include "platform/FileNames.h"

#include <chrono>
#include <exception>

namespace nCampaignScreens {

namespace {

// The global has a base type, so the cast gives null both when there is no controller and when it
// is of another kind. Callers test the result. mHasController looks at the global itself.
tCharacterLogOnCtlrC* Controller()
{
    return dynamic_cast<tCharacterLogOnCtlrC*>(gCharacterLogOnCtlr);
}

class tProgramSingleCampaignServices final : public tSingleCampaignServices {
public:
    void mSelectProfile(const std::string& profile) override { tServerSettings::Instance()->SelectProfile(profile); }

    bool mHasStack() override { return gCampaignServerManager != nullptr; }
    // Call this when mHasStack is false, as LoadGame does: the pointer is overwritten without
    // deleting an older manager.
    void mMakeStack() override
    {
        gCampaignServerManager = new tServerManager();
        gCampaignServerManager->Start();
    }
    bool mLaunchNextServer(const tLaunchProgress& progress) override
    {
        // False ends the caller's launch loop, so a loop without a stack stops at once.
        if (gCampaignServerManager == nullptr)
            return false;
        // progress is captured by reference and belongs to the caller, so the callback is meant
        // for the length of this call. LoadGame passes an empty one, hence the test before it is
        // used.
        return gCampaignServerManager->LaunchNextServer([&progress](const tServerManager::tServerInitInfo& info) {
            if (progress)
                progress(tServerLaunch{info.fServerName, info.fIndex, info.fCount});
        });
    }
    bool mAreAddressesKnown() override
    {
        return gCampaignServerManager != nullptr && gCampaignServerManager->AreServersRegistered();
    }
    // Starts the shutdown without waiting. The caller polls mIsFullyDown over later frames and
    // then calls mDeleteStack.
    void mBeginShutdown() override
    {
        if (gCampaignServerManager != nullptr)
            gCampaignServerManager->BeginShutdown();
    }
    // No stack counts as down, whereas mAreAddressesKnown answers false without one.
    bool mIsFullyDown() override { return gCampaignServerManager == nullptr || gCampaignServerManager->IsFullyDown(); }
    void mDeleteStack() override
    {
        delete gCampaignServerManager;
        // mHasStack tests this pointer, so clearing it is what tells the screens that the stack is
        // gone.
        gCampaignServerManager = nullptr;
    }
    // Works off the thread pool's queue on the calling thread until it is empty or kPoolShutdownMs
    // has passed. The steady clock keeps the limit independent of changes to the system time. The
    // limit is tested between Pump calls, so a long one can run past it.
    void mRunQueuedItems() override
    {
        tThreadPool* pool = tThreadPool::Instance();
        const auto bound =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(tServerManager::kPoolShutdownMs);
        while (pool->QueuedCount() > 0 && std::chrono::steady_clock::now() < bound)
            pool->Pump();
    }

    bool mHasController() override { return gCharacterLogOnCtlr != nullptr; }
    void mMakeController() override
    {
        // An older controller is deleted first, so making one twice leaves a single controller.
        delete gCharacterLogOnCtlr;
        gCharacterLogOnCtlr = new tCharacterLogOnCtlrC();
    }
    void mDeleteController() override
    {
        delete gCharacterLogOnCtlr;
        gCharacterLogOnCtlr = nullptr;
    }
    void mCreateCharacter(const std::string& logOnName, const std::string& characterName, const std::string& password,
                          int32_t race, double seconds) override
    {
        if (tCharacterLogOnCtlrC* controller = Controller())
            controller->CreateCharacter(logOnName, characterName, password, static_cast<uint32_t>(race), seconds);
    }
    // Does nothing without a controller. mLogOnState then reports kFailed, so a screen that polls
    // it gets an error and does not wait.
    void mLogOn(const std::string& logOnName, const std::string& characterName, const std::string& password,
                const std::string& address, double seconds) override
    {
        if (tCharacterLogOnCtlrC* controller = Controller())
            controller->LogOn(logOnName, characterName, password, address, seconds);
    }
    int32_t mCreateState() override
    {
        tCharacterLogOnCtlrC* controller = Controller();
        return controller != nullptr ? static_cast<int32_t>(controller->GetCreateStatus()) : kFailed;
    }
    // Passes the controller's status on as a plain number. The constants of
    // tSingleCampaignServices that screens compare with must therefore keep the same values as the
    // controller's enum.
    int32_t mLogOnState() override
    {
        tCharacterLogOnCtlrC* controller = Controller();
        return controller != nullptr ? static_cast<int32_t>(controller->GetLogOnStatus()) : kFailed;
    }
    double mRemainingSeconds() override
    {
        tCharacterLogOnCtlrC* controller = Controller();
        // Without a controller no time is left, which a waiting screen takes as a time-out.
        return controller != nullptr ? controller->GetRemainingSeconds() : 0.0;
    }
    void mSetTimeLimit(double seconds) override
    {
        if (tCharacterLogOnCtlrC* controller = Controller())
            controller->SetTimeout(seconds);
    }
    // Gives the player a new character built from the one the controller received at log-on.
    // Without a controller the present character stays.
    void mTakeCharacter() override
    {
        tCharacterLogOnCtlrC* controller = Controller();
        if (controller == nullptr)
            return;
        // The client's objects are named after the account it logged on with.
        const std::string logOnName = mClientLogOnName();
        auto* character = new tClientCharacter(controller->GetCharacter());
        // The account name is a fallback for an empty one. It was read above, before SetCharacter
        // replaces the character it comes from.
        if (character->GetLogonName().empty())
            character->SetLogonName(logOnName);
        ProgramPlayer().SetCharacter(character);
    }

    // Changes the player's character in place if there is one, and otherwise makes a new one.
    void mSetClientCharacter(const std::string& logOnName, const std::string& characterName, int32_t race) override
    {
        {
            // The inner block ends the guard's life before the code below calls SetCharacter,
            // which would otherwise run with the character still locked.
            tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
            if (character.Get() != nullptr) {
                character->SetLogonName(logOnName);
                character->SetCharacterName(characterName);
                character->SetRace(race);
                return;
            }
        }
        auto* character = new tClientCharacter;
        character->SetLogonName(logOnName);
        character->SetCharacterName(characterName);
        character->SetRace(race);
        ProgramPlayer().SetCharacter(character);
    }
    // Returns a copy made while the character is locked, so the caller holds no lock. Without a
    // character the name is empty.
    std::string mClientLogOnName() override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        return character.Get() != nullptr ? character->GetLogonName() : std::string();
    }
    std::string mClientCharacterName() override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        return character.Get() != nullptr ? character->GetCharacterName() : std::string();
    }
    int32_t mClientRace() override
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // Without a character the answer is 0, which is also a valid race index, so it does not
        // tell the two cases apart.
        return character.Get() != nullptr ? character->GetRace() : 0;
    }

    void mScanDatabases(const std::string& folder) override
    {
        try {
            // Screens pass folders with backslashes, such as ".\MetaAssets\db", so the slashes are
            // converted before the name is resolved.
            nMetaClient::CampaignDatabases().ScanDatabases(nPlatform::ResolveFileName(nPlatform::ToSlashes(folder)));
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "The saved campaigns in " << folder << " could not be listed: " << failure.what()
                              << nLog::EndMessage;
        }
    }
    // Copies name and date out of the manager's records, so callers hold no pointers into them
    // when a rescan or a delete changes the list.
    std::vector<tSavedCampaign> mSavedCampaigns() override
    {
        std::vector<tSavedCampaign> saves;
        for (const nDatabase::tFileDatabaseMgr::tDatabaseInfo* info :
             nMetaClient::CampaignDatabases().GetDatabases(false))
            saves.push_back({info->fName, info->fDate});
        return saves;
    }
    std::vector<tCampaignInfo> mCampaignList() override { return nMetaClient::CampaignDatabases().GetCampaignList(); }
    // Returns nothing, so a failure shows up in the log and not at the caller.
    void mCreateCampaignDatabase(const tCampaignInfo& campaign) override
    {
        try {
            nMetaClient::CampaignDatabases().CreateCampaignDatabase(campaign);
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "The campaign database of " << campaign.GetCampaignName()
                              << " could not be made: " << failure.what() << nLog::EndMessage;
        }
    }
    bool mMakeCurrent(int32_t index) override
    {
        try {
            // A null result and an exception both reach the caller as false, which is how LoadGame
            // knows to stop.
            return nMetaClient::CampaignDatabases().OpenDatabaseByIndex(index) != nullptr;
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "The saved campaign " << index << " could not be opened: " << failure.what()
                              << nLog::EndMessage;
            return false;
        }
    }
    // A failure is logged and not reported back. The selector rescans afterwards and lists what
    // the manager then holds.
    void mDeleteDatabase(int32_t index) override
    {
        try {
            nMetaClient::CampaignDatabases().RemoveDatabaseByIndex(index);
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "The saved campaign " << index << " could not be deleted: " << failure.what()
                              << nLog::EndMessage;
        }
    }
    std::string mValidName(const std::string& name) override
    {
        // MakeValidName changes its argument in place, so it gets a copy and the caller's name
        // stays as it was.
        std::string valid = name;
        nMetaClient::CampaignDatabases().MakeValidName(valid);
        return valid;
    }

    // The era has no storage of its own: this and mSetEra read and write the game's difficulty.
    int32_t mEra() override { return GameInfo().GetDifficulty(); }
    void mSetEra(int32_t era) override { GameInfo().SetDifficulty(era); }
    void mMakePanelMgr() override { tPanelMgr::Instance(); }
    void mSeedLocalRandom(uint32_t seed) override { LocalRandom().mSetSeed(seed); }
    // Fractions are dropped, so two calls within the same second give the same seed.
    uint32_t mPauseSeconds() override { return static_cast<uint32_t>(GetRealTimer().CurrentSeconds()); }
    std::vector<std::string> mEmpireNames() override
    {
        std::vector<std::string> names;
        // If this fills in nothing, the empty list makes the selector leave its race column blank.
        tCommonSettings::Instance()->GetStringValues("RaceNames/FullEmpireNames", &names);
        return names;
    }
    void mSelectCursor(const char* name) override { GetVqxMouseMgr().mSelectCursorSet(name); }
};

// Not owned here. While it is set, it takes the place of the program's services for all callers.
tSingleCampaignServices* gTestServices = nullptr;

}  // namespace

tSingleCampaignServices& SingleCampaignServices()
{
    // Built at the first call, so it does not depend on the order in which global objects in other
    // source files are initialised.
    static tProgramSingleCampaignServices services;
    return gTestServices != nullptr ? *gTestServices : services;
}

// Null brings the program's services back. The caller keeps ownership and must reset this before
// its object is destroyed, as the tests do in TearDown.
void SetSingleCampaignServices(tSingleCampaignServices* services)
{
    gTestServices = services;
}

}  // namespace nCampaignScreens
