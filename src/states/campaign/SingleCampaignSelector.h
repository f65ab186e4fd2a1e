#pragma once
// The single-player campaign selector "SingleCampaignSelector": the saved campaigns in
// three lists acting as one table (name, the first empire the campaign allows, the save
// time), loading one (the stack of the "SinglePlayer" profile starts in this process,
// the character logs on within 600 s and the campaign client "PanelMgr" opens),
// deleting one, or the new-campaign screen. A load index the campaign client left is
// taken once at Enter and loaded without a click. A stack still running at Enter is shut
// down, and deleted once it is down. Main thread only.
//
// On a failed log-on the controller is discarded before the stack is stopped: its relay
// lives on the stack's switch.
#include "states/FrontEndScreen.h"
#include "values/StringValue.h"

#include <cstdint>
#include <string>

namespace tState_Namespace_SingleCampaignSelector {

class tState_SingleCampaignSelector : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "SingleCampaignSelector";
    static constexpr const char* kListScene = "SingleCampaignList";
    static constexpr const char* kProgressScene = "Big_Yes_No";
    static constexpr double kLogOnSeconds = 600.0;

    enum : uint32_t {
        kGoBack = 0x10000,
        kLoadGame = 0x10001,
        kNewGame = 0x10002,
        kDeleteGame = 0x10003,
        kCredits = 0x1000b,
        kOptions = 0x1000c,
        kVesselLibrary = 0x1000d,
        kFilmRoom = 0x1000e,
        kConfirmQuit = 0x10010,
        kCancelQuit = 0x10011,
        kErrorOk = 0x10012,
        kListPick = 514,
    };
    // Control ids.
    static constexpr int32_t kGameList = 0x10006;
    static constexpr int32_t kRaceList = 0x10007;
    static constexpr int32_t kDateList = 0x1000a;

    tState_SingleCampaignSelector();
    static tState_SingleCampaignSelector& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    void FillLists();
    void LoadGame();

    int32_t mSelected() const { return fSelected; }
    bool mIsLoggingOn() const { return fLoggingOn; }
    bool mIsServersStarting() const { return fServersStarting; }
    bool mIsErrorShown() const { return fErrorShown; }
    const std::string& mErrorScene() const { return fErrorScene; }
    const std::string& mLoadingScene() const { return fLoadingScene; }

private:
    // False when this update ends.
    bool HandleEvent(const tGameEvent& event);
    void SelectRow(int32_t row);
    void UpdateLogOn();
    void ShowLogOnError(int32_t code);
    void CloseError();
    void StopServers();

    bool fBusy = false;
    bool fReturnAfterShutdown = false;
    std::string fLoadingScene;
    std::string fErrorScene;
    int32_t fSelected = -1;
    bool fErrorShown = false;
    bool fLoading = false;
    bool fLoadingSceneShown = false;
    bool fLoggingOn = false;
    int32_t fSecondsShown = 600;
    bool fLoggedOn = false;
    bool fServersStarting = false;
    bool fServersStopping = false;
    tValueI<tString> fVersion;
};

}  // namespace tState_Namespace_SingleCampaignSelector
