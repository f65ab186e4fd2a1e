// Arbitrary chat texts through the network control's chat: the slash commands of
// mSendChat over a list of three players with arbitrary tags, and mShowChat of a line
// from an arbitrary sender. Nothing may read past a text, crash, or store a line
// longer than the store's.
#include "FuzzSupport.h"
#include "SteppedTimer.h"
#include "app/PauseClock.h"
#include "network/NetControl.h"
#include "network/transport/LoopbackNet.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    nFuzz::gSteppedMicros = 1;
    tPauseClock timer(nFuzz::SteppedMicros);
    tSteppingNetClock clock;
    tLoopbackHub hub(clock, 0, "IP");
    tLoopbackNet* host = hub.mAddEnd();
    tLoopbackNet* second = hub.mAddEnd();
    tLoopbackNet* third = hub.mAddEnd();
    host->mSetPlayerNames("Ann", "");
    second->mSetPlayerNames("Bob", "");
    third->mSetPlayerNames("c", "");
    tNetControl net(&timer);
    net.mSetReport([](const tErrInfo&) {});
    net.mSetTransport(host);
    net.mConnect();
    net.mSelectConnection(tNetControl::kConnectionIP);
    net.SetSessionNameAndPassword("s", "");
    if (!net.mOpenSession()) {
        return 0;
    }
    second->mJoinSession(nullptr, 0, "");
    third->mJoinSession(nullptr, 0, "");
    net.SetFastLink(1);
    for (int32_t player = 1; player <= 3; ++player) {
        net.SetPlayerTag(player, static_cast<int8_t>(reader.U8()) % 8);
    }
    for (int32_t round = 0; round < 8 && !reader.Empty(); ++round) {
        const uint8_t flags = reader.U8();
        const std::vector<uint8_t> bytes = reader.Bytes(reader.U16() % 600);
        const std::string text(bytes.begin(), bytes.end());
        if ((flags & 1) != 0) {
            net.mSendChat(text, (flags >> 1) & 1, (flags >> 2) & 1);
            net.mPollNetwork();
        } else {
            const std::string line = net.mShowChat(flags % 5, text, (flags >> 3) & 1, static_cast<int32_t>(flags));
            nFuzz::Observe(line.size() <= 255 ? line.size() : 0xDEAD);
        }
    }
    for (std::size_t i = 0; i < net.GetChatLineCount(); ++i) {
        int32_t colour = 0;
        if (net.GetChatLine(i, colour).size() > 255) {
            __builtin_trap();
        }
    }
    nFuzz::Observe(net.mQueued(1) + net.mQueued(2) + net.mQueued(3));
    return 0;
}
