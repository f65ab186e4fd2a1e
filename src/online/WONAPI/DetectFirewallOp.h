#pragma once
// Asks a firewall detector whether this machine accepts connections on a port: the
// operation listens on the port (0: one the system chooses), sends the port and its
// connect time-out to the detector (a 15-byte request with a 2-byte length field) and
// ends with the detector's verdict (WS_Success: it could connect back;
// WS_CommServ_BehindFirewall: it could not), or with the socket error of listening (the
// port in use: WS_WSAEADDRINUSE, nothing sent). A reply of another service or type
// moves on to the next detector. No receive time-out: a silent detector is ended by the
// caller's. The listening socket is never accepted on and stays open to the clean-up.
#include "online/WONAPI/ServerRequest.h"

#include <cstdint>

namespace WONAPI {

class DetectFirewallOp : public ServerRequestOp {
public:
    explicit DetectFirewallOp(const SmartPtr<ServerContext>& context);

    void SetListenPort(uint16_t port) { fListenPort = port; }
    // Whether the operation opens the listening socket itself (true after construction).
    void SetListen(bool listen) { fListen = listen; }
    // Held, not sent: the request carries the connect time-out.
    void SetMaxConnectWait(uint32_t wait) { fMaxConnectWait = wait; }
    uint16_t GetListenPort() const;
    uint32_t GetMaxConnectWait() const { return fMaxConnectWait; }

protected:
    void RunHook() override;
    void CleanupHook() override;
    WONStatus BuildRequest() override;
    WONStatus CheckResponse() override;

private:
    uint16_t fListenPort = 0;
    uint32_t fMaxConnectWait = 0;
    SmartPtr<BlockingSocket> fListenSocket;
    bool fListen = true;
};

}  // namespace WONAPI
