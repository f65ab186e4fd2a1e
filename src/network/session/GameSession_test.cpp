/*
 * Drives a game session through single frames and checks what each frame did to the game clock,
 * the entities, the chat lines and the session's own flags. A test builds its own tSessionSetup,
 * puts messages in, calls DispatchNetMessages or Update once per frame and steps fClock between
 * the calls, so no state passes from one test to another. The plain set-up takes messages through
 * fNet.QueueMsg; the set-up built with true takes framed bytes through the loopback hub, where the
 * sender's id counts. The clock starts at 5000, so a frame stamped 5000 is due at once.
 */
#include "network/session/GameSession.h"

#include "app/PauseClock.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/testing/SessionTestSupport.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"
#include "network/transport/NullNet.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace nNetControlTest;
using nSessionTest::tSessionSetup;

namespace {

// The charge rate stays at 1 so that the turn rate alone tells which message ran last.
tNetMsg_kSetTurningAndFiringSpeed Rates(float turn)
{
    tNetMsg_kSetTurningAndFiringSpeed rates;
    rates.fTurnRate = turn;
    rates.fChargeRate = 1.0f;
    return rates;
}

TEST(GameSessionDispatch, AFrameStampedNowRunsAndOneLaterWaits)
{
    tSessionSetup s;
    // The last argument is a delay on the clock: -1.0 is due at once, and 100.0 becomes due when
    // the clock has moved on by 100.
    s.fNet.QueueMsg(Rates(2.0f), tNetMsgId::kSetTurnAndFireSpeed, -1, -1.0);
    s.fNet.QueueMsg(Rates(3.0f), tNetMsgId::kSetTurnAndFireSpeed, -1, 100.0);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fGameClock.GetTurnRate(), 2.0f);
    // One tick short of due: the waiting message must survive a dispatch that does not run it.
    s.fClock.mStep(99);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fGameClock.GetTurnRate(), 2.0f);
    // At exactly 100 the message runs, so the due time itself counts as reached.
    s.fClock.mStep(1);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fGameClock.GetTurnRate(), 3.0f);
}

TEST(GameSessionDispatch, AHostChangeBeforeTheStartEndsTheFramesDispatch)
{
    tSessionSetup s;
    tNetMsg_kChangeHost change;
    change.fOldHost = 1;  // this machine, the host
    s.fNet.QueueMsg(change, tNetMsgId::kChangeHost, -1, -1.0);
    s.fNet.QueueMsg(Rates(2.0f), tNetMsgId::kSetTurnAndFireSpeed, -1, -1.0);
    s.fSession->DispatchNetMessages();
    // 1.0 is the rate before any message ran. The host change stopped the dispatch, and the rates
    // behind it stayed queued, not lost, for the next call.
    EXPECT_EQ(s.fGameClock.GetTurnRate(), 1.0f);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fGameClock.GetTurnRate(), 2.0f);
}

TEST(GameSessionDispatch, GameSpeedCountsInALocalGameOnly)
{
    // The local game turns 7.9 into index 7 by dropping the fraction; the loopback game must leave
    // the index alone.
    for (const bool loopback : {false, true}) {
        tSessionSetup s(loopback);
        tNetMsg_kSetGameSpeed speed;
        speed.fSpeed = 7.9f;
        if (loopback) {
            // From the host, as the rule asks.
            std::vector<uint8_t> payload(kNetMaxFrameWithLength);
            tNetMsg_Header header;
            header.fTimeStamp = 5000;
            header.fMessageId = static_cast<int8_t>(tNetMsgId::kSetGameSpeed);
            header.fTarget = -1;
            // The buffer has room for the largest frame, so the written size, not the buffer's, is
            // what must be sent.
            const int32_t written = NetWriteFrame(header, speed, payload);
            s.fHub.mEnd(1)->mSend(2, 1, payload.data(), static_cast<uint32_t>(written), 0, 2, 0);
        } else {
            s.fNet.QueueMsg(speed, tNetMsgId::kSetGameSpeed, -1, -1.0);
        }
        // Set before the dispatch to a value other than 7, so that a speed message that was passed
        // over shows as 3.
        s.fGameClock.SetSpeedIndex(3);
        s.fSession->DispatchNetMessages();
        EXPECT_EQ(s.fGameClock.GetSpeedIndex(), loopback ? 3 : 7) << loopback;
        // A speed message in a network game is passed over without counting as refused.
        EXPECT_EQ(s.fSession->Refused(), 0u);
    }
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The index is held to a range: below zero gives 0, 99 gives 11, and a value that is not a
    // number gives 1 and never reaches a float-to-integer conversion with an undefined result.
    for (auto [speed, index] : {std::pair<float, int32_t>{7.9f, 7}, {-1.0f, 0}, {0.0f, 0}, {99.0f, 11}, {kNaN, 1}}) {
        EXPECT_EQ(tGameSession::SpeedIndexOf(speed), index) << speed;
    }
}

