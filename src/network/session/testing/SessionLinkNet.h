#pragma once
// Test support: the connection of the session battle program's two processes over their
// parent–child link: player 1 (the parent, host) and player 2 (the child). A payload
// sent to the other player waits in a bounded outbox until the frame's exchange, which
// writes it with this machine's world hash and waits for the other's round; the frames
// of that round reach this end's inbox, due at once, from the link's other player. A
// payload sent to everyone or to this end waits for the exchange too, so that both
// machines take a frame's payloads in the same round and the same order, the host's
// first, and run them in the same frame (a message queued without delay runs one frame
// later on both, as the messages of a battle's set-up do). One thread.
#include "network/session/testing/SessionLinkRound.h"
#include "network/transport/InProcessNet.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdint>
#include <vector>

class tSessionLinkNet final : public tInProcessNet {
public:
    // How long the other end may keep silent within a round before the run ends.
    static constexpr int32_t kSilenceMillis = 60000;

    // id 1 hosts, 2 joins.
    tSessionLinkNet(tNetClockSource& clock, nPlatform::tChildLink& link, uint32_t id,
                    int32_t silenceMillis = kSilenceMillis);

    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override;
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override;
    // Both players while the session is open.
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override;
    uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) override;

    enum class tExchange {
        kDone,      // the other's round came: its hash in theirs
        kGone,      // the link ended (the other process died or closed it)
        kSilent,    // the other sent nothing for the silence limit
        kBroken,    // the other sent what is not a round
        kOverflow,  // this end queued more than a round holds
    };
    // Sends this frame's round with the hash and waits for the other's.
    tExchange mExchange(uint64_t hash, uint64_t& theirs);
    // A round of records instead of frames, which reach no inbox (the parts of two
    // world hashes that differ); the outbox stays as it is.
    tExchange mExchangeRecords(const std::vector<nSessionLink::tFrame>& mine,
                               std::vector<nSessionLink::tFrame>& theirs);
    uint32_t mOtherId() const { return fId == 1 ? 2 : 1; }

private:
    uint32_t mRoute(int32_t to, const void* payload, uint32_t size) override;
    tPlayer mPlayer(uint32_t id) const;
    // Sends the round and reads the other's into fReceived.
    tExchange mTrade(const std::vector<nSessionLink::tFrame>& frames, uint64_t hash, uint64_t& theirs);

    nPlatform::tChildLink& fLink;
    uint32_t fId;
    int32_t fSilenceMillis;
    std::vector<nSessionLink::tFrame> fOutbox;
    std::size_t fOutboxBytes = 0;
    // This end's own payloads until the exchange.
    std::vector<nSessionLink::tFrame> fHeld;
    bool fOverflow = false;
    std::vector<uint8_t> fBody;
    std::vector<nSessionLink::tFrame> fReceived;
};
