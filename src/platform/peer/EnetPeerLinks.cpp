// The service side of tEnetPeerSession: the service thread, the link events and every
// packet a peer sends, each read whole and checked against its sender.
#include "platform/DebugOutput.h"
#include "platform/Digest.h"
#include "platform/LittleEndian.h"
#include "platform/RandomBytes.h"
#include "platform/peer/EnetPeerSession.h"
#include "platform/peer/PeerSystemMessages.h"

#include <algorithm>
#include <cstring>
#include <enet/enet.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace nPlatform {

namespace {

// Longest time one poll may sleep. ENet resends, pings and times out only while it is serviced, so
// the loop has to come round even when no descriptor has anything to read.
constexpr int kServiceWaitMs = 5;

bool SameBytes(const uint8_t* a, const uint8_t* b, std::size_t count)
{
    // Constant time: every byte is looked at whatever the first difference.
    uint8_t difference = 0;
    // The XOR of two equal bytes is 0, and OR keeps each bit once set, so difference ends at 0
    // only if all pairs matched; 0x05 against 0x04 leaves 0x01 for good.
    for (std::size_t i = 0; i < count; ++i)
        difference = static_cast<uint8_t>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

// HMAC-SHA-256 keyed with the password over the nonce followed by the instance id. The joiner
// sends the result in kJoin and the host computes its own from the nonce it gave that link, so the
// password itself does not travel. Both sides must put the bytes in this order.
std::vector<uint8_t> Proof(const std::string& password, const uint8_t* nonce, const tPeerGuid& instance)
{
    std::vector<uint8_t> message(nonce, nonce + kPeerNonceBytes);
    message.insert(message.end(), instance.fBytes.begin(), instance.fBytes.end());
    return HmacSha256(password.data(), password.size(), message.data(), message.size());
}

}  // namespace

// Must be called without fMutex, since a wake function may come back into this object. The
// functions are copies taken by mQueue, so they can still be called when their entry has been
// erased in the meantime.
void tEnetPeerSession::mRunWakes(tWakes& wakes)
{
    for (const auto& [id, wake] : wakes) {
        if (wake)
            wake();
    }
    wakes.clear();
}

// Body of the service thread. Each turn handles what is ready under fMutex, runs the wake
// functions unlocked, gathers the open descriptors under the lock again, and sleeps in poll
// without it so that other threads can use the session meanwhile.
void tEnetPeerSession::mServiceLoop()
{
    while (!fStop) {
        tWakes wakes;
        {
            std::lock_guard lock(fMutex);
            mServiceOnce(wakes);
        }
        // Wake functions may call the object, even close it.
        mRunWakes(wakes);
        // Four slots for the four descriptors tested below; one more source needs one more slot.
        pollfd fds[4];
        nfds_t count = 0;
        {
            std::lock_guard lock(fMutex);
            if (fWakeService.IsOpen())
                fds[count++] = pollfd{fWakeService.Get(), POLLIN, 0};
            if (fHost != nullptr)
                fds[count++] = pollfd{static_cast<int>(fHost->socket), POLLIN, 0};
            if (fEnumSocket.IsOpen())
                fds[count++] = pollfd{fEnumSocket.Handle(), POLLIN, 0};
            if (fAskSocket.IsOpen())
                fds[count++] = pollfd{fAskSocket.Handle(), POLLIN, 0};
            // Set under the lock before poll uses the descriptors without it. A thread that wants
            // to close one of them can tell from this flag that they are in use, and waits on
            // fChanged until it is cleared.
            fPolling = true;
        }
        // The result is not looked at: after data, a timeout or an interruption the next turn
        // tries all sources anyway.
        poll(fds, count, kServiceWaitMs);
        std::lock_guard lock(fMutex);
        uint64_t woken = 0;
        // Takes the wake-up off the descriptor, or the next poll would return at once. This also
        // runs after a plain timeout, so the descriptor has to be non-blocking; otherwise the
        // thread would stop here with fMutex held.
        if (fWakeService.IsOpen())
            (void)!read(fWakeService.Get(), &woken, sizeof woken);
        fPolling = false;
        fChanged.notify_all();
    }
}

// One pass over ENet and the two enumeration sockets, without waiting. The caller holds fMutex, as
// for the other handlers here, and runs the collected wakes after releasing it.
void tEnetPeerSession::mServiceOnce(tWakes& wakes)
{
    if (fHost != nullptr) {
        ENetEvent event;
        // A timeout of 0 makes ENet return at once when no event is left. fHost is tested again
        // before each call because an event has been handled in between.
        while (fHost != nullptr && enet_host_service(fHost, &event, 0) > 0)
            mHandleEvent(event, wakes);
        // Sends the answers queued by the handlers now instead of leaving them for the next
        // service call.
        if (fHost != nullptr)
            enet_host_flush(fHost);
    }
    // One byte above the limit, so an oversized datagram shows itself by its size or the truncated
    // flag instead of passing for one that just fits.
    uint8_t datagram[kEnumReplyLimit + 1];
    // At most 64 datagrams per socket and pass, so a flood of requests cannot keep the links
    // waiting or fMutex held without end; the rest stays in the socket for the next pass.
    for (int round = 0; round < 64 && fEnumSocket.IsOpen(); ++round) {
        size_t received = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        bool truncated = false;
        if (fEnumSocket.ReceiveFrom(datagram, sizeof datagram, received, address, port, truncated) != 0)
            break;
        if (truncated) {
            ++fCounters.fEnumerationDropped;
            continue;
        }
        mHandleEnumRequest(datagram, received, address, port);
    }
    for (int round = 0; round < 64 && fAskSocket.IsOpen(); ++round) {
        size_t received = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        bool truncated = false;
        if (fAskSocket.ReceiveFrom(datagram, sizeof datagram, received, address, port, truncated) != 0)
            break;
        if (truncated) {
            ++fCounters.fEnumerationDropped;
            continue;
        }
        mHandleEnumReply(datagram, received, address);
    }
}

// Answers a search for sessions, but only as the host of an open session. An unreadable request or
// one that reaches a machine in another state is counted as dropped; one for a different
// application is passed over without counting. A null application id matches any session.
void tEnetPeerSession::mHandleEnumRequest(const uint8_t* data, std::size_t size, uint32_t address, uint16_t port)
{
    tEnumRequest request;
    if (!DecodeEnumRequest(data, size, request) || !fOpen || !fIsHost || fHost == nullptr) {
        ++fCounters.fEnumerationDropped;
        return;
    }
    if (!request.fApplication.mIsNull() && request.fApplication != fDesc.fApplication)
        return;
    tEnumReply reply;
    reply.fNonce = request.fNonce;
    reply.fDesc = fDesc;
    // The description goes to whoever asks, so the password is taken out of the copy first;
    // fPasswordRequired below tells only that there is one.
    reply.fDesc.fPassword.clear();
    reply.fDesc.fCurrentPlayers = mPlayerCount();
    reply.fPasswordRequired = !fDesc.fPassword.empty();
    reply.fLinkPort = fHost->address.port;
    // Groups are left out: the reply lists players by id and short name.
    for (const auto& [id, entry] : fEntries) {
        if (entry.fPlayerType == kPlayerTypePlayer)
            reply.fPlayers.emplace_back(id, entry.fName.fShort);
    }
    const std::vector<uint8_t> bytes = EncodeEnumReply(reply);
    if (fOptions.fTap)
        fOptions.fTap(bytes.data(), bytes.size());
    size_t sent = 0;
    fEnumSocket.SendTo(address, port, bytes.data(), bytes.size(), sent);
}

// Accepts a reply only if its nonce belongs to a request in fNonces, which maps each nonce to the
// search round it was sent in. Replies are kept by session instance, so a host that answers
// several times fills one place in fFound.
void tEnetPeerSession::mHandleEnumReply(const uint8_t* data, std::size_t size, uint32_t address)
{
    tEnumReply reply;
    const auto request = DecodeEnumReply(data, size, reply) ? fNonces.find(reply.fNonce) : fNonces.end();
    if (request == fNonces.end()) {
        ++fCounters.fEnumerationDropped;
        return;
    }
    const auto known = fFound.find(reply.fDesc.fInstance);
    // The limit holds for new instances only; a host already in the table can still refresh its
    // record when the table is full.
    if (known == fFound.end() && fFound.size() >= kEnumMaxHosts) {
        ++fCounters.fEnumerationDropped;
        return;
    }
    // A late reply to an older request keeps the later round it answered.
    const uint64_t round = known != fFound.end() ? std::max(known->second.fRound, request->second) : request->second;
    fFound[reply.fDesc.fInstance] = tFound{std::move(reply), address, round};
}

// Puts a datagram through the same handlers as the sockets do, with a fixed sender address, and
// takes fMutex because they expect it held.
void tEnetPeerSession::TakeDatagram(bool reply, const uint8_t* data, std::size_t size)
{
    std::lock_guard lock(fMutex);
    if (reply)
        mHandleEnumReply(data, size, 0x7F000001);
    else
        mHandleEnumRequest(data, size, 0x7F000001, 9);
}

// Makes the record of a connection and ties the ENet peer to it by id instead of by pointer. ENet
// uses peer slots again and a slot may still carry the id of an ended link; that id is no longer
// in fLinks, so mHandleEvent takes the peer for a new one.
tEnetPeerSession::tLink& tEnetPeerSession::mNewLink(_ENetPeer* peer, tLink::eRole role)
{
    const uint32_t id = fNextLink++;
    tLink& link = fLinks[id];
    link.fId = id;
    link.fPeer = peer;
    link.fRole = role;
    if (peer != nullptr)
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    return link;
}

// Gives the link by which a machine can be reached now. Null for an unknown machine, for this
// machine and for one whose link is not confirmed yet, as both have fLink 0, so callers must test
// the result.
tEnetPeerSession::tLink* tEnetPeerSession::mLinkOf(uint32_t machine)
{
    const auto at = fMachines.find(machine);
    if (at == fMachines.end() || at->second.fLink == 0)
        return nullptr;
    const auto link = fLinks.find(at->second.fLink);
    return link == fLinks.end() ? nullptr : &link->second;
}

// Pings every 500 ms give an idle link something to acknowledge, so a silent machine is noticed.
// The timeouts depend on the session flags, which is why a joiner calls this again for the host's
// peer once the welcome has brought the real flags.
void tEnetPeerSession::mConfigurePeer(_ENetPeer* peer) const
{
    enet_peer_ping_interval(peer, 500);
    const tPeerLinkTimeouts timeouts = LinkTimeouts(fDesc.fFlags);
    enet_peer_timeout(peer, 32, timeouts.fMinimum, timeouts.fMaximum);
}

// Builds the data packet straight in ENet's buffer, which saves a copy of the payload: kind in
// byte 0, sender in 1 to 4, receiver in 5 to 8, payload from 9 on. A payload of 100 bytes makes a
// packet of 109. The layout must stay that of EncodeDataPacket, which the tap and the relay use.
bool tEnetPeerSession::mSendData(tLink& link, uint8_t channel, tDpid from, tDpid to, const void* payload, uint32_t size)
{
    // The tap sees the packet before the link is tested, so also when nothing can be sent.
    if (fOptions.fTap) {
        const std::vector<uint8_t> bytes = EncodeDataPacket(from, to, payload, size);
        fOptions.fTap(bytes.data(), bytes.size());
    }
    if (link.fPeer == nullptr || link.fClosing)
        return false;
    // Channel 0 is reliable and ordered; on other channels ENet may lose a packet and drops one
    // that arrives out of order.
    ENetPacket* packet = enet_packet_create(nullptr, 9 + size, channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    packet->data[0] = static_cast<uint8_t>(ePeerKind::kData);
    PutLittleEndian(packet->data + 1, from);
    PutLittleEndian(packet->data + 5, to);
    if (size != 0)
        std::memcpy(packet->data + 9, payload, size);
    // On success ENet owns the packet and frees it. On failure it is still ours and would leak
    // without the destroy.
    if (enet_peer_send(link.fPeer, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// Queues an encoded packet under the same rules as mSendData. True means that ENet took it, not
// that it arrived; it leaves with the next flush or service call.
bool tEnetPeerSession::mSendPacket(tLink& link, uint8_t channel, const std::vector<uint8_t>& bytes)
{
    if (fOptions.fTap)
        fOptions.fTap(bytes.data(), bytes.size());
    if (link.fPeer == nullptr || link.fClosing)
        return false;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(link.fPeer, channel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// Sends to each linked machine except this one and exceptMachine, usually the one the news came
// from. Everything goes on reliable channel 0, so each receiver gets the announcements in the
// order they were made.
void tEnetPeerSession::mSendAll(const std::vector<uint8_t>& bytes, uint32_t exceptMachine)
{
    for (const auto& [id, machine] : fMachines) {
        if (id == fMachine || id == exceptMachine)
            continue;
        if (tLink* link = mLinkOf(id))
            mSendPacket(*link, 0, bytes);
    }
    if (fHost != nullptr)
        enet_host_flush(fHost);
}

// Sends ready-made bytes to the machine that owns the player, without checking their form. False
// for an unknown player and for one of this machine, which has no link to itself.
bool tEnetPeerSession::SendRawTo(tDpid player, const std::vector<uint8_t>& packet)
{
    std::lock_guard lock(fMutex);
    const auto entry = fEntries.find(player);
    if (entry == fEntries.end())
        return false;
    tLink* link = mLinkOf(entry->second.fMachine);
    const bool sent = link != nullptr && mSendPacket(*link, 0, packet);
    if (fHost != nullptr)
        enet_host_flush(fHost);
    return sent;
}

// Handles a packet as if it came from the given machine, over a temporary link that is not in
// fLinks. Machine 0 stands for a sender not admitted yet. What the handler changes in the link
// itself is lost on return, while changes to the session stay.
void tEnetPeerSession::TakePacket(uint32_t machine, uint8_t channel, const uint8_t* data, std::size_t size)
{
    tWakes wakes;
    {
        std::lock_guard lock(fMutex);
        tLink link;
        link.fAdmitted = machine != 0;
        link.fMachine = machine;
        mHandlePacket(link, channel, data, size, wakes);
    }
    mRunWakes(wakes);
}

// Locked because the service thread sets the number when the welcome arrives.
uint32_t tEnetPeerSession::MachineId() const
{
    std::lock_guard lock(fMutex);
    return fMachine;
}

uint32_t tEnetPeerSession::HostMachineId() const
{
    std::lock_guard lock(fMutex);
    return fHostMachine;
}

// Appends a message for the local application and notes whom to wake. Ordinary messages are
// dropped and counted when the queue is full by number or bytes; system records are taken
// regardless, since a lost create or destroy record would leave the application with a wrong list
// of players.
void tEnetPeerSession::mQueue(tQueued queued, bool system, tWakes& wakes)
{
    if (!system && (fQueue.size() >= kPeerQueueMessages || fQueueBytes + queued.fBytes.size() > kPeerQueueBytes)) {
        ++fCounters.fQueueDropped;
        return;
    }
    fQueueBytes += queued.fBytes.size();
    // Bytes waiting in the queue are also counted for the link they came by; link 0 means that no
    // link is charged.
    if (queued.fLink != 0) {
        if (const auto link = fLinks.find(queued.fLink); link != fLinks.end())
            link->second.fQueuedBytes += queued.fBytes.size();
    }
    // Read before the move below, which leaves queued without its contents.
    const tDpid to = queued.fTo;
    fQueue.push_back(std::move(queued));
    auto entry = fEntries.find(to);
    if (entry == fEntries.end() || !entry->second.fWake) {
        entry = fEntries.end();
        // Only a message to all players looks for a substitute here: the first local entry with a
        // wake function. For other receivers the loop ends at once and nobody is woken.
        for (auto at = fEntries.begin(); to == kDpidAllPlayers && at != fEntries.end(); ++at) {
            if (at->second.fMachine == fMachine && at->second.fWake) {
                entry = at;
                break;
            }
        }
    }
    if (entry == fEntries.end())
        return;
    // One wake per entry and pass is enough, however many messages were queued for it.
    for (const auto& [id, wake] : wakes) {
        if (id == entry->first)
            return;
    }
    wakes.emplace_back(entry->first, entry->second.fWake);
}

// Addresses the record to the first local player, or to 0 when there is none, so that the
// application gets one copy and not one for each of its players.
void tEnetPeerSession::mQueueSystem(std::vector<uint8_t> record, tWakes& wakes)
{
    tDpid to = 0;
    for (const auto& [id, entry] : fEntries) {
        if (entry.fMachine == fMachine && entry.fPlayerType == kPlayerTypePlayer) {
            to = id;
            break;
        }
    }
    mQueue(tQueued{kDpidSystem, to, std::move(record), 0}, true, wakes);
}

// Queues one copy for each local player addressed, leaving out the sender. For a group with
// members 4, 5 and 9, of which 4 and 5 live here and 4 is sending, only 5 gets a copy. Each copy
// counts against the queue limits by itself.
void tEnetPeerSession::mQueueForLocal(tDpid from, tDpid to, const uint8_t* data, std::size_t size, uint32_t link,
                                      tWakes& wakes)
{
    const auto target = fEntries.find(to);
    const bool group = target != fEntries.end() && target->second.fPlayerType == kPlayerTypeGroup;
    for (const auto& [id, entry] : fEntries) {
        if (entry.fMachine != fMachine || entry.fPlayerType != kPlayerTypePlayer || id == from)
            continue;
        const bool addressed = to == kDpidAllPlayers || id == to || (group && target->second.fMembers.count(id) != 0);
        if (addressed)
            mQueue(tQueued{from, id, std::vector<uint8_t>(data, data + size), link}, false, wakes);
    }
}

// Field order on the wire, which mReadEntry must follow exactly. The wake function is left out, as
// it means something only in its own process.
void tEnetPeerSession::mWriteEntry(tPeerWriter& writer, const tEntry& entry) const
{
    writer.U32(entry.fId);
    writer.U32(entry.fMachine);
    writer.U32(entry.fPlayerType);
    writer.U32(entry.fFlags);
    writer.Text(entry.fName.fShort);
    writer.Text(entry.fName.fLong);
    writer.Block(entry.fData);
    writer.U32(static_cast<uint32_t>(entry.fMembers.size()));
    for (const tDpid member : entry.fMembers)
        writer.U32(member);
}

// Reads one entry and gives false for id 0 or a type that is neither player nor group. Bytes left
// over are not an error here, since a welcome holds several entries in a row; a caller that
// expects one must test Done itself.
bool tEnetPeerSession::mReadEntry(tPeerReader& reader, tEntry& entry) const
{
    entry.fId = reader.U32();
    entry.fMachine = reader.U32();
    entry.fPlayerType = reader.U32();
    entry.fFlags = reader.U32();
    entry.fName.fShort = reader.Text(kPeerNameLimit);
    entry.fName.fLong = reader.Text(kPeerNameLimit);
    entry.fData = reader.Block(kPeerDataLimit);
    const uint32_t members = reader.U32();
    // Each member takes 4 bytes, so with 20 bytes left a count above 5 cannot be true. Failing at
    // once keeps a huge count from driving the loop.
    if (members > reader.Left() / 4)
        reader.Fail();
    for (uint32_t i = 0; i < members && reader.Ok(); ++i)
        entry.fMembers.insert(reader.U32());
    return reader.Ok() && entry.fId != 0 &&
           (entry.fPlayerType == kPlayerTypePlayer || entry.fPlayerType == kPlayerTypeGroup);
}

// A request of 0 marks an announcement; another number answers the kRequestEntry that carried it.
std::vector<uint8_t> tEnetPeerSession::mEntryPacket(const tEntry& entry, uint32_t request) const
{
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kAddEntry));
    writer.U32(request);
    mWriteEntry(writer, entry);
    return std::move(writer.Bytes());
}

// Stores an entry, tells the other machines if announce is set, and queues a create record if the
// entry belongs to another machine. The host passes false for entries it has been asked for,
// because it has already sent their packets.
void tEnetPeerSession::mAddEntry(tEntry entry, bool announce, tWakes& wakes)
{
    const tDpid id = entry.fId;
    // Keeps fNextDpid above each id seen, also on machines that are not the host, so that one that
    // takes over later does not give out an id in use: after entry 7 it is at least 8.
    if (fNextDpid <= id)
        fNextDpid = id + 1;
    const bool remote = entry.fMachine != fMachine;
    tEntry& stored = fEntries[id] = std::move(entry);
    if (announce) {
        for (const auto& [machine, known] : fMachines) {
            if (machine == fMachine)
                continue;
            if (tLink* link = mLinkOf(machine))
                mSendPacket(*link, 0, mEntryPacket(stored, 0));
        }
        if (fHost != nullptr)
            enet_host_flush(fHost);
    }
    if (remote) {
        tPeerPlayerRecord record;
        record.fType = kSysCreatePlayerOrGroup;
        record.fPlayerType = stored.fPlayerType;
        record.fId = id;
        record.fFlags = stored.fFlags;
        // Counted after the entry was stored, so a new player is included.
        record.fCurrentPlayers = mPlayerCount();
        record.fName = stored.fName;
        record.fData = stored.fData;
        mQueueSystem(WritePlayerRecord(record), wakes);
    }
}

// Removes an entry here and from all groups, and queues a destroy record if it belonged to another
// machine. An unknown id does nothing, so a removal told twice is harmless. Telling other machines
// is left to the caller.
void tEnetPeerSession::mRemoveEntry(tDpid id, tWakes& wakes)
{
    const auto at = fEntries.find(id);
    if (at == fEntries.end())
        return;
    // Moved out before the erase because the record below still needs the name and data.
    const tEntry entry = std::move(at->second);
    fEntries.erase(at);
    for (auto& [other, group] : fEntries)
        group.fMembers.erase(id);
    if (entry.fMachine != fMachine) {
        tPeerPlayerRecord record;
        record.fType = kSysDestroyPlayerOrGroup;
        record.fPlayerType = entry.fPlayerType;
        record.fId = id;
        record.fFlags = entry.fFlags;
        record.fCurrentPlayers = mPlayerCount();
        record.fName = entry.fName;
        record.fData = entry.fData;
        mQueueSystem(WritePlayerRecord(record), wakes);
    }
}

// Everything a new machine needs: its own number, the host's, the session, all entries, and for
// each other member the address and the token to show there. The kWelcome case reads the fields in
// this order, so the two must change together. Each key of tokens must be in fMachines, or at()
// throws.
std::vector<uint8_t> tEnetPeerSession::mWelcome(uint32_t machine,
                                                const std::map<uint32_t, std::array<uint8_t, 16>>& tokens) const
{
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kWelcome));
    writer.U32(machine);
    writer.U32(fMachine);
    tPeerSessionDesc desc = fDesc;
    desc.fCurrentPlayers = mPlayerCount();
    WriteSessionDesc(writer, desc, false);
    writer.U32(static_cast<uint32_t>(fEntries.size()));
    for (const auto& [id, entry] : fEntries)
        mWriteEntry(writer, entry);
    writer.U32(static_cast<uint32_t>(tokens.size()));
    for (const auto& [other, token] : tokens) {
        const tMachine& known = fMachines.at(other);
        writer.U32(other);
        writer.U32(known.fAddress);
        writer.U16(known.fPort);
        writer.Raw(token.data(), token.size());
    }
    return std::move(writer.Bytes());
}

// Turns ENet events into link changes. A peer without a link has connected from outside; a link
// that exists at connect time is one this machine opened itself.
void tEnetPeerSession::mHandleEvent(const _ENetEvent& event, tWakes& wakes)
{
    const auto linkId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(event.peer->data));
    auto link = fLinks.find(linkId);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        if (link == fLinks.end()) {
            tLink& incoming = mNewLink(event.peer, tLink::eRole::kIncoming);
            mConfigurePeer(event.peer);
            // Only a host speaks first, with a challenge. Any other machine waits for the
            // newcomer's kLink.
            if (fIsHost && fOpen) {
                // Each link gets its own nonce, so a proof made for one link does not fit another.
                // Without random bytes there is no challenge, and the peer is sent away.
                if (!RandomBytes(incoming.fNonce.data(), incoming.fNonce.size())) {
                    enet_peer_disconnect(event.peer, 0);
                    break;
                }
                incoming.fChallenged = true;
                tPeerWriter writer;
                writer.U8(static_cast<uint8_t>(ePeerKind::kChallenge));
                writer.U32(kPeerMagic);
                writer.U16(kPeerVersion);
                writer.Guid(fDesc.fApplication);
                writer.Raw(incoming.fNonce.data(), incoming.fNonce.size());
                mSendPacket(incoming, 0, writer.Bytes());
            }
        } else if (link->second.fRole == tLink::eRole::kToMember) {
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kLink));
            writer.U32(fMachine);
            writer.Raw(link->second.fToken.data(), link->second.fToken.size());
            mSendPacket(link->second, 0, writer.Bytes());
        }
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        if (link != fLinks.end())
            mHandlePacket(link->second, event.channelID, event.packet->data, event.packet->dataLength, wakes);
        // A received packet belongs to the receiver and is freed even if no link was found. The
        // handlers therefore have to copy whatever they keep of it.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (link != fLinks.end()) {
            // ENet has already reset the peer, so nothing may be sent through it while the loss is
            // handled.
            link->second.fPeer = nullptr;
            mLinkLost(linkId, wakes);
        }
        break;
    default:
        break;
    }
}

