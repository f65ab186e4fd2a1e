// The session and lobby messages (40 to 49, 51 to 54, 56) with arbitrary bodies from
// arbitrary senders through the session's dispatch into the network control's list of
// three players on the loopback connection (this machine player 2): nothing may read
// past a body, crash, or let a refused sender change the list.
#include "FuzzSupport.h"
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/session/GameSession.h"
#include "network/session/SessionPlayerList.h"
#include "network/transport/LoopbackNet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
// Picked with a byte modulo the array's size, so ids can be added or dropped here without touching
// the loop. Each must stay at or below 127, because it is cast to the header's int8_t field.
constexpr uint8_t kIds[] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 54, 56};

class tNoChat : public tSessionChat {
public:
    void mShowLine(const std::string& line, uint32_t) override { nFuzz::Observe(line); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    // A global that outlives one input; resetting it makes each input start from the same time.
    nFuzz::gSteppedMicros = 1;
    tPauseClock timer(nFuzz::SteppedMicros);
    tSteppingNetClock clock;
    clock.mSet(5000);
    tLoopbackHub hub(clock, 0, "IP");
    tLoopbackNet* host = hub.mAddEnd();
    tLoopbackNet* local = hub.mAddEnd();
    tLoopbackNet* third = hub.mAddEnd();
    host->mSetPlayerNames("Ann", "");
    local->mSetPlayerNames("Bob", "");
    third->mSetPlayerNames("Cid", "");
    host->mCreateSession("s", 0, "", 6, nullptr, 0);
    // The host's session has to exist before anyone joins it. The third end joins directly, the
    // local end later through the network control.
    third->mJoinSession(nullptr, 0, "");
    tEntityMgr manager;
    tNetControl net(&timer);
    net.mSetReport([](const tErrInfo&) {});
    net.mSetTransport(local);
    net.mBindWorld(&manager, nullptr);
    net.mConnect();
    net.mSelectConnection(tNetControl::kConnectionIP);
    net.SetSessionNameAndPassword("s", "");
    if (net.mJoinSession() != 0) {
        return 0;
    }
    net.SetFastLink(1);
    manager.SetHostPlayer(1);
    tGameClock gameClock(&timer, [](const char*, float) {});
    tNetMsgHandlers handlers;
    tNoChat chat;
    // The players object below captures this flag and the list of pushed states by reference, so
    // both are declared before it and the later change to the flag reaches it.
    bool lobby = true;
    std::vector<std::string> pushed;
    tNetSessionPlayers players(
        net, [&pushed](const char* state) { pushed.emplace_back(state); }, [&lobby] { return lobby; });
    tSessionParts parts;
    parts.fNet = &net;
    parts.fClock = &gameClock;
    parts.fEntities = &manager;
    parts.fHandlers = &handlers;
    parts.fChat = &chat;
    parts.fPlayers = &players;
    tGameSession session(std::move(parts));
    // One byte sets the starting state: bit 0 the game started, bit 1 the lobby shown, bit 2 a
    // change of host. The value 5 means started, no lobby, host changed.
    const uint8_t flags = reader.U8();
    session.SetGameStarted((flags & 1) != 0);
    lobby = (flags & 2) != 0;
    if ((flags & 4) != 0) {
        net.Callback().mSessionEvent(kNetSessionHostChanged, "s", 0, tNetGuid{});
    }
    for (int32_t round = 0; round < 16 && !reader.Empty(); ++round) {
        std::vector<uint8_t> payload;
        // Up to three frames share one payload; with zero frames an empty payload is still
        // delivered.
        const uint8_t frames = reader.U8() % 4;
        for (uint8_t i = 0; i < frames; ++i) {
            tNetMsg_Header header;
            header.fTimeStamp = 5000.0 + reader.U8();
            header.fMessageId = static_cast<int8_t>(kIds[reader.U8() % std::size(kIds)]);
            header.fTarget = -1;
            uint8_t head[kNetMaxFrameWithLength];
            const int32_t written = NetWriteFrame(header, nullptr, nullptr, head);
            const std::vector<uint8_t> body = reader.Bytes(reader.U8());
            // The length counts what follows its own two bytes, so the one NetWriteFrame stored is
            // replaced to include the body. With 12 bytes written and a body of 5 it is 15, stored
            // low byte first as 0F 00.
            const auto length = static_cast<uint16_t>(written - 2 + body.size());
            payload.push_back(static_cast<uint8_t>(length));
            payload.push_back(static_cast<uint8_t>(length >> 8));
            payload.insert(payload.end(), head + 2, head + written);
            payload.insert(payload.end(), body.begin(), body.end());
        }
        // The sender runs from 0 to 4, more numbers than there are players, so some messages come
        // from nobody in the list.
        local->mDeliver(2, reader.U8() % 5, payload.data(), static_cast<uint32_t>(payload.size()), clock.mMillis());
        clock.mStep(reader.U8());
        session.DispatchNetMessages();
    }
    uint64_t seen = session.Refused() + pushed.size() + net.GetChatLineCount();
    // Every remaining entry is read after the last round, so a list left broken by a message shows
    // up here.
    for (const tNetPlayerEntry* e = net.GetPlayerListHead()->get(); e != nullptr; e = e->mNext()) {
        seen += static_cast<uint64_t>(e->fTeam) + static_cast<uint64_t>(e->fTag) + e->fReady + e->fSpecChecksum;
    }
    nFuzz::Observe(seen);
    return 0;
}
