// Who may send the ship's command messages: host player 1, the local machine player 2,
// a third player 3; ship 3000 is player 1's, 6144 player 3's.
#include "network/msg/NetSenderRule.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "entity/EntityMgr.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"

namespace {

// One message, the player who sends it and whether the rule must let it run.
struct tCommandCase {
    const char* fName;
    uint8_t fId;
    std::vector<uint8_t> fBody;
    int32_t fSender;
    bool fRuns;
};

// Builds a real message 35 body from the three words the rule's cases vary, leaving the rest at
// their defaults. Only the bytes written are returned, so the length is true to the stream.
std::vector<uint8_t> Men(int32_t mode, int32_t ship, int32_t flag)
{
    tNetMsg_kTransportMen men;
    men.fWord1 = mode;
    men.fWord2 = ship;
    men.fWord5 = flag;
    std::array<uint8_t, 64> bytes{};
    const int32_t written = tNetMsg::mStreamOut(men, bytes.data(), bytes.size());
    return {bytes.begin(), bytes.begin() + written};
}

class ShipCommandSenders : public ::testing::TestWithParam<tCommandCase> {};

// Each frame targets ship 6144, so player 3 is always the owner. No ship is added to the manager,
// so the answer has to come from the IDs and player numbers.
TEST_P(ShipCommandSenders, RunOnlyFromTheMachinesTheirRuleNames)
{
    const tCommandCase& c = GetParam();
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    manager.SetHostPlayer(1);
    tNetFrame frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(c.fId);
    frame.fHeader.fTarget = 6144;
    frame.fBody = c.fBody;
    EXPECT_EQ(SenderMayRun(manager, c.fSender, frame), c.fRuns);
}

// Four zero bytes, a body for message 28; who sends it is what those rows vary.
const std::vector<uint8_t> kWord(4, 0);

// Message 35 has a second permitted sender: with mode 0 and flag 1, the owner of the ship named in
// the body, here 3000 and so player 1. The rows after it change one condition at a time. The short
// body holds mode 0 and 0x0BB8, which is 3000, but ends before the flag, so it is refused.
// Messages 61, 62 and 63 run from the host and are refused even from a ship's owner or a guest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShipCommandSenders,
    ::testing::Values(tCommandCase{"TargetFromTheOwner", 28, kWord, 3, true},
                      tCommandCase{"TargetNotFromTheHost", 28, kWord, 1, false},
                      tCommandCase{"StopFromTheOwner", 33, {}, 3, true},
                      tCommandCase{"StopNotFromAnother", 33, {}, 2, false},
                      tCommandCase{"BombFromTheOwner", 34, std::vector<uint8_t>(28, 0), 3, true},
                      tCommandCase{"BombNotFromAnother", 34, std::vector<uint8_t>(28, 0), 1, false},
                      tCommandCase{"MenFromTheOwner", 35, Men(1, 3000, 0), 3, true},
                      tCommandCase{"BoardersFromTheShuttleShipsOwner", 35, Men(0, 3000, 1), 1, true},
                      tCommandCase{"BoardersWithFlagZeroNotFromIt", 35, Men(0, 3000, 0), 1, false},
                      tCommandCase{"BoardersOfAnotherModeNotFromIt", 35, Men(1, 3000, 1), 1, false},
                      tCommandCase{"BoardersNotFromAThirdMachine", 35, Men(0, 3000, 1), 2, false},
                      tCommandCase{"BoardersWithAShortBody", 35, {0, 0, 0, 0, 0xB8, 0x0B, 0, 0}, 1, false},
                      tCommandCase{"TargetableFromTheHost", 61, {1}, 1, true},
                      tCommandCase{"TargetableNotFromTheOwner", 61, {1}, 3, false},
                      tCommandCase{"CanTargetFromTheHost", 62, {1}, 1, true},
                      tCommandCase{"CanTargetNotFromAGuest", 62, {1}, 2, false},
                      tCommandCase{"GameEventFromTheHost", 63, {}, 1, true},
                      tCommandCase{"GameEventNotFromTheOwner", 63, {}, 3, false},
                      tCommandCase{"VoiceFromAnyone", 101, std::vector<uint8_t>(9, 0), 2, true}),
    [](const ::testing::TestParamInfo<tCommandCase>& info) { return std::string(info.param.fName); });

}  // namespace
