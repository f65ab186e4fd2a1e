#pragma once
// tWONInterSwitchServer: the central switch's listener over the online library's sockets.
// Listen binds the port (every interface; port 0 takes a free one, GetPort tells which)
// with a backlog of 5 and accepts for as long as it listens. Every accepted socket
// becomes a tWONInterSwitchConnection at once: on the waiting list, then challenged; it
// is admitted when its connection request passes the admission ("Connection failed to
// authenticate (n)" and closed when not). A watchdog server's links are never admitted:
// they only answer pings, until they or the server close.
//
// The socket's completions hold the server until Close.
#include "Meta/WON/VQXInterSwitchServer.h"
#include "Meta/WON/WONInterSwitchConnection.h"
#include "common/Thread/Optex.h"
#include "online/WONAPI/Buffers.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/QueueSocket.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tWONInterSwitchServer : public tVQXInterSwitchServer {
public:
    // An empty address text publishes the host's address.
    tWONInterSwitchServer(tRefPtr<nSwitch::tLinkAdmission> admission, uint16_t port, bool watchdog,
                          const std::string& address);
    ~tWONInterSwitchServer() override;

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
    void OnAccepted(const WONAPI::AsyncOpPtr& op);
    void AcceptConnection(const WONAPI::SmartPtr<WONAPI::QueueSocket>& socket);

    WONAPI::NetAddress fAddress;
    uint16_t fPort = 0;
    mutable tOptex fLock{4000};
    WONAPI::SmartPtr<WONAPI::QueueSocket> fSocket;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fDataObjects;
    std::vector<tRefPtr<tWONInterSwitchConnection>> fWatchdogLinks;
    std::atomic<bool> fListening{false};
    std::atomic<bool> fClosing{false};
    std::atomic<bool> fSocketClosed{true};
    const bool fWatchdog;
};
