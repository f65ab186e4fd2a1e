#pragma once
// Brings up a process's campaign side: the rules mode ("MetaMap/General/VQBMode" 1
// switches it on, before any server is launched), the stream and pool modes, the switch (local,
// the central one the process set up, or connected to a central switch), the address
// book and the watchdogs of the server table, and takes it all down again.
//
// The manager is a local switch object that is never published. Message 0 to it (from
// this process or a server) is a campaign's information, handed without its server
// password to the receiver; a client's message is refused with a Warning.
//
// Shutdown never blocks: BeginShutdown starts it and every IsFullyDown advances it one
// step at a time - each watchdog in reverse table order until its relay is gone, then
// the directory, the address book, the switch, the queued work and the pool - and
// answers true once the switch is gone and no pool thread is busy.
#include "Meta/Servers/ServerListEntry.h"
#include "Meta/Servers/ServerWatchdog.h"
#include "Meta/WON/LinkCredentials.h"
#include "common/Thread/Callback.h"
#include "switch/DataHandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class tHeartbeatTimer;
class tWONInterSwitchConnection;
namespace WONAPI {
class WONAPICore;
}

class tServerManager : public nSwitch::tDataHandler {
public:
    struct tServerInitInfo {
        std::string fServerName;
        uint8_t fIndex = 0;
        uint8_t fCount = 0;
    };
    using tProgress = std::function<void(const tServerInitInfo&)>;
    using tCampaignInfoReceiver = std::function<void(const tCampaignInfo&)>;
    // Whether the online log-on of the process has completed.
    using tLogonCheck = std::function<bool()>;

    static constexpr uint32_t kLinkTimeoutMs = 5000;
    static constexpr uint32_t kPoolShutdownMs = 5000;
    static constexpr const char* kLogOnTimeoutSetting = "ServerSetup/Settings/LogOnTimeoutMs";
    static constexpr uint32_t kDefaultLogOnTimeoutMs = 30000;
    static constexpr uint32_t kLogOnPollMs = 50;

    explicit tServerManager(const tServerListEntry* entry = nullptr);
    ~tServerManager() override;

    // Without a server-list entry and without its own central switch the process links to
    // the central switch of "ServerSetup/Settings/CentralSwitchName": an address
    // "a.b.c.d:port" at once, any other text a campaign's name, found in the directory's
    // listing once the log-on's set-up completes (within kLogOnTimeoutSetting of the
    // heartbeat clock; the start resumes on the heartbeat). A name that is not listed, or
    // a set-up that fails or runs out of time, is logged as an Error and ends as a lost
    // central switch.
    void Start();
    // Whether the text is an address "a.b.c.d:port" (rather than a campaign's name).
    static bool IsAddressText(const std::string& text);
    // Every server of "ServerSetup/Launch" not yet launched, in table order.
    void LaunchServers(const tProgress& progress = {});
    // Launches the next server of the table that is switched on and has a watchdog,
    // reporting it (its table index and the table's length) first; false when none is
    // left.
    bool LaunchNextServer(const tProgress& progress = {});
    // From now on the launch takes only the section's entry of this name (a process that
    // runs one server); its progress record keeps the entry's place in the section. Set
    // before the first launch; empty: every entry.
    void SetLaunchOnly(const std::string& name) { fLaunchOnly = name; }
    bool AreServersRegistered();
    bool IsSwitchConnected();
    const tServerListEntry* GetServerListEntry() const { return fServerListEntry.get(); }
    tServerWatchdog* FindWatchdog(const std::string& name) const;
    // The first watchdog whose last launch failed, or null.
    tServerWatchdog* FindFailedServer() const;
    const std::vector<std::unique_ptr<tServerWatchdog>>& GetWatchdogs() const { return fWatchdogs; }

    void BeginShutdown();
    bool IsFullyDown();
    bool IsShuttingDown() const { return fShuttingDown.load(); }
    void OnLostCentralSwitch(long);

    void SetCampaignInfoReceiver(tCampaignInfoReceiver receiver);
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;

    // Process-wide; empty: the check is reported as failed and the start goes on.
    static void SetOnlineLogonCheck(tLogonCheck check);

    tServerManager(const tServerManager&) = delete;
    tServerManager& operator=(const tServerManager&) = delete;

private:
    enum eShutdownStep : uint8_t { kRunning, kWatchdogs, kSwitch, kDown };

    void ConnectTo(const std::string& address);
    void FinishStart();
    void StartLogOn();
    void ResumeStart(uint32_t);
    // What a server process's link to the central switch proves itself with: the link key
    // of the file the server settings name (none when it does not pass, which is logged).
    // An online client's (a manager made with a server-list entry) proves its account
    // with the log-on's e-mail and presence session key.
    static tLinkCredentials LinkCredentials();
    void FinishShutdown();

    std::vector<std::unique_ptr<tServerWatchdog>> fWatchdogs;
    std::unique_ptr<tServerListEntry> fServerListEntry;
    tCampaignInfoReceiver fCampaignInfoReceiver;
    std::atomic<bool> fShuttingDown{false};
    bool fLostLinkCallbackRegistered = false;
    std::string fCentralSwitchName;
    std::string fLaunchOnly;
    std::unique_ptr<tMemberCallback<tServerManager, long>> fLostLinkCallback;
    uint32_t fLostLinkCallbackID = 0;
    // The online library's core when this process had none running, and the link.
    std::unique_ptr<WONAPI::WONAPICore> fOnlineCore;
    tRefPtr<tWONInterSwitchConnection> fCentralLink;
    std::unique_ptr<tHeartbeatTimer> fLogOnTimer;
    std::unique_ptr<tMemberCallback<tServerManager, uint32_t>> fLogOnCallback;
    uint32_t fLogOnStarted = 0;
    uint32_t fLogOnTimeoutMs = kDefaultLogOnTimeoutMs;
    bool fStarted = false;
    // The launch table, read by the first launch, and the next entry to look at.
    bool fLaunchTableRead = false;
    std::vector<int32_t> fLaunchValues;
    std::vector<std::string> fLaunchNames;
    size_t fNextLaunch = 0;
    eShutdownStep fStep = kRunning;
    size_t fNextWatchdog = 0;
};
