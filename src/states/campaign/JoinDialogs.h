#pragma once
// What a join attempt of the campaign selector and of the character set-up shares: the
// progress dialog "Big_Yes_No" (the status lines, and a countdown over one budget on the
// wall clock), the error dialog ("General_Error" with a text, or a designed error scene)
// with the texts and scenes of the log-on controller's failures, the cancel, and the
// server stack's shutdown. Main thread.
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
    // The failure's text or scene; the code of a refused name is known only with
    // knowsBadName (else it is an unknown failure).
    void mShowFailure(int32_t code, bool knowsBadName);
    // Takes queued events until the cancel (the progress dialog's code): with it, the
    // dialog is hidden and the log-on controller deleted. The other events are dropped.
    bool mTakeCancel(uint32_t cancelCode);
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

// Begins the server stack's shutdown (its security relay deleted first) when there is
// one, whether there was; the game type goes back to 0 either way.
bool BeginStackShutdown();
// While the stack shuts down: false until it is down, then it is deleted.
bool FinishStackShutdown();

}  // namespace nCampaignScreens
