/*
 * Carries a multiplayer session over ENet: finds sessions with datagram requests, hosts or joins
 * one, keeps a table of players and groups in step between machines, and sends and queues
 * messages. InitializeConnection must come first, as it fixes the session port and starts the
 * service thread; a join then needs a session that EnumSessions has found. The host hands out
 * player and group ids, and other machines ask it for them. State is shared under fMutex, and
 * calls that need a network answer sleep on fChanged with the lock released. Enumeration callbacks
 * and player wakes run after the lock is dropped, so they may call back in.
 */
#include "platform/peer/EnetPeerSession.h"

#include "platform/DebugOutput.h"
#include "platform/RandomBytes.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <tuple>
#include <unistd.h>

namespace nPlatform {

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
// Bounds two waits: the whole join in Open, and the host's answer to a request in mCreateEntry.
constexpr auto kJoinWait = std::chrono::seconds(5);
// Milliseconds, used by a synchronous EnumSessions whose caller passes a timeout of 0.
constexpr uint32_t kDefaultEnumWait = 2000;

}  // namespace

tEnetPeerSession::tEnetPeerSession() : fWakeService(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

// The session is closed first, while the service thread still runs. The inner scope then gives the
// mutex back, because joining with it held would deadlock as soon as the thread wanted the lock.
tEnetPeerSession::~tEnetPeerSession()
{
    {
        std::unique_lock lock(fMutex);
        mCloseLocked(lock, true);
    }
    fStop = true;
    mWakeService();
    if (fService.joinable())
        fService.join();
}

// Makes the eventfd readable, which ends a poll that watches it. Wakes add up in its counter, so
// several before one read do no harm.
void tEnetPeerSession::mWakeService()
{
    const uint64_t one = 1;
    // An eventfd takes exactly eight bytes. The result is dropped on purpose: a non-blocking write
    // is refused when the counter is full, and then the descriptor is readable already.
    if (fWakeService.IsOpen())
        (void)!write(fWakeService.Get(), &one, sizeof one);
}

// Returns with the lock held and fPolling clear, so sockets and the ENet host can be replaced or
// destroyed without a poll running on them. The wait releases the lock, so a caller must not rely
// on state it read before the call.
void tEnetPeerSession::mQuiesce(std::unique_lock<std::mutex>& lock)
{
    while (fPolling) {
        // Repeated on each turn, because fChanged is notified for other reasons too and the thread
        // may have gone back into its poll.
        mWakeService();
        fChanged.wait(lock);
    }
}

void tEnetPeerSession::SetOptions(const tPeerOptions& options)
{
    std::lock_guard lock(fMutex);
    fOptions = options;
}

tPeerCounters tEnetPeerSession::Counters() const
{
    std::lock_guard lock(fMutex);
    return fCounters;
}

uint16_t tEnetPeerSession::LinkPort() const
{
    std::lock_guard lock(fMutex);
    // Zero means that there is no ENet host at present.
    return fHost != nullptr ? fHost->address.port : 0;
}

tPeerResult tEnetPeerSession::EnumConnections(const tPeerGuid&, const tEnumConnectionsFn& callback, uint32_t)
{
    if (!callback)
        return kDpErrInvalidParams;
    callback(kTcpIpProvider, kTcpIpProvider.fBytes.data(), static_cast<uint32_t>(kTcpIpProvider.fBytes.size()),
             "Internet TCP/IP Connection For DirectPlay", 0);
    return kDpOk;
}

tPeerResult tEnetPeerSession::InitializeConnection(const void* address, uint32_t size, uint32_t)
{
    std::lock_guard lock(fMutex);
    if (fInitialized)
        return kDpErrAlreadyInitialized;
    tPeerInetAddress inet;
    if (const tPeerResult read = ReadInetAddress(address, size, inet); read != kDpOk)
        return read;
    fInet = inet;
    // A port in the address wins, and an absent or zero one falls back to the options. The choice
    // is made once here: a later SetOptions writes fOptions alone and does not move the session
    // port.
    fSessionPort = inet.fHasPort && inet.fPort != 0 ? inet.fPort : fOptions.fSessionPort;
    fInitialized = true;
    if (!fService.joinable())
        fService = std::thread([this] { mServiceLoop(); });
    return kDpOk;
}

// Sends one request, with one nonce, to each target. A host named in the connection address is the
// only target; without one, this machine is asked and, if the options allow, each network it is
// attached to.
void tEnetPeerSession::mSendRequests(uint64_t nonce)
{
    tEnumRequest request;
    request.fNonce = nonce;
    const std::vector<uint8_t> bytes = EncodeEnumRequest(request);
    std::vector<uint32_t> targets;
    if (fInet.fHasHost) {
        targets.push_back(fInet.fHost);
    } else {
        // Loopback comes first and does not depend on fLanBroadcast, so a session on this same
        // machine is asked even with broadcasting off.
        targets.push_back(kLoopback);
        if (fOptions.fLanBroadcast) {
            ifaddrs* list = nullptr;
            if (getifaddrs(&list) == 0) {
                for (ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
                    // The family test must pass before the cast to sockaddr_in below. The
                    // IFF_BROADCAST test matters as well: on Linux the same field holds the far
                    // end's address on point-to-point interfaces.
                    if (at->ifa_broadaddr == nullptr || at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET ||
                        (at->ifa_flags & IFF_UP) == 0 || (at->ifa_flags & IFF_BROADCAST) == 0)
                        continue;
                    targets.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(at->ifa_broadaddr)->sin_addr.s_addr));
                }
                freeifaddrs(list);
            }
        }
    }
    for (const uint32_t target : targets) {
        size_t sent = 0;
        if (fOptions.fTap)
            fOptions.fTap(bytes.data(), bytes.size());
        // The result is not looked at, so a target that can't be reached does not keep the others
        // from being asked.
        fAskSocket.SendTo(target, fSessionPort, bytes.data(), bytes.size(), sent);
    }
}

