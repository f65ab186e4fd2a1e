/*
 * Routes packets by switch ID: to the local object directory, over a link from a table, or up the
 * single link to the central switch. A central switch indexes the table by switch ID; a connected
 * one uses fpDefaultPipe alone. Received packets, lost links and unsent packets are turned into
 * queued jobs while the directory is running; a job holds a reference to the directory and counts
 * itself as it runs. Direct sends go through SendPacket without a job. Start follows construction,
 * BeginShutdown precedes polling IsShutdownComplete, and DetachObjectDirectory must come before
 * the object directory goes.
 */
#include "switch/SwitchDirectory.h"

#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/ControlMessages.h"
#include "switch/OwnedJob.h"
#include "switch/RecordBuffer.h"

#include <exception>
#include <string>
#include <thread>
#include <utility>

namespace nSwitch {

namespace {

std::string InvalidSwitchText(int32_t switchID)
{
    return "An Invalid SwitchID, " + std::to_string(switchID) + " was used";
}

// Keeps the routing-job count up while a job runs, also when it throws.
// Routing jobs running on this thread (a step may end the switch it routes for).
thread_local uint32_t gRunningHere = 0;

// Counts a job twice: fCount shows it to other threads, gRunningHere tells a thread how many of
// the running jobs are its own. DetachObjectDirectory compares the two.
class tJobCount {
public:
    explicit tJobCount(std::atomic<uint32_t>& count) : fCount(count)
    {
        // The shared count goes up first here and comes down last in the destructor, so a job is
        // never in gRunningHere without also being in fCount.
        fCount.fetch_add(1);
        ++gRunningHere;
    }
    ~tJobCount()
    {
        --gRunningHere;
        fCount.fetch_sub(1);
    }
    tJobCount(const tJobCount&) = delete;
    tJobCount& operator=(const tJobCount&) = delete;

private:
    std::atomic<uint32_t>& fCount;
};

// Routes a received packet, or resends one a lost link handed back.
class tPacketJob : public tOwnedJob {
public:
    using tStep = void (tSwitchDirectory::*)(const tRefPtr<tPacket>&);