TEST(GameSessionDispatch, ChatColoursByCode)
{
    EXPECT_EQ(tGameSession::ChatColour(0x1BE0), 0xFF31FF00u);
    EXPECT_EQ(tGameSession::ChatColour(0x003E), 0xFF0000FFu);
    // A code without a colour of its own falls back to the default instead of being converted.
    EXPECT_EQ(tGameSession::ChatColour(0x1234), tGameSession::kDefaultChatColour);
    tSessionSetup s;
    tNetMsg_kSessionChat chat;
    chat.fPlayerId = 1;
    chat.fColour = 0x1BE0;
    // A hundred characters go in and 79 come out at the seam, so long chat text is cut and not
    // dropped.
    chat.fText = tString(std::string(100, 'x').c_str());
    s.fNet.QueueMsg(chat, tNetMsgId::kSessionChat, -1, -1.0);
    s.fSession->DispatchNetMessages();
    ASSERT_EQ(s.fSeams.fLines.size(), 1u);
    EXPECT_EQ(s.fSeams.fLines[0].first, std::string(79, 'x'));
    EXPECT_EQ(s.fSeams.fLines[0].second, 0xFF31FF00u);
}

TEST(GameSessionDispatch, AWaitOfZeroNeverRunsOutAndIsReadEachFrame)
{
    tSessionSetup s;
    // Zero means no limit: the five frames cover 500000 on the clock, far past the sixty seconds
    // that end the wait in the next test, and the game still has not started.
    s.fSynchWait = 0;
    tNetMsg_kReadyToStart ready;
    ready.fPlayerId = 1;
    s.fNet.QueueMsg(ready, tNetMsgId::kReadyToStart, -1, -1.0);
    for (int frame = 0; frame < 5; ++frame) {
        s.fSession->DispatchNetMessages();
        s.fClock.mStep(100000);
    }
    EXPECT_EQ(s.fSession->ReadyCount(), 1);
    EXPECT_FALSE(s.fSession->IsGameRunning());
    // While the setting is zero it is read again in each frame, one read for each of the five
    // dispatches.
    EXPECT_EQ(s.fSynchReads, 5);
}

TEST(GameSessionDispatch, TheWaitRunsOutSixtySecondsAfterTheLocalReady)
{
    tSessionSetup s;
    tNetMsg_kReadyToStart ready;
    ready.fPlayerId = 1;
    s.fNet.QueueMsg(ready, tNetMsgId::kReadyToStart, -1, -1.0);
    s.fSession->DispatchNetMessages();
    // The wait counts from the clock of the dispatch that handled the ready message.
    EXPECT_EQ(s.fSession->WaitStart(), 5000u);
    // At 65000 exactly 60000 have passed and the game still waits; it takes one more tick, so the
    // limit must be exceeded and not just met.
    s.fClock.mStep(60000);
    s.fSession->DispatchNetMessages();
    EXPECT_FALSE(s.fSession->IsGameRunning());
    s.fClock.mStep(1);
    s.fSession->DispatchNetMessages();
    EXPECT_TRUE(s.fSession->IsGameRunning());
    EXPECT_TRUE(s.fSession->StartAllowed());
    // Three dispatches but one read: a wait other than zero is kept once it has been read.
    EXPECT_EQ(s.fSynchReads, 1);
}

