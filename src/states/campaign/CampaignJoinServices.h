#pragma once
// What the campaign selector and the character set-up ask of the online services and
// of the program: the master list's merged answers, the campaign's server stack, the
// client file check, the character log-on controller, and the program's steps around
// them. The program binds them to its objects; tests give their own. Main thread.
#include "Meta/MetaDatabase/CampaignInfo.h"

#include <cstdint>
#include <string>
#include <vector>

struct tServerListEntry;

namespace nCampaignScreens {

// One merged answer of the master list: the campaign record and where it was heard
// (the numeric address, its first byte highest, so that no outside text is ever looked
// up as a name).
struct tListedCampaign {
    tCampaignInfo fInfo;
    uint32_t fIp = 0;
    uint16_t fPort = 0;
};

class tCampaignJoinServices {
public:
    // File check results.
    enum : int32_t { kCheckPending = 0, kCheckPassed = 1, kCheckFailed = 2 };
    // Log-on controller states.
    enum : int32_t {
        kFailed = 0,
        kBadPassword = 1,
        kServerFull = 2,
        kLogOnPending = 3,
        kLoggedOn = 4,
        kNoCharacter = 5,
        kAlreadyLoggedOn = 6,
        kCreatePending = 7,
        kCreated = 8,
        kBadName = 9,
    };

    virtual ~tCampaignJoinServices() = default;

    // The master list, made anew by each start.
    virtual void mStartListing() = 0;
    virtual bool mIsListing() = 0;
    virtual std::vector<tListedCampaign> mMergedAnswers() = 0;
    virtual void mDropListing() = 0;

    // The server stack (gCampaignServerManager).
    virtual bool mHasStack() = 0;
    virtual void mStartStack(const tServerListEntry& entry) = 0;
    // Every server's address known and the switch connected.
    virtual bool mIsStackReady() = 0;
    virtual void mBeginStackShutdown() = 0;
    // No stack, or one fully down.
    virtual bool mIsStackDown() = 0;
    virtual void mDeleteStack() = 0;
    virtual std::string mStackCampaignName() = 0;
    virtual tCampaignInfo mStackCampaign() = 0;

    // The client file check's relay.
    virtual void mMakeSecurityRelay() = 0;
    virtual int32_t mSecurityResult() = 0;
    virtual std::string mSecurityResultText() = 0;
    virtual void mDeleteSecurityRelay() = 0;

    // The log-on controller (gCharacterLogOnCtlr).
    virtual bool mHasLogOnController() = 0;
    virtual void mMakeLogOnController() = 0;
    virtual void mDeleteLogOnController() = 0;
    virtual void mLogOnCharacter(const std::string& logOnName, const std::string& characterName,
                                 const std::string& password, const std::string& address, double timeout) = 0;
    virtual int32_t mLogOnState() = 0;
    virtual void mCreateCharacter(const std::string& logOnName, const std::string& characterName,
                                  const std::string& password, int32_t race, double timeout) = 0;
    virtual int32_t mCreateState() = 0;
    // The player's campaign character := the controller's.
    virtual void mTakeControllerCharacter() = 0;

    // The program's steps.
    virtual void mStartOnlineCore() = 0;
    virtual bool mIsLoggedOnOnline() = 0;
    // Gives the campaign character the local host's address when it has none.
    virtual void mEnsureCharacterAddress() = 0;
    virtual std::string mCharacterLogOnName() = 0;
    virtual std::string mCharacterName() = 0;
    virtual std::string mCharacterAddress() = 0;
    virtual void mSetCharacterName(const std::string& name) = 0;
    virtual void mSetCharacterRace(int32_t race) = 0;
    // Makes the panel manager when needed; whether it was pushed.
    virtual bool mPushPanelMgr() = 0;
    virtual double mWallSeconds() = 0;
    // Seeds the machine-local generator (never the battle's shared sequence).
    virtual void mSeedLocalRandom(uint32_t seed) = 0;
    virtual uint32_t mPauseSeconds() = 0;
    // "RaceNames/FullEmpireNames" of the common settings, in race order.
    virtual std::vector<std::string> mEmpireNames() = 0;
    virtual void mSelectCursor(const char* name) = 0;
};

tCampaignJoinServices& CampaignJoinServices();
void SetCampaignJoinServices(tCampaignJoinServices* services);

}  // namespace nCampaignScreens
