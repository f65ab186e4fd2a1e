#pragma once
// Test support: the central switch's listener carried directly on TCP (for the process
// tests of the switch and the database libraries): listens on the socket thread and hands every accepted link to the
// admission.
#include "switch/InterSwitchServer.h"
#include "switch/testing/TcpInterSwitchConnection.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace nSwitch {

class tTcpInterSwitchServer : public tInterSwitchServer {
public:
    // An IPv4 address; port 0 takes any free one (GetPort tells after Listen).
    tTcpInterSwitchServer(tRefPtr<tTcpSocketThread> thread, std::string ipv4, uint16_t port,
                          tRefPtr<tLinkAdmission> admission);

    bool IsListening() const override;
    void Close() override;
    bool IsClosed() const override;
    bool Listen() override;
    uint16_t GetPort() const { return fPort.load(); }

private:
    tRefPtr<tTcpSocketThread> fThread;
    std::string fAddress;
    std::atomic<uint16_t> fPort;
    std::atomic<bool> fListening{false};
    std::atomic<bool> fClosed{false};
};

}  // namespace nSwitch