// Closes a link that sent something unreadable. fClosing makes later packets from it ignored and
// sends to it fail at once; the record stays in fLinks until ENet reports the disconnect, and
// mLinkLost then tidies up.
void tEnetPeerSession::mBreaker(tLink& link, const char* what)
{
    ++fCounters.fUnreadable;
    DebuggerOutput("peer session: dropped " + std::string(what) + " from link " + std::to_string(link.fId) +
                   " (machine " + std::to_string(link.fMachine) + "); the link is closed\n");
    if (link.fPeer != nullptr && !link.fClosing)
        enet_peer_disconnect(link.fPeer, 0);
    link.fClosing = true;
}

// Both handlers follow one rule: false means the packet could not be read and costs the sender its
// link, true means it was readable, even if it was not allowed and only counted.
void tEnetPeerSession::mHandlePacket(tLink& link, uint8_t channel, const uint8_t* data, std::size_t size, tWakes& wakes)
{
    if (link.fClosing)
        return;
    tPeerReader reader(data, size);
    const auto kind = static_cast<ePeerKind>(reader.U8());
    if (!reader.Ok()) {
        mBreaker(link, "an empty packet");
        return;
    }
    const bool read = link.fAdmitted ? mHandleAdmitted(link, kind, channel, reader, wakes)
                                     : mHandleUnadmitted(link, kind, reader, wakes);
    if (!read)
        mBreaker(link, ("an unreadable packet of kind " + std::to_string(static_cast<int>(kind)) + ", " +
                        std::to_string(size) + " bytes,")
                           .c_str());
}

