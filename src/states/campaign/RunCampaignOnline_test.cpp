/*
 * Runs the briefing of an online campaign against a fake transport and a fake clock, from opening
 * the session to starting the battle or giving it up. The fixture puts a recording network control
 * over a counting transport and hands it to the battle, so a test can script the transport's
 * results and then read what was called, queued, logged and shown. Time moves only through Step
 * and the briefing acts only in Frame, so each test sets up players and scripts first, then
 * alternates the two. Many limits are strict: a wait of 10,000 ms ends at the first frame past it,
 * which is why steps of 1 or 1,001 ms appear.
 */
#include "network/NetControl.h"
#include "network/msg/NetMsgId.h"
#include "network/transport/NetPlayer.h"
#include "states/campaign/RunCampaign.h"
#include "states/campaign/testing/CampaignBattleTest.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nOnlineBriefingTest {

using nCampaignTest::CampaignBattleTest;

// The network control with the ids of the messages queued through it, in order.
class tQueueRecordingNet : public tNetControl {
public:
    // Notes the id before passing the message on, so the list keeps the order of the calls while
    // the real control still does its work.
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        fQueued.push_back(id);
        tNetControl::QueueMsg(body, table, id, target, delay);
    }
    std::vector<uint8_t> fQueued;
};

// Only id 1 gets the host flag, so any session built from id 1 upwards has exactly one host.
tPlayer NetPlayer(uint32_t id)
{
    tPlayer player;
    player.fPlayerId = id;
    player.fName = "P" + std::to_string(id);
    player.fHost = id == 1 ? 1 : 0;
    return player;
}

tPlayingTeamInfo Slot(int32_t index, bool computer)
{
    tPlayingTeamInfo slot;
    slot.fSlotIndex = index;
    slot.fIsComputer = computer;
    return slot;
}

class OnlineBriefingTest : public CampaignBattleTest {
protected:
    void SetUp() override
    {
        CampaignBattleTest::SetUp();
        // The control needs its transport before the battle gets the control, and the base SetUp
        // must have run before fBattle is changed. The session values set below are the ones that
        // the tests look for in the transport's records.
        fOnlineNet.mSetTransport(&fNet);
        fNet.fConnections = {"IP"};
        fBattle.fNetControl = &fOnlineNet;
        fBattle.fGameType = tCampaignBattle::kOnlineCampaign;
        fBattle.fMission.fHostAddress = "10.1.2.3";
        fBattle.fMission.fSessionName = "Errand 17";
        fBattle.fMission.fSessionText = "pass-word";
        fBattle.fMission.fValueH = 5;
    }
    // Players 1 to n in the session, each ready and on the team of its slot (id - 1).
    void InSession(uint32_t n)
    {
        fNet.fPlayers.clear();
        for (uint32_t id = 1; id <= n; ++id)
            fNet.fPlayers.push_back(NetPlayer(id));
        // The count itself is not used. The call stands between filling the transport's list and
        // marking the players, and the marking loop relies on the control knowing them.
        fOnlineNet.GetPlayerCount();
        for (uint32_t id = 1; id <= n; ++id) {
            fOnlineNet.SetPlayerReady(static_cast<int32_t>(id), 1);
            fOnlineNet.SetPlayerTeam(static_cast<int32_t>(id), static_cast<int32_t>(id) - 1);
        }
    }
    // Frames every step ms until the battle starts or the time is up; the time it took.
    uint32_t FramesUntilStart(uint32_t step, uint32_t limit)
    {
        uint32_t passed = 0;
        while (!Briefing().IsBattleStarted() && passed < limit) {
            Step(step);
            passed += step;
            Frame();
        }
        return passed;
    }
    std::vector<std::string> CountdownTexts() const
    {
        std::vector<std::string> texts;
        // The prefix is 20 characters long with its trailing blank, so substr(20) leaves just the
        // number shown.
        for (const std::string& line : fClientUI.fLog)
            if (line.rfind("text CountdownTimer ", 0) == 0)
                texts.push_back(line.substr(20));
        return texts;
    }

