#pragma once
// In-process connections between up to six ends on one clock: the ends get the ids
// 1, 2, ... in the order they are made, the first is the host. A payload sent reaches
// each addressed end that is in the session at that end's first mReceive once the
// latency (milliseconds of the clock) has passed. The ends offer one connection (by
// default "Loopback"); an end that is not in the session enumerates the host's. Each
// end's player has the address 127.0.0.id. An end in the session may add players of
// its own that are no end (spectators: the host's computer players), each with the
// lowest id of 1 to 6 that no end made so far and no other spectator has, listed with
// the address of the end that made it; they leave with it. The host removes any player
// (an end's player: that end leaves), another end only its own. Every end in the session
// is told of each player that joins or leaves. One thread.
#include "network/transport/InProcessNet.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class tLoopbackHub;

class tLoopbackNet final : public tInProcessNet {
public:
    tLoopbackNet(tLoopbackHub& hub, uint32_t id);

    // The first end creates the session; the others join it.
    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override;
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override;
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override;
    uint32_t mLeaveSession(uint32_t localPlayer) override;
    uint32_t mAddSpectator(const iString& shortName, uint32_t unused) override;
    uint32_t mRemovePlayer(uint32_t player) override;
    uint32_t mRenamePlayer(uint32_t player, const iString& shortName) override;
    uint32_t mFindPlayerByName(const tNetGuid* session, const iString& shortName) override;
    uint32_t mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait) override;
    // The session as the host made it, with the number of ends now in it.
    uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) override;

    uint32_t mId() const { return fId; }
    // This end's player as the others list it.
    tPlayer mPlayer() const;
    // A player event, when this end is in the session.
    void mReportPlayer(uint32_t code, const tPlayer& player);

private:
    uint32_t mRoute(int32_t to, const void* payload, uint32_t size) override;

    tLoopbackHub& fHub;
    uint32_t fId;
};

class tLoopbackHub {
public:
    static constexpr uint32_t kMaxEnds = 6;

    explicit tLoopbackHub(tNetClockSource& clock, uint32_t latency = 0, std::string_view connection = "Loopback")
        : fClock(clock),
          fLatency(latency),
          fConnection(connection)
    {
    }

    // A new end with the next id, or null when six are made.
    tLoopbackNet* mAddEnd();
    // The end with that id (1 to the number made), else null.
    tLoopbackNet* mEnd(uint32_t id);
    uint32_t mEnds() const { return fCount; }
    tNetClockSource& mClock() { return fClock; }
    uint32_t mLatency() const { return fLatency; }
    std::string_view mConnection() const { return fConnection; }
    void mSetLatency(uint32_t latency) { fLatency = latency; }

    struct tSpectator {
        uint32_t fId = 0;
        iString fName;
        uint32_t fMaker = 0;  // the end that added it
    };
    const std::vector<tSpectator>& mSpectators() const { return fSpectators; }
    // A spectator of that end: its id, 0 when every id is taken.
    uint32_t mAddSpectator(uint32_t maker, const iString& name);
    // The spectator of that id, or null.
    tSpectator* mFindSpectator(uint32_t id);
    // Removes the spectator (nothing for another id) and tells the ends.
    void mRemoveSpectator(uint32_t id);
    // The spectator as the ends list it.
    tPlayer mSpectatorPlayer(const tSpectator& spectator);
    // Tells every end in the session but the one named of a player event.
    void mReport(uint32_t code, const tPlayer& player, uint32_t except = 0);

private:
    tNetClockSource& fClock;
    uint32_t fLatency;
    std::string_view fConnection;
    std::array<std::unique_ptr<tLoopbackNet>, kMaxEnds> fEnds;
    uint32_t fCount = 0;
    std::vector<tSpectator> fSpectators;
};