// The handshake. At the host it runs kChallenge, kJoin, then kWelcome or kRefuse; between two
// members kLink, then kLinkOk. Each case reads its whole packet before it looks at the state, so a
// malformed one closes the link whatever the state is.
bool tEnetPeerSession::mHandleUnadmitted(tLink& link, ePeerKind kind, tPeerReader& reader, tWakes& wakes)
{
    switch (kind) {
    case ePeerKind::kChallenge: {
        const uint32_t magic = reader.U32();
        const uint16_t version = reader.U16();
        const tPeerGuid application = reader.Guid();
        std::array<uint8_t, kPeerNonceBytes> nonce{};
        reader.Raw(nonce.data(), nonce.size());
        if (!reader.Done())
            return false;
        if (link.fRole != tLink::eRole::kToHost || fJoin != eJoin::kConnecting) {
            ++fCounters.fUnadmitted;
            return true;
        }
        // A host of another protocol version or application ends the join here without an answer;
        // the thread that waits on fChanged finds the result.
        if (magic != kPeerMagic || version != kPeerVersion || application != fDesc.fApplication) {
            fJoin = eJoin::kFailed;
            fJoinResult = kDpErrUnavailable;
            fChanged.notify_all();
            return true;
        }
        const std::vector<uint8_t> proof = Proof(fDesc.fPassword, nonce.data(), fDesc.fInstance);
        tPeerWriter writer;
        writer.U8(static_cast<uint8_t>(ePeerKind::kJoin));
        writer.U32(kPeerMagic);
        writer.U16(kPeerVersion);
        writer.Guid(fDesc.fApplication);
        writer.Guid(fDesc.fInstance);
        writer.Raw(proof.data(), proof.size());
        mSendPacket(link, 0, writer.Bytes());
        return true;
    }
    case ePeerKind::kJoin: {
        const uint32_t magic = reader.U32();
        const uint16_t version = reader.U16();
        const tPeerGuid application = reader.Guid();
        const tPeerGuid instance = reader.Guid();
        uint8_t proof[kHmacSha256Bytes];
        reader.Raw(proof, sizeof proof);
        if (!reader.Done())
            return false;
        if (!fIsHost || !fOpen || link.fRole != tLink::eRole::kIncoming || !link.fChallenged) {
            ++fCounters.fUnadmitted;
            return true;
        }
        // One challenge allows one try: a second kJoin on the same link is only counted, and
        // another password needs a new connection with a new nonce.
        link.fChallenged = false;
        tPeerResult refusal = kDpOk;
        const std::vector<uint8_t> expected = Proof(fDesc.fPassword, link.fNonce.data(), fDesc.fInstance);
        // The order decides what the joiner learns: a wrong protocol, application or session comes
        // before the password, and whether there is room is told only to those who passed it.
        if (magic != kPeerMagic || version != kPeerVersion || application != fDesc.fApplication ||
            instance != fDesc.fInstance)
            refusal = kDpErrUnavailable;
        else if (!SameBytes(proof, expected.data(), sizeof proof))
            refusal = kDpErrInvalidPassword;
        else if (!AcceptsPlayers(tPeerSessionDesc{fDesc.fFlags, {}, {}, fDesc.fMaxPlayers, mPlayerCount(), {}, {}, {}}))
            refusal = kDpErrNoNewPlayers;
        if (refusal != kDpOk) {
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kRefuse));
            writer.U32(refusal);
            mSendPacket(link, 0, writer.Bytes());
            // enet_peer_disconnect would throw away the refusal just queued; the later form lets
            // it go out first.
            if (link.fPeer != nullptr)
                enet_peer_disconnect_later(link.fPeer, 0);
            link.fClosing = true;
            return true;
        }
        // Numbers are handed out rising and not used again, which lets members recognise an old
        // number in a kLink.
        const uint32_t machine = fNextMachine++;
        std::map<uint32_t, std::array<uint8_t, 16>> tokens;
        // For each other member a fresh token goes two ways: to that member in kExpect and to the
        // newcomer in the welcome. The member admits the newcomer when the two agree. A member for
        // which no token could be made is left out of both.
        for (const auto& [other, known] : fMachines) {
            if (other == fMachine)
                continue;
            std::array<uint8_t, 16> token{};
            if (!RandomBytes(token.data(), token.size()))
                continue;
            tokens[other] = token;
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kExpect));
            writer.U32(machine);
            writer.Raw(token.data(), token.size());
            if (tLink* member = mLinkOf(other))
                mSendPacket(*member, 0, writer.Bytes());
        }
        link.fAdmitted = true;
        link.fMachine = machine;
        fMachines[machine] = tMachine{machine, link.fPeer->address.host, link.fPeer->address.port, link.fId};
        fHighestMachine = std::max(fHighestMachine, machine);
        // The host's own record is made with the first join if it is missing; link 0 marks it as
        // this machine.
        if (fMachines.count(fMachine) == 0)
            fMachines[fMachine] = tMachine{fMachine, 0, fHost->address.port, 0};
        mSendPacket(link, 0, mWelcome(machine, tokens));
        return true;
    }
    case ePeerKind::kRefuse: {
        const tPeerResult result = reader.U32();
        if (!reader.Done())
            return false;
        if (link.fRole != tLink::eRole::kToHost || fJoin != eJoin::kConnecting) {
            ++fCounters.fUnadmitted;
            return true;
        }
        fJoin = eJoin::kFailed;
        // Only these two reasons are passed on. Any other value, kDpOk included, becomes
        // kDpErrUnavailable, so a refusal cannot end up looking like success.
        fJoinResult = result == kDpErrInvalidPassword || result == kDpErrNoNewPlayers ? result : kDpErrUnavailable;
        fChanged.notify_all();
        return true;
    }
    case ePeerKind::kWelcome: {
        const uint32_t machine = reader.U32();
        const uint32_t hostMachine = reader.U32();
        tPeerSessionDesc desc;
        ReadSessionDesc(reader, desc, false);
        // All is read into locals first, so a packet that turns out unreadable near its end leaves
        // the session as it was.
        std::map<tDpid, tEntry> entries;
        const uint32_t count = reader.U32();
        for (uint32_t i = 0; i < count && reader.Ok(); ++i) {
            tEntry entry;
            if (!mReadEntry(reader, entry))
                return false;
            entries[entry.fId] = std::move(entry);
        }
        struct tMember {
            uint32_t fId, fAddress;
            uint16_t fPort;
            std::array<uint8_t, 16> fToken;
        };
        std::vector<tMember> members;
        const uint32_t machines = reader.U32();
        // Reads at most 256 members; a higher count is refused below, together with machine number
        // 0, which means no machine, and a welcome that gives host and joiner the same number.
        for (uint32_t i = 0; i < machines && reader.Ok() && i < 256; ++i) {
            tMember member{};
            member.fId = reader.U32();
            member.fAddress = reader.U32();
            member.fPort = reader.U16();
            reader.Raw(member.fToken.data(), member.fToken.size());
            members.push_back(member);
        }
        if (!reader.Done() || machines > 256 || machine == 0 || hostMachine == 0 || machine == hostMachine)
            return false;
        if (link.fRole != tLink::eRole::kToHost || fJoin != eJoin::kConnecting) {
            ++fCounters.fUnadmitted;
            return true;
        }
        // The password this machine joined with is kept, because it needs it to check proofs if it
        // becomes host later.
        const std::string password = fDesc.fPassword;
        fDesc = desc;
        fDesc.fPassword = password;
        fMachine = machine;
        fHostMachine = hostMachine;
        fHighestMachine = std::max(machine, hostMachine);
        link.fAdmitted = true;
        link.fMachine = hostMachine;
        fMachines[hostMachine] = tMachine{hostMachine, link.fPeer ? link.fPeer->address.host : 0,
                                          link.fPeer ? link.fPeer->address.port : uint16_t(0), link.fId};
        fMachines[machine] = tMachine{machine, 0, fHost ? fHost->address.port : uint16_t(0), 0};
        for (auto& [id, entry] : entries) {
            if (fNextDpid <= id)
                fNextDpid = id + 1;
        }
        fEntries = std::move(entries);
        if (link.fPeer != nullptr)
            mConfigurePeer(link.fPeer);
        fLinksPending = 0;
        // Opens a link to each other member. Its fMachines record gets link 0 for now, so mLinkOf
        // finds no way to it and nothing is sent there until its kLinkOk comes.
        for (const tMember& member : members) {
            if (member.fId == machine || member.fId == hostMachine || fHost == nullptr)
                continue;
            fHighestMachine = std::max(fHighestMachine, member.fId);
            ENetAddress address{};
            address.host = member.fAddress;
            address.port = member.fPort;
            ENetPeer* peer = enet_host_connect(fHost, &address, 2, 0);
            if (peer == nullptr)
                continue;
            mConfigurePeer(peer);
            tLink& out = mNewLink(peer, tLink::eRole::kToMember);
            out.fMachine = member.fId;
            out.fToken = member.fToken;
            fMachines[member.fId] = tMachine{member.fId, member.fAddress, member.fPort, 0};
            ++fLinksPending;
        }
        // With only the host present the join is done at once. With two more members fLinksPending
        // is 2, and the join stays in kLinking until both have confirmed.
        fJoin = fLinksPending == 0 ? eJoin::kDone : eJoin::kLinking;
        fChanged.notify_all();
        return true;
    }
    case ePeerKind::kLink: {
        const uint32_t machine = reader.U32();
        std::array<uint8_t, kPeerTokenBytes> token{};
        reader.Raw(token.data(), token.size());
        if (!reader.Done())
            return false;
        if (link.fRole != tLink::eRole::kIncoming || fIsHost || !fOpen || link.fClaimed) {
            ++fCounters.fUnadmitted;
            return true;
        }
        // A link may claim a machine once; the claim is kept because kExpect comes over the host's
        // link and may arrive after this packet.
        link.fClaimed = true;
        link.fClaimedMachine = machine;
        link.fToken = token;
        const auto expected = fExpected.find(machine);
        if (expected == fExpected.end()) {
            // A number up to the highest seen was announced earlier, so no word on it is still to
            // come. With fHighestMachine at 3, a claim to be 3 is refused, while a claim to be 4
            // waits for its kExpect.
            if (machine <= fHighestMachine || fMachines.count(machine) != 0) {
                ++fCounters.fRefusedLinks;
                if (link.fPeer != nullptr)
                    enet_peer_disconnect(link.fPeer, 0);
                link.fClosing = true;
            }
            return true;  // else the host's word on it is still on its way
        }
        if (!SameBytes(expected->second.data(), token.data(), token.size())) {
            ++fCounters.fRefusedLinks;
            if (link.fPeer != nullptr)
                enet_peer_disconnect(link.fPeer, 0);
            link.fClosing = true;
            return true;
        }
        // A token admits one link; erased here, it cannot be shown again.
        fExpected.erase(expected);
        link.fAdmitted = true;
        link.fMachine = machine;
        fMachines[machine] = tMachine{machine, link.fPeer ? link.fPeer->address.host : 0,
                                      link.fPeer ? link.fPeer->address.port : uint16_t(0), link.fId};
        fHighestMachine = std::max(fHighestMachine, machine);
        tPeerWriter writer;
        writer.U8(static_cast<uint8_t>(ePeerKind::kLinkOk));
        writer.U32(fMachine);
        mSendPacket(link, 0, writer.Bytes());
        return true;
    }
    case ePeerKind::kLinkOk: {
        const uint32_t machine = reader.U32();
        if (!reader.Done())
            return false;
        // Only the machine that was dialled may confirm, and only on a link this side opened.
        if (link.fRole != tLink::eRole::kToMember || machine != link.fMachine) {
            ++fCounters.fUnadmitted;
            return true;
        }
        link.fAdmitted = true;
        // From here on mLinkOf finds the member, so sends can reach it.
        fMachines[machine].fLink = link.fId;
        if (fLinksPending > 0 && --fLinksPending == 0 && fJoin == eJoin::kLinking) {
            fJoin = eJoin::kDone;
            fChanged.notify_all();
        }
        return true;
    }
    default:
        ++fCounters.fUnadmitted;
        return true;
    }
    (void)wakes;
}