    // Declared before fOnlineNet, which is given its address: members are destroyed in reverse
    // order, so the transport outlives the control.
    nNetControlTest::tCountingNet fNet;
    tQueueRecordingNet fOnlineNet;
};

TEST_F(OnlineBriefingTest, TheHostOpensTheSessionWithItsDescriptionAtOnce)
{
    OpenBriefing();
    EXPECT_FALSE(Briefing().IsHostPending());
    EXPECT_TRUE(fClientUI.mIsShown("BriefingMultiMeta"));
    EXPECT_EQ(Briefing().GetStatusString(), "Waiting for other teams...");
    EXPECT_EQ(fNet.fConnectPort, 27200);
    EXPECT_EQ(fNet.fConnectFirst, "DIRECTIP");
    EXPECT_EQ(fNet.fConnectSecond, "") << "this machine hosts";
    EXPECT_EQ(fNet.fCreatedName, "Errand 17");
    EXPECT_EQ(fNet.fPlayerLimit, 6);
    // Checksum, area, speed, byte 4, a pad byte, word 6, the net version, byte 9.
    EXPECT_EQ(fNet.fProperties, (std::vector<uint8_t>{0xEF, 0xBE, 1, 5, 0, 0, 0, 0, 0x42, 0}));
    EXPECT_EQ(fBattle.mCount("local player 1 claims"), 1u);
}

TEST_F(OnlineBriefingTest, TheDescriptionHoldsTheRoundedSpeedAndTheAreasLowByte)
{
    fBattle.fMission.fValueH = 7;
    fBattle.fMission.fValueE = 0x102;
    OpenBriefing();
    ASSERT_EQ(fNet.fProperties.size(), tNetControl::tSessionParams::kSize);
    // The area is cut to one byte: 0x102 leaves 0x02.
    EXPECT_EQ(fNet.fProperties[2], 2);
    EXPECT_EQ(fNet.fProperties[3], 7);
}

TEST_F(OnlineBriefingTest, WithEveryPlayerInTheHostStartsTenSecondsAfterTheBriefingBeganNotEarlier)
{
    fBattle.fMission.fHumanPlayers = 2;
    OpenBriefing();
    InSession(2);
    // 99 frames of 100 ms bring the clock to 9,900 ms. The next call needs two more, because
    // 10,000 is not yet more than 10,000 and 10,100 is.
    EXPECT_EQ(FramesUntilStart(100, 9900), 9900u);
    EXPECT_FALSE(Briefing().IsBattleStarted());
    EXPECT_EQ(FramesUntilStart(100, 1000), 200u) << "more than 10,000 ms";
    EXPECT_EQ(fBattle.mCount("start Errand"), 1u);
    EXPECT_EQ(fBattle.mCount("pool 0"), 1u);
    EXPECT_EQ(fBattle.mCount("log Start Meta message caching"), 1u);
    EXPECT_EQ(fBattle.mCount("hold"), 1u);
    // The game speed is the one message queued, so the ready and team calls of InSession queue
    // none of their own.
    EXPECT_EQ(fOnlineNet.fQueued, (std::vector<uint8_t>{static_cast<uint8_t>(tNetMsgId::kSetGameSpeed)}));
    // A frame after the start must not start the mission a second time.
    Frame();
    EXPECT_EQ(fBattle.mCount("start Errand"), 1u);
}

TEST_F(OnlineBriefingTest, TheTimesHoldAcrossTheClocksWrap)
{
    fBattle.fMission.fHumanPlayers = 2;
    // The 32-bit clock stands 4,000 ms below its highest value, so it passes through zero during
    // the ten seconds' wait. The result must still be the 10,100 ms of a clock that does not wrap.
    fClock.fMillis = 0xFFFFFFFFu - 4000;
    OpenBriefing();
    InSession(2);
    EXPECT_EQ(FramesUntilStart(100, 30000), 10100u);
}

