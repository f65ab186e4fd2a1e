#pragma once
// The online campaign's character set-up "PersonalCampaignSetup", pushed by the server
// selector when the account has no character on the server: the player names the
// character and picks one of the races the campaign allows ("NextRace",
// "PreviousRace", or a click on a race of the scene), and "Join" asks the character
// server to create it (with the server's password in the "Password" dialog when the
// server wants one), then logs it on and enters the campaign. Creation and log-on share
// one budget of 120 s. Main thread only.
//
// The server's password lives only in the dialog's value, emptied once the creation
// request has been sent.
#include "states/FrontEndScreen.h"
#include "states/campaign/JoinDialogs.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <cstdint>
#include <set>
#include <string>

namespace tState_Namespace_Race {

class tState_PersonalCampaignSetup : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "PersonalCampaignSetup";
    static constexpr const char* kPasswordScene = "Password";
    static constexpr const char* kPasswordValue = "ServerPassword";
    static constexpr int32_t kRaceNumbers = 10;

    enum : uint32_t {
        kGoBack = 0x10000,
        kConfirmQuit = 0x10002,
        kCancelQuit = 0x10003,
        kPasswordGiven = 0x10004,
        kPasswordCancelled = 0x10005,
        kErrorOk = 0x10006,
        kCancelJoin = 0x10007,
        kVesselLibrary = 0x10008,
        kJoin = 0x10009,
        kNextRace = 0x1000c,
        kPreviousRace = 0x1000d,
    };
    enum tPhase : uint32_t { kIdle = 0, kPassword = 1, kCreating = 2, kLoggingOn = 3, kShuttingDown = 4 };

    tState_PersonalCampaignSetup();
    static tState_PersonalCampaignSetup& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    void SetRace(int32_t index);
    void SelectRace(int32_t step);
    void UpdateRaceInfo();
    void FailWithCode(int32_t code);

    uint32_t mPhase() const { return fPhase; }
    int32_t mRaceNumber() const { return fRaceNumber.Get(); }
    std::string mServerPassword() const;
    std::string mRaceInfo() const;
    // As a click on the scene's race does.
    void mClickRace(int32_t number) { fRaceNumber.Set(number); }

private:
    void CreateCharacter();
    void ShowPasswordDialog();
    void HidePasswordDialog();
    bool CheckCancel();
    void AbortCampaign();
    void DiscardLogOnCtlr();
    void UpdateIdle();
    void UpdateJoin();
    bool CountdownExpired();

    bool fReturnAfterShutdown = false;
    tValueI<tString> fCharacterName;
    tValueI<tString> fServerPassword;
    tValue<int32_t> fRaceNumber;
    int32_t fShownRace = 0;
    std::set<int32_t> fAllowedRaces;
    uint32_t fPhase = kIdle;
    bool fRetryPassword = false;
    bool fPasswordGiven = false;
    bool fKeepServer = false;
    nCampaignScreens::tJoinDialogs fDialogs;
    tValueI<tString> fVersion;
    tValueI<tString> fRaceInfo;
};

}  // namespace tState_Namespace_Race
