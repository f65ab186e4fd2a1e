/*
 * Takes in links on a listening socket and keeps the switch's entry on the directory servers,
 * mostly from completions that run after Listen has returned. An accepted socket passes from
 * OnAccepted to AcceptConnection, which puts the new link on the watchdog's list or on the waiting
 * list. Adding and renewing the entry both end in OnListed, which starts the renewals on success
 * and adds again on failure. Requests are filled in under fLock, while the state flags are
 * atomics. Close sets fClosing once, and the accept handler, AddToDirectory and RenewListing
 * return early when they see it.
 */
#include "Meta/WON/WONInterSwitchServer.h"

#include "Meta/WON/WONMemberCallback.h"
#include "Meta/WON/WonLogon.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "online/WONAPI/DirEntityOps.h"
#include "online/WONAPI/SocketOp.h"

tWONInterSwitchServer::tWONInterSwitchServer(tRefPtr<nSwitch::tLinkAdmission> admission, uint16_t port, bool watchdog,
                                             const std::string& address)
    : tVQXInterSwitchServer(std::move(admission)),
      fPort(port),
      fServerContext(new WONAPI::ServerContext),
      fRenewTimer(std::make_unique<tHeartbeatTimer>()),
      fWatchdog(watchdog)
{
    std::vector<std::string> servers;
    tServerSettings::Instance()->GetStringValues(kDirectoryServersSetting, &servers);
    // AddAddress stands on the left so that it runs for every server even after one was taken. One
    // usable address is enough: results of false, true, false leave fHasDirectory true.
    for (const std::string& server : servers)
        fHasDirectory = fServerContext->AddAddress(WONAPI::NetAddress(server)) || fHasDirectory;
    if (address.empty()) {
        fAddress = WONAPI::NetAddress::GetLocalAddress();
        fAddress.SetPort(port);
    } else {
        fAddress.Set(address, port);
    }
}

tWONInterSwitchServer::~tWONInterSwitchServer()
{
    // Stopped first: a renewal in progress ends before the members go.
    fRenewTimer.reset();
}

// Both texts are kept as UTF-16 for the directory requests. An empty name makes Listen skip the
// listing.
void tWONInterSwitchServer::SetListing(const std::string& path, const std::string& name)
{
    tOptexLock lock(&fLock);
    fPath = WONAPI::StringToWString(path);
    fName = WONAPI::StringToWString(name);
}

void tWONInterSwitchServer::SetDirectoryServers(const std::vector<WONAPI::NetAddress>& servers)
{
    // The new context is filled outside the lock and then swapped in together with its flag, so a
    // request never sees half a list. An empty list turns the listing off.
    WONAPI::SmartPtr<WONAPI::ServerContext> context(new WONAPI::ServerContext);
    bool any = false;
    for (const WONAPI::NetAddress& server : servers)
        any = context->AddAddress(server) || any;
    tOptexLock lock(&fLock);
    fServerContext = context;
    fHasDirectory = any;
}

bool tWONInterSwitchServer::Listen()
{
    WONAPI::SmartPtr<WONAPI::QueueSocket> socket(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP));
    WONAPI::WONStatus status = socket->Bind(fPort, true);
    if (status == WONAPI::WS_Success)
        status = socket->Listen(5);
    // On failure fSocket and the state flags stay as they were, and the new socket is closed here.
    if (status != WONAPI::WS_Success) {
        nLog::ErrorStream << "The central switch cannot listen on port " << fPort << " " << WONStatusText(status)
                          << nLog::EndMessage;
        socket->Close();
        return false;
    }
    {
        tOptexLock lock(&fLock);
        fSocket = socket;
        // Read back from the socket because port 0 lets the system choose; the address must carry
        // the real port before it is listed.
        fPort = socket->GetLocalPort();
        fAddress.SetPort(fPort);
        // The completion is set before the accept operation, so a connection that comes at once
        // finds its handler.
        fSocket->SetRecvCompletion(MakeWONCallback(this, &tWONInterSwitchServer::OnAccepted));
        fSocket->SetRecvOp(WONAPI::SocketOpPtr(new WONAPI::AcceptOp()));
    }
    fSocketClosed = false;
    fListening = true;
    // Set before AddToDirectory, since the first success in OnListed uses it up to remove the
    // stale entries.
    fFirstListing = true;
    if (fWatchdog)
        return true;
    // Decided under the lock but acted on after it is released, because AddToDirectory takes fLock
    // itself.
    bool list = false;
    {
        tOptexLock lock(&fLock);
        list = fHasDirectory && !fName.empty();
    }
    if (list)
        AddToDirectory();
    else
        nLog::InfoStream << "Not listed: no directory server or name is set" << nLog::EndMessage;
    return true;
}