TEST_F(OnlineBriefingTest, TheRetriesAndTheCountdownHoldAcrossTheClocksWrap)
{
    // One scripted failure: the first attempt to open the session fails and the second succeeds.
    fNet.Script("CreateSession", 1);
    fBattle.fMission.fHumanPlayers = 2;
    fClock.fMillis = 0xFFFFFFFFu - 4000;
    OpenBriefing();
    Step(10000);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 1);
    Step(1);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 2) << "10 s after the first, across the wrap";
    for (int second = 0; second < 5; ++second) {
        Step(1001);
        Frame();
    }
    EXPECT_EQ(CountdownTexts().size(), 5u);
}

TEST_F(OnlineBriefingTest, APlayerTheAnswerListedAsMissingIsNotAwaited)
{
    fBattle.fMission.fHumanPlayers = 3;
    // Three human players less the one missing leaves two to wait for, and both are in the
    // session. The short wait therefore applies: 10,000 ms is not enough, the next step of 1,000
    // is.
    fBattle.fMissing = 1;
    OpenBriefing();
    InSession(2);
    EXPECT_EQ(FramesUntilStart(1000, 30000), 11000u);
}

TEST_F(OnlineBriefingTest, WithOnePlayerMissingTheHostStartsAfterTheCountdownAndMarksTheSlotAbsent)
{
    fBattle.fMission.fHumanPlayers = 3;
    // Players 1 and 2 fill slots 0 and 1. Slot 2 is the human one left empty, and slot 3 must stay
    // unmarked although nobody joined for it.
    fBattle.fMission.fPlayingTeams = {Slot(0, false), Slot(1, false), Slot(2, false), Slot(3, true)};
    OpenBriefing();
    InSession(2);
    EXPECT_EQ(FramesUntilStart(1000, 200000), 121000u) << "more than 120,000 ms";
    EXPECT_EQ(fBattle.mCount("absent 2"), 1u);
    EXPECT_EQ(fBattle.mCount("absent 3"), 0u) << "a computer's slot";
    EXPECT_EQ(fBattle.mCount("absent 0") + fBattle.mCount("absent 1"), 0u);
}

TEST_F(OnlineBriefingTest, TheCountdownFallsByOneAboutEverySecondFrom120)
{
    fBattle.fMission.fHumanPlayers = 2;
    OpenBriefing();
    EXPECT_EQ(Briefing().GetCountdown(), 120);
    PassStartFrames();
    for (int second = 0; second < 5; ++second) {
        // The half second must add no text; together the two steps make 1,001 ms, just past a full
        // second. Five rounds therefore give five texts.
        Step(500);
        Frame();
        Step(501);
        Frame();
    }
    EXPECT_EQ(CountdownTexts(), (std::vector<std::string>{"119", "118", "117", "116", "115"}));
}

TEST_F(OnlineBriefingTest, AClientWhoseBattleNeverStartsForfeitsAfter120Seconds)
{
    fBattle.fHost = false;
    OpenBriefing();
    EXPECT_TRUE(Briefing().IsJoinPending());
    // Exactly 120,000 ms is still within the limit, so the screen has not changed yet; the step
    // after it brings the forfeit.
    EXPECT_EQ(FramesUntilStart(1000, 120000), 120000u);
    EXPECT_STREQ(Current(), "RunCampaign");
    Step(1000);
    Frame();
    EXPECT_STREQ(Current(), "PanelMgr");
    EXPECT_EQ(fBattle.mCount("forfeit"), 1u);
    EXPECT_EQ(fBattle.mCount("pool 0"), 1u);
    EXPECT_EQ(fBattle.mCount("away 0"), 1u);
    EXPECT_EQ(fBattle.mCount("start Errand"), 0u);
}

