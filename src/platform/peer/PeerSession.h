#pragma once
// The peer-to-peer session layer the network transport runs over: one object a machine
// for connections, session enumeration, hosting and joining, players and groups, sends
// and receives, with DirectPlay's calls, flags and results (platform/peer/PeerResults.h).
// Results, never exceptions. What arrives for the local players waits in one queue that
// Receive takes from, system messages (sender kDpidSystem) among the players' messages;
// a player's wake function is called, on the layer's own thread and without its lock,
// whenever a message for a local player arrives.
//
// CreatePeerSession and CreatePeerLobby stand for the creation of the objects and can
// be replaced (tests hand out scripted objects); PeerStartUp and PeerShutDown, counted,
// start and end the network library under every object.
#include "platform/peer/PeerAddress.h"
#include "platform/peer/PeerCaps.h"
#include "platform/peer/PeerResults.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nPlatform {

using tPeerWake = std::function<void()>;
using tEnumConnectionsFn = std::function<bool(const tPeerGuid& provider, const void* data, uint32_t size,
                                              const std::string& name, uint32_t flags)>;
// Called once a session found; a last call with no description and kEnumSessionsTimedOut
// ends the enumeration unless it answers true and raises the time-out.
using tEnumSessionsFn = std::function<bool(const tPeerSessionDesc* desc, uint32_t& timeout, uint32_t flags)>;
using tEnumPlayersFn = std::function<bool(tDpid id, uint32_t playerType, const tPeerName& name, uint32_t flags)>;

// Settings the owner reads from its own settings and hands down.
struct tPeerOptions {
    uint16_t fSessionPort = 27200;  // the port sessions are found on when the address names none
    bool fLanBroadcast = false;     // also ask every up interface's broadcast address
    // Sees every datagram payload the object sends (tests).
    std::function<void(const uint8_t* data, std::size_t size)> fTap;
};

// Counts of what peers sent that was refused.
struct tPeerCounters {
    uint32_t fUnreadable = 0;          // packets that did not read, their links closed
    uint32_t fUnadmitted = 0;          // packets from links not admitted
    uint32_t fForged = 0;              // packets speaking for a DPID of another machine
    uint32_t fRefusedLinks = 0;        // mesh links without the announced token
    uint32_t fQueueDropped = 0;        // application messages dropped at the queue's limit
    uint32_t fEnumerationDropped = 0;  // enumeration datagrams not read or not asked for
};

class tPeerSession {
public:
    virtual ~tPeerSession() = default;

    virtual void SetOptions(const tPeerOptions& options) = 0;
    virtual tPeerCounters Counters() const = 0;

    virtual tPeerResult EnumConnections(const tPeerGuid& application, const tEnumConnectionsFn& callback,
                                        uint32_t flags) = 0;
    virtual tPeerResult InitializeConnection(const void* address, uint32_t size, uint32_t flags) = 0;
    // Synchronous: waits the time-out (ms, 0: two seconds) for replies. With
    // kEnumSessionsAsync: answers from the sessions found so far and asks again; a
    // session that answered none of the last kEnumRoundsKept requests is found no more.
    virtual tPeerResult EnumSessions(const tPeerSessionDesc& filter, uint32_t timeout, const tEnumSessionsFn& callback,
                                     uint32_t flags) = 0;
    virtual tPeerResult Open(const tPeerSessionDesc& desc, uint32_t flags) = 0;
    virtual tPeerResult Close() = 0;
    virtual tPeerResult GetSessionDesc(tPeerSessionDesc& desc) = 0;
    virtual tPeerResult SetSessionDesc(const tPeerSessionDesc& desc, uint32_t flags) = 0;

    virtual tPeerResult CreatePlayer(tDpid& id, const tPeerName& name, tPeerWake wake, const void* data, uint32_t size,
                                     uint32_t flags) = 0;
    virtual tPeerResult DestroyPlayer(tDpid id) = 0;
    virtual tPeerResult EnumPlayers(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags) = 0;
    virtual tPeerResult GetPlayerName(tDpid id, tPeerName& name) = 0;
    virtual tPeerResult SetPlayerName(tDpid id, const tPeerName& name, uint32_t flags) = 0;
    virtual tPeerResult GetPlayerData(tDpid id, std::vector<uint8_t>& data, uint32_t flags) = 0;
    virtual tPeerResult SetPlayerData(tDpid id, const void* data, uint32_t size, uint32_t flags) = 0;
    virtual tPeerResult GetPlayerFlags(tDpid id, uint32_t& flags) = 0;