TEST(GameSessionDispatch, AForgedSenderIsRefused)
{
    tSessionSetup s(true);
    std::vector<uint8_t> payload;
    AppendFrame(payload, 5000, tNetMsgId::kStartSignal, -1);
    // The first two arguments are the receiver and the sender the transport reports. Player 3 may
    // not give the start signal, so the frame is counted as refused and changes nothing.
    s.fHub.mEnd(2)->mDeliver(2, 3, payload.data(), static_cast<uint32_t>(payload.size()), 5000);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->Refused(), 1u);
    EXPECT_FALSE(s.fSession->StartReceived());
    // The same bytes from player 1 are accepted, which shows that the sender alone decided the
    // refusal.
    s.fHub.mEnd(2)->mDeliver(2, 1, payload.data(), static_cast<uint32_t>(payload.size()), 5000);
    s.fSession->DispatchNetMessages();
    EXPECT_TRUE(s.fSession->StartReceived());
}

TEST(GameSessionDispatch, TheNewHostClaimsTheFirstBlock)
{
    tSessionSetup s(true);
    EXPECT_EQ(s.fEntities.OwnerOfId(5), 1);
    tNetMsg_kChangeHost change;
    change.fOldHost = 1;
    change.fNewHost = 2;
    std::vector<uint8_t> payload(kNetMaxFrameWithLength);
    tNetMsg_Header header;
    header.fTimeStamp = 5000;
    header.fMessageId = static_cast<int8_t>(tNetMsgId::kChangeHost);
    header.fTarget = -1;
    const int32_t written = NetWriteFrame(header, change, payload);
    // The case before the start has to come first: both passes share one entity manager, and a
    // claim made by the started game would still be there for the other pass.
    for (const bool started : {false, true}) {
        s.fSession->SetGameStarted(started);
        s.fHub.mEnd(1)->mSend(2, 1, payload.data(), static_cast<uint32_t>(written), 0, 2, 0);
        s.fSession->DispatchNetMessages();
        EXPECT_EQ(s.fEntities.HostBlockClaimed(), started);
    }
    // Id 5 belonged to player 1 before the claim and now answers 2, as do 3583 and 3584 next to
    // each other. Id 6144 answers 3, and a negative id has no owner.
    for (auto [id, owner] : {std::pair<int32_t, int32_t>{5, 2}, {1100, 2}, {3583, 2}, {3584, 2}, {6144, 3}, {-1, -1}}) {
        EXPECT_EQ(s.fEntities.OwnerOfId(id), owner) << id;
    }
}

// Dies in its first update. The id is set in the constructor because AddEntity is given nothing
// but the entity.
class tDyingBody : public tEntity {
public:
    explicit tDyingBody(int32_t id) { fID = id; }
    int32_t GetClassType() const override { return 16; }
    void Update(float) override { fIsAlive = false; }
};

TEST(GameSessionFrame, AnEntityDyingInAnUpdateIsRemovedThatStep)
{
    tSessionSetup s;
    ASSERT_TRUE(s.fEntities.AddEntity(new tDyingBody(1030)));
    // Making the body the player's ship also checks that its removal clears the ship id, which
    // would otherwise name an entity that is gone.
    ASSERT_TRUE(s.fEntities.SetPlayersShip(1030));
    s.fSession->SetRunning(true);
    s.fSession->Update();
    EXPECT_EQ(s.fEntities.GetEntity(1030), nullptr);
    EXPECT_EQ(s.fEntities.GetPlayerShipID(), -1);
}

TEST(GameSessionFrame, TheScriptsTimersRunOnceInEachFrameOfTheRunningBattleOnly)
{
    tSessionSetup s;
    // Two frames outside a running battle must leave the timers untouched, so the count below
    // starts from zero.
    s.fSession->Update();
    s.fSession->Update();
    EXPECT_EQ(s.fSeams.fTimerUpdates, 0);
    s.fSession->SetRunning(true);
    for (int32_t frame = 1; frame <= 3; ++frame) {
        s.fSession->Update();
        // Checked after every frame, so a frame that ran the timers twice cannot be hidden by one
        // that skipped them.
        EXPECT_EQ(s.fSeams.fTimerUpdates, frame);
    }
}

}  // namespace