// Packets of machines that belong to the session. The common rule is that a machine speaks only
// for its own entries and the host alone for the session; a readable packet that breaks this is
// counted in fForged and ignored, and its link stays open.
bool tEnetPeerSession::mHandleAdmitted(tLink& link, ePeerKind kind, uint8_t channel, tPeerReader& reader, tWakes& wakes)
{
    // False on the host itself, so there no packet passes for the host's word.
    const bool fromHost = link.fMachine == fHostMachine && !fIsHost;
    const auto ownedBy = [&](tDpid id) {
        const auto entry = fEntries.find(id);
        return entry != fEntries.end() && entry->second.fMachine == link.fMachine;
    };
    (void)channel;
    switch (kind) {
    case ePeerKind::kData:
    case ePeerKind::kRelay: {
        const tDpid from = reader.U32();
        const tDpid to = reader.U32();
        if (!reader.Ok())
            return false;
        // The payload is whatever follows the two ids, so Ok is tested here and not Done.
        const uint8_t* payload = reader.Here();
        const std::size_t size = reader.Left();
        if (size > kPeerMessageLimit)
            return false;
        const auto sender = fEntries.find(from);
        const bool relayed = kind == ePeerKind::kRelay;
        if (sender == fEntries.end())
            return true;  // a player that is gone, or not yet known here
        // Plain data must come from the sender's own machine. Relayed data must come from the host
        // and must not name a player of this machine as sender, since that would be its own
        // message coming back.
        if (relayed ? (!fromHost || sender == fEntries.end() || sender->second.fMachine == fMachine) : !ownedBy(from)) {
            ++fCounters.fForged;
            return true;
        }
        const auto target = fEntries.find(to);
        if (to != kDpidAllPlayers && target == fEntries.end())
            return true;  // gone meanwhile
        mQueueForLocal(from, to, payload, size, link.fId, wakes);
        // In a multicast-server session the sender gives a group message to the host alone, which
        // passes it on here. The set holds each machine once: three members on one machine cost
        // one packet, and that machine hands out the copies. The origin and this machine are left
        // out.
        if (!relayed && fIsHost && target != fEntries.end() && target->second.fPlayerType == kPlayerTypeGroup &&
            (fDesc.fFlags & kSessionMulticastServer) != 0) {
            std::set<uint32_t> machines;
            for (const tDpid member : target->second.fMembers) {
                const auto player = fEntries.find(member);
                if (player != fEntries.end() && player->second.fMachine != fMachine &&
                    player->second.fMachine != link.fMachine)
                    machines.insert(player->second.fMachine);
            }
            std::vector<uint8_t> relay = EncodeDataPacket(from, to, payload, static_cast<uint32_t>(size));
            // Same layout as data with another kind, which tells the receiver to check for the
            // host instead of the sender's owner.
            relay[0] = static_cast<uint8_t>(ePeerKind::kRelay);
            for (const uint32_t machine : machines) {
                if (tLink* member = mLinkOf(machine))
                    mSendPacket(*member, channel, relay);
            }
        }
        return true;
    }
    case ePeerKind::kChat: {
        const tDpid from = reader.U32();
        const tDpid to = reader.U32();
        const uint32_t flags = reader.U32();
        std::string text = reader.Text(0xFFFF);
        if (!reader.Done())
            return false;
        if (!ownedBy(from)) {
            ++fCounters.fForged;
            return true;
        }
        const tPeerChatRecord chat{from, to, flags, text};
        for (const auto& [id, entry] : fEntries) {
            // Each local player addressed gets a record of its own, queued as a system message and
            // so not subject to the queue limits.
            if (entry.fMachine == fMachine && entry.fPlayerType == kPlayerTypePlayer &&
                (to == kDpidAllPlayers || to == id))
                mQueue(tQueued{kDpidSystem, id, WriteChatRecord(chat), link.fId}, true, wakes);
        }
        return true;
    }
    case ePeerKind::kSetName: {
        const tDpid id = reader.U32();
        tPeerName name;
        name.fShort = reader.Text(kPeerNameLimit);
        name.fLong = reader.Text(kPeerNameLimit);
        if (!reader.Done())
            return false;
        if (!ownedBy(id)) {
            ++fCounters.fForged;
            return true;
        }
        // ownedBy has shown that the entry exists, so the index does not create one.
        tEntry& entry = fEntries[id];
        entry.fName = name;
        mQueueSystem(WritePlayerNameRecord(entry.fPlayerType, id, name), wakes);
        return true;
    }
    case ePeerKind::kSetData: {
        const tDpid id = reader.U32();
        std::vector<uint8_t> data = reader.Block(kPeerDataLimit);
        if (!reader.Done())
            return false;
        if (!ownedBy(id)) {
            ++fCounters.fForged;
            return true;
        }
        tEntry& entry = fEntries[id];
        entry.fData = data;
        mQueueSystem(WritePlayerDataRecord(entry.fPlayerType, id, data), wakes);
        return true;
    }
    case ePeerKind::kGroupMember: {
        const tDpid group = reader.U32();
        const tDpid player = reader.U32();
        const uint8_t added = reader.U8();
        if (!reader.Done() || added > 1)
            return false;
        const auto entry = fEntries.find(group);
        if (entry == fEntries.end() || entry->second.fPlayerType != kPlayerTypeGroup ||
            !mMayChangeMembership(link.fMachine, entry->second, player)) {
            ++fCounters.fForged;
            return true;
        }
        // Adding an id that is not in fEntries ends in the erase, which does nothing then, so a
        // group does not take in unknown members.
        if (added != 0 && fEntries.count(player) != 0)
            entry->second.fMembers.insert(player);
        else
            entry->second.fMembers.erase(player);
        if (fIsHost && (fDesc.fFlags & kSessionMulticastServer) != 0) {
            // The host passes it on ahead of the group sends it relays.
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kGroupMember));
            writer.U32(group);
            writer.U32(player);
            writer.U8(added);
            mSendAll(writer.Bytes(), link.fMachine);
        }
        return true;
    }
    // A member asks the host for a new player or group. The host alone gives out ids, so two
    // machines cannot choose the same one at the same moment.
    case ePeerKind::kRequestEntry: {
        const uint32_t request = reader.U32();
        tEntry entry;
        entry.fPlayerType = reader.U32();
        // Only these two flags can be asked for; other bits are cleared before the entry is stored
        // or announced.
        entry.fFlags = reader.U32() & (kPlayerSpectator | kPlayerServer);
        entry.fName.fShort = reader.Text(kPeerNameLimit);
        entry.fName.fLong = reader.Text(kPeerNameLimit);
        entry.fData = reader.Block(kPeerDataLimit);
        if (!reader.Done() || (entry.fPlayerType != kPlayerTypePlayer && entry.fPlayerType != kPlayerTypeGroup))
            return false;
        if (!fIsHost) {
            ++fCounters.fForged;
            return true;
        }
        // The limits hold for players, not groups, and a maximum of 0 means none. With a maximum
        // of 4 and 4 players present the next request is refused, and the answer carries its
        // number so that the asking thread can be found.
        if (entry.fPlayerType == kPlayerTypePlayer &&
            (((fDesc.fFlags & kSessionNewPlayersDisabled) != 0) ||
             (fDesc.fMaxPlayers != 0 && mPlayerCount() >= fDesc.fMaxPlayers))) {
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kRefuseRequest));
            writer.U32(request);
            writer.U32(kDpErrCantCreatePlayer);
            mSendPacket(link, 0, writer.Bytes());
            return true;
        }
        entry.fId = fNextDpid++;
        entry.fMachine = link.fMachine;
        // The requester gets its request number back, the others get 0. All packets are made
        // before mAddEntry, because the entry is moved into it.
        mSendPacket(link, 0, mEntryPacket(entry, request));
        const std::vector<uint8_t> announce = mEntryPacket(entry, 0);
        mSendAll(announce, link.fMachine);
        mAddEntry(std::move(entry), false, wakes);
        return true;
    }
    case ePeerKind::kRequestRemove: {
        const tDpid id = reader.U32();
        if (!reader.Done())
            return false;
        if (!fIsHost || !ownedBy(id)) {
            ++fCounters.fForged;
            return true;
        }
        // Removed here first, then told to all but the requester.
        mRemoveEntry(id, wakes);
        tPeerWriter writer;
        writer.U8(static_cast<uint8_t>(ePeerKind::kRemoveEntry));
        writer.U32(id);
        mSendAll(writer.Bytes(), link.fMachine);
        return true;
    }
    case ePeerKind::kAddEntry: {
        const uint32_t request = reader.U32();
        tEntry entry;
        if (!mReadEntry(reader, entry) || !reader.Done())
            return false;
        const auto known = fEntries.find(entry.fId);
        if (!fromHost) {
            // The owner's own word on its new entry, which may come before the host's.
            if (request != 0 || entry.fMachine != link.fMachine ||
                (known != fEntries.end() && known->second.fMachine != link.fMachine)) {
                ++fCounters.fForged;
                return true;
            }
            // If the host's word came first, the entry is already there and this one changes
            // nothing.
            if (known == fEntries.end())
                mAddEntry(std::move(entry), false, wakes);
            return true;
        }
        // An entry for this machine must answer a request still open here. The wake function did
        // not travel, so it is taken from that request; fDone and the notify then release the
        // waiting thread, which reads the new id.
        if (entry.fMachine == fMachine) {
            const auto pending = fRequests.find(request);
            if (request == 0 || pending == fRequests.end()) {
                ++fCounters.fForged;
                return true;
            }
            entry.fWake = pending->second.fWake;
            pending->second.fDone = true;
            pending->second.fId = entry.fId;
            fChanged.notify_all();
        } else if (fMachines.count(entry.fMachine) == 0) {
            ++fCounters.fForged;  // a machine the host never announced
            return true;
        }
        // Owner and host may both announce one entry. The second announcement from the same owner
        // is ignored, so the application sees one create record; if the owners differ, the old
        // entry is removed and the host's stored.
        if (known != fEntries.end()) {
            if (known->second.fMachine == entry.fMachine)
                return true;                 // its owner told first
            mRemoveEntry(entry.fId, wakes);  // the host's word stands
        }
        mAddEntry(std::move(entry), false, wakes);
        return true;
    }
    case ePeerKind::kRemoveEntry: {
        const tDpid id = reader.U32();
        if (!reader.Done())
            return false;
        if (!fromHost) {
            ++fCounters.fForged;
            return true;
        }
        mRemoveEntry(id, wakes);
        return true;
    }
    case ePeerKind::kRefuseRequest: {
        const uint32_t request = reader.U32();
        const tPeerResult result = reader.U32();
        if (!reader.Done())
            return false;
        const auto pending = fRequests.find(request);
        if (!fromHost || pending == fRequests.end()) {
            ++fCounters.fForged;
            return true;
        }
        pending->second.fDone = true;
        // A refusal that carries kDpOk is turned into an error, or the waiting thread would take
        // it for success.
        pending->second.fResult = result == kDpOk ? kDpErrCantCreatePlayer : result;
        fChanged.notify_all();
        return true;
    }
    case ePeerKind::kSessionDesc: {
        tPeerSessionDesc desc;
        if (!ReadSessionDesc(reader, desc, false) || !reader.Done())
            return false;
        if (!fromHost) {
            ++fCounters.fForged;
            return true;
        }
        // Password and instance stay as they are here; the rest of the description is replaced,
        // and the application is told by a system record.
        const std::string password = fDesc.fPassword;
        const tPeerGuid instance = fDesc.fInstance;
        fDesc = desc;
        fDesc.fInstance = instance;
        fDesc.fPassword = password;
        mQueueSystem(WriteSessionDescRecord(fDesc), wakes);
        return true;
    }
    case ePeerKind::kExpect: {
        const uint32_t machine = reader.U32();
        std::array<uint8_t, kPeerTokenBytes> token{};
        reader.Raw(token.data(), token.size());
        if (!reader.Done())
            return false;
        if (!fromHost || fMachines.count(machine) != 0) {
            ++fCounters.fForged;
            return true;
        }
        fHighestMachine = std::max(fHighestMachine, machine);
        // A link that claimed the machine before the host's word arrived.
        for (auto& [id, pending] : fLinks) {
            // Looks only at links that claimed this very machine and still wait. A wrong token
            // closes that link and the search goes on, so a false claim does not keep out the
            // right one.
            if (pending.fAdmitted || !pending.fClaimed || pending.fClaimedMachine != machine || pending.fClosing)
                continue;
            if (!SameBytes(pending.fToken.data(), token.data(), token.size())) {
                ++fCounters.fRefusedLinks;
                if (pending.fPeer != nullptr)
                    enet_peer_disconnect(pending.fPeer, 0);
                pending.fClosing = true;
                continue;
            }
            pending.fAdmitted = true;
            pending.fMachine = machine;
            fMachines[machine] = tMachine{machine, pending.fPeer ? pending.fPeer->address.host : 0,
                                          pending.fPeer ? pending.fPeer->address.port : uint16_t(0), id};
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kLinkOk));
            writer.U32(fMachine);
            mSendPacket(pending, 0, writer.Bytes());
            return true;
        }
        // No fitting claim has arrived yet, so the token waits here for the kLink case.
        fExpected[machine] = token;
        return true;
    }
    default:
        // Unlike before admission, an unknown kind or a handshake packet counts as unreadable here
        // and closes the link.
        return false;
    }
}