// A synchronous call starts from an empty list, waits out the timeout and reports what answered.
// An asynchronous one sends a new request and at once reports what earlier rounds gathered, so its
// own answers show up in a later call.
tPeerResult tEnetPeerSession::EnumSessions(const tPeerSessionDesc& filter, uint32_t timeout,
                                           const tEnumSessionsFn& callback, uint32_t flags)
{
    if (!callback && (flags & kEnumSessionsStopAsync) == 0)
        return kDpErrInvalidParams;
    std::unique_lock lock(fMutex);
    if (!fInitialized)
        return kDpErrUninitialized;
    if ((flags & kEnumSessionsStopAsync) != 0) {
        // Only the outstanding requests are forgotten. fFound stays, because Open looks up the
        // session to join there.
        fNonces.clear();
        return kDpOk;
    }
    // Opened on first use and kept for later rounds. Port 0 lets the system pick a free one.
    if (!fAskSocket.IsOpen() &&
        (fAskSocket.Open(tNetSocket::eKind::kDatagram) != 0 || fAskSocket.Bind(0, false) != 0)) {
        fAskSocket.Close();
        return kDpErrGeneric;
    }
    uint64_t nonce = 0;
    if (!RandomBytes(&nonce, sizeof nonce))
        return kDpErrGeneric;
    const bool async = (flags & kEnumSessionsAsync) != 0;
    if (!async) {
        fFound.clear();
        fNonces.clear();
    }
    // At most 16 requests stay outstanding. The one with the lowest round goes first: if nothing
    // else removes any, the 17th asynchronous call drops the nonce of the first.
    if (fNonces.size() >= 16)
        fNonces.erase(std::min_element(fNonces.begin(), fNonces.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; }));
    const uint64_t round = ++fEnumRound;
    fNonces.emplace(nonce, round);
    // Lets sessions that fell silent fade from the list. If kEnumRoundsKept were 3, round 10 would
    // drop an entry marked with round 6 (6 + 3 < 10) and keep one marked with round 7.
    if (async)
        std::erase_if(fFound, [round](const auto& entry) { return entry.second.fRound + kEnumRoundsKept < round; });
    mSendRequests(nonce);
    if (!async) {
        const uint32_t wait = timeout != 0 ? timeout : kDefaultEnumWait;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
        // A notification does not end the wait, since more sessions may still answer; only the
        // deadline or fStop does. The lock is free while waiting, so that replies can be filed.
        while (!fStop && fChanged.wait_until(lock, until) != std::cv_status::timeout) {}
        fNonces.erase(nonce);
    }
    std::vector<tPeerSessionDesc> listed;
    for (const auto& [guid, found] : fFound) {
        const tPeerSessionDesc& desc = found.fReply.fDesc;
        // A null application id in the filter matches sessions of any application.
        if (!filter.fApplication.mIsNull() && desc.fApplication != filter.fApplication)
            continue;
        if ((flags & kEnumSessionsAll) == 0 && !AcceptsPlayers(desc))
            continue;
        listed.push_back(desc);
        if (found.fReply.fPasswordRequired)
            listed.back().fFlags |= kSessionPasswordRequired;
    }
    // The callbacks work on the copies in listed, so they may call Open or another method that
    // takes the mutex.
    lock.unlock();
    uint32_t wait = timeout;
    for (const tPeerSessionDesc& desc : listed) {
        // A callback that returns false ends the listing and also skips the closing call below.
        if (!callback(&desc, wait, 0))
            return kDpOk;
    }
    // Tells a synchronous caller that the list is complete: a null description with the timed-out
    // flag. The answer is ignored, so the search is not repeated here.
    if (!async)
        callback(nullptr, wait, kEnumSessionsTimedOut);
    return kDpOk;
}

