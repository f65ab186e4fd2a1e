#pragma once
// The session layer over ENet: one ENet host a machine, every machine of a session
// linked to every other. The session host is the name server: it hands out the DPIDs
// (increasing, never 0), keeps the description and the password, and admits machines.
// A joiner answers the host's nonce with HmacSha256(password, nonce ‖ instance GUID);
// the host tells the members a token for each new machine, and a member accepts the
// new machine's link only with that token. Every packet is read by a bounded reader and
// checked against its sender: a packet that does not read is dropped, counted and its
// link closed; a machine speaks only for its own DPIDs (a group's members change by its
// maker, the host or the member's own machine); the host's duties only from the
// host. Sessions are found through a datagram socket on the session port of the host.
// A lost host of a MIGRATEHOST session is replaced by the machine of the lowest DPID
// left. One service thread under one mutex; callers hold the mutex briefly, Open and
// EnumSessions wait without it.
#include "platform/FileDescriptor.h"
#include "platform/NetSocket.h"
#include "platform/peer/PeerEnumeration.h"
#include "platform/peer/PeerProtocol.h"
#include "platform/peer/PeerSession.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace nPlatform {

class tEnetPeerSession final : public tPeerSession {
public:
    tEnetPeerSession();
    ~tEnetPeerSession() override;

    void SetOptions(const tPeerOptions& options) override;
    tPeerCounters Counters() const override;

    tPeerResult EnumConnections(const tPeerGuid& application, const tEnumConnectionsFn& callback,
                                uint32_t flags) override;
    tPeerResult InitializeConnection(const void* address, uint32_t size, uint32_t flags) override;
    tPeerResult EnumSessions(const tPeerSessionDesc& filter, uint32_t timeout, const tEnumSessionsFn& callback,
                             uint32_t flags) override;
    tPeerResult Open(const tPeerSessionDesc& desc, uint32_t flags) override;
    tPeerResult Close() override;
    tPeerResult GetSessionDesc(tPeerSessionDesc& desc) override;
    tPeerResult SetSessionDesc(const tPeerSessionDesc& desc, uint32_t flags) override;

    tPeerResult CreatePlayer(tDpid& id, const tPeerName& name, tPeerWake wake, const void* data, uint32_t size,
                             uint32_t flags) override;
    tPeerResult DestroyPlayer(tDpid id) override;
    tPeerResult EnumPlayers(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags) override;
    tPeerResult GetPlayerName(tDpid id, tPeerName& name) override;
    tPeerResult SetPlayerName(tDpid id, const tPeerName& name, uint32_t flags) override;
    tPeerResult GetPlayerData(tDpid id, std::vector<uint8_t>& data, uint32_t flags) override;
    tPeerResult SetPlayerData(tDpid id, const void* data, uint32_t size, uint32_t flags) override;
    tPeerResult GetPlayerFlags(tDpid id, uint32_t& flags) override;

    tPeerResult CreateGroup(tDpid& id, const tPeerName& name, const void* data, uint32_t size, uint32_t flags) override;
    tPeerResult DestroyGroup(tDpid id) override;
    tPeerResult AddPlayerToGroup(tDpid group, tDpid player) override;
    tPeerResult DeletePlayerFromGroup(tDpid group, tDpid player) override;
    tPeerResult EnumGroupPlayers(tDpid group, const tEnumPlayersFn& callback, uint32_t flags) override;
    tPeerResult EnumGroups(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags) override;
    tPeerResult GetCaps(tPeerCaps& caps, uint32_t flags) override;

    tPeerResult Send(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size) override;
    tPeerResult SendEx(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size, uint32_t priority,
                       uint32_t timeout, void* context, uint32_t* messageId) override;
    tPeerResult SendChatMessage(tDpid from, tDpid to, uint32_t flags, const std::string& text) override;
    tPeerResult Receive(tDpid& from, tDpid& to, uint32_t flags, void* buffer, uint32_t& size) override;
    tPeerResult GetMessageQueue(tDpid from, tDpid to, uint32_t flags, uint32_t* count, uint32_t* bytes) override;
    tPeerResult GetPlayerAddress(tDpid id, void* buffer, uint32_t& size) override;

