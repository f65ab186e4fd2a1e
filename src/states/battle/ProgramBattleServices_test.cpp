// The battle screen's services as the program binds them: the game speed level, the
// playback rate, the turning scale and the firing rate the speed keys step from are the
// game clock's, as the program's session sets them from messages 30 and 31 queued
// through the binding; the fleet is the player record's.
#include "states/battle/ProgramBattleServices.h"

#include "app/GameEvent.h"
#include "app/PauseClock.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/StateTactical.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/transport/NetBase.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace nProgramBattleServicesTest {

namespace {

using tState_Namespace_Tactical::BattleScreenServices;
using tState_Namespace_Tactical::FloatField;

class ProgramBattleServices : public ::testing::Test {
protected:
    // A local game's session on the null connection, the local player's id block taken.
    static void OpenLocalSession()
    {
        tNetControl& net = NetControl();
        if (net.mTransport() == nullptr)
            net.mSetTransport(&ProcessTransport());
        net.mConnect();
        ASSERT_TRUE(net.mSelectConnection(kNetConnectionNull));
        ASSERT_TRUE(net.mOpenSession());
        EntityMgr().SetPlayer(net.GetLocalPlayerId());
        EntityMgr().ClaimHostBlock();
    }
    void TearDown() override
    {
        NetControl().mCloseSession();
        GameClock().SetTurnRate(1.0f);
        GameClock().SetChargeRate(1.0f);
        GameClock().SetSpeed(35.0f);
        GameClock().Resume();
        GameClock().SetMultiplier(1.0f);
        PlayerRecord().SetNumOfShips(0);
    }
};

TEST_F(ProgramBattleServices, LinkingTheLibraryBindsTheProgramsServices)
{
    EXPECT_NE(dynamic_cast<tProgramBattleServices*>(&BattleScreenServices()), nullptr);
}

TEST_F(ProgramBattleServices, TheTurningScaleAndFiringRateAreTheGameClocks)
{
    struct tCase {
        float fTurn, fCharge;
    };
    for (const tCase c : {tCase{1.0f, 1.0f}, tCase{1.5f, 0.7f}, tCase{0.3f, 2.5f}}) {
        GameClock().SetTurnRate(c.fTurn);
        GameClock().SetChargeRate(c.fCharge);
        EXPECT_EQ(BattleScreenServices().mGetTimeScale(), c.fTurn);
        EXPECT_EQ(BattleScreenServices().mGetClockRate(), c.fCharge);
    }
}

TEST_F(ProgramBattleServices, TheSpeedLevelAndThePlaybackRateAreTheGameClocks)
{
    tState_Namespace_Tactical::tBattleScreenServices& services = BattleScreenServices();
    // level set, level read (index 0 of the table is never selected)
    const int32_t levels[][2] = {{5, 5}, {11, 11}, {1, 1}, {0, 1}, {12, 11}, {-3, 1}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level[0]);
        services.mSetSpeedLevel(level[0]);
        EXPECT_EQ(GameClock().GetSpeedIndex(), level[1]);
        EXPECT_EQ(services.mGetSpeedLevel(), level[1]);
    }
    // rate set, rate read (never below 0.25)
    const float rates[][2] = {{1.1f, 1.1f}, {2.0f, 2.0f}, {0.25f, 0.25f}, {0.1f, 0.25f}, {-1.0f, 0.25f}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate[0]);
        services.mSetPlaybackRate(rate[0]);
        EXPECT_FLOAT_EQ(GameClock().GetMultiplier(), rate[1]);
        EXPECT_FLOAT_EQ(services.mGetPlaybackRate(), rate[1]);
    }
}

TEST_F(ProgramBattleServices, APausedFilmsRateChangesTheRateItResumesWithAndItStaysStill)
{
    tState_Namespace_Tactical::tBattleScreenServices& services = BattleScreenServices();
    services.mSetPlaybackRate(1.5f);
    GameClock().Pause();
    EXPECT_FLOAT_EQ(services.mGetPlaybackRate(), 1.5f);
    services.mSetPlaybackRate(services.mGetPlaybackRate() + 0.1f);
    EXPECT_TRUE(GameClock().IsPaused());
    EXPECT_EQ(GameClock().ReadRate(), 0.0f) << "game time stands still";
    services.mSetPlaybackRate(0.1f);
    EXPECT_FLOAT_EQ(services.mGetPlaybackRate(), 0.25f);
    services.mSetPlaybackRate(1.6f);
    GameClock().Resume();
    EXPECT_FLOAT_EQ(GameClock().GetMultiplier(), 1.6f);
    EXPECT_FLOAT_EQ(services.mGetPlaybackRate(), 1.6f);
}