    virtual tPeerResult CreateGroup(tDpid& id, const tPeerName& name, const void* data, uint32_t size,
                                    uint32_t flags) = 0;
    virtual tPeerResult DestroyGroup(tDpid id) = 0;
    virtual tPeerResult AddPlayerToGroup(tDpid group, tDpid player) = 0;
    virtual tPeerResult DeletePlayerFromGroup(tDpid group, tDpid player) = 0;
    virtual tPeerResult EnumGroupPlayers(tDpid group, const tEnumPlayersFn& callback, uint32_t flags) = 0;
    // The groups of the open session (session null or its instance), with
    // kPlayerTypeGroup; kEnumPlayersLocal and kEnumPlayersRemote choose as for players.
    virtual tPeerResult EnumGroups(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags) = 0;
    // The figures of the links (kGetCapsGuaranteed: of guaranteed sends) of the open
    // session, or of a keep-alive session while none is open; caps.fSize must be 40.
    virtual tPeerResult GetCaps(tPeerCaps& caps, uint32_t flags) = 0;

    virtual tPeerResult Send(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size) = 0;
    virtual tPeerResult SendEx(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size, uint32_t priority,
                               uint32_t timeout, void* context, uint32_t* messageId) = 0;
    virtual tPeerResult SendChatMessage(tDpid from, tDpid to, uint32_t flags, const std::string& text) = 0;
    // The oldest message (kReceiveAll) into buffer; a missing or small buffer answers
    // DPERR_BUFFERTOOSMALL with the size and keeps the message; DPERR_NOMESSAGES when none.
    virtual tPeerResult Receive(tDpid& from, tDpid& to, uint32_t flags, void* buffer, uint32_t& size) = 0;
    virtual tPeerResult GetMessageQueue(tDpid from, tDpid to, uint32_t flags, uint32_t* count, uint32_t* bytes) = 0;
    // The compound address of a player's machine (0: this machine's connection) into
    // buffer; a missing or small buffer answers DPERR_BUFFERTOOSMALL with the size.
    virtual tPeerResult GetPlayerAddress(tDpid id, void* buffer, uint32_t& size) = 0;
};

// The lobby object: compound addresses and the connection settings of a lobby client,
// which never exists here (the settings calls answer DPERR_NOTLOBBIED).
class tPeerLobby {
public:
    virtual ~tPeerLobby() = default;

    virtual tPeerResult CreateCompoundAddress(const tPeerAddressElement* elements, uint32_t count, void* buffer,
                                              uint32_t& size) = 0;
    virtual tPeerResult EnumAddress(const tEnumAddressFn& callback, const void* address, uint32_t size) = 0;
    // The settings block of the lobby client, into data (size in and out).
    virtual tPeerResult GetConnectionSettings(uint32_t application, void* data, uint32_t& size) = 0;
    virtual tPeerResult SetConnectionSettings(uint32_t flags, uint32_t application, const void* data,
                                              uint32_t size) = 0;
    virtual tPeerResult WaitForConnectionSettings(uint32_t flags) = 0;
    // A session object the lobby client connected.
    virtual tPeerResult ConnectEx(uint32_t flags, std::unique_ptr<tPeerSession>& session) = 0;
    virtual tPeerResult RegisterApplication(uint32_t flags, const tPeerGuid& application, const std::string& name) = 0;
    virtual tPeerResult UnregisterApplication(uint32_t flags, const tPeerGuid& application) = 0;
};

// Creation (null when the network library is not started or the object cannot be made).
std::unique_ptr<tPeerSession> CreatePeerSession();
std::unique_ptr<tPeerLobby> CreatePeerLobby();

// Replaces the creation (an empty function restores the layer's own).
using tPeerSessionFactory = std::function<std::unique_ptr<tPeerSession>()>;
using tPeerLobbyFactory = std::function<std::unique_ptr<tPeerLobby>()>;
void SetPeerSessionFactory(tPeerSessionFactory factory);
void SetPeerLobbyFactory(tPeerLobbyFactory factory);

// Counted start and end of the network library; false when it cannot start.
bool PeerStartUp();
// A check each start-up asks first (tests refuse start-ups with it); empty: none.
void SetPeerStartUpCheck(std::function<bool()> check);
void PeerShutDown();
// How many start-ups are not yet ended.
int PeerStartUps();

}  // namespace nPlatform