// Hosts a new session or joins a found one. Creating finishes at once, while joining blocks for up
// to kJoinWait until the join is settled.
tPeerResult tEnetPeerSession::Open(const tPeerSessionDesc& desc, uint32_t flags)
{
    std::unique_lock lock(fMutex);
    if (!fInitialized)
        return kDpErrUninitialized;
    if (fOpen || fJoin == eJoin::kConnecting || fJoin == eJoin::kLinking)
        return kDpErrAlreadyInitialized;
    // Exactly one of create and join must be set; neither or both is refused.
    if ((flags & (kOpenCreate | kOpenJoin)) == 0 || (flags & kOpenCreate && flags & kOpenJoin))
        return kDpErrInvalidFlags;
    if (desc.fName.size() > kPeerNameLimit || desc.fPassword.size() > kPeerNameLimit)
        return kDpErrInvalidParams;
    // Messages and the lost mark of an earlier session must not show up in the new one.
    fQueue.clear();
    fQueueBytes = 0;
    fLost = false;
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    if ((flags & kOpenCreate) != 0) {
        mQuiesce(lock);
        fDesc = desc;
        fDesc.fCurrentPlayers = 0;
        // The new session gets an instance id of its own, whatever the caller's description held.
        if (!NewPeerGuid(fDesc.fInstance))
            return kDpErrGeneric;
        // The session port serves enumeration only. Game traffic uses the ENet host made below on
        // a port the system picks, which a joining machine learns as fLinkPort from the reply.
        if (!mOpenEnumSocket()) {
            DebuggerOutput("peer session: the session port " + std::to_string(fSessionPort) +
                           " is taken: " + NetSocketErrorText() + "\n");
            return kDpErrCantCreateSession;
        }
        // Room for 64 peers with two channels and no bandwidth limit. Channel 0 carries requests
        // and guaranteed data, channel 1 plain sends, as mDeliver chooses.
        fHost = enet_host_create(&any, 64, 2, 0, 0);
        if (fHost == nullptr) {
            fEnumSocket.Close();
            return kDpErrCantCreateSession;
        }
        fIsHost = true;
        // The host is machine 1, which leaves 2 as the next free number. Ids of players and groups
        // are counted apart from machines: the first entry made gets id 2, the next 3.
        fMachine = 1;
        fHostMachine = 1;
        fNextMachine = 2;
        fHighestMachine = 1;
        fNextDpid = 2;
        fOpen = true;
        return kDpOk;
    }
    // Joining uses only the instance id and password from the caller's description. Address, link
    // port and the rest come from the stored reply, so a session never enumerated can't be joined.
    const auto found = fFound.find(desc.fInstance);
    if (found == fFound.end())
        return kDpErrNoSessions;
    fHost = enet_host_create(&any, 64, 2, 0, 0);
    if (fHost == nullptr)
        return kDpErrCantCreateSession;
    fDesc = found->second.fReply.fDesc;
    fDesc.fPassword = desc.fPassword;
    fIsHost = false;
    ENetAddress address{};
    // ENet wants the host address in network order but the port in host order, hence one
    // conversion and not two.
    address.host = htonl(found->second.fAddress);
    address.port = found->second.fReply.fLinkPort;
    ENetPeer* peer = enet_host_connect(fHost, &address, 2, 0);
    if (peer == nullptr) {
        enet_host_destroy(fHost);
        fHost = nullptr;
        return kDpErrCantCreateSession;
    }
    mConfigurePeer(peer);
    mNewLink(peer, tLink::eRole::kToHost);
    // Sends the connection request now instead of leaving it for the next service of the host.
    enet_host_flush(fHost);
    fJoin = eJoin::kConnecting;
    // The lock is released during the wait, so the service thread can carry the join through its
    // steps.
    const bool ended = fChanged.wait_for(lock, kJoinWait,
                                         [this] { return fJoin == eJoin::kDone || fJoin == eJoin::kFailed || fStop; });
    tPeerResult result = fJoin == eJoin::kDone ? kDpOk : fJoin == eJoin::kFailed ? fJoinResult : kDpErrTimeout;
    if (!ended)
        result = kDpErrTimeout;
    if (result != kDpOk) {
        // Drops the half-made link and ENet host and sets fJoin back to idle; otherwise the next
        // Open would be refused as already under way.
        mCloseLocked(lock, true);
        return result;
    }
    fJoin = eJoin::kIdle;
    fOpen = true;
    return kDpOk;
}

tPeerResult tEnetPeerSession::Close()
{
    std::unique_lock lock(fMutex);
    // An ENet host without fOpen means a join still under way, which can be closed too.
    if (!fOpen && fHost == nullptr)
        return kDpErrInvalidObject;
    mCloseLocked(lock, true);
    return kDpOk;
}

// Leaves without a word to the others: a reset peer sends nothing, so the other machines notice
// only through their own time-outs.
void tEnetPeerSession::Abandon()
{
    std::unique_lock lock(fMutex);
    // The peers are touched before mCloseLocked does its own waiting, so the poll has to be over
    // here already.
    mQuiesce(lock);
    if (fHost != nullptr) {
        for (auto& [id, link] : fLinks) {
            if (link.fPeer != nullptr)
                enet_peer_reset(link.fPeer);
            link.fPeer = nullptr;
        }
    }
    mCloseLocked(lock, false);
}

// Tears down the session and returns to the state before Open. The caller holds the lock, though
// it is released for a while inside mQuiesce. fInitialized, the service thread and fFound are left
// alone, so a session from the last enumeration can be joined without asking again.
void tEnetPeerSession::mCloseLocked(std::unique_lock<std::mutex>& lock, bool tell)
{
    mQuiesce(lock);
    if (fHost != nullptr) {
        if (tell) {
            for (auto& [id, link] : fLinks) {
                // Sends a single notice and drops the peer without waiting for an acknowledgement.
                // If that packet is lost, the other side has to time out.
                if (link.fPeer != nullptr)
                    enet_peer_disconnect_now(link.fPeer, 0);
            }
            enet_host_flush(fHost);
        }
        // Frees the peers along with the host, so the pointers in fLinks are dead from here until
        // the map is cleared below.
        enet_host_destroy(fHost);
        fHost = nullptr;
    }
    fEnumSocket.Close();
    fLinks.clear();
    fMachines.clear();
    fEntries.clear();
    fExpected.clear();
    fRequests.clear();
    fQueue.clear();
    fQueueBytes = 0;
    fOpen = false;
    fIsHost = false;
    fJoin = eJoin::kIdle;
    fDesc = tPeerSessionDesc{};
    fMachine = fHostMachine = fNextMachine = fHighestMachine = 0;
    fNextDpid = 0;
    // Wakes callers still waiting for an answer. mCreateEntry finds its request gone from
    // fRequests and reports a lost connection.
    fChanged.notify_all();
}

