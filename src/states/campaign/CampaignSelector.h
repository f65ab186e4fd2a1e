#pragma once
// The online campaign's server selector "CampaignSelector": the campaign servers the
// master list reports that run this client's campaign version, in two parallel lists
// (names and empires) with the selected one's details, and the join: the server stack
// is built and connected, the client file check passes, and the character logs on,
// going on to the campaign ("PanelMgr") or, without a character yet, to its set-up
// ("PersonalCampaignSetup"). One join has one budget of 120 s on the wall clock. Main
// thread only.
//
// Campaign records come from other machines: their texts are cut and lose every '~'
// before they enter a text with font markers, at most kMaxServers are kept and at most
// kMaxRaceNumbers race numbers of each are shown.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/Timer/DateAndTime.h"
#include "entity/specs/ShipEnums.h"
#include "online/WONAPI/NetAddress.h"
#include "states/FrontEndScreen.h"
#include "states/campaign/CampaignJoinServices.h"
#include "states/campaign/JoinDialogs.h"
#include "values/StringValue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tState_Namespace_CampaignSelector {

struct tCampaignServerEntry {
    tCampaignInfo fInfo;
    tDateAndTime fReceived{0};
    WONAPI::NetAddress fAddress;
};

class tState_CampaignSelector : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "CampaignSelector";
    static constexpr const char* kListScene = "CampaignList";
    static constexpr const char* kClientVersion = "2.6.6.0";
    static constexpr std::size_t kMaxServers = 500;
    // The race numbers of a record looked at.
    static constexpr std::size_t kMaxRaceNumbers = 32;

    enum : uint32_t {
        kGoBack = 0x10000,
        kJoin = 0x10001,
        kRefresh = 0x10002,
        kConfirmQuit = 0x1000c,
        kCancelQuit = 0x1000d,
        kErrorOk = 0x1000e,
        kCancelJoin = 0x1000f,
        kListPick = 0x202,
    };
    // Control ids.
    static constexpr int32_t kServerList = 0x10005;
    static constexpr int32_t kRaceList = 0x10006;
    static constexpr int32_t kJoinButton = 0x10001;
    static constexpr int32_t kRefreshButton = 0x10002;

    enum tPhase : uint32_t {
        kIdle = 0,
        kListing = 1,
        kJoining = 2,
        kConnecting = 3,
        kFileCheck = 4,
        kLoggingOn = 5,
        kShuttingDown = 6,
    };

    tState_CampaignSelector();
    static tState_CampaignSelector& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    // Rebuilds the entries from merged answers as phase 1 does.
    void FilterAnswers(const std::vector<nCampaignScreens::tListedCampaign>& answers);
    void FillLists();
    void SelectEntry(int32_t index);
    void ShowDetails();
    void FailWithCode(int32_t code);

    uint32_t mPhase() const { return fPhase; }
    int32_t mSelected() const { return fSelected; }
    const std::vector<tCampaignServerEntry>& mEntries() const { return fEntries; }
    std::string mValueText(const char* name) const;
    const nCampaignScreens::tJoinDialogs& mDialogs() const { return fDialogs; }

private:
    void StartListing();
    void PollListing();
    void JoinCampaign();
    bool CheckCancel();
    void AbortCampaign();
    void UpdatePhase();
    // False when this update ends.
    bool HandleEvent(const tGameEvent& event);
    bool CountdownExpired();
    void EnableButtons(bool join, bool refresh);

    bool fReturnAfterShutdown = false;
    int32_t fSelected = -1;
    std::string fSelectedName;
    uint32_t fPhase = kIdle;
    bool fListingDone = false;
    bool fEnteredCampaign = false;
    std::vector<tCampaignServerEntry> fEntries;
    std::size_t fMergedCount = 0;
    nCampaignScreens::tJoinDialogs fDialogs;
    tValueI<tString> fVersion;
    tValueI<tString> fDetailsTitle;
    tValueI<tString> fDetails;
};

}  // namespace tState_Namespace_CampaignSelector
