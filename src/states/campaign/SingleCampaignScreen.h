#pragma once
// The new single-player campaign "SingleCampaignScreen": the player picks a campaign
// template, a character name, an empire the template allows, a skill and an era; the
// start makes the campaign's database, makes the server stack of the "SinglePlayer"
// profile in this process and launches one server a frame while the race's loading
// pictures and the gauge show, then creates the character and logs it on (600 s
// each, counted down in "Big_Yes_No") and opens the campaign client "PanelMgr".
//
// From the start until the screen is left the thread pool runs with the launch timing;
// every way out puts the saved timing back. A stack that already runs (a retry after a
// failed log-on) keeps its database: no database is made under running servers, and a
// new database never takes the name of a save. Main thread only.
#include "states/FrontEndScreen.h"
#include "states/campaign/CampaignTemplates.h"
#include "states/campaign/SingleCampaignParts.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nCampaignScreens {
struct tServerLaunch;
}

namespace tState_Namespace_SingleCampaignScreen {

class tState_SingleCampaignScreen : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "SingleCampaignScreen";
    static constexpr const char* kMapListScene = "SingleCampaignMapList";
    static constexpr const char* kProgressScene = "Big_Yes_No";
    static constexpr const char* kOptionsScene = "SS_CampaignOptions";
    static constexpr const char* kSkillList = "SingleCampaignSkill";
    static constexpr const char* kEraList = "SingleCampaignEra";
    static constexpr const char* kDatabaseFolder = ".\\MetaAssets\\db";
    static constexpr const char* kProfile = "SinglePlayer";
    static constexpr uint32_t kPictureMs = 60000;
    static constexpr double kLogOnSeconds = 600.0;

    enum : uint32_t {
        kCredits = 0x10000,
        kOptions = 0x10001,
        kVesselLibrary = 0x10002,
        kFilmRoom = 0x10003,
        kContinueCampaign = 0x10007,
        kBeginNewCampaign = 0x10008,
        kSkill = 0x10009,
        kEra = 0x1000a,
        kCancelQuit = 0x1000e,
        kErrorOk = 0x1000f,
        kConfirmQuit = 0x10011,
        kListPick = 514,
        kLoaderClick = 2,
    };
    // Control ids.
    static constexpr int32_t kMapList = 0x10005;
    static constexpr int32_t kGauge = 0x10006;

    tState_SingleCampaignScreen();
    static tState_SingleCampaignScreen& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    // The start-up report of one server.
    void OnServerLaunchProgress(const nCampaignScreens::tServerLaunch& info);
    void RaceStep(int32_t direction);

    const std::vector<tCampaignInfo>& mCampaigns() const { return fCampaigns; }
    const std::set<int32_t>& mAllowedRaces() const { return fAllowedRaces; }
    int32_t mRaceLogo() const { return fRaceLogo.Get(); }
    // As the scene's race control does.
    void mSetRaceLogo(int32_t value) { fRaceLogo.Set(value); }
    std::string mValueText(const char* name) const;
    void mSetCharacterName(const std::string& name) { fCharacterName.Set(tString(name.c_str())); }
    int32_t mLoaderStage() const { return fLoaderStage; }
    // The stage the last launch report asked for (0 before any).
    int32_t mLaunchStage() const { return fLaunchStage; }
    bool mIsLoaderMode() const { return fLoaderMode; }
    bool mIsCreatingCharacter() const { return fCreatingCharacter; }
    bool mIsLoggingOn() const { return fLoggingOn; }
    bool mIsServersStarting() const { return fServersStarting; }
    bool mIsErrorShown() const { return fErrorShown; }
    const std::string& mErrorScene() const { return fErrorScene; }

private:
    void ListCampaigns();
    void ShowDetails();
    void SelectRace(int32_t race);
    void ApplySkill(int32_t skill);
    void ApplyEra(int32_t era);
    void StartCampaign();
    void ShowFirstPicture();
    void ShowPicture(int32_t stage);
    void NextPicture(int32_t stage);
    uint32_t NowMs() const;
    bool PictureShownLong() const;
    void LaunchStep();
    void UpdateLoader();
    void UpdateCreation();
    void UpdateLogOn();
    // False when this update ends.
    bool HandleEvent(const tGameEvent& event);
    void ShowCountdown(const char* text);
    void ShowLogOnError(int32_t code);
    void CloseError();
    void StopServers();

    bool fReturnAfterShutdown = false;
    int32_t fLoaderStage = 1;
    int32_t fLaunchStage = 0;
    tValue<int32_t> fRaceLogo;
    int32_t fShownRaceValue = 0;
    tValueI<tString> fCharacterName;
    tValueI<tString> fTourText;
    tValueI<tString> fDetailsTitle;
    tValueI<tString> fDetails;
    std::vector<tCampaignInfo> fCampaigns;
    uint32_t fSelectedCampaign = 0;
    std::set<int32_t> fAllowedRaces;
    bool fErrorShown = false;
    std::string fErrorScene;
    bool fCreatingCharacter = false;
    bool fLoggingOn = false;
    bool fLoaderShown = false;
    std::string fLoaderScene;
    uint32_t fLoaderShownTime = 0;
    bool fLoaderMode = false;
    bool fBusy = false;
    int32_t fSecondsShown = 600;
    bool fLogOnFinished = false;
    // Between the stack's start and its last server's launch.
    bool fLaunching = false;
    bool fServersStarting = false;
    bool fServersStopping = false;
    std::optional<nCampaignScreens::tPoolTimingGuard> fPoolTiming;
};

}  // namespace tState_Namespace_SingleCampaignScreen