bool tEnetPeerSession::mOpenEnumSocket()
{
    // Closing first lets this be called again while an earlier socket is still open.
    fEnumSocket.Close();
    if (fEnumSocket.Open(tNetSocket::eKind::kDatagram) != 0 || fEnumSocket.Bind(fSessionPort, false) != 0) {
        fEnumSocket.Close();
        return false;
    }
    return true;
}

tPeerResult tEnetPeerSession::GetSessionDesc(tPeerSessionDesc& desc)
{
    std::lock_guard lock(fMutex);
    if (!fOpen)
        return kDpErrNoConnection;
    desc = fDesc;
    // Counted afresh from the entries, since the number stored in fDesc can be out of date.
    desc.fCurrentPlayers = mPlayerCount();
    return kDpOk;
}

// Only the host may change the description. The instance and application ids survive whatever the
// caller passes, because they identify the session to the others.
tPeerResult tEnetPeerSession::SetSessionDesc(const tPeerSessionDesc& desc, uint32_t)
{
    std::lock_guard lock(fMutex);
    if (!fOpen)
        return kDpErrNoConnection;
    if (!fIsHost)
        return kDpErrAccessDenied;
    if (desc.fName.size() > kPeerNameLimit || desc.fPassword.size() > kPeerNameLimit)
        return kDpErrInvalidParams;
    const tPeerGuid instance = fDesc.fInstance;
    const tPeerGuid application = fDesc.fApplication;
    fDesc = desc;
    fDesc.fInstance = instance;
    fDesc.fApplication = application;
    fDesc.fCurrentPlayers = mPlayerCount();
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kSessionDesc));
    WriteSessionDesc(writer, fDesc, false);
    mSendAll(writer.Bytes());
    return kDpOk;
}

// Groups live in the same table as players and are left out of the count.
uint32_t tEnetPeerSession::mPlayerCount() const
{
    uint32_t count = 0;
    for (const auto& [id, entry] : fEntries)
        count += entry.fPlayerType == kPlayerTypePlayer ? 1 : 0;
    return count;
}

// True for groups made on this machine as well as players, and false for an unknown id. The caller
// holds fMutex.
bool tEnetPeerSession::mIsLocal(tDpid id) const
{
    const auto entry = fEntries.find(id);
    return entry != fEntries.end() && entry->second.fMachine == fMachine;
}

// Makes a player or group. The host numbers and adds it directly; any other machine sends a
// request and waits for the host to assign the id. That wait needs the caller's own lock object,
// so that the mutex can be released meanwhile.
tPeerResult tEnetPeerSession::mCreateEntry(tDpid& id, uint32_t playerType, const tPeerName& name, tPeerWake wake,
                                           const void* data, uint32_t size, uint32_t flags,
                                           std::unique_lock<std::mutex>& lock)
{
    if (!fOpen)
        return kDpErrNoConnection;
    if (name.fShort.size() > kPeerNameLimit || name.fLong.size() > kPeerNameLimit || size > kPeerDataLimit ||
        (data == nullptr && size != 0))
        return kDpErrInvalidParams;
    const auto* bytes = static_cast<const uint8_t*>(data);
    tEntry entry;
    entry.fMachine = fMachine;
    entry.fPlayerType = playerType;
    // Only these two flags are stored. Whether an entry is local depends on who looks, so
    // GetPlayerFlags works that out on reading.
    entry.fFlags = flags & (kPlayerSpectator | kPlayerServer);
    entry.fName = name;
    entry.fData.assign(bytes, bytes + size);
    entry.fWake = std::move(wake);
    if (fIsHost) {
        // The limit counts players, not groups, and 0 means no limit. With a limit of 4 and four
        // players present, the fifth is refused.
        if (playerType == kPlayerTypePlayer && fDesc.fMaxPlayers != 0 && mPlayerCount() >= fDesc.fMaxPlayers)
            return kDpErrCantCreatePlayer;
        entry.fId = fNextDpid++;
        // Copied out before entry is moved from.
        id = entry.fId;
        tWakes none;
        mAddEntry(std::move(entry), true, none);
        return kDpOk;
    }
    // The number ties the answer to this caller, so several threads can wait for the host at once.
    const uint32_t request = fNextRequest++;
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kRequestEntry));
    writer.U32(request);
    writer.U32(playerType);
    writer.U32(entry.fFlags);
    writer.Text(name.fShort);
    writer.Text(name.fLong);
    writer.Block(entry.fData);
    tLink* host = mLinkOf(fHostMachine);
    if (host == nullptr || !mSendPacket(*host, 0, writer.Bytes()))
        return kDpErrConnectionLost;
    // Filed after the send, but under the same hold of the lock, so an answer handled under fMutex
    // can't arrive before its request is known.
    fRequests[request].fWake = std::move(entry.fWake);
    // Three things end the wait: the answer, a closed session that cleared fRequests, or the
    // object shutting down.
    const bool answered = fChanged.wait_for(lock, kJoinWait, [&] {
        const auto at = fRequests.find(request);
        return at == fRequests.end() || at->second.fDone || fStop;
    });
    const auto at = fRequests.find(request);
    if (at == fRequests.end())
        return kDpErrConnectionLost;
    // Taken out of the table on a timeout as well, so no stale request is left behind.
    const tRequest done = std::move(at->second);
    fRequests.erase(at);
    // The wait also ends on fStop, so a finished wait alone does not prove that the host answered.
    if (!answered || !done.fDone)
        return kDpErrTimeout;
    if (done.fResult != kDpOk)
        return done.fResult;
    id = done.fId;
    // The members hear of it from here too, before anything this machine sends them.
    const auto created = fEntries.find(id);
    // The links keep order one by one, not against each other: a member could get this player's
    // first message before the host's news of the player.
    if (created != fEntries.end()) {
        const std::vector<uint8_t> own = mEntryPacket(created->second, 0);
        mSendAll(own, fHostMachine);
    }
    return kDpOk;
}

