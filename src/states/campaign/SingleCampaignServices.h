#pragma once
// What the single-player campaign's two screens ask of the program: the campaign's
// server stack in this process (made from the "SinglePlayer" profile, launched one
// server at a time), the character log-on controller, the campaign database manager
// and the player record's campaign character. The program binds them to its server
// manager, log-on controller and file database manager; tests give their own. Main
// thread.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/Timer/DateAndTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nCampaignScreens {

// One server of the stack's launch: its name, its place in the launch table and the
// table's length.
struct tServerLaunch {
    std::string fName;
    uint8_t fIndex = 0;
    uint8_t fCount = 0;
};

// One saved campaign as the database manager lists it.
struct tSavedCampaign {
    std::string fName;
    tDateAndTime fDate{0};
};

class tSingleCampaignServices {
public:
    using tLaunchProgress = std::function<void(const tServerLaunch&)>;

    // The log-on controller's states (its creation and log-on status).
    enum : int32_t {
        kFailed = 0,
        kLogOnPending = 3,
        kLoggedOn = 4,
        kNoCharacter = 5,
        kAlreadyLoggedOn = 6,
        kCreatePending = 7,
        kCreated = 8,
        kBadName = 9,
    };

    virtual ~tSingleCampaignServices() = default;

    // The server settings profile every later read of them uses.
    virtual void mSelectProfile(const std::string& profile) = 0;

    // The stack (gCampaignServerManager): made from the selected profile without a
    // campaign server entry, and started.
    virtual bool mHasStack() = 0;
    virtual void mMakeStack() = 0;
    // Launches the next server and reports it; false when none is left.
    virtual bool mLaunchNextServer(const tLaunchProgress& progress) = 0;
    virtual bool mAreAddressesKnown() = 0;
    virtual void mBeginShutdown() = 0;
    virtual bool mIsFullyDown() = 0;
    virtual void mDeleteStack() = 0;
    // Pumps the thread pool until nothing is queued or its shutdown bound has passed.
    virtual void mRunQueuedItems() = 0;

    // The log-on controller (gCharacterLogOnCtlr).
    virtual bool mHasController() = 0;
    virtual void mMakeController() = 0;
    virtual void mDeleteController() = 0;
    virtual void mCreateCharacter(const std::string& logOnName, const std::string& characterName,
                                  const std::string& password, int32_t race, double seconds) = 0;
    virtual void mLogOn(const std::string& logOnName, const std::string& characterName, const std::string& password,
                        const std::string& address, double seconds) = 0;
    virtual int32_t mCreateState() = 0;
    virtual int32_t mLogOnState() = 0;
    virtual double mRemainingSeconds() = 0;
    virtual void mSetTimeLimit(double seconds) = 0;
    // The player record's campaign character := the controller's.
    virtual void mTakeCharacter() = 0;

    // The player record's campaign character (made when there is none).
    virtual void mSetClientCharacter(const std::string& logOnName, const std::string& characterName, int32_t race) = 0;
    virtual std::string mClientLogOnName() = 0;
    virtual std::string mClientCharacterName() = 0;
    virtual int32_t mClientRace() = 0;

    // The campaign database manager, over the folder given by each scan.
    virtual void mScanDatabases(const std::string& folder) = 0;
    virtual std::vector<tSavedCampaign> mSavedCampaigns() = 0;
    virtual std::vector<tCampaignInfo> mCampaignList() = 0;
    // A new current database holding the campaign, named after it.
    virtual void mCreateCampaignDatabase(const tCampaignInfo& campaign) = 0;
    // False, nothing changed, when the save cannot be made current.
    virtual bool mMakeCurrent(int32_t index) = 0;
    virtual void mDeleteDatabase(int32_t index) = 0;
    // The manager's rule for save names.
    virtual std::string mValidName(const std::string& name) = 0;

    // The game's level index (0 to 2), which the campaign takes as its era.
    virtual int32_t mEra() = 0;
    virtual void mSetEra(int32_t era) = 0;
    // Makes the panel manager when needed.
    virtual void mMakePanelMgr() = 0;
    // Seeds the machine-local generator (never the battle's shared sequence).
    virtual void mSeedLocalRandom(uint32_t seed) = 0;
    virtual uint32_t mPauseSeconds() = 0;
    // "RaceNames/FullEmpireNames" of the common settings, in race order.
    virtual std::vector<std::string> mEmpireNames() = 0;
    virtual void mSelectCursor(const char* name) = 0;
};

tSingleCampaignServices& SingleCampaignServices();
void SetSingleCampaignServices(tSingleCampaignServices* services);

}  // namespace nCampaignScreens