TEST_F(OnlineBriefingTest, AHostWhoseSessionNeverOpensForfeitsLikeAClient)
{
    // More failures than the time allows attempts: with frames 1,000 ms apart a retry comes every
    // 11 seconds, which makes at most 12 within 121,000 ms.
    for (int i = 0; i < 20; ++i)
        fNet.Script("CreateSession", 1);
    OpenBriefing();
    EXPECT_TRUE(Briefing().IsHostPending());
    FramesUntilStart(1000, 121000);
    EXPECT_STREQ(Current(), "PanelMgr");
    EXPECT_EQ(fBattle.mCount("forfeit"), 1u);
}

TEST_F(OnlineBriefingTest, TheHostRetriesEveryTenSeconds)
{
    // Attempts one and two fail, the third opens the session. After that even 20 seconds bring no
    // further call.
    fNet.Script("CreateSession", 1);
    fNet.Script("CreateSession", 1);
    OpenBriefing();
    EXPECT_EQ(fNet.Calls("CreateSession"), 1);
    Step(10000);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 1);
    Step(1);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 2);
    Step(10001);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 3);
    EXPECT_FALSE(Briefing().IsHostPending());
    Step(20000);
    Frame();
    EXPECT_EQ(fNet.Calls("CreateSession"), 3);
}

TEST_F(OnlineBriefingTest, AJoiningClientRetriesEveryFiveSecondsAsTheResultsSay)
{
    fBattle.fHost = false;
    fNet.fLocalId = 3;
    tNetSessionBase session;
    session.fName = "Errand 17";
    fNet.fSessions = {session};
    fNet.Script("EnumSessions", 22);
    fNet.Script("JoinSession", 1);
    fNet.Script("JoinSession", 2);
    OpenBriefing();
    // Holds the running total of join calls after each step. The first step stays at 0 because
    // without an enumeration there is no session to join, and the fifth stays at 3 because the
    // third join succeeded.
    std::vector<int> joins;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Step(5001);
        Frame();
        joins.push_back(fNet.Calls("JoinSession"));
    }
    // The enumeration fails once, the join fails and is refused as busy, then joins.
    EXPECT_EQ(joins, (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(fNet.fConnectSecond, "10.1.2.3");
    EXPECT_EQ(fNet.fConnectPort, 27200);
    EXPECT_EQ(fNet.fPassword, "pass-word");
    EXPECT_FALSE(Briefing().IsJoinPending());
    EXPECT_EQ(fBattle.mCount("local player 3 clears"), 1u);
}

TEST_F(OnlineBriefingTest, AJoinOfTheOwnIdQueuesTheTeamThenReadyAndHoldsTheCampaignsPackets)
{
    fNet.fLocalId = 1;
    OpenBriefing();
    PassStartFrames();
    ASSERT_NE(fNet.fCallback, nullptr);
    // Calls the control's callback directly, as a transport reporting a join would. Another
    // player's id changes the status text but must queue nothing.
    fNet.fCallback->mPlayerEvent(5000, NetPlayer(2));
    Frame();
    EXPECT_EQ(Briefing().GetStatusString(), "I hear a kPlayerJoin of a Client");
    EXPECT_TRUE(fOnlineNet.fQueued.empty());
    fNet.fCallback->mPlayerEvent(5000, NetPlayer(1));
    Frame();
    EXPECT_EQ(Briefing().GetStatusString(), "I am playerID: 1");
    EXPECT_EQ(fOnlineNet.fQueued, (std::vector<uint8_t>{static_cast<uint8_t>(tNetMsgId::kSetPlayerTeam),
                                                        static_cast<uint8_t>(tNetMsgId::kSetPlayerReady)}));
    EXPECT_EQ(fBattle.mCount("hold"), 2u);
    // The session text set in SetUp must not turn up in any line of the UI's log.
    for (const std::string& line : fClientUI.fLog)
        EXPECT_EQ(line.find("pass-word"), std::string::npos) << line;
}

}  // namespace nOnlineBriefingTest
