// The session's messages: each id of the table from the senders it allows runs, from a
// forged sender it is refused. Host 1, the local machine 2, a third player 3, the host's
// computer player 4.
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetSenderRule.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class tFacts : public tSenderFacts {
public:
    int32_t OwnerOfId(int32_t id) const override { return id < 1024 ? 1 : (id - 1024) / 2560 + 1; }
    int32_t HostPlayer() const override { return 1; }
    int32_t LocalPlayer() const override { return 2; }
    int32_t DecidingEntityOf(int32_t) const override { return -1; }
    // Player 4 is the host's computer player.
    bool IsComputerPlayer(int32_t player) const override { return player == 4; }
};

struct tCase {
    int fId;
    int32_t fBodyPlayer;  // the body's first word (-1: no body)
    std::vector<int32_t> fAllowed;
    std::vector<int32_t> fRefused;
};

TEST(SessionSenderRules, EachIdFromARefusedSenderIsDropped)
{
    using I = tNetMsgId;
    const tCase kCases[] = {
        {I::kEndGame, -1, {2}, {1, 3}},
        {I::kSetGameSpeed, -1, {1}, {2, 3}},
        {I::kSetTurnAndFireSpeed, -1, {1}, {2, 3}},
        {I::kSelectMap, -1, {1}, {2, 3}},
        {I::kCreateMissionMap, -1, {1}, {2, 3}},
        {I::kStartSignal, -1, {1}, {2, 3}},
        {I::kSessionChat, 3, {3}, {1, 2}},
        {I::kReadyToStart, 3, {3}, {1, 2}},
        {I::kReadyPolling, 2, {2}, {1, 3}},
        {I::kSendMapInfo, 3, {3}, {1, 2}},
        {I::kPlayerInfo, 3, {3, 1}, {2}},
        {I::kPlayerInfo, -1, {1}, {2, 3}},
        {I::kSetPlayerTeam, 3, {3, 1}, {2}},
        {I::kSetPlayerTag, 2, {2, 1}, {3}},
        {I::kSetPlayerReady, 3, {3}, {1, 2}},
        {I::kSetPlayerReady, 4, {1, 4}, {2, 3}},
        {I::kSetPlayerReady, -1, {}, {1, 2, 3}},
        {I::kSetPlayerFleetInfo, 1, {1}, {2, 3}},
        {I::kSetPlayerFleetInfo, 4, {1, 4}, {2, 3}},
        {I::kSetPlayerRace, 2, {2}, {1, 3}},
        {I::kSetPlayerRace, 4, {1, 4}, {2, 3}},
        {I::kSetPlayerRaceCompareData, 4, {4}, {1, 2, 3}},
        {I::kSetPlayerBPVLimit, 2, {1}, {2, 3}},
        {I::kSetPlayerShipID, -1, {1, 2}, {3}},
        {I::kCreatePhysicalEntity, -1, {1, 2}, {3}},
        {I::kSendVoice, -1, {1, 2, 3}, {}},
    };
    const tFacts facts;
    for (const tCase& c : kCases) {
        std::vector<uint8_t> body;
        if (c.fBodyPlayer >= 0) {
            for (int i = 0; i < 4; ++i)
                body.push_back(static_cast<uint8_t>(c.fBodyPlayer >> (8 * i)));
            body.resize(12, 0);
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

// A created ship's id lies in the sender's block, or the host sends it; an id to be
// assigned (-1) comes from the host only.
TEST(SessionSenderRules, ACreatedShipComesFromItsIdBlocksOwnerOrTheHost)
{
    struct tShipCase {
        int32_t fShipId;
        std::vector<int32_t> fAllowed;
        std::vector<int32_t> fRefused;
    };
    const tShipCase kShipCases[] = {
        {5, {1}, {2, 3}}, {3584, {2, 1}, {3}}, {6144, {3, 1}, {2}}, {-1, {1}, {2, 3}}, {-7, {1}, {2, 3}},
    };
    const tFacts facts;
    const int32_t at = SenderBodyOffset(tSenderBodyField::kCreateShipId);
    ASSERT_GE(at, 0);
    for (const tShipCase& c : kShipCases) {
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(tNetMsgId::kCreateShipFromSpec);
        frame.fHeader.fTarget = -1;
        std::vector<uint8_t> body(static_cast<size_t>(at) + 64, 0);
        for (int i = 0; i < 4; ++i)
            body[static_cast<size_t>(at + i)] = static_cast<uint8_t>(uint32_t(c.fShipId) >> (8 * i));
        frame.fBody = body;
        for (const int32_t sender : c.fAllowed)
            EXPECT_TRUE(SenderMayRun(facts, sender, frame)) << c.fShipId << " from " << sender;
        for (const int32_t sender : c.fRefused)
            EXPECT_FALSE(SenderMayRun(facts, sender, frame)) << c.fShipId << " from " << sender;
    }
}

}  // namespace

// A host change comes from the body's old host or, once the transport reported the
// change here, from the body's new host; from no one else.
TEST(SessionSenderRules, AHostChangeComesFromTheOldHostOrTheReportedNewOne)
{
    class tReported : public tFacts {
    public:
        bool HostChangeReported() const override { return true; }
    };
    struct tHostCase {
        bool fReported;
        std::vector<int32_t> fAllowed;
        std::vector<int32_t> fRefused;
    };
    const tHostCase kCases[] = {
        {false, {3}, {1, 2, 4}},
        {true, {3, 2}, {1, 4}},
    };
    std::vector<uint8_t> body(12, 0);
    body[0] = 3;  // old host 3 (not the one this machine knows), new host 2, script value 0
    body[4] = 2;
    tNetFrame frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(tNetMsgId::kChangeHost);
    frame.fHeader.fTarget = -1;
    frame.fBody = body;
    const tFacts plain;
    const tReported reported;
    for (const tHostCase& c : kCases) {
        const tSenderFacts& facts = c.fReported ? static_cast<const tSenderFacts&>(reported) : plain;
        for (const int32_t sender : c.fAllowed)
            EXPECT_TRUE(SenderMayRun(facts, sender, frame)) << c.fReported << " from " << sender;
        for (const int32_t sender : c.fRefused)
            EXPECT_FALSE(SenderMayRun(facts, sender, frame)) << c.fReported << " from " << sender;
    }
    // A short body names no host.
    frame.fBody = std::span<const uint8_t>(body.data(), 3);
    EXPECT_FALSE(SenderMayRun(reported, 3, frame));
}
