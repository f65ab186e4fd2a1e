#pragma once
// tWONInterSwitchServer: the central switch's listener over the online library's sockets.
// Listen binds the port (every interface; port 0 takes a free one, GetPort tells which)
// with a backlog of 5 and accepts for as long as it listens. Every accepted socket
// becomes a tWONInterSwitchConnection at once: on the waiting list, then challenged; it
// is admitted when its connection request passes the admission ("Connection failed to
// authenticate (n)" and closed when not). A watchdog server's links are never admitted:
// they only answer pings, until they or the server close.
//
// Unless a watchdog or without directory servers or a name, it lists itself on the directory servers of the setting
// kDirectoryServersSetting under the path and name its owner sets (SetListing) before
// Listen, with the address of the constructor's text (else the host's), lifetime
// kListingLifetimeSeconds, flags 8 and its data objects. A failed listing is tried again
// at once, ten times in a row; the eleventh failure is logged as the error "Too many
// failed listing server add attempts" and kept (HasListingFailed); the listener stays
// up. The first listing after Listen removes the listings of the same name at other
// addresses that the directory log-on's listing holds (a restart's older ones). Each
// failure logs "No longer listed on WON Directory Server" and "Auth Status" with their
// statuses. While listed the listing is renewed every kRenewPeriodMs of the heartbeat clock;
// Close removes it, and IsClosed waits for that.
//
// The socket's completions hold the server until Close.
#include "Meta/WON/VQXInterSwitchServer.h"
#include "Meta/WON/WONInterSwitchConnection.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/WONAPI/Buffers.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/QueueSocket.h"
#include "online/WONAPI/ServerRequest.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WONAPI {
class DirEntityOp;
}

class tWONInterSwitchServer : public tVQXInterSwitchServer {
public:
    // An empty address text publishes the host's address.
    tWONInterSwitchServer(tRefPtr<nSwitch::tLinkAdmission> admission, uint16_t port, bool watchdog,
                          const std::string& address);
    ~tWONInterSwitchServer() override;

    static constexpr const char* kDirectoryServersSetting = "ServerSetup/WONDirectoryServer/Addresses";
    static constexpr uint32_t kListingLifetimeSeconds = 300;
    static constexpr uint8_t kListingFlags = 8;
    static constexpr uint32_t kMaxFailedListings = 10;
    static constexpr uint32_t kDirectoryTimeoutMs = 60000;
    static constexpr uint32_t kRenewPeriodMs = 120000;

    // The directory path and the name to list under; before Listen.
    void SetListing(const std::string& path, const std::string& name);
    // The directory servers to list on, in place of those of the settings (before Listen).
    void SetDirectoryServers(const std::vector<WONAPI::NetAddress>& servers);
    bool IsListed() const { return fListed; }
    bool HasListingFailed() const { return fListingFailed; }

    bool IsListening() const override;
    void Close() override;
    bool IsClosed() const override;
    bool Listen() override;
    void SetServiceData(const nDataStore::tStreamable& record) override;

    // The port listened on (0 before Listen).
    uint16_t GetPort() const;
    const WONAPI::NetAddress& GetAddress() const { return fAddress; }
    // The published data objects: (type text, bytes) in list order.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> GetDataObjects() const;

protected:
    void LinkRefused(const tRefPtr<nSwitch::tInterSwitchConnection>& link) override;

private:
    // The listing's path, name and address on a directory request (under the lock).
    void NameEntry(WONAPI::DirEntityOp& op) const;
    void AddToDirectory();
    void RenewListing(uint32_t);
    // On the first listing after Listen: the entries of the same name at another address
    // in the directory log-on's listing (a restarted central switch's older listings)
    // are removed.
    void RemoveStaleListings();
    void OnListed(const WONAPI::AsyncOpPtr& op);
    void OnUnlisted(const WONAPI::AsyncOpPtr& op);
    void OnAccepted(const WONAPI::AsyncOpPtr& op);
    void AcceptConnection(const WONAPI::SmartPtr<WONAPI::QueueSocket>& socket);

    WONAPI::NetAddress fAddress;
    uint16_t fPort = 0;
    mutable tOptex fLock{4000};
    WONAPI::SmartPtr<WONAPI::QueueSocket> fSocket;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fDataObjects;
    std::vector<tRefPtr<tWONInterSwitchConnection>> fWatchdogLinks;
    std::u16string fPath;
    std::u16string fName;
    WONAPI::SmartPtr<WONAPI::ServerContext> fServerContext;
    bool fHasDirectory = false;  // under the lock
    std::atomic<uint32_t> fFailedListings{0};
    std::atomic<bool> fListed{false};
    std::atomic<bool> fUnlisting{false};
    std::atomic<bool> fListingFailed{false};
    std::atomic<bool> fFirstListing{false};
    tMemberCallback<tWONInterSwitchServer, uint32_t> fRenewCallback{this, &tWONInterSwitchServer::RenewListing};
    std::unique_ptr<tHeartbeatTimer> fRenewTimer;
    std::atomic<bool> fListening{false};
    std::atomic<bool> fClosing{false};
    std::atomic<bool> fSocketClosed{true};
    const bool fWatchdog;
};