    // Drops the session and every link without a word to the peers, as a crash would.
    void Abandon();
    // Sends packet bytes as they stand to the machine of a player (tests of the checks).
    bool SendRawTo(tDpid player, const std::vector<uint8_t>& packet);
    // Takes a packet as if a link had delivered it: an admitted link of the machine
    // (0: a link not admitted) that answers nothing. Fuzzing.
    void TakePacket(uint32_t machine, uint8_t channel, const uint8_t* data, std::size_t size);
    uint32_t MachineId() const;
    uint32_t HostMachineId() const;
    // Takes a datagram as if the enumeration socket (reply false) or the asking socket
    // (reply true) had received it from 127.0.0.1.
    void TakeDatagram(bool reply, const uint8_t* data, std::size_t size);
    // The session's port the link layer listens on (0 when no session is open).
    uint16_t LinkPort() const;

private:
    struct tLink {
        uint32_t fId = 0;
        _ENetPeer* fPeer = nullptr;
        enum class eRole { kIncoming, kToHost, kToMember } fRole = eRole::kIncoming;
        bool fAdmitted = false;
        bool fClosing = false;
        uint32_t fMachine = 0;  // once admitted (or, to a member, the machine asked for)
        std::array<uint8_t, kPeerNonceBytes> fNonce{};
        bool fChallenged = false;
        uint32_t fClaimedMachine = 0;  // a member's pending link: the machine it claims
        std::array<uint8_t, kPeerTokenBytes> fToken{};
        bool fClaimed = false;
        uint64_t fQueuedBytes = 0;
    };
    struct tEntry {
        tDpid fId = 0;
        uint32_t fMachine = 0;
        uint32_t fPlayerType = kPlayerTypePlayer;
        uint32_t fFlags = 0;
        tPeerName fName;
        std::vector<uint8_t> fData;
        std::set<tDpid> fMembers;
        tPeerWake fWake;
    };
    struct tMachine {
        uint32_t fId = 0;
        uint32_t fAddress = 0;  // as ENet keeps it (network byte order)
        uint16_t fPort = 0;
        uint32_t fLink = 0;  // 0: no link yet
    };
    struct tQueued {
        tDpid fFrom = 0;
        tDpid fTo = 0;
        std::vector<uint8_t> fBytes;
        uint32_t fLink = 0;  // 0: local or system
    };
    struct tFound {
        tEnumReply fReply;
        uint32_t fAddress = 0;  // host byte order
        uint64_t fRound = 0;    // the latest request it answered
    };
    struct tRequest {
        bool fDone = false;
        tPeerResult fResult = kDpOk;
        tDpid fId = 0;
        tPeerWake fWake;
    };
    // The wake functions to call once the lock is let go, each player's once.
    using tWakes = std::vector<std::pair<tDpid, tPeerWake>>;

    void mServiceLoop();
    void mServiceOnce(tWakes& wakes);
    void mHandleEvent(const _ENetEvent& event, tWakes& wakes);
    void mHandlePacket(tLink& link, uint8_t channel, const uint8_t* data, std::size_t size, tWakes& wakes);
    bool mHandleUnadmitted(tLink& link, ePeerKind kind, tPeerReader& reader, tWakes& wakes);
    bool mHandleAdmitted(tLink& link, ePeerKind kind, uint8_t channel, tPeerReader& reader, tWakes& wakes);
    void mHandleEnumRequest(const uint8_t* data, std::size_t size, uint32_t address, uint16_t port);
    void mHandleEnumReply(const uint8_t* data, std::size_t size, uint32_t address);
    void mBreaker(tLink& link, const char* what);
    void mLinkLost(uint32_t linkId, tWakes& wakes);
    void mMachineLost(uint32_t machine, tWakes& wakes);
    void mBecomeHost(tWakes& wakes);

