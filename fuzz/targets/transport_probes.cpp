// Arbitrary transport messages of the clock probes (kinds 2 and 3, and any other) from
// arbitrary senders, the session's host among them, into a joined transport on a
// stepping clock. Nothing crashes; the clock moves only for the host's answer to a
// request outstanding to it; every message sends at most one answer.
#include "FuzzSupport.h"
#include "ScriptedTransport.h"
#include "network/transport/TransportRecords.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace direct_play;
    nFuzz::tScriptedTransport& at = nFuzz::ScriptedTransport();
    nFuzz::tReader input(data, size);
    while (!input.Empty()) {
        const uint8_t who = input.U8();
        const nPlatform::tDpid from = who % 4 == 0   ? nFuzz::kScriptedHost
                                      : who % 4 == 1 ? nFuzz::kScriptedOther
                                      : who % 4 == 2 ? at.fSelf
                                                     : 1000 + who;
        const uint8_t kind = input.U8();
        std::vector<uint8_t> message;
        if ((kind & 0x80) != 0) {
            message = input.Bytes(input.U8());
        } else {
            tTimeProbe probe;
            probe.fTimeSent = (kind & 0x40) != 0 ? at.fClock.mMillis() - input.U8() : input.U32();
            probe.fHostTime = input.U32();
            probe.fRoundsLeft = static_cast<int32_t>(input.U32());
            const auto payload = probe.mWrite();
            message = WriteTransportMessage(2 + (kind & 1), payload.data(), tTimeProbe::kSize);
        }
        at.fClock.mStep(input.U8());
        const uint32_t base = at.fTransport->mNetTime().mBase();
        const std::size_t sent = at.fScript.fSent.size();
        at.fScript.fQueued.push_back({from, who % 8 < 4 ? at.fSelf : 0, message});
        at.fTransport->mReceiveMessages();
        if (at.fScript.fSent.size() > sent + 1)
            std::abort();
        if (from != nFuzz::kScriptedHost && at.fTransport->mNetTime().mBase() != base)
            std::abort();
    }
    at.fScript.fSent.clear();
    at.fScript.fQueued.clear();
    return 0;
}
