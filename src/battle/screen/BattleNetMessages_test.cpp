// The change of host the battle screen sends: its fields are the old host, the new host
// and the script value, as the session reads them, so that the copy sent by the machine
// the transport made host passes the receivers' sender check.
#include "battle/screen/BattleNetMessages.h"

#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetSenderRule.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace nBattleNetMessagesTest {

using namespace tState_Namespace_Tactical;

// A receiver that still knows player 4 as the host.
class tFacts : public tSenderFacts {
public:
    explicit tFacts(bool reported) : fReported(reported) {}
    // Ids below 1024 belong to player 4 and later ones go in blocks of 2560 from player 1, so the
    // 1030 used below gives 6 / 2560 + 1 = 1, the local player those tests pass.
    int32_t OwnerOfId(int32_t id) const override { return id < 1024 ? 4 : (id - 1024) / 2560 + 1; }
    int32_t HostPlayer() const override { return 4; }
    int32_t LocalPlayer() const override { return 2; }
    int32_t DecidingEntityOf(int32_t) const override { return -1; }
    bool HostChangeReported() const override { return fReported; }

private:
    bool fReported;
};

// The ids, targets and first body bytes queued.
class tQueued : public tNetMsgQueue {
public:
    // Streams the body through its field table as a real queue would and keeps the id, the target
    // and the first byte, or -1 when there is no body or nothing was written.
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double) override
    {
        std::array<uint8_t, 64> bytes{};
        const int32_t written = body != nullptr ? tNetMsg::mStreamOut(body, table, bytes.data(), bytes.size()) : 0;
        fSent.push_back({id, target, written > 0 ? bytes[0] : -1});
    }
    // Drops the player and records the message like the other overload, so a test sees it
    // whichever way it was queued.
    void QueueMsgToPlayer(int32_t, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        QueueMsg(body, table, id, target, delay);
    }
    std::vector<std::array<int32_t, 3>> fSent;
};

TEST(BattleNetMessages, TheSpeedOrderAndTheTractorsRotationReachTheQueue)
{
    tQueued net;
    const int32_t speed = static_cast<int32_t>(tNetMsgId::kAdjustSpeedAbs);
    const int32_t rotate = static_cast<int32_t>(tNetMsgId::kRotateTractor);
    EXPECT_TRUE(QueueBattleMessage(net, {speed, 1030, 0.0, {FloatField(4.0f)}}, 1));
    EXPECT_TRUE(QueueBattleMessage(net, {rotate, 1030, 0.0, {2}}, 1));
    // Direction 2 is accepted above while -1, 3 and 255 are refused, so a value outside the range
    // must not reach the queue cut down to a byte.
    for (const int32_t bad : {-1, 3, 255})
        EXPECT_FALSE(QueueBattleMessage(net, {rotate, 1030, 0.0, {bad}}, 1)) << bad;
    EXPECT_FALSE(QueueBattleMessage(net, {rotate, 1030, 0.0, {}}, 1)) << "no direction";
    // The four refused messages left no entry: only the speed order and the first rotation were
    // queued.
    ASSERT_EQ(net.fSent.size(), 2u);
    EXPECT_EQ(net.fSent[0][0], speed);
    EXPECT_EQ(net.fSent[1], (std::array<int32_t, 3>{rotate, 1030, 2}));
}

TEST(BattleNetMessages, AHostChangeNamesTheOldHostTheNewHostAndTheScriptValue)
{
    const tBattleNetMessage message = ChangeHostMessage(4, 6, 77);
    EXPECT_EQ(message, (tBattleNetMessage{static_cast<int32_t>(tNetMsgId::kChangeHost), -1, -1.0, {4, 6, 77}}));
    const tNetMsg_kChangeHost body = ChangeHostBody(message);
    EXPECT_EQ(body.fOldHost, 4);
    EXPECT_EQ(body.fNewHost, 6);
    EXPECT_EQ(body.fScriptValue, 77);

    // One field fills the old host with 9, and the two absent ones must read as 0 instead of
    // running past the fields.
    const tNetMsg_kChangeHost shortBody = ChangeHostBody({static_cast<int32_t>(tNetMsgId::kChangeHost), -1, -1.0, {9}});
    EXPECT_EQ(shortBody.fOldHost, 9);
    EXPECT_EQ(shortBody.fNewHost, 0);
    EXPECT_EQ(shortBody.fScriptValue, 0);
}

TEST(BattleNetMessages, TheNewHostsCopyOfAHostChangePassesTheSenderCheckOnceReported)
{
    // Player 6 became host; its player list still marks player 4.
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(tNetMsgId::kChangeHost);
    header.fTarget = -1;
    std::array<uint8_t, 64> out{};
    const int32_t written = NetWriteFrame(header, ChangeHostBody(ChangeHostMessage(4, 6, 77)), out);
    // The reader gets the frame without its first two bytes, so a length of 2 or less would leave
    // it nothing, or make the subtraction below wrap.
    ASSERT_GT(written, 2);
    tNetFrame frame;
    ASSERT_TRUE(NetReadFrame(std::span<const uint8_t>(out).subspan(2, static_cast<size_t>(written - 2)), frame));
    struct tCase {
        bool fReported;
        int32_t fSender;
        bool fRuns;
    };
    // Player 6, the new host named in the body, passes only once the change is reported. Player 4
    // passes either way as the host still known. Players 5 and 2 are neither, so a report does not
    // help them, even though 2 is the local player.
    const tCase kCases[] = {
        {true, 6, true}, {false, 6, false}, {true, 4, true}, {false, 4, true}, {true, 5, false}, {true, 2, false},
    };
    for (const tCase& c : kCases)
        EXPECT_EQ(SenderMayRun(tFacts(c.fReported), c.fSender, frame), c.fRuns)
            << "reported " << c.fReported << " from " << c.fSender;
}

}  // namespace nBattleNetMessagesTest