    tLink& mNewLink(_ENetPeer* peer, tLink::eRole role);
    tLink* mLinkOf(uint32_t machine);
    void mConfigurePeer(_ENetPeer* peer) const;
    bool mSendPacket(tLink& link, uint8_t channel, const std::vector<uint8_t>& bytes);
    // A data packet built straight into the link's packet.
    bool mSendData(tLink& link, uint8_t channel, tDpid from, tDpid to, const void* payload, uint32_t size);
    void mSendAll(const std::vector<uint8_t>& bytes, uint32_t exceptMachine = 0);
    void mSendMembership(const std::vector<uint8_t>& packet);
    // Whether the machine may put the player into the group or take it out: the group's
    // maker, the host, or the player's own machine.
    bool mMayChangeMembership(uint32_t machine, const tEntry& group, tDpid player) const;
    void mQueue(tQueued queued, bool system, tWakes& wakes);
    void mQueueSystem(std::vector<uint8_t> record, tWakes& wakes);
    void mQueueForLocal(tDpid from, tDpid to, const uint8_t* data, std::size_t size, uint32_t link, tWakes& wakes);
    void mAddEntry(tEntry entry, bool announce, tWakes& wakes);
    void mRemoveEntry(tDpid id, tWakes& wakes);
    std::vector<uint8_t> mEntryPacket(const tEntry& entry, uint32_t request) const;
    bool mReadEntry(tPeerReader& reader, tEntry& entry) const;
    void mWriteEntry(tPeerWriter& writer, const tEntry& entry) const;
    tPeerResult mCreateEntry(tDpid& id, uint32_t playerType, const tPeerName& name, tPeerWake wake, const void* data,
                             uint32_t size, uint32_t flags, std::unique_lock<std::mutex>& lock);
    tPeerResult mDestroyEntry(tDpid id, uint32_t playerType);
    tPeerResult mDeliver(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size);
    std::vector<uint8_t> mWelcome(uint32_t machine, const std::map<uint32_t, std::array<uint8_t, 16>>& tokens) const;
    uint32_t mPlayerCount() const;
    bool mIsLocal(tDpid id) const;
    bool mOpenEnumSocket();
    void mSendRequests(uint64_t nonce);
    void mCloseLocked(std::unique_lock<std::mutex>& lock, bool tell);
    // Waits until the service thread is not waiting on the sockets (a socket closed
    // under its wait would keep its port until the wait ends).
    void mQuiesce(std::unique_lock<std::mutex>& lock);
    void mWakeService();
    void mRunWakes(tWakes& wakes);

    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    std::thread fService;
    std::atomic<bool> fStop{false};
    bool fPolling = false;
    tFileDescriptor fWakeService;  // an eventfd that ends the service thread's wait
    tPeerOptions fOptions;
    tPeerCounters fCounters;

    bool fInitialized = false;
    tPeerInetAddress fInet;
    uint16_t fSessionPort = 0;

    _ENetHost* fHost = nullptr;
    bool fOpen = false;
    bool fIsHost = false;
    bool fLost = false;
    tPeerSessionDesc fDesc;
    uint32_t fMachine = 0;
    uint32_t fHostMachine = 0;
    uint32_t fNextMachine = 0;
    tDpid fNextDpid = 0;
    uint32_t fHighestMachine = 0;
    std::map<uint32_t, tLink> fLinks;
    uint32_t fNextLink = 1;
    std::map<uint32_t, tMachine> fMachines;
    std::map<tDpid, tEntry> fEntries;
    std::map<uint32_t, std::array<uint8_t, kPeerTokenBytes>> fExpected;  // machine → token
    std::deque<tQueued> fQueue;
    uint64_t fQueueBytes = 0;
    std::map<uint32_t, tRequest> fRequests;
    uint32_t fNextRequest = 1;

    // Joining.
    enum class eJoin { kIdle, kConnecting, kLinking, kDone, kFailed } fJoin = eJoin::kIdle;
    tPeerResult fJoinResult = kDpOk;
    uint32_t fLinksPending = 0;

    // Enumeration.
    tNetSocket fEnumSocket;  // the host's, on the session port
    tNetSocket fAskSocket;   // the enumerating side's
    // The requests that replies may answer: each nonce with its round (the count of
    // enumerations so far).
    std::map<uint64_t, uint64_t> fNonces;
    uint64_t fEnumRound = 0;
    std::map<tPeerGuid, tFound> fFound;
};

}  // namespace nPlatform