// Decides what the end of a link means: a failed join while one is under way, otherwise the loss
// of the machine behind it. A link that was never admitted has no machine, so its end changes
// nothing more.
void tEnetPeerSession::mLinkLost(uint32_t linkId, tWakes& wakes)
{
    const auto at = fLinks.find(linkId);
    if (at == fLinks.end())
        return;
    // Copied, since the erase destroys the record and the checks below still need it.
    const tLink link = at->second;
    fLinks.erase(at);
    if (link.fRole == tLink::eRole::kToHost && (fJoin == eJoin::kConnecting || fJoin == eJoin::kLinking)) {
        if (fJoin == eJoin::kConnecting || link.fMachine == fHostMachine) {
            fJoin = eJoin::kFailed;
            // A reason set earlier is kept; a timeout is reported only when nothing better is
            // known.
            if (fJoinResult == kDpOk)
                fJoinResult = kDpErrTimeout;
            fChanged.notify_all();
        }
        return;
    }
    // A join needs all its member links, so one that ends before its kLinkOk fails the whole join.
    if (link.fRole == tLink::eRole::kToMember && fJoin == eJoin::kLinking && !link.fAdmitted) {
        fJoin = eJoin::kFailed;
        fJoinResult = kDpErrTimeout;
        fChanged.notify_all();
        return;
    }
    if (!link.fAdmitted || !fOpen)
        return;
    const auto machine = fMachines.find(link.fMachine);
    // Only the end of the link in use counts; if the machine is recorded with another link, it is
    // still there.
    if (machine != fMachines.end() && machine->second.fLink == linkId)
        mMachineLost(link.fMachine, wakes);
}