TEST_F(ProgramBattleServices, TheGameSpeedKeysOfALocalGameStepFromTheClocksLevel)
{
    OpenLocalSession();
    ASSERT_FALSE(HasFatalFailure());
    GameClock().SetSpeedIndex(5);
    tGameEvent faster;
    faster.fType = 0x1001A;
    tGameEvent slower;
    slower.fType = 0x1001B;
    tState_Namespace_Tactical::tState_Tactical& screen = tState_Namespace_Tactical::tState_Tactical::Instance();
    // level after each key: up, up, down; the queued message sets the same level
    const struct {
        const tGameEvent* fKey;
        int32_t fLevel;
    } steps[] = {{&faster, 6}, {&faster, 7}, {&slower, 6}};
    for (const auto& step : steps) {
        EXPECT_TRUE(screen.Dispatch(*step.fKey));
        EXPECT_EQ(GameClock().GetSpeedIndex(), step.fLevel);
        GameSession().DispatchNetMessages();
        EXPECT_EQ(GameClock().GetSpeedIndex(), step.fLevel);
    }
}

TEST_F(ProgramBattleServices, TheFleetIsThePlayerRecords)
{
    tState_Namespace_Tactical::tBattleScreenServices& services = BattleScreenServices();
    tVQXPlayer& record = PlayerRecord();
    record.SetNumOfShips(3);
    for (uint32_t i = 0; i < 3; ++i)
        record.SetShipID(static_cast<int32_t>(2000 + i), i);
    EXPECT_EQ(services.mGetFleetSize(), 3);
    // index, id (0 outside the record's six entries)
    const int32_t cases[][2] = {{0, 2000}, {2, 2002}, {-1, 0}, {6, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(services.mGetFleetShipId(c[0]), c[1]) << c[0];
    for (uint32_t i = 0; i < 3; ++i)
        record.SetShipID(0, i);
}

TEST_F(ProgramBattleServices, TheTurningAndFiringSpeedsQueuedInALocalGameReachTheClockTheyAreReadFrom)
{
    OpenLocalSession();
    ASSERT_FALSE(HasFatalFailure());
    tState_Namespace_Tactical::tBattleScreenServices& services = BattleScreenServices();
    ASSERT_NE(services.mGetSessionState(), 0);
    services.mQueueMessage({tNetMsgId::kSetTurnAndFireSpeed, -1, 0.0, {FloatField(1.4f), FloatField(0.6f)}});
    GameSession().DispatchNetMessages();
    EXPECT_FLOAT_EQ(services.mGetTimeScale(), 1.4f);
    EXPECT_FLOAT_EQ(services.mGetClockRate(), 0.6f);
}

// The battle's leave leaves the local game's session, so that the next skirmish opens one
// of its own (and the entity manager takes the local player's id block again).
TEST_F(ProgramBattleServices, LeavingTheBattleLeavesTheLocalGamesSession)
{
    OpenLocalSession();
    ASSERT_FALSE(HasFatalFailure());
    tNetControl& net = NetControl();
    ASSERT_TRUE(net.mInSession());
    BattleScreenServices().mLeaveSession();
    EXPECT_FALSE(net.mInSession());
    EXPECT_EQ(BattleScreenServices().mGetSessionState(), 0);
}

// The battle screen reads and sets the game information's game type, which chooses the
// screen that follows the battle: a local skirmish's is its debriefing.
TEST_F(ProgramBattleServices, TheGameTypeIsTheGameInformationsAndALocalSkirmishEndsInItsDebriefing)
{
    OpenLocalSession();
    ASSERT_FALSE(HasFatalFailure());
    tState_Namespace_Tactical::tBattleScreenServices& services = BattleScreenServices();
    GameInfo().SetGameType(1);
    EXPECT_EQ(services.mGetGameType(), 1);
    EXPECT_STREQ(
        tState_Namespace_Tactical::FollowUpState(services.mIsNetworkGame(), services.mGetGameType(), false, nullptr),
        "EndSkirmish");
    services.mSetGameType(0);
    EXPECT_EQ(GameInfo().GetGameType(), 0);
}

}  // namespace

}  // namespace nProgramBattleServicesTest
