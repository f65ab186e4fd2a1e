#pragma once
// tPresence: logs a player on to an account of the presence service, or creates one,
// through one kit connection driven by a 50 ms heartbeat timer on the main thread. The
// player's entries are checked before anything goes on the wire; the kit's results and
// errors become four flags and one status text that its users poll. One object serves
// one attempt. The password is kept only until the kit's connect starts.
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "online/presence/gp.h"

#include <cstdint>
#include <memory>
#include <string>

class tHeartbeatTimer;

class tPresence {
public:
    tPresence();
    virtual ~tPresence();
    tPresence(const tPresence&) = delete;
    tPresence& operator=(const tPresence&) = delete;

    void LogOn(const std::string& email, const std::string& password, const std::string& nickname);
    void LogOff();
    void CreateAccount(const std::string& email, const std::string& password, const std::string& nickname);

    bool IsFinished();
    bool IsLoggedOn();
    bool IsAccountCreated();
    bool GetErrorFlag();
    std::string GetStatusText();
    // The profile the log-on reached (0 before).
    int GetProfileId();
    // The e-mail and the session key of the log-on while logged on (empty and 0 otherwise):
    // what a campaign link proves the account with. Never logged.
    std::string GetLogonEmail();
    uint32_t GetSessionKey();
    static bool IsEmailWellFormed(const std::string& email);
    void SetError(const std::string& text);
    // One process step of the kit connection (the timer's argument is not used).
    void Process(uint32_t timerValue);

private:
    static void OnPresenceError(GPConnection* connection, void* arg, void* param);
    static void OnEmailValidResult(GPConnection* connection, void* arg, void* param);
    static void OnLogOnResult(GPConnection* connection, void* arg, void* param);
    static void OnNewUserResult(GPConnection* connection, void* arg, void* param);
    void EmailValidResult(const GPIsValidEmailResponseArg& result);
    void ForgetPassword();

protected:
    GPConnection fConnection = nullptr;

private:
    std::string fEmail;
    std::string fPassword;
    std::string fNickname;
    tOptex fLock{4000};
    bool fFinished = false;
    bool fAccountCreated = false;
    bool fLoggedOn = false;
    bool fError = false;
    std::string fStatusText;
    int fProfileId = 0;
    uint32_t fSessionKey = 0;
    std::unique_ptr<tHeartbeatTimer> fTimer;
    std::unique_ptr<tMemberCallback<tPresence, uint32_t>> fTimerCallback;
};
