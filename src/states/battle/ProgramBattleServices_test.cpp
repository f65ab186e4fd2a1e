// The battle screen's services as the program binds them: the turning scale and the
// firing rate the speed keys step from are the game clock's, as the program's session
// sets them from message 31 queued through the binding.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/PauseClock.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/StateTactical.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgId.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/transport/NetBase.h"
#include "states/battle/ProgramBattleServices.h"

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
