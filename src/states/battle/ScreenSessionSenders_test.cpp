// The battle screen's session messages as a session runs them: the end of the game (17)
// that closing the battle queues to the local player's own queue, the game speed (30)
// of a local game and the turning and firing speeds (31) run where their senders are
// allowed and nowhere else. A guest's speed keys change no machine's clock, and the
// screen's own messages sent as another player's (forged) are dropped.
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/testing/BattleKit.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/session/testing/SessionTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nScreenSessionSendersTest {

namespace {

using nSessionTest::tSessionSetup;
using tState_Namespace_Tactical::tBattleNetMessage;
using tState_Namespace_Tactical::tBattleScreenServices;

// The quit menu's main-menu answer, the faster game speed and the faster turning.
constexpr uint32_t kConfirmNewGame = 0x10102;
constexpr uint32_t kGameSpeedUp = 0x1001A;
constexpr uint32_t kTurnSpeedUp = 0x1001D;

// Hands every message to the loopback session's machine as if player fFrom had sent it.
class tForgingQueue : public tNetMsgQueue {
public:
    tForgingQueue(tSessionSetup& session, int32_t from) : fSession(session), fFrom(from) {}
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double) override
    {
        std::vector<uint8_t> payload(kNetMaxFrameWithLength);
        tNetMsg_Header header;
        header.fTimeStamp = fSession.fClock.mMillis();
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = target;
        const int32_t written = NetWriteFrame(header, body, table, payload);
        ASSERT_GT(written, 0);
        payload.resize(static_cast<size_t>(written));
        fSession.fHub.mEnd(2)->mDeliver(2, static_cast<uint32_t>(fFrom), payload.data(),
                                        static_cast<uint32_t>(payload.size()), fSession.fClock.mMillis());
    }
    void QueueMsgToPlayer(int32_t, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        QueueMsg(body, table, id, target, delay);
    }

private:
    tSessionSetup& fSession;
    int32_t fFrom;
};

class ScreenSessionSenders : public nBattleKit::tBattleKit {
protected:
    void SetUp() override
    {
        // The services bound before (the program's, in this test program) are bound
        // again afterwards.
        fBound = &tState_Namespace_Tactical::BattleScreenServices();
        tBattleKit::SetUp();
        fServices.fGameRunning = true;
        fServices.fForwardMessages = true;
        EnterBattle();
        Frame();
        ASSERT_TRUE(State().IsActive());
    }
    void TearDown() override
    {
        tBattleKit::TearDown();
        fServices.fEntityMgr = nullptr;
        tState_Namespace_Tactical::SetBattleScreenServices(fBound);
    }

    // The screen plays the local player of the session: a local game (the local player
    // hosts) or the guest of a loopback pair that player 1 hosts.
    std::unique_ptr<tSessionSetup> Session(bool network)
    {
        auto session = std::make_unique<tSessionSetup>(network);
        session->fSession->SetGameStarted(true);
        // The world's queue is the session's network control, as the session's start
        // binds it.
        session->fEntities.Services().fNet = &session->fNet;
        fServices.fEntityMgr = &session->fEntities;
        fServices.fLocalPlayer = session->fNet.GetLocalPlayerId();
        fServices.fHostPlayer = session->fNet.GetHostPlayerId();
        fServices.fNetworkGame = network;
        fServices.fLocalHost = !network;
        fServices.fTimeScale = session->fGameClock.GetTurnRate();
        fServices.fClockRate = session->fGameClock.GetChargeRate();
        fServices.fMessages.clear();
        return session;
    }

    // The command, then the session's dispatch of what it queued (a network game's
    // copies travel through the transport once the queues are flushed).
    void Command(tSessionSetup& session, uint32_t code)
    {
        Queue(code);
        Frame();
        session.fSession->DispatchNetMessages();
        nNetControlTest::gMicros += kPastFlush;
        session.fClock.mStep(1);
        session.fSession->DispatchNetMessages();
    }
    static constexpr int64_t kPastFlush = 100000;

    // The last message the screen queued.
    const tBattleNetMessage& LastSent() const
    {
        static const tBattleNetMessage kNone;
        return fServices.fMessages.empty() ? kNone : fServices.fMessages.back();
    }

    tBattleScreenServices* fBound = nullptr;
};

TEST_F(ScreenSessionSenders, TheEndOfTheGameRunsFromTheLocalQueueOnlyAndAnotherPlayersIsDropped)
{
    const auto local = Session(false);
    Command(*local, kConfirmNewGame);
    ASSERT_EQ(LastSent().fId, tNetMsgId::kEndGame);
    EXPECT_EQ(local->fSeams.Take(), std::vector<std::string>{"endgame"});
    EXPECT_EQ(local->fSession->Refused(), 0u);
    const tBattleNetMessage sent = LastSent();

    // The same message from the host of a network game, and from a third player.
    for (const int32_t from : {1, 3}) {
        SCOPED_TRACE(from);
        const auto guest = Session(true);
        tForgingQueue forged(*guest, from);
        ASSERT_TRUE(tState_Namespace_Tactical::QueueBattleMessage(forged, sent, guest->fNet.GetLocalPlayerId()));
        guest->fSession->DispatchNetMessages();
        EXPECT_EQ(guest->fSession->Refused(), 1u);
        EXPECT_TRUE(guest->fSeams.Take().empty());
    }
}

TEST_F(ScreenSessionSenders, TheGameSpeedOfALocalGameRunsAndAGuestsCopyIsDropped)
{
    const auto local = Session(false);
    const int32_t before = local->fGameClock.GetSpeedIndex();
    fServices.fSpeedLevel = 5;
    Command(*local, kGameSpeedUp);
    ASSERT_EQ(LastSent().fId, tNetMsgId::kSetGameSpeed);
    EXPECT_EQ(local->fSession->Refused(), 0u);
    EXPECT_NE(before, 6);
    EXPECT_EQ(local->fGameClock.GetSpeedIndex(), 6);
    const tBattleNetMessage sent = LastSent();

    // A network game's screen sends none; the local game's message sent by a guest of
    // a network game is dropped, the host's runs (and changes no network game's speed).
    const auto guest = Session(true);
    Command(*guest, kGameSpeedUp);
    EXPECT_TRUE(fServices.fMessages.empty());
    struct tCase {
        int32_t fFrom;
        uint32_t fRefused;
    };
    for (const tCase c : {tCase{3, 1}, tCase{2, 1}, tCase{1, 0}}) {
        SCOPED_TRACE(c.fFrom);
        const auto session = Session(true);
        const int32_t index = session->fGameClock.GetSpeedIndex();
        tForgingQueue forged(*session, c.fFrom);
        ASSERT_TRUE(tState_Namespace_Tactical::QueueBattleMessage(forged, sent, -1));
        session->fSession->DispatchNetMessages();
        EXPECT_EQ(session->fSession->Refused(), c.fRefused);
        EXPECT_EQ(session->fGameClock.GetSpeedIndex(), index);
    }
}

TEST_F(ScreenSessionSenders, TheTurningSpeedOfTheHostRunsAndAGuestsKeysChangeNoClock)
{
    // The host's keys: each step from the clock's rate as it is.
    const auto local = Session(false);
    for (const float expected : {1.1f, 1.2f}) {
        fServices.fTimeScale = local->fGameClock.GetTurnRate();
        Command(*local, kTurnSpeedUp);
        ASSERT_EQ(LastSent().fId, tNetMsgId::kSetTurnAndFireSpeed);
        EXPECT_FLOAT_EQ(local->fGameClock.GetTurnRate(), expected);
        EXPECT_FLOAT_EQ(local->fGameClock.GetChargeRate(), 1.0f);
    }
    EXPECT_EQ(local->fSession->Refused(), 0u);
    const tBattleNetMessage sent = LastSent();

    // A guest's keys: its own copy is refused as the host's peers refuse theirs.
    const auto guest = Session(true);
    Command(*guest, kTurnSpeedUp);
    ASSERT_EQ(LastSent().fId, tNetMsgId::kSetTurnAndFireSpeed);
    EXPECT_EQ(guest->fSession->Refused(), 1u);
    EXPECT_FLOAT_EQ(guest->fGameClock.GetTurnRate(), 1.0f);

    struct tCase {
        int32_t fFrom;
        uint32_t fRefused;
        float fTurnRate;
    };
    for (const tCase c : {tCase{3, 1, 1.0f}, tCase{1, 0, 1.2f}}) {
        SCOPED_TRACE(c.fFrom);
        const auto session = Session(true);
        tForgingQueue forged(*session, c.fFrom);
        ASSERT_TRUE(tState_Namespace_Tactical::QueueBattleMessage(forged, sent, -1));
        session->fSession->DispatchNetMessages();
        EXPECT_EQ(session->fSession->Refused(), c.fRefused);
        EXPECT_FLOAT_EQ(session->fGameClock.GetTurnRate(), c.fTurnRate);
    }
}

}  // namespace

}  // namespace nScreenSessionSendersTest
