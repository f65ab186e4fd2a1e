#pragma once
// tWonLogon: the process's one log-on object for the online services. For now it carries
// the account log-on: LogOn makes the presence client and starts its log-on, the status
// is polled through GetLogonStatus (which bounds the log-on by the setting
// "OnlineServices/Presence/LogOnTimeoutMs", on the heartbeat clock), and LogOff ends it.
// Every operation runs under the object's lock.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Thread/InterlockedType.h"
#include "common/Thread/Optex.h"
#include "online/WONAPI/WONStatus.h"

class tPresence;

class tWonLogon {
public:
    using tStatus = tInterlockedScalar<WONAPI::WONStatus>;

    static constexpr const char* kLogOnTimeoutSetting = "OnlineServices/Presence/LogOnTimeoutMs";
    static constexpr int32_t kDefaultLogOnTimeoutMs = 60000;

    static tWonLogon* Instance();
    // Deletes the instance (its presence client with it); the next Instance makes a new one.
    static void ResetInstance();

    tWonLogon();
    ~tWonLogon();
    tWonLogon(const tWonLogon&) = delete;
    tWonLogon& operator=(const tWonLogon&) = delete;

    // The wide text is not used.
    const tStatus* LogOn(const std::string& email, const std::string& password, const std::string& nickname,
                         const std::u16string& wide);
    // 0 once logged on, WS_AuthServ_UserNotFound once finished without; WS_TimedOut once
    // the log-on ran past its time-out, and the client is then deleted.
    WONAPI::WONStatus GetLogonStatus();
    const tStatus* LogOff();
    // What the presence client says of the log-on: its failure's words and the profile
    // it reached (empty and 0 without a client).
    std::string GetLogonStatusText();
    int GetLogonProfileId();
    // The account's e-mail and presence session key while logged on (empty and 0
    // otherwise): what a client's campaign link is admitted with. Never logged.
    std::string GetLogonEmail();
    uint32_t GetLogonSessionKey();

private:
    tOptex fLock;
    tStatus fLogonStatus{WONAPI::WS_None};
    tStatus fLogOffStatus{WONAPI::WS_None};
    std::unique_ptr<tPresence> fPresence;
    uint32_t fLogOnStarted = 0;
    uint32_t fLogOnTimeoutMs = kDefaultLogOnTimeoutMs;
};