tPeerResult tEnetPeerSession::CreatePlayer(tDpid& id, const tPeerName& name, tPeerWake wake, const void* data,
                                           uint32_t size, uint32_t flags)
{
    std::unique_lock lock(fMutex);
    return mCreateEntry(id, kPlayerTypePlayer, name, std::move(wake), data, size, flags, lock);
}

tPeerResult tEnetPeerSession::CreateGroup(tDpid& id, const tPeerName& name, const void* data, uint32_t size,
                                          uint32_t flags)
{
    std::unique_lock lock(fMutex);
    return mCreateEntry(id, kPlayerTypeGroup, name, {}, data, size, flags, lock);
}

// An id of the wrong kind is treated like a missing one. The host may remove anybody's entry,
// other machines only their own. The caller holds fMutex.
tPeerResult tEnetPeerSession::mDestroyEntry(tDpid id, uint32_t playerType)
{
    const auto entry = fEntries.find(id);
    if (!fOpen || entry == fEntries.end() || entry->second.fPlayerType != playerType)
        return playerType == kPlayerTypePlayer ? kDpErrInvalidPlayer : kDpErrInvalidGroup;
    if (entry->second.fMachine != fMachine && !fIsHost)
        return kDpErrAccessDenied;
    tWakes none;
    if (fIsHost) {
        mRemoveEntry(id, none);
        tPeerWriter writer;
        writer.U8(static_cast<uint8_t>(ePeerKind::kRemoveEntry));
        writer.U32(id);
        mSendAll(writer.Bytes());
        return kDpOk;
    }
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kRequestRemove));
    writer.U32(id);
    if (tLink* host = mLinkOf(fHostMachine))
        mSendPacket(*host, 0, writer.Bytes());
    // The local copy goes at once, without waiting for the host. The id is then taken out of the
    // groups too, so they don't go on naming a player that is gone.
    fEntries.erase(id);
    for (auto& [other, group] : fEntries)
        group.fMembers.erase(id);
    return kDpOk;
}

tPeerResult tEnetPeerSession::DestroyPlayer(tDpid id)
{
    std::lock_guard lock(fMutex);
    return mDestroyEntry(id, kPlayerTypePlayer);
}

tPeerResult tEnetPeerSession::DestroyGroup(tDpid id)
{
    std::lock_guard lock(fMutex);
    return mDestroyEntry(id, kPlayerTypeGroup);
}

// Lists the open session, or a session known only from enumeration when its id is given. For the
// latter the reply holds just ids and short names, so flags are 0 and the local and remote filters
// don't apply.
tPeerResult tEnetPeerSession::EnumPlayers(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags)
{
    if (!callback)
        return kDpErrInvalidParams;
    std::vector<std::tuple<tDpid, tPeerName, uint32_t>> listed;
    {
        std::lock_guard lock(fMutex);
        if (session != nullptr && !(fOpen && *session == fDesc.fInstance)) {
            const auto found = fFound.find(*session);
            if (found == fFound.end())
                return kDpErrNoSessions;
            for (const auto& [id, name] : found->second.fReply.fPlayers)
                listed.emplace_back(id, tPeerName{name, {}}, 0u);
        } else {
            if (!fOpen)
                return kDpErrNoConnection;
            for (const auto& [id, entry] : fEntries) {
                if (entry.fPlayerType != kPlayerTypePlayer)
                    continue;
                const bool local = entry.fMachine == fMachine;
                // With neither filter flag all players pass; with both set none does.
                if (((flags & kEnumPlayersLocal) != 0 && !local) || ((flags & kEnumPlayersRemote) != 0 && local))
                    continue;
                listed.emplace_back(id, entry.fName, entry.fFlags | (local ? kPlayerLocal : 0));
            }
        }
    }
    for (const auto& [id, name, playerFlags] : listed) {
        if (!callback(id, kPlayerTypePlayer, name, playerFlags))
            break;
    }
    return kDpOk;
}

tPeerResult tEnetPeerSession::EnumGroupPlayers(tDpid group, const tEnumPlayersFn& callback, uint32_t)
{
    if (!callback)
        return kDpErrInvalidParams;
    std::vector<std::pair<tDpid, tPeerName>> listed;
    {
        std::lock_guard lock(fMutex);
        const auto entry = fEntries.find(group);
        if (entry == fEntries.end() || entry->second.fPlayerType != kPlayerTypeGroup)
            return kDpErrInvalidGroup;
        for (const tDpid member : entry->second.fMembers) {
            // A member with no entry in the table is passed over, since there is no name to
            // report.
            if (const auto player = fEntries.find(member); player != fEntries.end())
                listed.emplace_back(member, player->second.fName);
        }
    }
    for (const auto& [id, name] : listed) {
        if (!callback(id, kPlayerTypePlayer, name, 0))
            break;
    }
    return kDpOk;
}

