// The battle interface's and overlay's services as the program binds them: linking the
// library binds them; the clocks are the game clock's, the mission answers the script
// manager's, the players those of the network control's local session.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "app/PauseClock.h"
#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/transport/NetBase.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/battle/ProgramInterfaceServices.h"
#include "states/battle/ProgramOverlayServices.h"

namespace nProgramInterfaceServicesTest {

namespace {

using tState_Namespace_Tactical::InterfaceServices;
using tState_Namespace_Tactical::OverlayServices;

int64_t gMicros = 0;
int64_t FakeMicros()
{
    return gMicros;
}

class ProgramInterfaceServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        gMicros = 1'000'000;
        ResetRealTimer(&FakeMicros);
    }
    void TearDown() override
    {
        NetControl().mCloseSession();
        ResetRealTimer();
    }

    // The program's local game: a session of the direct connection, the local player
    // owning the first id block.
    static int32_t StartLocalSession()
    {
        tNetControl& net = NetControl();
        if (net.mTransport() == nullptr)
            net.mSetTransport(&ProcessTransport());
        net.mConnect();
        if (!net.mSelectConnection(kNetConnectionNull) || !net.mOpenSession())
            return -1;
        EntityMgr().SetPlayer(net.GetLocalPlayerId());
        EntityMgr().ClaimHostBlock();
        return net.GetLocalPlayerId();
    }
};

TEST_F(ProgramInterfaceServices, LinkingTheLibraryBindsBothServices)
{
    EXPECT_NE(dynamic_cast<tProgramInterfaceServices*>(&InterfaceServices()), nullptr);
    EXPECT_NE(dynamic_cast<tProgramOverlayServices*>(&OverlayServices()), nullptr);
}

TEST_F(ProgramInterfaceServices, BattleSecondsCountWholeSecondsSinceTheBattleStartedAndGameSecondsTheGameClock)
{
    tGameClock& clock = GameClock();
    clock.MarkStart();
    EXPECT_EQ(InterfaceServices().mBattleSeconds(), 0.0);
    gMicros += 3'700'000;
    EXPECT_EQ(InterfaceServices().mBattleSeconds(), 3.0);
    gMicros += 300'000;
    EXPECT_EQ(InterfaceServices().mBattleSeconds(), 4.0);

    clock.SetSpeedIndex(tGameClock::kLastSpeed);
    clock.Tick();
    gMicros += 2'000'000;
    clock.Tick();
    EXPECT_GT(clock.GetGameTime(), 0.0);
    EXPECT_EQ(InterfaceServices().mGameSeconds(), clock.GetGameTime());
}

TEST_F(ProgramInterfaceServices, WithoutALoadedMissionTheMissionAnswersNone)
{
    tState_Namespace_Tactical::tInterfaceServices& services = InterfaceServices();
    for (const int32_t index : {0, 1, 2, -1})
        EXPECT_EQ(services.mGetMissionText(index).mLength(), 0) << index;
    EXPECT_EQ(services.mGetMissionType(), 8);
    EXPECT_EQ(services.mGetMissionFlags(), 0u);
}

TEST_F(ProgramInterfaceServices, TheLocalGameIsTheDirectConnectionAndItsShipsAreTheLocalPlayers)
{
    const int32_t local = StartLocalSession();
    ASSERT_GT(local, 0);
    NetControl().SetPlayerTeam(local, 3);
    EXPECT_EQ(InterfaceServices().mGetConnectionType(), 8);
    EXPECT_EQ(OverlayServices().mGetConnectionType(), 8);
    PlayerRecord().SetPlayerTeam(4);
    EXPECT_EQ(OverlayServices().mGetLocalTeam(), 4);

    std::string name;
    int32_t team = -1;
    ASSERT_TRUE(OverlayServices().mFindOwner(1024, name, team));
    const tNetPlayerEntry* entry = NetControl().FindPlayer(local);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, entry->fName);
    EXPECT_EQ(team, 3);
    // An id of no player's block has no owner.
    name.clear();
    EXPECT_FALSE(OverlayServices().mFindOwner(-5, name, team));
    EXPECT_TRUE(name.empty());
}

TEST_F(ProgramInterfaceServices, TeamRelationsAreTheSessionsOnceItMadeItsTeams)
{
    EXPECT_EQ(OverlayServices().mGetRelation(0, 1), 0);
    ASSERT_TRUE(GameSession().Initialize());
    tTeamMgr* teams = GameSession().Teams();
    ASSERT_NE(teams, nullptr);
    teams->GetTeam(0);
    teams->GetTeam(1);
    teams->SetRelation(0, 1, 2);
    EXPECT_EQ(OverlayServices().mGetRelation(0, 1), 2);
    EXPECT_EQ(OverlayServices().mGetRelation(1, 0), teams->GetRelation(1, 0));
    GameSession().Shutdown();
    EXPECT_EQ(OverlayServices().mGetRelation(0, 1), 0);
}

// The readouts' texts are copied out of their looked-up strings before those go.
TEST_F(ProgramInterfaceServices, TheOverlaysLookedUpTextsAreTheStringTables)
{
    nPlatform::tTestFolder folder;
    tPart::tRegistrySandbox sandbox;
    tgStrManager strings;
    SetCRTFileRootForTesting(folder.Path());
    std::string lines = "|HUDText|speed\n";
    for (int32_t variant = 1; variant <= 8; ++variant)
        lines += "||text " + std::to_string(variant) + "\n";
    lines += "|ShipType|weapon\n||asteroid\n";
    nTestFiles::WriteUtf16(folder / "strings.txt", std::u16string(lines.begin(), lines.end()));
    tPart::mSelectAll();
    tPart::mStartAll();
    ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
    EXPECT_EQ(OverlayServices().mHudText(0), "speed");
    EXPECT_EQ(OverlayServices().mHudText(8), "text 8");
    EXPECT_EQ(OverlayServices().mShipTypeText(1), "asteroid");
    tPart::mStopAll();
}

}  // namespace

}  // namespace nProgramInterfaceServicesTest
