#pragma once
// tWonLogon: the process's one log-on object for the online services. Its set-up (Start)
// fetches the campaign servers listed on the directory servers of the settings (every
// service under "ServerSetup/WONDirectoryServer/ServerPath" with a tCampaignInfo record),
// can check the product's version and can test the firewall; SetupComplete is the one
// status the online campaign waits on. The firewall test is built but never runs: it is
// off from construction (a test seam turns it on). It also carries the account log-on
// through the presence client (LogOn, GetLogonStatus bounded by the setting
// "OnlineServices/Presence/LogOnTimeoutMs" on the heartbeat clock, LogOff) and fetches
// the messages of the day.
//
// Every operation and every completion runs under the object's lock. Completions that
// arrive after the object was deleted do nothing. No entry of the listing carries a
// server password.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/Thread/InterlockedType.h"
#include "common/Thread/Optex.h"
#include "common/Timer/DateAndTime.h"
#include "online/WONAPI/AsyncOp.h"
#include "online/WONAPI/DirEntity.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/ServerRequest.h"
#include "online/WONAPI/WONStatus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tPresence;

class tWonLogon {
public:
    using tStatus = tInterlockedScalar<WONAPI::WONStatus>;

    // One listed campaign server: its record, when it was listed and its address.
    struct tServerEntry {
        tCampaignInfo fCampaignInfo;
        tDateAndTime fTime{0};
        WONAPI::NetAddress fAddress;
    };

    static constexpr const char* kLogOnTimeoutSetting = "OnlineServices/Presence/LogOnTimeoutMs";
    static constexpr int32_t kDefaultLogOnTimeoutMs = 60000;
    static constexpr const char* kServerPathSetting = "ServerSetup/WONDirectoryServer/ServerPath";
    static constexpr const char* kDirectoryServersSetting = "ServerSetup/WONDirectoryServer/Addresses";
    static constexpr const char* kCentralPortSetting = "ServerSetup/CentralSwitchSetup/CentralSwitchPort";
    static constexpr const char* kProduct = "QuorvaneCommand2KX";
    static constexpr const char* kVersion = "2.6.6.0";
    static constexpr const char16_t* kFirewallPath = u"/Servers/Firewall";
    static constexpr const char16_t* kFirewallDetector = u"FirewallDetector";
    static constexpr uint32_t kServerListFlags = 0x06000E52;
    static constexpr uint32_t kFirewallListFlags = 0x06000012;
    static constexpr uint32_t kRequestTimeoutMs = 300000;
    static constexpr uint32_t kFirewallWaitSeconds = 30;

    static tWonLogon* Instance();
    // Deletes the instance (its presence client with it); the next Instance makes a new one.
    static void ResetInstance();

    tWonLogon();
    ~tWonLogon();
    tWonLogon(const tWonLogon&) = delete;
    tWonLogon& operator=(const tWonLogon&) = delete;

    // Runs the set-up: nothing once it succeeded; otherwise the ports to test (the central
    // switch's port with serverPorts when set, else 2300 to 2309 and 47624), the firewall
    // test, the server listing and, with checkVersion, the version check.
    void Start(bool checkVersion, bool serverPorts);
    const tStatus* SetupComplete();
    WONAPI::WONStatus GetSetupState();
    const tStatus* RequestServerList();
    // Newest first.
    std::vector<tServerEntry> GetServerList();
    // The first (newest) entry of the campaign name; false when none is listed.
    bool GetServerInfo(const std::string& name, tServerEntry* entry);
    // Whether the version check found this version the latest (after a set-up that
    // succeeded).
    bool IsVersionCurrent();
    void RequestMOTD();
    WONAPI::WONStatus GetMOTDStatus();
    std::string GetMOTD();
    std::string GetSystemMOTD();
    WONAPI::WONStatus GetServerListStatus();
    WONAPI::WONStatus GetFirewallStatus();
    void Stop();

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

    // The campaign servers of a listing: each service with a readable tCampaignInfo
    // record (its server password cleared), newest first. An unreadable record leaves
    // out only its service, with a Warning.
    static std::vector<tServerEntry> ReadServerList(const WONAPI::DirEntityList& entities);

    // Test seam: lets the firewall test run on the next Start.
    void EnableFirewallTestForTesting();
    size_t GetFirewallPortCountForTesting();

    // The completions' gate: holds the object while a completion runs, and none runs on
    // a deleted one.
    struct tGate;

private:
    void ReadDirectorySettings();
    void CheckSetupComplete();
    void Fail(WONAPI::WONStatus status);
    void StartFirewallCheck();
    void TestNextFirewallPort();
    void StartVersionCheck();
    WONAPI::OpCompletionPtr Completion(void (tWonLogon::*member)(const WONAPI::AsyncOpPtr&));
    void OnServerList(const WONAPI::AsyncOpPtr& op);
    void OnFirewallDirectory(const WONAPI::AsyncOpPtr& op);
    void OnFirewallResult(const WONAPI::AsyncOpPtr& op);
    void OnVersionResult(const WONAPI::AsyncOpPtr& op);
    void OnMOTD(const WONAPI::AsyncOpPtr& op);

    tOptex fLock;
    std::shared_ptr<tGate> fGate;
    bool fFirewallTestOff = true;
    WONAPI::SmartPtr<WONAPI::ServerContext> fFirewallServers;
    uint32_t fFirewallSuccessCount = 0;
    std::vector<uint32_t> fFirewallPortCheck;
    std::u16string fServerPath;
    std::vector<tServerEntry> fServers;
    WONAPI::SmartPtr<WONAPI::ServerContext> fDirectoryServers;
    tStatus fSetupState{WONAPI::WS_None};
    tStatus fLogonStatus{WONAPI::WS_None};
    tStatus fMOTDStatus{WONAPI::WS_None};
    tStatus fLogOffStatus{WONAPI::WS_None};
    tStatus fServerListStatus{WONAPI::WS_None};
    tStatus fFirewallLookupStatus{WONAPI::WS_None};
    tStatus fFirewallTestStatus{WONAPI::WS_None};
    tStatus fVersionStatus{WONAPI::WS_None};
    bool fVersionCheckRequested = false;
    bool fVersionCurrent = false;
    WONAPI::AsyncOpPtr fVersionOp;
    std::string fMOTD;
    std::string fSystemMOTD;
    std::unique_ptr<tPresence> fPresence;
    uint32_t fLogOnStarted = 0;
    uint32_t fLogOnTimeoutMs = kDefaultLogOnTimeoutMs;
};