// Works for the open session only: naming another one fails even if it was enumerated. The local
// and remote filters act as in EnumPlayers.
tPeerResult tEnetPeerSession::EnumGroups(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags)
{
    if (!callback)
        return kDpErrInvalidParams;
    std::vector<std::tuple<tDpid, tPeerName, uint32_t>> listed;
    {
        std::lock_guard lock(fMutex);
        if (!fOpen)
            return kDpErrNoConnection;
        if (session != nullptr && *session != fDesc.fInstance)
            return kDpErrNoSessions;
        for (const auto& [id, entry] : fEntries) {
            if (entry.fPlayerType != kPlayerTypeGroup)
                continue;
            const bool local = entry.fMachine == fMachine;
            if (((flags & kEnumPlayersLocal) != 0 && !local) || ((flags & kEnumPlayersRemote) != 0 && local))
                continue;
            listed.emplace_back(id, entry.fName, entry.fFlags | (local ? kPlayerLocal : 0));
        }
    }
    for (const auto& [id, name, groupFlags] : listed) {
        if (!callback(id, kPlayerTypeGroup, name, groupFlags))
            break;
    }
    return kDpOk;
}

// Guaranteed and plain sends go over the same links: one set of figures for both.
tPeerResult tEnetPeerSession::GetCaps(tPeerCaps& caps, uint32_t)
{
    // The caller must fill in fSize beforehand; a structure of another size is refused untouched.
    if (caps.fSize != sizeof(tPeerCaps))
        return kDpErrInvalidParams;
    std::lock_guard lock(fMutex);
    if (!fInitialized)
        return kDpErrUninitialized;
    // Every session of the program keeps its peers alive: the figures before one is open.
    const uint32_t sessionFlags = fOpen ? fDesc.fFlags : kSessionKeepAlive;
    caps = tPeerCaps{};
    caps.fFlags = (fOpen && fIsHost ? kCapsIsHost : 0) | kCapsGuaranteedSupported;
    caps.fMaxBufferSize = kPeerMessageLimit;
    caps.fHeaderLength = 9;  // kind, sender, addressee
    const tPeerLinkTimeouts timeouts = LinkTimeouts(sessionFlags);
    // A send is given up, and its link with it, after the links' shortest time-out of silence.
    caps.fTimeout = timeouts.fMinimum;
    return kDpOk;
}

// Group ids work here too, as groups share the table. An unknown id is reported as an invalid
// player in either case.
tPeerResult tEnetPeerSession::GetPlayerName(tDpid id, tPeerName& name)
{
    std::lock_guard lock(fMutex);
    const auto entry = fEntries.find(id);
    if (entry == fEntries.end())
        return kDpErrInvalidPlayer;
    name = entry->second.fName;
    return kDpOk;
}

tPeerResult tEnetPeerSession::GetPlayerData(tDpid id, std::vector<uint8_t>& data, uint32_t)
{
    std::lock_guard lock(fMutex);
    const auto entry = fEntries.find(id);
    if (entry == fEntries.end())
        return kDpErrInvalidPlayer;
    data = entry->second.fData;
    return kDpOk;
}

tPeerResult tEnetPeerSession::GetPlayerFlags(tDpid id, uint32_t& flags)
{
    std::lock_guard lock(fMutex);
    const auto entry = fEntries.find(id);
    if (entry == fEntries.end())
        return kDpErrInvalidPlayer;
    // The two added flags are worked out for the machine that asks. The host sees both on its own
    // players; elsewhere a player of the host carries only the second.
    flags = entry->second.fFlags | (entry->second.fMachine == fMachine ? kPlayerLocal : 0) |
            (entry->second.fMachine == fHostMachine ? kPlayerOfHostMachine : 0);
    return kDpOk;
}

tPeerResult tEnetPeerSession::SetPlayerName(tDpid id, const tPeerName& name, uint32_t)
{
    std::lock_guard lock(fMutex);
    // Also turns away unknown ids, and with them calls after a close, when the table is empty. So
    // the indexing below always finds an entry and never creates one.
    if (!mIsLocal(id))
        return kDpErrAccessDenied;
    if (name.fShort.size() > kPeerNameLimit || name.fLong.size() > kPeerNameLimit)
        return kDpErrInvalidParams;
    fEntries[id].fName = name;
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kSetName));
    writer.U32(id);
    writer.Text(name.fShort);
    writer.Text(name.fLong);
    mSendAll(writer.Bytes());
    return kDpOk;
}

tPeerResult tEnetPeerSession::SetPlayerData(tDpid id, const void* data, uint32_t size, uint32_t)
{
    std::lock_guard lock(fMutex);
    if (!mIsLocal(id))
        return kDpErrAccessDenied;
    // Null data with size 0 is valid and empties the stored block.
    if (size > kPeerDataLimit || (data == nullptr && size != 0))
        return kDpErrInvalidParams;
    const auto* bytes = static_cast<const uint8_t*>(data);
    fEntries[id].fData.assign(bytes, bytes + size);
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kSetData));
    writer.U32(id);
    writer.Block(bytes, size);
    mSendAll(writer.Bytes());
    return kDpOk;
}

// Decides for a given machine: the group's owner and the host may change any membership. Machine 3
// may put its own player into a group of machine 2, but not a player of machine 4.
bool tEnetPeerSession::mMayChangeMembership(uint32_t machine, const tEntry& group, tDpid player) const
{
    if (group.fMachine == machine || machine == fHostMachine)
        return true;
    // Any machine puts its own players into a group, or takes them out.
    const auto member = fEntries.find(player);
    return member != fEntries.end() && member->second.fPlayerType == kPlayerTypePlayer &&
           member->second.fMachine == machine;
}

