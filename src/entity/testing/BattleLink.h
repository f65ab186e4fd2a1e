#pragma once
// The two sides of a battle split over processes talk over a child link: after each
// round of a frame the frames each side queued (stamp, sender, player, bytes), and at
// the end of the frame its hash. Every message starts with a tag byte, so a side that
// expects a round and gets a hash knows the two have parted. Little-endian words. Test
// and benchmark programs only.
#include "network/msg/testing/PeerWire.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nBattle {

class tBattleLink {
public:
    using tFrames = std::vector<std::pair<double, nNetMsgTest::tWireFrame>>;

    explicit tBattleLink(nPlatform::tChildLink& link) : fLink(link) {}

    // Each false when the other end is gone or sent what was not expected.
    bool SendRound(const tFrames& frames);
    bool ReceiveRound(tFrames& frames);
    bool SendHash(uint32_t hash);
    bool ReceiveHash(uint32_t& hash);

private:
    bool Flush(std::string& bytes);
    bool ReceiveBytes(void* into, std::size_t count);
    bool ReceiveWord(uint32_t& word);

    nPlatform::tChildLink& fLink;
};

}  // namespace nBattle
