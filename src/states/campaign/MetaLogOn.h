#pragma once
// The online campaign's log-on screen "MetaLogOn": it brings up the online services
// (directory, firewall and version checks, messages of the day) while it keeps a log
// for the player in "MetaLoginText", then lets the player create an account or log on
// with e-mail, password and nickname ("WonUsername", "WonPassword", "WonNick"). A log-on
// writes the e-mail and nickname to [Meta] of VQX.INI, keeps the password only in the
// platform's secret store and goes on to "CampaignSelector". An out-of-date game offers
// the update utility in "Need_Patching". Main thread only.
//
// The password stays in its bound value while the screen shows and is emptied at Exit
// and once a log-on has stored it; it never enters the log, the settings or the output.
// A [Meta] Password left in VQX.INI by an older version is moved to the store (or
// dropped when no store answers) and removed from the file.
#include "states/FrontEndScreen.h"
#include "states/campaign/LogText.h"
#include "values/StringValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nCampaignScreens {
class tOnlineAccountClient;
}

namespace tState_Namespace_Setup {

class tState_MetaLogon : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "MetaLogOn";
    static constexpr const char* kUpdateScene = "Need_Patching";
    static constexpr const char* kLogValue = "MetaLoginText";
    static constexpr const char* kWebDomainSetting = "OnlineServices/Presence/WebDomain";
    static constexpr const char* kDefaultWebDomain = "Quorvane Online";

    enum : uint32_t {
        kGoBack = 0x10000,
        kNewAccount = 0x10001,
        kLogIn = 0x10002,
        kCancelQuit = 0x10003,
        kConfirmQuit = 0x10004,
        kAcceptUpdate = 0x10005,
        kDeclineUpdate = 0x10006,
    };
    // The log-on buttons' control ids.
    static constexpr int32_t kNewAccountButton = 0x10001;
    static constexpr int32_t kLogInButton = 0x10002;
    // Game type of the online campaign.
    static constexpr int32_t kOnlineCampaignGame = 5;

    tState_MetaLogon();
    ~tState_MetaLogon() override;
    static tState_MetaLogon& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    // Escape becomes the exit request (258).
    void FilterKeyDown(tGameEvent& event) override;

    void AddLogMessage(const std::string& text);

    const std::string& mLogText() const { return fLogText.mText(); }
    const std::vector<std::string>& mPendingMessages() const { return fPendingMessages; }
    bool mIsSetupDone() const { return fSetupDone; }
    bool mIsUpdateDialogShown() const { return fUpdateDialogShown; }
    bool mIsExitDialogShown() const { return fConfirmingExit; }
    std::string mPassword() const;
    // Test support: the set-up failures of earlier visits forgotten.
    void mResetPendingForTesting() { fPendingMessages.clear(); }

private:
    void StartLogOn();
    void PollSetupStatus();
    void ShowUpdateDialog();
    void HideUpdateDialog();
    void EnableLogOnButtons(bool enabled);
    void ReadCredentials();
    void PollMessagesOfTheDay();
    // False when the state left.
    bool PollLogOn();
    void PollAccountCreation();
    // False when this update ends.
    bool HandleEvent(const tGameEvent& event);
    std::string Text(std::size_t which) const;

    std::vector<std::string> fPendingMessages;
    bool fNeedsUpdate = false;
    bool fMotdPending = false;
    bool fLogOnPending = false;
    bool fCreatePending = false;
    bool fUpdateDialogShown = false;
    nCampaignScreens::tLogText fLogText;
    tValueI<tString> fEmail;
    tValueI<tString> fPassword;
    tValueI<tString> fNickname;
    bool fSetupDone = false;
    uint32_t fCheckForUpdate = 0;
    std::unique_ptr<nCampaignScreens::tOnlineAccountClient> fAccountClient;
    std::unique_ptr<tValueI<tString>> fLogValue;
    bool fGerman = false;
};

}  // namespace tState_Namespace_Setup