void tEnetPeerSession::mSendMembership(const std::vector<uint8_t>& packet)
{
    // With a multicast host the group sends go through it: so does what they depend on.
    if ((fDesc.fFlags & kSessionMulticastServer) != 0 && !fIsHost) {
        if (tLink* host = mLinkOf(fHostMachine))
            mSendPacket(*host, 0, packet);
        if (fHost != nullptr)
            enet_host_flush(fHost);
        return;
    }
    mSendAll(packet);
}

tPeerResult tEnetPeerSession::AddPlayerToGroup(tDpid group, tDpid player)
{
    std::lock_guard lock(fMutex);
    const auto entry = fEntries.find(group);
    if (entry == fEntries.end() || entry->second.fPlayerType != kPlayerTypeGroup)
        return kDpErrInvalidGroup;
    const auto member = fEntries.find(player);
    if (member == fEntries.end() || member->second.fPlayerType != kPlayerTypePlayer)
        return kDpErrInvalidPlayer;
    if (!mMayChangeMembership(fMachine, entry->second, player))
        return kDpErrAccessDenied;
    // Adding a member twice leaves the set as it was, though the packet is sent again.
    entry->second.fMembers.insert(player);
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kGroupMember));
    writer.U32(group);
    writer.U32(player);
    // The last byte tells joining from leaving: 1 here, 0 in DeletePlayerFromGroup.
    writer.U8(1);
    mSendMembership(writer.Bytes());
    return kDpOk;
}

tPeerResult tEnetPeerSession::DeletePlayerFromGroup(tDpid group, tDpid player)
{
    std::lock_guard lock(fMutex);
    const auto entry = fEntries.find(group);
    if (entry == fEntries.end() || entry->second.fPlayerType != kPlayerTypeGroup)
        return kDpErrInvalidGroup;
    if (!mMayChangeMembership(fMachine, entry->second, player))
        return kDpErrAccessDenied;
    // A player who was not in the group ends the call here, and the other machines hear nothing.
    if (entry->second.fMembers.erase(player) == 0)
        return kDpErrInvalidPlayer;
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kGroupMember));
    writer.U32(group);
    writer.U32(player);
    writer.U8(0);
    mSendMembership(writer.Bytes());
    return kDpOk;
}

// Common path of Send and SendEx: checks the arguments, sends to the machines concerned, then
// queues for players on this one. A remote machine gets one copy however many of its players are
// addressed.
tPeerResult tEnetPeerSession::mDeliver(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size)
{
    if ((flags & (kSendEncrypted | kSendSigned)) != 0)
        return kDpErrUnsupported;
    if (size > kPeerMessageLimit)
        return kDpErrSendTooBig;
    if (data == nullptr && size != 0)
        return kDpErrInvalidParams;
    // Filled under the lock and run after it. A wake that calls Receive would otherwise block on
    // the mutex this thread already holds.
    tWakes wakes;
    {
        std::lock_guard lock(fMutex);
        if (!fOpen)
            return kDpErrNoConnection;
        if (!mIsLocal(from))
            return kDpErrInvalidPlayer;
        const uint8_t channel = (flags & kSendGuaranteed) != 0 ? 0 : 1;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // A machine without a link is skipped quietly, so the call can return success although
        // that machine got nothing.
        const auto sendTo = [&](uint32_t machine) {
            if (tLink* link = mLinkOf(machine))
                mSendData(*link, channel, from, to, data, size);
        };
        if (to == kDpidAllPlayers) {
            for (const auto& [id, machine] : fMachines) {
                if (id != fMachine)
                    sendTo(id);
            }
        } else {
            const auto entry = fEntries.find(to);
            if (entry == fEntries.end())
                return kDpErrInvalidPlayer;
            if (entry->second.fPlayerType == kPlayerTypePlayer) {
                if (entry->second.fMachine != fMachine)
                    sendTo(entry->second.fMachine);
            } else if ((fDesc.fFlags & kSessionMulticastServer) != 0 && !fIsHost) {
                // One copy goes to the host instead of one to each member's machine.
                sendTo(fHostMachine);
            } else {
                // A set, so that a machine with three members of the group is sent one copy, not
                // three.
                std::set<uint32_t> machines;
                for (const tDpid member : entry->second.fMembers) {
                    const auto player = fEntries.find(member);
                    if (player != fEntries.end() && player->second.fMachine != fMachine)
                        machines.insert(player->second.fMachine);
                }
                for (const uint32_t machine : machines)
                    sendTo(machine);
            }
        }
        // One flush after all the sends puts the packets on the wire now, not at the next service
        // of the host.
        if (fHost != nullptr)
            enet_host_flush(fHost);
        mQueueForLocal(from, to, bytes, size, 0, wakes);
    }
    mRunWakes(wakes);
    return kDpOk;
}

tPeerResult tEnetPeerSession::Send(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size)
{
    return mDeliver(from, to, flags, data, size);
}

tPeerResult tEnetPeerSession::SendEx(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size, uint32_t,
                                     uint32_t, void*, uint32_t* messageId)
{
    // The id is 0 even if the send is refused, and the three unnamed arguments have no effect.
    if (messageId != nullptr)
        *messageId = 0;
    return mDeliver(from, to, flags, data, size);
}