// The host removes the lost machine's entries and tells the rest. A member does so only when the
// host itself is lost, without telling anyone, as each member sees that loss itself, and then ends
// the session or settles on a new host.
void tEnetPeerSession::mMachineLost(uint32_t machine, tWakes& wakes)
{
    fMachines.erase(machine);
    if (!fIsHost && machine != fHostMachine)
        return;  // the host tells what that machine's loss removes
    // Ids are collected first because mRemoveEntry erases from fEntries, which the loop is still
    // walking.
    std::vector<tDpid> gone;
    for (const auto& [id, entry] : fEntries) {
        if (entry.fMachine == machine)
            gone.push_back(id);
    }
    for (const tDpid id : gone) {
        mRemoveEntry(id, wakes);
        if (fIsHost) {
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kRemoveEntry));
            writer.U32(id);
            mSendAll(writer.Bytes());
        }
    }
    if (fIsHost)
        return;
    // The host is gone.
    bool linked = false;
    for (const auto& [id, known] : fMachines) {
        if (id != fMachine && known.fLink != 0)
            linked = true;
    }
    // A machine left alone in a migrating session hosts it.
    const bool alone = fMachines.size() == 1 && fMachines.count(fMachine) != 0;
    if ((fDesc.fFlags & kSessionMigrateHost) == 0 || (!linked && !alone)) {
        fLost = true;
        mQueueSystem(WriteTypeRecord(kSysSessionLost), wakes);
        return;
    }
    // The new host is the machine of the lowest player id left. Members with the same entries
    // choose alike without a message: if player 2 is on machine 3 and player 4 on machine 2,
    // machine 3 takes over. Without players the first machine in fMachines does.
    uint32_t next = 0;
    for (const auto& [id, entry] : fEntries) {
        if (entry.fPlayerType == kPlayerTypePlayer && fMachines.count(entry.fMachine) != 0) {
            next = entry.fMachine;
            break;
        }
    }
    if (next == 0)
        next = fMachines.begin()->first;
    fHostMachine = next;
    if (next == fMachine)
        mBecomeHost(wakes);
}

// Takes over the host's duties: new numbers start above those seen, so after a highest machine of
// 4 the next is 5. The old host's tokens are dropped, as newcomers now reach this machine by
// challenge and kJoin, not kLink.
void tEnetPeerSession::mBecomeHost(tWakes& wakes)
{
    fIsHost = true;
    fNextMachine = fHighestMachine + 1;
    for (const auto& [id, entry] : fEntries) {
        if (fNextDpid <= id)
            fNextDpid = id + 1;
    }
    fExpected.clear();
    mOpenEnumSocket();  // the session port, when it is free
    mQueueSystem(WriteTypeRecord(kSysHost), wakes);
}

}  // namespace nPlatform
