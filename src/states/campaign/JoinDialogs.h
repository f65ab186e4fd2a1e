#pragma once
// The dialogs of a join attempt that the campaign selector and the character set-up
// share: the progress dialog "Big_Yes_No" (the status lines, and a countdown over one
// budget on the wall clock) and the error dialog ("General_Error" with a text, or a
// designed error scene). Main thread.
#include <cstdint>
#include <string>

namespace nCampaignScreens {

class tJoinDialogs {
public:
    static constexpr const char* kProgressScene = "Big_Yes_No";
    static constexpr const char* kErrorScene = "General_Error";
    static constexpr const char* kProgressText = "BigYesNoMessage";
    static constexpr const char* kErrorText = "ErrorMessage";
    // The progress dialog's buttons.
    static constexpr int32_t kAcceptButton = 0x10100;
    static constexpr int32_t kCancelButton = 0x10101;
    // The length of a whole join attempt.
    static constexpr double kJoinSeconds = 120.0;

    void mResetStatus() { fStatusLog.clear(); }
    // fStatusLog += "\n" + line.
    void mAddStatus(const std::string& line);
    const std::string& mStatusLog() const { return fStatusLog; }
    void mShowProgress(const std::string& text, double length, bool cancelAllowed);
    // The seconds left (0 without a countdown, or when it ran out: the dialog is then hidden).
    double mUpdateCountdown();
    void mHideProgress();
    int32_t mCountdownShown() const { return fCountdownShown; }
    void mResetCountdownShown() { fCountdownShown = static_cast<int32_t>(kJoinSeconds); }

    // An empty scene shows the text in "General_Error".
    void mShowError(const std::string& text, const std::string& scene);
    void mHideError();
    bool mIsErrorShown() const { return fErrorShown; }
    const std::string& mErrorScene() const { return fErrorScene; }

private:
    std::string fStatusLog;
    std::string fStatusText;
    double fCountdownStart = 0.0;
    double fCountdownLength = 0.0;
    int32_t fCountdownShown = static_cast<int32_t>(kJoinSeconds);
    bool fErrorShown = false;
    std::string fErrorScene;
};

}  // namespace nCampaignScreens