// Adding, renewing and removing name the entry by these same three values, so changing one while
// listed would point the later requests at a different entry.
void tWONInterSwitchServer::NameEntry(WONAPI::DirEntityOp& op) const
{
    op.SetPath(fPath);
    op.SetName(fName);
    op.SetNetAddress(fAddress);
}

void tWONInterSwitchServer::AddToDirectory()
{
    if (fClosing)
        return;
    tOptexLock lock(&fLock);
    WONAPI::SmartPtr<WONAPI::AddServiceOp> add(new WONAPI::AddServiceOp(fServerContext));
    NameEntry(*add);
    add->SetDisplayName(fName);
    add->SetLifespan(kListingLifetimeSeconds);
    add->SetFlags(kListingFlags);
    // The data objects go out with an add and not with a renewal, so a record has to be set before
    // Listen to be in the first listing.
    for (const auto& [type, bytes] : fDataObjects)
        add->AddDataObject(type, WONAPI::SmartPtr<WONAPI::ByteBuffer>(
                                     new WONAPI::ByteBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()))));
    add->SetCompletion(MakeWONCallback(this, &tWONInterSwitchServer::OnListed));
    add->RunAsync(kDirectoryTimeoutMs);
}

void tWONInterSwitchServer::RenewListing(uint32_t)
{
    // The timer may still tick while a failed listing is being added again; such ticks are skipped
    // until OnListed sets fListed.
    if (fClosing || !fListed)
        return;
    tOptexLock lock(&fLock);
    WONAPI::SmartPtr<WONAPI::RenewServiceOp> renew(new WONAPI::RenewServiceOp(fServerContext));
    NameEntry(*renew);
    // The lifetime is 300 seconds and the period 120, so renewals fall at 120 and 240 seconds and
    // one may be missed before the entry runs out.
    renew->SetLifespan(kListingLifetimeSeconds);
    renew->SetCompletion(MakeWONCallback(this, &tWONInterSwitchServer::OnListed));
    renew->RunAsync(kDirectoryTimeoutMs);
}

void tWONInterSwitchServer::OnListed(const WONAPI::AsyncOpPtr& op)
{
    if (op->Succeeded()) {
        // Any success, a renewal's included, clears the count, so only failures in a row add up.
        fFailedListings = 0;
        // exchange gives the earlier value: true after a renewal, which leaves the timer alone,
        // and false after an add, which starts it.
        const bool first = !fListed.exchange(true);
        nLog::InfoStream << "Listed on directory server, using IP:" << fAddress.GetHostAndPortString()
                         << nLog::EndMessage;
        if (first && fRenewTimer && !fClosing)
            fRenewTimer->StartCallback(kRenewPeriodMs, kRenewPeriodMs, &fRenewCallback, 0);
        if (fFirstListing.exchange(false))
            RemoveStaleListings();
        return;
    }
    if (fClosing)
        return;
    const uint32_t failed = ++fFailedListings;
    // Failures 1 to 10 fall through to another add; the eleventh makes 11 > 10 and ends the
    // attempts.
    if (failed > kMaxFailedListings) {
        // Reported, not fatal: the listener goes on admitting links.
        fListingFailed = true;
        if (fRenewTimer)
            fRenewTimer->Stop();
        nLog::ErrorStream << "Too many failed listing server add attempts" << nLog::EndMessage;
        return;
    }
    // Cleared before the new add, so that its success counts as a first one and starts the timer
    // again.
    fListed = false;
    nLog::ErrorStream << "No longer listed on WON Directory Server" << WONStatusText(op->GetStatus())
                      << nLog::EndMessage;
    // The directory requests of the online library run without an authentication of
    // their own: their authentication status is always none.
    nLog::ErrorStream << "Auth Status" << WONStatusText(WONAPI::WS_None) << nLog::EndMessage;
    AddToDirectory();
}

void tWONInterSwitchServer::RemoveStaleListings()
{
    // Fetched before the lock is taken, so the log-on is not called with fLock held.
    const std::vector<tWonLogon::tServerEntry> listing = tWonLogon::Instance()->GetServerList();
    tOptexLock lock(&fLock);
    const std::string name = WONAPI::WStringToString(fName);
    for (const tWonLogon::tServerEntry& entry : listing) {
        // Both tests are needed: other campaigns' entries are left alone, and so is this server's
        // own new one.
        if (entry.fCampaignInfo.GetCampaignName() != name || entry.fAddress == fAddress)
            continue;
        nLog::InfoStream << "Removing the older listing at " << entry.fAddress.GetHostAndPortString()
                         << nLog::EndMessage;
        WONAPI::SmartPtr<WONAPI::RemoveServiceOp> remove(new WONAPI::RemoveServiceOp(fServerContext));
        remove->SetPath(fPath);
        remove->SetName(fName);
        remove->SetNetAddress(entry.fAddress);
        // No completion is set, so a removal that fails is neither logged nor tried again.
        remove->RunAsync(kDirectoryTimeoutMs);
    }
}

