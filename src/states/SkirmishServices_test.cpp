// The skirmish screen's services on the program's parts: the ready message goes out
// through the process's network control on the null connection.
#include "states/SkirmishServices.h"

#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/NetSenderRule.h"
#include "states/FrontEndServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <span>

namespace nSkirmishServicesTest {

namespace {

// A session of players 1 (the host, this machine) to 6, each id block its player's.
class tLocalFacts final : public tSenderFacts {
public:
    int32_t OwnerOfId(int32_t id) const override { return id < 1024 ? 1 : 1 + (id - 1024) / 1024; }
    int32_t HostPlayer() const override { return 1; }
    int32_t LocalPlayer() const override { return 1; }
    int32_t DecidingEntityOf(int32_t) const override { return -1; }
};

struct tSent {
    tNetMsg_Header fHeader;
    tNetMsg_kSetPlayerReady fBody;
    uint32_t fSender = 0;
    bool fMayRun = false;
    bool fForgedMayRun = false;
};

// The frames due now: the first of id 40, read back as a peer reads it.
std::optional<tSent> PopReadyMessage()
{
    tNetControl& net = NetControl();
    net.mPollNetwork();
    std::optional<tSent> found;
    uint32_t length = 0;
    uint32_t sender = 0;
    while (const uint8_t* data = net.mPopDueMessage(&length, &sender)) {
        tNetFrame frame;
        if (found || !NetReadFrame(std::span<const uint8_t>(data, length), frame) ||
            frame.fHeader.mId() != static_cast<uint8_t>(tNetMsgId::kSetPlayerReady))
            continue;
        tSent sent;
        sent.fHeader = frame.fHeader;
        if (tNetMsg::mStreamIn(&sent.fBody, tNetMsg_kSetPlayerReady::mGetFieldTable(), frame.fBody.data(),
                               frame.fBody.size()) == kNetStreamRefused)
            continue;
        sent.fSender = sender;
        const tLocalFacts facts;
        sent.fMayRun = SenderMayRun(facts, static_cast<int32_t>(sender), frame);
        sent.fForgedMayRun = SenderMayRun(facts, 2, frame);
        found = sent;
    }
    return found;
}

TEST(SkirmishProgramServices, TheReadyMessageIsPlayerOneReadyToEveryoneWithoutDelay)
{
    SetSkirmishServices(nullptr);
    ASSERT_TRUE(FrontEndSession().mStartLocalSession());
    const uint32_t before = NetControl().GetNetTime();
    SkirmishServices().mSendPlayerReady();
    const uint32_t after = NetControl().GetNetTime();
    const std::optional<tSent> sent = PopReadyMessage();
    NetControl().mCloseSession();
    ASSERT_TRUE(sent.has_value()) << "no message 40 was due at the next poll";
    EXPECT_EQ(sent->fHeader.fTarget, -1);
    // No delay: it runs at the time it was queued, not later.
    EXPECT_GE(sent->fHeader.fTimeStamp, static_cast<double>(before));
    EXPECT_LE(sent->fHeader.fTimeStamp, static_cast<double>(after));
    EXPECT_EQ(sent->fBody.fPlayerId, 1);
    EXPECT_EQ(sent->fBody.fReady, 1);
    EXPECT_EQ(sent->fSender, 1u);
    EXPECT_TRUE(sent->fMayRun);
    // The same frame from another machine names a player it is not: refused.
    EXPECT_FALSE(sent->fForgedMayRun);
}

}  // namespace

}  // namespace nSkirmishServicesTest
