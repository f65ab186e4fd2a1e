// Arbitrary frames from arbitrary senders through the session's dispatch, over a small
// world of two ships and a body on a loopback pair: nothing may read past a frame or a
// body, crash, or run a refused sender's message.
#include "BattleBodies.h"
#include "FuzzSupport.h"
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/transport/LoopbackNet.h"

#include <cstdint>
#include <vector>

// The first byte sets the synch wait, the second the session flags, and the rest feeds the rounds
// of frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    // The stepped time is global and outlives a call, so it is reset here for an input to replay
    // the same way.
    nFuzz::gSteppedMicros = 1;
    tPauseClock timer(nFuzz::SteppedMicros);
    tSteppingNetClock clock;
    clock.mSet(5000);
    tLoopbackHub hub(clock);
    tLoopbackNet* host = hub.mAddEnd();
    tLoopbackNet* local = hub.mAddEnd();
    host->mCreateSession("s", 0, "", 6, nullptr, 0);
    local->mJoinSession(nullptr, 0, "");
    tNetControl net(&timer);
    net.mSetReport([](const tErrInfo&) {});
    net.mOpenSession(*local, 1);
    tGameClock gameClock(&timer, [](const char*, float) {});
    tEntityMgr manager;
    manager.SetPlayer(2);
    manager.SetHostPlayer(1);
    const int32_t ids[] = {5, 1024, 3584};
    for (const int32_t id : ids)
        manager.AddEntity(nFuzz::NewBodyOrShip(manager, id));
    tNetMsgHandlers handlers;
    // The parts hold plain pointers to the locals above, which must stay declared before the
    // session so that they are destroyed after it.
    tSessionParts parts;
    parts.fNet = &net;
    parts.fClock = &gameClock;
    parts.fEntities = &manager;
    parts.fHandlers = &handlers;
    // The byte gives -8 to 247, so zero and negative waits are tried too.
    const int32_t synchWait = static_cast<int32_t>(reader.U8()) - 8;
    parts.fSynchWaitSeconds = [synchWait] { return synchWait; };
    tGameSession session(std::move(parts));
    const uint8_t flags = reader.U8();
    session.SetGameStarted(flags % 2 == 0);
    // Ship creations held until a map is selected, or run at once.
    session.SetDeferShipCreation((flags & 2) != 0);
    for (int32_t round = 0; round < 16 && !reader.Empty(); ++round) {
        std::vector<uint8_t> payload;
        const uint8_t frames = reader.U8() % 4;
        for (uint8_t i = 0; i < frames; ++i) {
            tNetMsg_Header header;
            // Stamps run from 5000 to 5255 while the clock starts at 5000 and steps on each round,
            // so a frame can be ahead of the clock or behind it.
            header.fTimeStamp = 5000.0 + reader.U8();
            header.fMessageId = static_cast<int8_t>(reader.U8());
            const uint8_t pick = reader.U8();
            // Remainders 0 to 2 pick an entity of the world, 3 gives -1 and 4 an id that no entity
            // was added under: a pick of 13 leaves 3, so the target is -1.
            header.fTarget = pick % 5 < 3 ? ids[pick % 5] : (pick % 5 == 3 ? -1 : 9999);
            uint8_t head[kNetMaxFrameWithLength];
            const int32_t written = NetWriteFrame(header, nullptr, nullptr, head);
            const std::vector<uint8_t> body = reader.Bytes(reader.U8());
            // The length leaves out its own two bytes and is worked out again because the body is
            // appended after the header was written: 16 written and 10 of body give 24, stored low
            // byte first.
            const auto length = static_cast<uint16_t>(written - 2 + body.size());
            payload.push_back(static_cast<uint8_t>(length));
            payload.push_back(static_cast<uint8_t>(length >> 8));
            // Skips the length written for the bare header, which the two bytes just pushed
            // replace.
            payload.insert(payload.end(), head + 2, head + written);
            payload.insert(payload.end(), body.begin(), body.end());
        }
        // With no frames this round an empty payload is still delivered.
        local->mDeliver(2, reader.U8() % 8, payload.data(), static_cast<uint32_t>(payload.size()), clock.mMillis());
        clock.mStep(reader.U8());
        session.SetRunning(reader.U8() % 4 == 0);
        session.Update();
    }
    nFuzz::Observe(session.Refused() + static_cast<uint32_t>(session.ReadyCount()) +
                   static_cast<uint32_t>(gameClock.GetSpeedIndex()) +
                   static_cast<uint32_t>(session.PendingShipCreations()));
    return 0;
}