void tWONInterSwitchServer::OnUnlisted(const WONAPI::AsyncOpPtr& op)
{
    if (!op->Succeeded())
        nLog::ErrorStream << "Failed to remove server from directory server" << WONStatusText(op->GetStatus())
                          << nLog::EndMessage;
    // Cleared after a failure too; otherwise IsClosed would stay false for good.
    fListed = false;
    fUnlisting = false;
}

void tWONInterSwitchServer::OnAccepted(const WONAPI::AsyncOpPtr& op)
{
    if (!op->Succeeded() || fClosing)
        return;
    const WONAPI::AsyncSocketPtr accepted = static_cast<const WONAPI::AcceptOp*>(op.Get())->GetAcceptedSocket();
    WONAPI::SmartPtr<WONAPI::QueueSocket> socket(dynamic_cast<WONAPI::QueueSocket*>(accepted.Get()));
    if (!socket)
        return;
    // Set before the link is built on the socket, so its messages are framed by a four-byte length
    // from the start.
    socket->SetLengthFieldSize(4);
    nLog::InfoStream << "Connection accepted (" << socket->GetHandle() << ")" << nLog::EndMessage;
    AcceptConnection(socket);
}

void tWONInterSwitchServer::AcceptConnection(const WONAPI::SmartPtr<WONAPI::QueueSocket>& socket)
{
    tRefPtr<tWONInterSwitchConnection> link(
        new tWONInterSwitchConnection(socket, tRefPtr<nSwitch::tInterSwitchServer>(this), fWatchdog));
    if (fWatchdog) {
        // Watchdog links never reach the waiting list, so this list is what holds them until
        // Close. Ended ones are dropped only when another arrives.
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
    // A link of another type has no socket number to show and is logged as -1.
    const auto* won = dynamic_cast<const tWONInterSwitchConnection*>(link.Get());
    nLog::ErrorStream << "Connection failed to authenticate (" << (won ? won->GetSocketNumber() : -1) << ")"
                      << nLog::EndMessage;
}

bool tWONInterSwitchServer::IsListening() const
{
    return fListening;
}

void tWONInterSwitchServer::Close()
{
    if (fClosing.exchange(true))
        return;
    WONAPI::SmartPtr<WONAPI::QueueSocket> socket;
    std::vector<tRefPtr<tWONInterSwitchConnection>> watchdogLinks;
    {
        tOptexLock lock(&fLock);
        // Taken out under the lock but shut down after it is released, as AcceptConnection and
        // other handlers need fLock themselves.
        socket.Swap(fSocket);
        watchdogLinks.swap(fWatchdogLinks);
    }
    fListening = false;
    if (fRenewTimer)
        fRenewTimer->Stop();
    if (fListed) {
        // Set before the request runs: OnUnlisted may come at once on another thread, and setting
        // the flag after it would leave IsClosed false.
        fUnlisting = true;
        tOptexLock lock(&fLock);
        WONAPI::SmartPtr<WONAPI::RemoveServiceOp> remove(new WONAPI::RemoveServiceOp(fServerContext));
        NameEntry(*remove);
        remove->SetCompletion(MakeWONCallback(this, &tWONInterSwitchServer::OnUnlisted));
        remove->RunAsync(kDirectoryTimeoutMs);
    }
    if (socket)
        socket->Shutdown();
    fSocketClosed = true;
    nLog::InfoStream << "Server Connection closed" << WONStatusText(WONAPI::WS_Success) << nLog::EndMessage;
    for (const tRefPtr<tWONInterSwitchConnection>& link : watchdogLinks)
        link->Close();
    ClosePending();
}

bool tWONInterSwitchServer::IsClosed() const
{
    // Without a removal under way fUnlisting is false, and the socket alone decides. Before Listen
    // this is true as well.
    return fSocketClosed && !fUnlisting;
}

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
    // Read after the block above, when the output has been destroyed and is done with the buffer.
    std::vector<uint8_t> bytes(buffer.Data(), buffer.Data() + buffer.Size());
    tOptexLock lock(&fLock);
    // A new record replaces the old one, so at most one object is published, under its class name.
    fDataObjects.clear();
    fDataObjects.emplace_back(record.GetClassName(), std::move(bytes));
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> tWONInterSwitchServer::GetDataObjects() const
{
    tOptexLock lock(&fLock);
    // Returns a copy made under the lock, which the caller can read while SetServiceData puts in
    // another record.
    return fDataObjects;
}
