/*
 * Puts a server's listener on a shared socket thread and passes every accepted link to
 * AddPendingConnection, until Close ends the listening for good.
 */
#include "switch/testing/TcpInterSwitchServer.h"

#include <utility>

namespace nSwitch {

tTcpInterSwitchServer::tTcpInterSwitchServer(tRefPtr<tTcpSocketThread> thread, std::string ipv4, uint16_t port,
                                             tRefPtr<tLinkAdmission> admission)
    : tInterSwitchServer(std::move(admission)),
      fThread(std::move(thread)),
      fAddress(std::move(ipv4)),
      fPort(port)
{
}

bool tTcpInterSwitchServer::IsListening() const
{
    return fListening.load();
}

bool tTcpInterSwitchServer::Listen()
{
    if (fClosed.load())
        return false;
    // The socket thread holds the listener only until StopListening, so the server
    // outlives no callback of it.
    tRefPtr<tTcpInterSwitchServer> self(this);
    const uint16_t port =
        fThread->Listen(fAddress, fPort.load(), [self](const tRefPtr<tTcpInterSwitchConnection>& link) {
            self->AddPendingConnection(tRefPtr<tInterSwitchConnection>(link.Get()));
        });
    if (port == 0)
        return false;
    // With port 0 asked for, this stores the port really taken, which a later Listen then asks for
    // again.
    fPort = port;
    fListening = true;
    return true;
}

void tTcpInterSwitchServer::Close()
{
    if (fClosed.exchange(true))
        return;
    // StopListening drops the callback and with it the reference the server holds on itself, so
    // the caller needs one of its own until Close returns.
    if (fListening.exchange(false))
        fThread->StopListening();
    ClosePending();
}

bool tTcpInterSwitchServer::IsClosed() const
{
    return fClosed.load();
}

}  // namespace nSwitch
