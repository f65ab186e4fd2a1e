#pragma once
// The transport the network control talks through: connections, sessions, players,
// sending, receiving and the transport clock, behind 41 virtual operations in a fixed
// order. Every operation but the destructor answers a result code (kNetOk, or one of
// the transport's own codes below) and never throws. Player ids are the small numbers
// 1, 2, 3 ... the transport hands out; addressee 0 means everyone including the local
// player, -1 everyone else.
#include "network/transport/NetPlayer.h"
#include "network/transport/NetSession.h"

#include <cstdint>
#include <memory>
#include <vector>

enum tNetResult : uint32_t {
    kNetOk = 0,
    kNetCheckFailed = 2,          // an internal consistency check failed
    kNetAlreadySelected = 8,      // a connection is already selected
    kNetNoSessionGuid = 22,       // no session GUID given
    kNetStartFailed = 30,         // start-up failed
    kNetBufferTooSmall = 1025,    // the waiting message is larger than the buffer
    kNetSessionAbandoned = 1247,  // the session was left for good earlier
    kNetUnknownPlayer = 2100,     // unknown addressee, or the sender is not the local player
    kNetUnknownDpid = 2101,       // the message's sender or addressee has no table entry
    kNetNoSuchPlayer = 2110,      // no player has the given id
};

// Addressees of mSend besides a player id.
inline constexpr int32_t kNetToAll = 0;
inline constexpr int32_t kNetToOthers = -1;

// The connection types the network control tells apart by number; 8 is the null
// connection of a local game.
inline constexpr uint32_t kNetConnectionNull = 8;

class tNetCallback;

class tNetBase {
public:
    using tNames = std::vector<iString>;
    using tSessions = std::vector<std::unique_ptr<tNetSessionBase>>;
    using tPlayers = std::vector<tPlayer>;

    virtual ~tNetBase() = default;
    virtual uint32_t mEnumConnections(tNames& names) = 0;
    virtual uint32_t mSelectConnection(const iString& name) = 0;
    virtual uint32_t mCloseConnection() = 0;
    virtual uint32_t mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait) = 0;
    virtual uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                                    const void* userData, uint32_t userDataSize) = 0;
    virtual uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) = 0;
    virtual uint32_t mLeaveSession(uint32_t localPlayer) = 0;
    virtual uint32_t mGetSessionGuid(uint32_t unused, const tNetGuid** guid) = 0;
    virtual uint32_t mGetTime(const tNetGuid* unused, uint32_t& time) = 0;
    // Writes nothing here; a transport with a clock of its own reports it.
    virtual uint32_t mGetClockState(uint32_t& lastReading, uint32_t& clockBase);
    virtual uint32_t mSetSessionProperties(uint32_t selector, const iString& unused, uint16_t playerLimit,
                                           const void* userData, uint32_t userDataSize) = 0;
    virtual uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) = 0;
    virtual uint32_t mAbandonSession(uint32_t localPlayer) = 0;
    virtual uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) = 0;
    virtual uint32_t mGetLocalPlayerId() = 0;
    virtual uint8_t mIsHost() = 0;
    virtual uint32_t mAddSpectator(const iString& shortName, uint32_t unused) = 0;
    virtual uint32_t mRemovePlayer(uint32_t player) = 0;
    virtual uint32_t mRenamePlayer(uint32_t player, const iString& shortName) = 0;
    virtual uint32_t mFindPlayerByName(const tNetGuid* session, const iString& shortName) = 0;
    virtual uint32_t mBecomeHost() = 0;
    virtual uint32_t mReadLobbySettings(iString& sessionName, iString& password, iString& playerName, uint8_t& host,
                                        uint16_t playerLimit) = 0;
    virtual uint32_t mWaitForLobby() = 0;
    virtual uint32_t mConnectFromLobby(uint8_t host) = 0;
    virtual uint32_t mInitialise() = 0;
    virtual uint32_t mShutdown() = 0;
    virtual uint32_t mService(uint32_t milliseconds) = 0;
    virtual uint32_t mSyncClock() = 0;
    // Has no behaviour; kept so that the operations keep their order.
    virtual uint32_t mSetSessionType(const iString& unused, uint32_t unusedFlag);
    virtual uint32_t mSetPlayerNames(const iString& shortName, const iString& longName) = 0;
    virtual uint32_t mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress,
                           uint32_t reliability, uint32_t unused) = 0;
    virtual uint32_t mReceive(uint32_t unused1, uint32_t unused2, int32_t& to, uint32_t& from, void* buffer,
                              uint32_t capacity, uint32_t& size) = 0;
    virtual uint32_t mSetCallback(tNetCallback* callback) = 0;
    virtual uint32_t mEnumDevices(tNames& devices, uint32_t unused) = 0;
    virtual uint32_t mConnect(const iString& first, const iString& second, uint16_t port) = 0;
    virtual uint32_t mHangUp() = 0;
    // Has no behaviour; kept so that the operations keep their order.
    virtual uint32_t mReserved(uint32_t, uint32_t, uint32_t, uint32_t);
    virtual uint32_t mGetSendQueue(uint32_t& messages, uint32_t& bytes) = 0;
    virtual uint32_t mGetReceiveQueue(uint32_t& messages, uint32_t& bytes) = 0;
    virtual uint32_t mGetAverageRate(uint32_t& bytesPerSecond) = 0;
};