    tPacketJob(tRefPtr<tSwitchDirectory> directory, tRefPtr<tPacket> packet, tStep step)
        : fDirectory(std::move(directory)),
          fPacket(std::move(packet)),
          fStep(step)
    {
    }

protected:
    void Run() override { (fDirectory.Get()->*fStep)(fPacket); }

private:
    // The reference keeps the directory alive while the job waits in the queue, even when the
    // switch has already let go of it.
    tRefPtr<tSwitchDirectory> fDirectory;
    tRefPtr<tPacket> fPacket;
    tStep fStep;
};

// Handles a lost link from the queue, outside the call in which the link reports its closing.
class tLinkLostJob : public tOwnedJob {
public:
    tLinkLostJob(tRefPtr<tSwitchDirectory> directory, int32_t switchID)
        : fDirectory(std::move(directory)),
          fSwitchID(switchID)
    {
    }

protected:
    void Run() override { fDirectory->HandleConnectionLost(fSwitchID); }

private:
    tRefPtr<tSwitchDirectory> fDirectory;
    int32_t fSwitchID;
};

}  // namespace

tInvalidSwitchID::tInvalidSwitchID(int32_t switchID, const char* file, int line)
    : tBaseException(InvalidSwitchText(switchID).c_str(), file, line),
      fSwitchID(switchID)
{
}

// Without a central link this is the central switch. Its table starts with an empty entry for
// itself, so that a switch ID is also the index of its link: after two calls of AddConnection the
// table has three entries, with the links at 1 and 2.
tSwitchDirectory::tSwitchDirectory(tObjectDirectory* objectDirectory, tRefPtr<tInterSwitchConnection> centralLink)
    : fObjectDirectory(objectDirectory),
      fpDefaultPipe(std::move(centralLink)),
      fCentralSwitch(!fpDefaultPipe)
{
    if (fCentralSwitch) {
        fConnections.emplace_back();
        fSwitchID = fNextSwitchID++;
        return;
    }
}

void tSwitchDirectory::Start()
{
    // The timer also marks that Start has run, so a second call neither reopens the link nor
    // starts another timer. A central switch has nothing to open here.
    if (fCentralSwitch || fIPTimer)
        return;
    // The link holds the directory from here on, beside the switch.
    fpDefaultPipe->SetSwitchDirectory(tRefPtr<tLinkDirectory>(this), 0, tOrigin::Server(0));
    // Opened only after the link knows its directory, so that whatever it reports from now on has
    // a receiver.
    fpDefaultPipe->Open();
    fIPTimer = std::make_unique<tHeartbeatTimer>();
    fIPTimer->StartCallback(kIPCheckPeriodMs, kIPCheckPeriodMs, &fIPTimerCallback, 0);
}

void tSwitchDirectory::DetachObjectDirectory()
{
    // When a routing job itself ends the switch, its own count must not be waited for: with one
    // job here and one on another thread the count is 2 against 1, and the loop runs until the
    // other job finishes. Jobs that start later see the flag and return without touching the
    // object directory.
    fDetached.store(true);
    // A job counts itself before it reads the flag, so once the count falls to the jobs
    // of this thread, no other one can reach the object directory.
    while (fRoutingJobs.load() > gRunningHere)
        std::this_thread::yield();
}

tSwitchDirectory::~tSwitchDirectory()
{
    // Stopped first: a firing in progress ends before the tables go.
    fIPTimer.reset();
    // Whoever still waits for an address gets an empty result instead of none.
    CompletePendingIPRequests();
}

bool tSwitchDirectory::IsConnected() const
{
    if (fCentralSwitch)
        return true;
    return fpDefaultPipe->IsConnected();
}

// Enters the link and sends the far switch its ID, then the address of the central directory.
// Called on a connected switch or with an empty link, it is reported and returns kLocalSwitch,
// with nothing entered.
int32_t tSwitchDirectory::AddConnection(const tRefPtr<tInterSwitchConnection>& link, tOrigin::tKind kind,
                                        const std::string& account)
{
    QV_VALIDATE(fCentralSwitch);
    QV_VALIDATE(link.IsValid());
    if (!fCentralSwitch || !link)
        return tAddress::kLocalSwitch;
    int32_t switchID;
    {
        // The ID is drawn and the entry appended under one lock; two links admitted at once could
        // otherwise land at each other's index.
        std::scoped_lock lock(fTableLock);
        switchID = fNextSwitchID++;
        fConnections.push_back(link);
    }
    tOrigin origin{kind, switchID, kind == tOrigin::kClient ? account : std::string()};
    // The link learns its ID and origin before anything is sent on it, as packets and losses it
    // reports are attributed by them. An account is kept for client links only.
    link->SetSwitchDirectory(tRefPtr<tLinkDirectory>(this), switchID, origin);
    const tAddress switchObject(tAddress::kLocalSwitch, 0);
    const nDataStore::tBuffer assign = StreamedBuffer(tAssignSwitchID(static_cast<uint32_t>(switchID)));
    link->Send(switchObject, kAssignSwitchIDCode, &assign);
    tRefPtr<tAddress> central = fObjectDirectory->GetCentralDirectoryID();
    // With no central directory address known, the object directory's own address is given out.
    if (!central)
        central = fObjectDirectory->GetOwnAddress();
    const nDataStore::tBuffer directory = StreamedBuffer(tAssignCentralDirectoryID(*central));
    link->Send(switchObject, kAssignCentralDirectoryCode, &directory);
    return switchID;
}

// Empty for an ID outside the table and also for an entry cleared by HandleConnectionLost. The
// returned handle keeps the link alive after the lock is released.
tRefPtr<tInterSwitchConnection> tSwitchDirectory::GetConnection(int32_t switchID) const
{
    std::scoped_lock lock(fTableLock);
    if (switchID < 0 || static_cast<std::size_t>(switchID) >= fConnections.size())
        return {};
    return fConnections[static_cast<std::size_t>(switchID)];
}

std::size_t tSwitchDirectory::ConnectionCount() const
{
    std::scoped_lock lock(fTableLock);
    return fConnections.size();
}

void tSwitchDirectory::SendPacket(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* data,
                                  const tOrigin& origin)
{
    // One copy of the destination, read in one step: a shared address may be moved to
    // its name's new owner meanwhile (by the thread that learns of it), and a second read
    // would deliver to the new owner's object id on this switch, another handler.
    const tAddress to(destination);
    int32_t switchID;
    int32_t objectID;
    to.GetIDs(switchID, objectID);
    // A destination on this switch may be written as kLocalSwitch or with the switch's own ID;
    // both are delivered here and never reach a link.
    if (switchID == tAddress::kLocalSwitch || switchID == GetSwitchID()) {
        fObjectDirectory->DeliverLocally(to, messageID, data, origin);
        return;
    }
    if (!fCentralSwitch) {
        // A connected switch does not judge the ID: whatever is not local goes to the central
        // switch, which holds the table.
        fpDefaultPipe->Send(to, messageID, data);
        return;
    }
    tRefPtr<tInterSwitchConnection> link;
    {
        std::scoped_lock lock(fTableLock);
        // Only an ID that was never given out throws; with links 1 and 2 entered, ID 3 does. An ID
        // whose link has gone is in range and falls through to the name lookup below.
        if (switchID < 0 || static_cast<std::size_t>(switchID) >= fConnections.size())
            throw tInvalidSwitchID(switchID, QV_SOURCE_FILE, __LINE__);
        link = fConnections[static_cast<std::size_t>(switchID)];
    }
    if (link && !link->IsClosed()) {
        link->Send(to, messageID, data, origin);
        return;
    }
    if (const tRefPtr<tAddress> now = FollowName(to); now.IsValid()) {
        // FollowName never returns an address on the switch just tried, so this call does not
        // repeat the same closed link.
        SendPacket(*now, messageID, data, origin);
        return;
    }
    nLog::GeneralStream << nLog::Warning << "Packet to be sent to (" << switchID << "," << objectID
                        << ") was deleted because that switch is closed" << nLog::EndMessage;
}

void tSwitchDirectory::PacketReceived(const tPacketAddress& address, uint32_t messageID,
                                      const nDataStore::tBuffer& data, const tOrigin& origin)
{
    // From BeginShutdown on no new routing job is queued, so the running jobs that
    // IsShutdownComplete waits for can drain.
    if (fShutdownMode.load() != kRunning) {
        nLog::GeneralStream << nLog::Warning << "Packet received during shutdown" << nLog::EndMessage;
        return;
    }
    tRefPtr<tPacket> packet(new tPacket(messageID, &data, origin));
    packet->fAddress = address;
    tOwnedJob::Queue(
        new tPacketJob(tRefPtr<tSwitchDirectory>(this), std::move(packet), &tSwitchDirectory::RoutePacket));
}

void tSwitchDirectory::ConnectionClosed(int32_t switchID)
{
    // The entry stays in the table during shutdown, which is why IsShutdownComplete asks each link
    // whether it is closed and does not look for empty entries.
    if (fShutdownMode.load() != kRunning) {
        nLog::GeneralStream << nLog::Warning << "Close Switch " << switchID << " receved during shutdown"
                            << nLog::EndMessage;
        return;
    }
    tOwnedJob::Queue(new tLinkLostJob(tRefPtr<tSwitchDirectory>(this), switchID));
}

void tSwitchDirectory::PacketUnsent(const tPacketAddress& address, uint32_t messageID, const nDataStore::tBuffer& data,
                                    const tOrigin& origin)
{
    // Only the central switch has another link to try; a connected switch drops the packet here
    // without a report.
    if (!fCentralSwitch || fShutdownMode.load() != kRunning)
        return;
    tRefPtr<tPacket> packet(new tPacket(messageID, &data, origin));
    packet->fAddress = address;
    tOwnedJob::Queue(
        new tPacketJob(tRefPtr<tSwitchDirectory>(this), std::move(packet), &tSwitchDirectory::ResendUnsent));
}

void tSwitchDirectory::ResendUnsent(const tRefPtr<tPacket>& packet)
{
    // The count must go up before fDetached is read. In the other order DetachObjectDirectory
    // could see no running job while this one was about to use the object directory.
    tJobCount running(fRoutingJobs);
    if (fDetached.load())
        return;
    const tAddress destination(packet->fAddress.GetSwitchID(), packet->fAddress.GetObjectID());
    // The far switch's own objects and directory went with it.
    if (destination.GetSwitchID() < 0 || destination.GetObjectID() < 2)
        return;
    // The original origin travels with the resent packet, as it does in RoutePacket.
    if (const tRefPtr<tAddress> now = FollowName(destination); now.IsValid()) {
        SendPacket(*now, packet->fMessageID, packet->GetData(), packet->fOrigin);
        return;
    }
    nLog::GeneralStream << nLog::Warning << "Packet to be sent to (" << destination.GetSwitchID() << ","
                        << destination.GetObjectID() << ") was deleted because that switch is closed"
                        << nLog::EndMessage;
}

void tSwitchDirectory::CloseLinkOf(const tOrigin& origin, const std::string& reason)
{
    // Link ID 0 means the central link on a connected switch. On the central switch entry 0 is
    // empty, so an origin with that ID is logged and closes nothing.
    tRefPtr<tInterSwitchConnection> link =
        origin.fLinkSwitchID == 0 && !fCentralSwitch ? fpDefaultPipe : GetConnection(origin.fLinkSwitchID);
    nLog::GeneralStream << nLog::Warning << "Link to switch " << origin.fLinkSwitchID << " closed: " << reason
                        << nLog::EndMessage;
    if (link)
        link->Close();
}

namespace {

// Logs a packet the links may not forward (Warning).
void RefuseForward(const tPacket& packet, const char* reason)
{
    nLog::GeneralStream << nLog::Warning << "Packet from " << packet.fOrigin << " to (" << packet.fAddress.GetSwitchID()
                        << "," << packet.fAddress.GetObjectID() << ") code " << packet.fMessageID
                        << " refused: " << reason << nLog::EndMessage;
}

// True for this switch and a live server link's switch: where a client's packet may go.
bool IsServerSwitch(const tSwitchDirectory& directory, int32_t switchID)
{
    if (switchID == tAddress::kLocalSwitch || switchID == directory.GetSwitchID())
        return true;
    const tRefPtr<tInterSwitchConnection> link = directory.GetConnection(switchID);
    return link && !link->IsClosed() && link->GetOrigin().fKind == tOrigin::kServer;
}

}  // namespace

// Decides in order: invalid destination, local delivery, ID beyond the table, refusals by origin,
// closed link, forwarding. A destination that is invalid or beyond the table costs the sending
// link its connection; a forbidden one costs only the packet.
void tSwitchDirectory::RoutePacket(const tRefPtr<tPacket>& packet)
{
    tJobCount running(fRoutingJobs);
    if (fDetached.load())
        return;
    const int32_t switchID = packet->fAddress.GetSwitchID();
    const int32_t objectID = packet->fAddress.GetObjectID();
    const bool fromLink = packet->fOrigin.fKind != tOrigin::kLocal;
    if (switchID < tAddress::kLocalSwitch) {
        if (fromLink)
            CloseLinkOf(packet->fOrigin, "destination switch " + std::to_string(switchID) + " is invalid");
        return;
    }
    if (switchID == tAddress::kLocalSwitch || switchID == GetSwitchID()) {
        fObjectDirectory->DeliverPacket(packet);
        return;
    }
    // A connected switch forwards nothing, so a packet that is not for it is reported and dropped.
    if (!fCentralSwitch) {
        QV_VALIDATE_TEXT(false, "false");
        return;
    }
    tRefPtr<tInterSwitchConnection> link;
    {
        std::scoped_lock lock(fTableLock);
        if (static_cast<std::size_t>(switchID) >= fConnections.size()) {
            if (!fromLink) {
                QV_VALIDATE_TEXT(false, "packet->fAddress.GetSwitchID() < pSwitchDir->size()");
                return;
            }
        } else {
            link = fConnections[static_cast<std::size_t>(switchID)];
        }
    }
    // Tested after the lock is released, because CloseLinkOf takes fTableLock again through
    // GetConnection. With links 1 and 2 entered, a packet from link 1 to switch 5 closes link 1.
    if (fromLink && static_cast<std::size_t>(switchID) >= ConnectionCount()) {
        CloseLinkOf(packet->fOrigin, "destination switch " + std::to_string(switchID) + " is beyond the table");
        return;
    }
    // No link reaches another switch itself or its directory. A client's packet goes on
    // only to a server behind this switch, with the client's origin (the server link puts
    // an origin record before it); a client's switch is reached from server links alone.
    const bool fromClient = fromLink && packet->fOrigin.fKind != tOrigin::kServer;
    if (fromLink && objectID < 2) {
        RefuseForward(*packet, "no link reaches another switch or its directory");
        return;
    }
    tAddress destination(switchID, objectID);
    if (!link || link->IsClosed()) {
        if (const tRefPtr<tAddress> now = FollowName(destination); now.IsValid()) {
            // The name may have moved to a client's switch, so the rule for client packets is
            // applied to the new address too; the check below covers only the link first
            // addressed.
            if (fromClient && !IsServerSwitch(*this, now->GetSwitchID())) {
                RefuseForward(*packet, "only a server link reaches a client's switch");
                return;
            }
            SendPacket(*now, packet->fMessageID, packet->GetData(), packet->fOrigin);
            return;
        }
        nLog::GeneralStream << nLog::Error << "Packet routed to a closed connection, packet thrown out"
                            << nLog::EndMessage;
        return;
    }
    if (fromClient && link->GetOrigin().fKind != tOrigin::kServer) {
        RefuseForward(*packet, "only a server link reaches a client's switch");
        return;
    }
    link->Send(destination, packet->fMessageID, packet->GetData(), packet->fOrigin);
}

// Finds where the name behind a closed address lives now, or returns empty when there is no other
// place to send to. For destination (3,7) a name now at (4,9) gives (4,9), while one still at
// (3,12) gives empty.
tRefPtr<tAddress> tSwitchDirectory::FollowName(const tAddress& destination) const
{
    const tRefPtr<tAddress> now = fObjectDirectory->FollowClosedAddress(destination);
    if (!now.IsValid())
        return {};
    int32_t switchID;
    int32_t objectID;
    now->GetIDs(switchID, objectID);
    // A name still on that switch would only come back here.
    if (switchID == destination.GetSwitchID())
        return {};
    // A fresh copy of the IDs read above, so the address the caller uses is the one that was
    // checked, even if the shared one moves.
    return tRefPtr<tAddress>(new tAddress(switchID, objectID));
}

// A nonzero ID is a link in the central switch's table; 0 is a connected switch's link to the
// central switch.
void tSwitchDirectory::HandleConnectionLost(int32_t switchID)
{
    tJobCount running(fRoutingJobs);
    if (fDetached.load())
        return;
    if (switchID != 0) {
        QV_VALIDATE(fCentralSwitch);
        tRefPtr<tInterSwitchConnection> lost;
        {
            std::scoped_lock lock(fTableLock);
            const bool inRange = switchID > 0 && static_cast<std::size_t>(switchID) < fConnections.size();
            QV_VALIDATE_TEXT(inRange, "switchID > 0 && switchID < pSwitchDir->size()");
            if (!fCentralSwitch || !inRange)
                return;
            lost = std::move(fConnections[static_cast<std::size_t>(switchID)]);
            // The entry is emptied, not erased: removing it would shift later links away from
            // their IDs. A second loss of the same ID finds it empty, is reported, and does not
            // reach SwitchClosed.
            fConnections[static_cast<std::size_t>(switchID)] = {};
        }
        QV_VALIDATE_TEXT(lost.IsValid(), "(*pSwitchDir)[switchID].IsValid()");
        if (!lost)
            return;
        // Called with the lock released and the entry already empty, so a send made from there can
        // take fTableLock and finds no link.
        fObjectDirectory->SwitchClosed(switchID);
        nLog::InfoStream << "Connection to switch " << switchID << " closed" << nLog::EndMessage;
        return;
    }
    // No answer can come over the lost link, so waiting requests end now with an empty result.
    CompletePendingIPRequests();
    // A loss queued before shutdown began may run after it; it is then expected and the callbacks
    // are not called.
    if (fShutdownMode.load() == kShutingDown)
        return;
    nLog::InfoStream << "Abnormal loss of connection to Central Switch!" << nLog::EndMessage;
    std::vector<tCentralLostCallback*> callbacks;
    {
        // The callbacks are copied and then called without the lock, so one may add or remove
        // callbacks itself.
        std::scoped_lock lock(fCallbackLock);
        for (const auto& [handle, callback] : fCentralLostCallbacks)
            callbacks.push_back(callback);
    }
    for (tCentralLostCallback* callback : callbacks)
        callback->Call(0);
}

// The handle is the key for removal. A callback added twice gets two handles and is called twice.
uint32_t tSwitchDirectory::AddCentralLostCallback(tCentralLostCallback* callback)
{
    std::scoped_lock lock(fCallbackLock);
    const uint32_t handle = fNextCallbackHandle++;
    fCentralLostCallbacks[handle] = callback;
    return handle;
}

void tSwitchDirectory::RemoveCentralLostCallback(uint32_t handle)
{
    std::scoped_lock lock(fCallbackLock);
    fCentralLostCallbacks.erase(handle);
}

// The central switch answers at once from its table. A connected one asks the central switch, and
// the result is set later by InformConnectionAddress, or left empty by the timeout, a lost link or
// shutdown.
tRefPtr<tDelayedResult> tSwitchDirectory::GetConnectionIP(int32_t switchID)
{
    tRefPtr<tDelayedResult> result(new tDelayedResult);
    if (fCentralSwitch) {
        tRefPtr<tInterSwitchConnection> link;
        {
            std::scoped_lock lock(fTableLock);
            const bool inRange = switchID >= 0 && static_cast<std::size_t>(switchID) < fConnections.size();
            QV_VALIDATE_TEXT(inRange, "switchID < pSwitchDir->size()");
            if (inRange)
                link = fConnections[static_cast<std::size_t>(switchID)];
        }
        result->Set(link && !link->IsClosed() ? link->GetPeerAddress() : std::string());
        return result;
    }
    if (switchID < 0 || !fpDefaultPipe->IsConnected() || fShutdownMode.load() != kRunning) {
        result->Set({});
        return result;
    }
    {
        std::scoped_lock lock(fPendingLock);
        // Entered before the request is sent, so the answer finds its record. A second request for
        // the same switch shares the waiting result and keeps the first asking time, so repeated
        // asking does not put off the timeout.
        auto [entry, added] = fPendingIPRequests.try_emplace(static_cast<uint32_t>(switchID),
                                                             tPendingIP{result, tHeartbeatData::Instance()->Now()});
        result = entry->second.fResult;
    }
    const nDataStore::tBuffer request =
        StreamedBuffer(tGetConnectionIP(tAddress(GetSwitchID(), 0), static_cast<uint32_t>(switchID)));
    fpDefaultPipe->Send(tAddress(0, 0), kGetConnectionIPCode, &request);
    return result;
}

void tSwitchDirectory::InformConnectionAddress(int32_t switchID, const std::string& ip)
{
    tRefPtr<tDelayedResult> result;
    {
        std::scoped_lock lock(fPendingLock);
        auto entry = fPendingIPRequests.find(static_cast<uint32_t>(switchID));
        if (entry != fPendingIPRequests.end()) {
            // Whoever takes the entry out under the lock sets the result, so an answer and a
            // timeout cannot both complete it. An answer after the timeout finds no record and is
            // only logged.
            result = std::move(entry->second.fResult);
            fPendingIPRequests.erase(entry);
        }
    }
    if (!result) {
        nLog::GeneralStream << nLog::Warning << "Receved InformConnectionAddress for " << switchID
                            << " but there is no record for it, throwing it out" << nLog::EndMessage;
        return;
    }
    result->Set(ip);
}

std::size_t tSwitchDirectory::PendingIPRequestCount() const
{
    std::scoped_lock lock(fPendingLock);
    return fPendingIPRequests.size();
}

void tSwitchDirectory::CompletePendingIPRequests()
{
    std::map<uint32_t, tPendingIP> pending;
    {
        std::scoped_lock lock(fPendingLock);
        // Swapped out whole, so the results are set without the lock and a request entered
        // meanwhile is left for later.
        pending.swap(fPendingIPRequests);
    }
    for (auto& [switchID, entry] : pending)
        entry.fResult->Set({});
}

void tSwitchDirectory::ExpirePendingIPRequests(uint32_t)
{
    const uint32_t now = tHeartbeatData::Instance()->Now();
    std::vector<tRefPtr<tDelayedResult>> expired;
    {
        std::scoped_lock lock(fPendingLock);
        for (auto entry = fPendingIPRequests.begin(); entry != fPendingIPRequests.end();) {
            // Unsigned subtraction stays right when the clock wraps: asked at 4294967000 and
            // checked at 704, the difference is 1000.
            if (now - entry->second.fAskedAt >= kIPAnswerTimeoutMs) {
                expired.push_back(std::move(entry->second.fResult));
                entry = fPendingIPRequests.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const tRefPtr<tDelayedResult>& result : expired)
        result->Set({});
}

void tSwitchDirectory::PingAll()
{
    if (!fCentralSwitch)
        return;
    const nDataStore::tBuffer ping = StreamedBuffer(tPing(tAddress(0, 0)));
    std::vector<tRefPtr<tInterSwitchConnection>> links;
    {
        // Links are collected under the lock and pinged after it; the central switch's own empty
        // entry and cleared ones are skipped.
        std::scoped_lock lock(fTableLock);
        for (const tRefPtr<tInterSwitchConnection>& link : fConnections)
            if (link)
                links.push_back(link);
    }
    const tAddress switchObject(tAddress::kLocalSwitch, 0);
    for (const tRefPtr<tInterSwitchConnection>& link : links)
        link->Send(switchObject, kPingCode, &ping);
}

void tSwitchDirectory::BeginShutdown()
{
    // Set before any link is closed, so that the closings that follow are not queued as losses or
    // taken for an abnormal loss of the central switch.
    fShutdownMode = kShutingDown;
    std::vector<tRefPtr<tInterSwitchConnection>> links;
    {
        std::scoped_lock lock(fTableLock);
        for (const tRefPtr<tInterSwitchConnection>& link : fConnections)
            if (link)
                links.push_back(link);
    }
    for (const tRefPtr<tInterSwitchConnection>& link : links)
        link->Close();
    if (fpDefaultPipe)
        fpDefaultPipe->Close();
    CompletePendingIPRequests();
}

// Polled, never blocking: true once the links in the table and the central link are closed and no
// routing job is running. After the first true the state is kept and nothing is checked again.
bool tSwitchDirectory::IsShutdownComplete()
{
    if (fShutdownMode.load() == kShutDown)
        return true;
    QV_VALIDATE(fShutdownMode.load() == kShutingDown);
    bool done = true;
    {
        std::scoped_lock lock(fTableLock);
        for (const tRefPtr<tInterSwitchConnection>& link : fConnections)
            if (link && !link->IsClosed()) {
                done = false;
                break;
            }
    }
    if (done && fpDefaultPipe && !fpDefaultPipe->IsClosed())
        done = false;
    // Only running jobs count. One still queued holds its own reference to the directory and looks
    // at fDetached when it runs.
    if (done && fRoutingJobs.load() != 0)
        done = false;
    if (done)
        fShutdownMode = kShutDown;
    return done;
}

}  // namespace nSwitch
