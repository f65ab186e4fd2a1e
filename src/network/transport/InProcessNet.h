#pragma once
// What the connections without a network share: one selected connection, one open
// session, the local player's names and id, the callback, and an inbox of payloads that
// mReceive hands out oldest first once their delivery time on the clock has come.
// Everything runs on the caller's thread.
#include "network/transport/NetBase.h"
#include "network/transport/NetClock.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

class tInProcessNet : public tNetBase {
public:
    uint32_t mEnumConnections(tNames& names) override;
    uint32_t mSelectConnection(const iString& name) override;
    uint32_t mCloseConnection() override;
    uint32_t mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait) override;
    uint32_t mLeaveSession(uint32_t localPlayer) override;
    uint32_t mGetSessionGuid(uint32_t unused, const tNetGuid** guid) override;
    uint32_t mGetTime(const tNetGuid* unused, uint32_t& time) override;
    uint32_t mSetSessionProperties(uint32_t selector, const iString& unused, uint16_t playerLimit, const void* userData,
                                   uint32_t userDataSize) override;
    uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) override;
    uint32_t mAbandonSession(uint32_t localPlayer) override;
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override;
    uint32_t mGetLocalPlayerId() override { return fLocalId; }
    uint8_t mIsHost() override { return fHost ? 1 : 0; }
    uint32_t mAddSpectator(const iString& shortName, uint32_t unused) override;
    uint32_t mRemovePlayer(uint32_t player) override;
    uint32_t mRenamePlayer(uint32_t player, const iString& shortName) override;
    uint32_t mFindPlayerByName(const tNetGuid* session, const iString& shortName) override;
    uint32_t mBecomeHost() override;
    uint32_t mReadLobbySettings(iString& sessionName, iString& password, iString& playerName, uint8_t& host,
                                uint16_t playerLimit) override;
    uint32_t mWaitForLobby() override { return kNetCheckFailed; }
    uint32_t mConnectFromLobby(uint8_t host) override;
    uint32_t mInitialise() override { return kNetOk; }
    uint32_t mShutdown() override { return kNetOk; }
    uint32_t mService(uint32_t) override { return kNetOk; }
    uint32_t mSyncClock() override;
    uint32_t mSetPlayerNames(const iString& shortName, const iString& longName) override;
    uint32_t mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress,
                   uint32_t reliability, uint32_t unused) override;
    uint32_t mReceive(uint32_t unused1, uint32_t unused2, int32_t& to, uint32_t& from, void* buffer, uint32_t capacity,
                      uint32_t& size) override;
    uint32_t mSetCallback(tNetCallback* callback) override;
    uint32_t mEnumDevices(tNames&, uint32_t) override { return kNetOk; }
    uint32_t mConnect(const iString& first, const iString& second, uint16_t port) override;
    uint32_t mHangUp() override { return kNetOk; }
    uint32_t mGetSendQueue(uint32_t& messages, uint32_t& bytes) override;
    uint32_t mGetReceiveQueue(uint32_t& messages, uint32_t& bytes) override;
    uint32_t mGetAverageRate(uint32_t& bytesPerSecond) override;

    // Times mSyncClock was asked for (tests look at it).
    uint32_t mSyncRequests() const { return fSyncRequests; }
    bool mInSession() const { return fInSession; }
    const iString& mShortName() const { return fShortName; }
    tNetClockSource& mClock() { return fClock; }
    bool mWasAbandoned() const { return fAbandoned; }

    // Puts a payload in this end's inbox, to be handed out from the clock's time due on.
    void mDeliver(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t due);

protected:
    tInProcessNet(tNetClockSource& clock, std::string_view connection);

    // Hands the payload to its addressees; kNetUnknownPlayer when the id names none.
    virtual uint32_t mRoute(int32_t to, const void* payload, uint32_t size) = 0;
    // This end's player as mEnumPlayers lists it.
    tPlayer mLocalPlayer() const;
    // Opens the session as its host (or not) with the given local id, and reports it.
    void mOpen(uint32_t localId, bool host, const iString& name, uint16_t playerLimit);

    tNetClockSource& fClock;
    tNetCallback* fCallback = nullptr;
    tNetSessionBase fSession;
    // The address the transport reports for this end's player.
    std::array<uint8_t, 6> fAddress{};
    uint32_t fLocalId = 0;
    bool fHost = false;
    bool fInSession = false;

private:
    struct tPayload {
        int32_t fTo = 0;
        uint32_t fFrom = 0;
        uint32_t fDue = 0;
        std::vector<uint8_t> fBytes;
    };

    std::string_view fConnection;
    bool fSelected = false;
    bool fAbandoned = false;
    iString fShortName;
    iString fLongName;
    std::deque<tPayload> fInbox;
    uint32_t fSyncRequests = 0;
};
