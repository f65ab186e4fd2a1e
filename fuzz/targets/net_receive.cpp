// Arbitrary transport payloads from arbitrary senders into a network control, between
// polls, pops, clock steps, pauses and queued messages: nothing may read past a payload
// or a frame, crash, or let the receive queue pass its bound per sender.
#include "FuzzSupport.h"
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "network/NetControl.h"
#include "network/transport/LoopbackNet.h"

#include <cstdint>
#include <vector>

// Opens a tNetControl on the second of three loopback ends, then lets one input byte at a time
// pick a step, whose arguments, if any, come from the bytes after it. Payloads enter through that
// loopback end and frames leave through mPopDueMessage; both clocks move only when a step moves
// them. The queue bound is tested after every step, so a breach stops at the step that caused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    // This global outlives a run, so it is reset to let the same input see the same times again.
    nFuzz::gSteppedMicros = 1;
    tPauseClock timer(nFuzz::SteppedMicros);
    tSteppingNetClock clock;
    clock.mSet(10000);
    tLoopbackHub hub(clock);
    tLoopbackNet* host = hub.mAddEnd();
    tLoopbackNet* local = hub.mAddEnd();
    hub.mAddEnd()->mJoinSession(nullptr, 0, "");
    host->mCreateSession("s", 0, "", 6, nullptr, 0);
    local->mJoinSession(nullptr, 0, "");
    tNetControl control(&timer);
    control.mSetReport([](const tErrInfo&) {});
    control.mOpenSession(*local, reader.U8() % 2 == 0 ? kNetConnectionNull : 1);
    while (!reader.Empty()) {
        switch (reader.U8() % 7) {
        case 0: {
            // Takes 0 to 255, so ids that belong to no end of the hub are tried too.
            const uint32_t from = reader.U8();
            const std::vector<uint8_t> payload = reader.Bytes(reader.U16() % 4096);
            local->mDeliver(2, from, payload.data(), static_cast<uint32_t>(payload.size()), clock.mMillis());
            break;
        }
        case 1:
            control.mPollNetwork();
            break;
        case 2: {
            uint32_t length = 0;
            uint32_t sender = 0;
            while (const uint8_t* frame = control.mPopDueMessage(&length, &sender)) {
                uint64_t sum = sender;
                // Reading each byte up to length lets a sanitizer see a frame that claims more
                // than it holds.
                for (uint32_t i = 0; i < length; ++i)
                    sum += frame[i];
                nFuzz::Observe(sum);
            }
            break;
        }
        case 3:
            clock.mStep(reader.U16());
            nFuzz::gSteppedMicros += reader.U32();
            break;
        case 4:
            control.mQueueMsg(nullptr, nullptr, reader.U8(), reader.U32(), reader.U8() % 2 == 0 ? -1.0 : reader.U16());
            break;
        case 5:
            control.mPollClock();
            // Moves the clock by 0 to 255 between the poll and the adjustment.
            clock.mStep(reader.U8());
            control.mAdjustClock();
            break;
        default:
            control.SetPacketMultiplier(reader.U8());
            break;
        }
        if (control.mQueued(0) > 8 * (tNetControl::kMaxWaitingPerSender + 1))
            __builtin_trap();
    }
    nFuzz::Observe(control.GetNetTime() + control.GetClockLead() + control.mDroppedStamps());
    return 0;
}