// Chat goes out through mSendAll with the addressee inside the packet. Players on this machine get
// it directly as a system message, whose record names the real sender.
tPeerResult tEnetPeerSession::SendChatMessage(tDpid from, tDpid to, uint32_t flags, const std::string& text)
{
    if (text.size() > 0xFFFF)
        return kDpErrSendTooBig;
    tWakes wakes;
    {
        std::lock_guard lock(fMutex);
        if (!fOpen)
            return kDpErrNoConnection;
        if (!mIsLocal(from))
            return kDpErrInvalidPlayer;
        if (to != kDpidAllPlayers && fEntries.find(to) == fEntries.end())
            return kDpErrInvalidPlayer;
        tPeerWriter writer;
        writer.U8(static_cast<uint8_t>(ePeerKind::kChat));
        writer.U32(from);
        writer.U32(to);
        writer.U32(flags);
        writer.Text(text);
        mSendAll(writer.Bytes());
        const tPeerChatRecord chat{from, to, flags, text};
        for (const auto& [id, entry] : fEntries) {
            // The sender does not get its own line back.
            if (entry.fMachine == fMachine && id != from && entry.fPlayerType == kPlayerTypePlayer &&
                (to == kDpidAllPlayers || to == id))
                mQueue(tQueued{kDpidSystem, id, WriteChatRecord(chat), 0}, true, wakes);
        }
    }
    mRunWakes(wakes);
    return kDpOk;
}

// Takes the oldest message that fits the filters. With the matching flags, from and to are read as
// filters first; on success both are overwritten with the message's own ids.
tPeerResult tEnetPeerSession::Receive(tDpid& from, tDpid& to, uint32_t flags, void* buffer, uint32_t& size)
{
    std::lock_guard lock(fMutex);
    auto at = fQueue.begin();
    for (; at != fQueue.end(); ++at) {
        if ((flags & kReceiveToPlayer) != 0 && at->fTo != to)
            continue;
        if ((flags & kReceiveFromPlayer) != 0 && at->fFrom != from)
            continue;
        break;
    }
    if (at == fQueue.end())
        return kDpErrNoMessages;
    const uint32_t needed = static_cast<uint32_t>(at->fBytes.size());
    // The message stays queued and size reports what it needs: a 300-byte message with a 256-byte
    // buffer sets size to 300, and a second call can fetch it. A null buffer is a way to ask for
    // the size, and is refused even for an empty message.
    if (buffer == nullptr || size < needed) {
        size = needed;
        return kDpErrBufferTooSmall;
    }
    if (needed != 0)
        std::memcpy(buffer, at->fBytes.data(), needed);
    size = needed;
    from = at->fFrom;
    to = at->fTo;
    if ((flags & kReceivePeek) == 0) {
        // Both byte counts must shrink together with the queue. A peek removes nothing and so
        // leaves them alone.
        fQueueBytes -= needed;
        if (at->fLink != 0) {
            // The link may have gone while its message waited, so it is looked up by id and may be
            // missing.
            if (const auto link = fLinks.find(at->fLink); link != fLinks.end())
                link->second.fQueuedBytes -= needed;
        }
        fQueue.erase(at);
    }
    return kDpOk;
}

tPeerResult tEnetPeerSession::GetMessageQueue(tDpid from, tDpid to, uint32_t flags, uint32_t* count, uint32_t* bytes)
{
    std::lock_guard lock(fMutex);
    uint32_t messages = 0;
    uint64_t total = 0;
    // 1: what waits to be sent (ENet hands packets to the socket at once: nothing waits
    // in the layer), 2 or 0: what waits to be received.
    if ((flags & 1) == 0) {
        for (const tQueued& queued : fQueue) {
            // An id of 0 for either side means no filter on that side.
            if ((from != 0 && queued.fFrom != from) || (to != 0 && queued.fTo != to))
                continue;
            ++messages;
            total += queued.fBytes.size();
        }
    }
    if (count != nullptr)
        *count = messages;
    if (bytes != nullptr)
        *bytes = static_cast<uint32_t>(total);
    return kDpOk;
}

// Builds a compound address of up to three parts: provider, IP text and port. With id 0, or a
// machine whose address is not known, only the provider is given.
tPeerResult tEnetPeerSession::GetPlayerAddress(tDpid id, void* buffer, uint32_t& size)
{
    std::vector<tPeerAddressElement> elements{
        {kAddressServiceProvider, {kTcpIpProvider.fBytes.begin(), kTcpIpProvider.fBytes.end()}}};
    {
        std::lock_guard lock(fMutex);
        uint32_t address = 0;
        uint16_t port = 0;
        if (id != 0) {
            const auto entry = fEntries.find(id);
            if (entry == fEntries.end())
                return kDpErrInvalidPlayer;
            const auto machine = fMachines.find(entry->second.fMachine);
            if (machine != fMachines.end()) {
                address = ntohl(machine->second.fAddress);
                port = machine->second.fPort;
            }
        }
        if (address != 0) {
            // Highest byte first: 0xC0A80105 becomes 192.168.1.5. This relies on the ntohl above.
            const std::string text = std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) +
                                     "." + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
            elements.push_back({kAddressINet, std::vector<uint8_t>(text.begin(), text.end())});
            // The text was copied without its terminator, so a zero byte is added to make it a C
            // string.
            elements.back().fData.push_back(0);
            // Low byte first on any processor: port 5000, which is 0x1388, is stored as 0x88,
            // 0x13.
            elements.push_back(
                {kAddressINetPort, {static_cast<uint8_t>(port & 0xFF), static_cast<uint8_t>(port >> 8)}});
        }
    }
    return JoinCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()), buffer, size);
}

}  // namespace nPlatform
