// The mission script's messages: events, team descriptions and readiness from any
// machine; the script's results only from the host; the answers of a ship's systems and
// stores only from the ship's owner. Host 1, the local machine 2, a third player 3; the
// ship 3000 lies in player 2's id block.
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetSenderRule.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class tScriptFacts : public tSenderFacts {
public:
    int32_t OwnerOfId(int32_t id) const override { return id < 1024 ? 1 : (id - 1024) / 2560 + 1; }
    int32_t HostPlayer() const override { return 1; }
    int32_t LocalPlayer() const override { return 2; }
    int32_t DecidingEntityOf(int32_t) const override { return -1; }
};

struct tScriptCase {
    int fId;
    int32_t fShipAt;  // byte offset of the body's ship word (-1: none)
    std::vector<int32_t> fAllowed;
    std::vector<int32_t> fRefused;
};

TEST(ScriptSenderRules, EachScriptIdFromAForgedSenderIsDropped)
{
    using I = tNetMsgId;
    const std::vector<int32_t> any{1, 2, 3};
    const std::vector<int32_t> host{1};
    const std::vector<int32_t> guests{2, 3};
    std::vector<tScriptCase> cases = {
        {I::kScriptEvent, -1, any, {}},
        {I::kTeamScriptDescription, -1, any, {}},
        {I::kShipScriptDescription, -1, any, {}},
        {I::kTeamReady, -1, any, {}},
        {I::kSystemHealthAnswer, 8, {2}, {1, 3}},
        {I::kSystemMaxHealthAnswer, 8, {2}, {1, 3}},
        {I::kSystemFractionAnswer, 8, {2}, {1, 3}},
        {I::kItemAmountAnswer, 12, {2}, {1, 3}},
        {I::kItemCapacityAnswer, 12, {2}, {1, 3}},
    };
    for (int id = I::kBeginMission; id <= I::kMissionEnd; ++id)
        cases.push_back({id, -1, host, guests});
    cases.push_back({I::kSetShipPlayerControlled, -1, host, guests});
    const tScriptFacts facts;
    for (const tScriptCase& c : cases) {
        std::vector<uint8_t> body(24, 0);
        if (c.fShipAt >= 0) {
            const int32_t ship = 4000;
            for (int i = 0; i < 4; ++i)
                body[static_cast<std::size_t>(c.fShipAt + i)] = static_cast<uint8_t>(ship >> (8 * i));
        }
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(c.fId);
        frame.fHeader.fTarget = -1;
        frame.fBody = body;
        for (const int32_t sender : c.fAllowed)
            EXPECT_TRUE(SenderMayRun(facts, sender, frame)) << c.fId << " from " << sender;
        for (const int32_t sender : c.fRefused)
            EXPECT_FALSE(SenderMayRun(facts, sender, frame)) << c.fId << " from " << sender;
    }
}

}  // namespace
