#include "Meta/WON/WONInterSwitchServer.h"

#include "Meta/WON/WONMemberCallback.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogStream.h"
#include "online/WONAPI/SocketOp.h"

tWONInterSwitchServer::tWONInterSwitchServer(tRefPtr<nSwitch::tLinkAdmission> admission, uint16_t port,
                                             bool watchdog, const std::string& address)
    : tVQXInterSwitchServer(std::move(admission)), fPort(port), fWatchdog(watchdog)
{
    if (address.empty()) {
        fAddress = WONAPI::NetAddress::GetLocalAddress();
        fAddress.SetPort(port);
    } else {
        fAddress.Set(address, port);
    }
}

tWONInterSwitchServer::~tWONInterSwitchServer() = default;

bool tWONInterSwitchServer::Listen()
{
    WONAPI::SmartPtr<WONAPI::QueueSocket> socket(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP));
    WONAPI::WONStatus status = socket->Bind(fPort, true);
    if (status == WONAPI::WS_Success)
        status = socket->Listen(5);
    if (status != WONAPI::WS_Success) {
        nLog::ErrorStream << "The central switch cannot listen on port " << fPort << " " << WONStatusText(status)
                          << nLog::EndMessage;
        socket->Close();
        return false;
    }
    {
        tOptexLock lock(&fLock);
        fSocket = socket;
        fPort = socket->GetLocalPort();
        fAddress.SetPort(fPort);
        fSocket->SetRecvCompletion(MakeWONCallback(this, &tWONInterSwitchServer::OnAccepted));
        fSocket->SetRecvOp(WONAPI::SocketOpPtr(new WONAPI::AcceptOp()));
    }
    fSocketClosed = false;
    fListening = true;
    return true;
}

void tWONInterSwitchServer::OnAccepted(const WONAPI::AsyncOpPtr& op)
{
    if (!op->Succeeded() || fClosing)
        return;
    const WONAPI::AsyncSocketPtr accepted = static_cast<const WONAPI::AcceptOp*>(op.Get())->GetAcceptedSocket();
    WONAPI::SmartPtr<WONAPI::QueueSocket> socket(dynamic_cast<WONAPI::QueueSocket*>(accepted.Get()));
    if (!socket)
        return;
    socket->SetLengthFieldSize(4);
    nLog::InfoStream << "Connection accepted (" << socket->GetHandle() << ")" << nLog::EndMessage;
    AcceptConnection(socket);
}

void tWONInterSwitchServer::AcceptConnection(const WONAPI::SmartPtr<WONAPI::QueueSocket>& socket)
{
    tRefPtr<tWONInterSwitchConnection> link(
        new tWONInterSwitchConnection(socket, tRefPtr<nSwitch::tInterSwitchServer>(this), fWatchdog));
    if (fWatchdog) {
        tOptexLock lock(&fLock);
        // Links that ended are forgotten as new ones come.
        std::erase_if(fWatchdogLinks, [](const tRefPtr<tWONInterSwitchConnection>& held) { return held->IsClosed(); });
        fWatchdogLinks.push_back(link);
        return;
    }
    // On the waiting list before the challenge goes: the answer finds it there.
    if (AddWaitingConnection(tRefPtr<nSwitch::tInterSwitchConnection>(link.Get())))
        link->SendChallenge();
}

void tWONInterSwitchServer::LinkRefused(const tRefPtr<nSwitch::tInterSwitchConnection>& link)
{
    const auto* won = dynamic_cast<const tWONInterSwitchConnection*>(link.Get());
    nLog::ErrorStream << "Connection failed to authenticate (" << (won ? won->GetSocketNumber() : -1) << ")"
                      << nLog::EndMessage;
}

bool tWONInterSwitchServer::IsListening() const { return fListening; }

void tWONInterSwitchServer::Close()
{
    if (fClosing.exchange(true))
        return;
    WONAPI::SmartPtr<WONAPI::QueueSocket> socket;
    std::vector<tRefPtr<tWONInterSwitchConnection>> watchdogLinks;
    {
        tOptexLock lock(&fLock);
        socket.Swap(fSocket);
        watchdogLinks.swap(fWatchdogLinks);
    }
    fListening = false;
    if (socket)
        socket->Shutdown();
    fSocketClosed = true;
    nLog::InfoStream << "Server Connection closed" << WONStatusText(WONAPI::WS_Success) << nLog::EndMessage;
    for (const tRefPtr<tWONInterSwitchConnection>& link : watchdogLinks)
        link->Close();
    ClosePending();
}

bool tWONInterSwitchServer::IsClosed() const { return fSocketClosed; }

uint16_t tWONInterSwitchServer::GetPort() const
{
    tOptexLock lock(&fLock);
    return fPort;
}

void tWONInterSwitchServer::SetServiceData(const nDataStore::tStreamable& record)
{
    nDataStore::tBuffer buffer;
    {
        // The version byte and class check word, whatever the process's flags are.
        nDataStore::tOutput output(&buffer);
        output.SetFlags(nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC, true);
        nDataStore::WriteStreamable(output, record);
    }
    std::vector<uint8_t> bytes(buffer.Data(), buffer.Data() + buffer.Size());
    tOptexLock lock(&fLock);
    fDataObjects.clear();
    fDataObjects.emplace_back(record.GetClassName(), std::move(bytes));
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> tWONInterSwitchServer::GetDataObjects() const
{
    tOptexLock lock(&fLock);
    return fDataObjects;
}
