#pragma once
// Test support: the round connection of the session battle over a real transport. Every
// operation passes to the transport but three. mSend holds the payload until the frame's
// round; mRound sends each held payload to the other player as a guaranteed 'F' payload
// (addressee, bytes), then its 'R' mark (frame number, payload count, world hash), and
// waits for the other's mark, taking the other's 'F' payloads with the sender the
// transport reported; then both machines take the round's payloads into their inboxes,
// due at once, in one order, the host's first (as the parent–child link does). mReceive
// hands out the inbox; mGetTime answers the stepped application clock, which both
// processes step alike, so both run a frame's messages in the same frame. The network
// control's callback is wrapped: every event goes on, and a 5001 for the other player or
// a 5101 ends the waiting; from then this machine runs alone. The transport's traffic
// rate passes on as well: where a ship is driven, its state broadcasts wait longer the
// busier the connection (the network control's average lag), so a battle over the
// transport sends them in other frames than over the parent–child link, whose rate is 0,
// and takes another course, alike on both machines. Game thread only, but for the events,
// which the transport's thread raises.
#include "network/session/testing/SessionLinkRound.h"
#include "network/transport/NetBase.h"
#include "network/transport/NetClock.h"
#include "network/transport/NetSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class tRoundNet final : public tNetBase {
public:
    // How long the other may keep silent within a round before the run ends.
    static constexpr int32_t kSilenceMillis = 60000;

    tRoundNet(tNetBase& transport, tNetClockSource& clock, int32_t silenceMillis = kSilenceMillis);

    enum class tRound {
        kDone,    // the other's mark came: its hash in theirs
        kAlone,   // the other left (or the session was lost): this machine runs alone
        kSilent,  // the other sent nothing for the silence limit
        kBroken,  // the other sent what is not a round, or a mark of another frame
    };
    tRound mRound(uint32_t frame, uint64_t hash, uint64_t& theirs);
    bool mAlone() const { return fAlone.load(); }
    // The other player's id (0 until a second player is listed).
    uint32_t mOtherId();
    // Sees every payload mSend holds for a round (its addressee and bytes), as it is sent.
    using tSendWatch = std::function<void(int32_t to, std::span<const uint8_t> payload)>;
    void mSetSendWatch(tSendWatch watch) { fSendWatch = std::move(watch); }

    uint32_t mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress,
                   uint32_t reliability, uint32_t unused) override;
    uint32_t mReceive(uint32_t unused1, uint32_t unused2, int32_t& to, uint32_t& from, void* buffer, uint32_t capacity,
                      uint32_t& size) override;
    uint32_t mGetTime(const tNetGuid* unused, uint32_t& time) override;
    uint32_t mSetCallback(tNetCallback* callback) override;

    // The rest passes to the transport.
    uint32_t mEnumConnections(tNames& names) override { return fNet.mEnumConnections(names); }
    uint32_t mSelectConnection(const iString& name) override { return fNet.mSelectConnection(name); }
    uint32_t mCloseConnection() override { return fNet.mCloseConnection(); }
    uint32_t mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait) override
    {
        return fNet.mEnumSessions(unused, sessions, wait);
    }
    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override
    {
        return fNet.mCreateSession(name, unused, password, playerLimit, userData, userDataSize);
    }
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override
    {
        return fNet.mJoinSession(session, unused, password);
    }
    uint32_t mLeaveSession(uint32_t localPlayer) override { return fNet.mLeaveSession(localPlayer); }
    uint32_t mGetSessionGuid(uint32_t unused, const tNetGuid** guid) override
    {
        return fNet.mGetSessionGuid(unused, guid);
    }
    uint32_t mGetClockState(uint32_t& lastReading, uint32_t& clockBase) override
    {
        return fNet.mGetClockState(lastReading, clockBase);
    }
    uint32_t mSetSessionProperties(uint32_t selector, const iString& unused, uint16_t playerLimit, const void* userData,
                                   uint32_t userDataSize) override
    {
        return fNet.mSetSessionProperties(selector, unused, playerLimit, userData, userDataSize);
    }
    uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) override
    {
        return fNet.mGetSessionInfo(session, record);
    }
    uint32_t mAbandonSession(uint32_t localPlayer) override { return fNet.mAbandonSession(localPlayer); }
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override
    {
        return fNet.mEnumPlayers(players, session, unused);
    }
    uint32_t mGetLocalPlayerId() override { return fNet.mGetLocalPlayerId(); }
    uint8_t mIsHost() override { return fNet.mIsHost(); }
    uint32_t mAddSpectator(const iString& shortName, uint32_t unused) override
    {
        return fNet.mAddSpectator(shortName, unused);
    }
    uint32_t mRemovePlayer(uint32_t player) override { return fNet.mRemovePlayer(player); }
    uint32_t mRenamePlayer(uint32_t player, const iString& shortName) override
    {
        return fNet.mRenamePlayer(player, shortName);
    }
    uint32_t mFindPlayerByName(const tNetGuid* session, const iString& shortName) override
    {
        return fNet.mFindPlayerByName(session, shortName);
    }
    uint32_t mBecomeHost() override { return fNet.mBecomeHost(); }
    uint32_t mReadLobbySettings(iString& sessionName, iString& password, iString& playerName, uint8_t& host,
                                uint16_t playerLimit) override
    {
        return fNet.mReadLobbySettings(sessionName, password, playerName, host, playerLimit);
    }
    uint32_t mWaitForLobby() override { return fNet.mWaitForLobby(); }
    uint32_t mConnectFromLobby(uint8_t host) override { return fNet.mConnectFromLobby(host); }
    uint32_t mInitialise() override { return fNet.mInitialise(); }
    uint32_t mShutdown() override { return fNet.mShutdown(); }
    uint32_t mService(uint32_t milliseconds) override { return fNet.mService(milliseconds); }
    uint32_t mSyncClock() override { return fNet.mSyncClock(); }
    uint32_t mSetSessionType(const iString& unused, uint32_t unusedFlag) override
    {
        return fNet.mSetSessionType(unused, unusedFlag);
    }
    uint32_t mSetPlayerNames(const iString& shortName, const iString& longName) override
    {
        return fNet.mSetPlayerNames(shortName, longName);
    }
    uint32_t mEnumDevices(tNames& devices, uint32_t unused) override { return fNet.mEnumDevices(devices, unused); }
    uint32_t mConnect(const iString& first, const iString& second, uint16_t port) override
    {
        return fNet.mConnect(first, second, port);
    }
    uint32_t mHangUp() override { return fNet.mHangUp(); }
    uint32_t mReserved(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override { return fNet.mReserved(a, b, c, d); }
    uint32_t mGetSendQueue(uint32_t& messages, uint32_t& bytes) override { return fNet.mGetSendQueue(messages, bytes); }
    uint32_t mGetReceiveQueue(uint32_t& messages, uint32_t& bytes) override
    {
        return fNet.mGetReceiveQueue(messages, bytes);
    }
    uint32_t mGetAverageRate(uint32_t& bytesPerSecond) override { return fNet.mGetAverageRate(bytesPerSecond); }

private:
    // Passes every event on and notes the other's leaving and the session's loss.
    class tWatch final : public tNetCallback {
    public:
        explicit tWatch(tRoundNet& owner) : fOwner(owner) {}
        void mPlayerEvent(uint32_t code, const tPlayer& player) override;
        void mSessionEvent(uint32_t code, const iString& name, uint32_t flags, const tNetGuid& session) override;
        uint32_t mConnectionEvent(uint32_t code) override;
        tNetCallback* fNext = nullptr;

    private:
        tRoundNet& fOwner;
    };
    struct tHeld {
        int32_t fTo = 0;
        uint32_t fFrom = 0;
        std::vector<uint8_t> fBytes;
    };

    tNetBase& fNet;
    tNetClockSource& fClock;
    int32_t fSilenceMillis;
    tWatch fWatch{*this};
    std::atomic<bool> fAlone{false};
    std::atomic<uint32_t> fOther{0};
    std::vector<tHeld> fHeld;
    std::vector<tHeld> fTheirs;
    std::vector<tHeld> fInbox;
    std::size_t fInboxAt = 0;
    std::vector<uint8_t> fBuffer;
    tSendWatch fSendWatch;
};
