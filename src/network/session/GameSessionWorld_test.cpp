#include "QvTestPaths.h"
#include "ai/manager/AIManager.h"
#include "app/PauseClock.h"
#include "app/ShellHooks.h"
#include "entity/binding/EntityProcessServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "fx/FxSystem.h"
#include "fx/Nebula.h"
#include "missions/GameInfo.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/ScriptApi.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionBodies.h"
#include "network/session/SessionProgram.h"
#include "network/session/testing/SessionTestSupport.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/NullNet.h"

#include <gtest/gtest.h>
#include <vector>

using namespace nNetControlTest;

namespace {

class tProbe : public tEntity {
public:
    explicit tProbe(int32_t id) { fID = id; }
    int32_t GetClassType() const override { return 16; }
};

using nSessionTest::tWorldSetup;

TEST(GameSessionWorld, InitializeBuildsAndBindsTheWorldAndShutdownTakesItDown)
{
    tWorldSetup s;
    ASSERT_TRUE(s.fSession->Initialize());
    EXPECT_GT(s.fShips.GetSpecCount(), 0);
    ASSERT_NE(s.fSession->Teams(), nullptr);
    ASSERT_NE(s.fSession->AI(), nullptr);
    EXPECT_EQ(&s.fSession->AI()->World(), &s.fWorld);
    EXPECT_TRUE(s.fSession->DeferShipCreation());
    const tEntityServices& services = s.fEntities.Services();
    EXPECT_EQ(services.fTeams, s.fSession->Teams());
    EXPECT_EQ(services.fAI, s.fSession->AI());
    EXPECT_EQ(services.fCaptains, s.fSession->AI());
    EXPECT_EQ(services.fNet, &s.fNet);
    EXPECT_EQ(services.fPlayer, &s.fPlayer);
    // The clocks are the session's: the game clock's time and the network time.
    s.fGameClock.SetMultiplier(2.0f);
    gMicros += 1000000;
    s.fGameClock.Tick();
    EXPECT_EQ(services.fClocks->GameSeconds(), s.fGameClock.GetGameTime());
    EXPECT_EQ(services.fClocks->FrameStep(), s.fGameClock.GetScaledDelta());
    EXPECT_EQ(services.fClocks->TimeScale(), s.fGameClock.ReadRate());
    // Ships turn by the turning-rate setting (message 31's), which the time scale is not.
    s.fGameClock.SetTurnRate(2.5f);
    EXPECT_EQ(services.fClocks->TurnRate(), 2.5f);
    EXPECT_EQ(services.fClocks->NetworkMillis(), std::optional<double>(s.fNet.GetNetTime()));
    s.fSession->SetGameMode(2);
    EXPECT_EQ(services.fSession->SessionKind(), 2);
    EXPECT_FALSE(services.fSession->NetworkGame());
    EXPECT_FALSE(services.fSession->FilmPlayingBack());

    ASSERT_TRUE(s.fEntities.AddEntity(new tProbe(1030)));
    s.fSession->Shutdown();
    EXPECT_EQ(s.fEntities.GetEntity(1030), nullptr);
    EXPECT_EQ(s.fShips.GetSpecCount(), 0);
    EXPECT_EQ(s.fSession->Teams(), nullptr);
    EXPECT_EQ(s.fSession->AI(), nullptr);
    EXPECT_EQ(services.fTeams, nullptr);
    EXPECT_EQ(services.fAI, nullptr);
    EXPECT_EQ(services.fCaptains, &EntityProcessCaptains());
    EXPECT_EQ(services.fClocks, &EntityProcessServices());
    EXPECT_EQ(services.fSession, &EntityProcessServices());
    EXPECT_EQ(services.fNet, nullptr);
    EXPECT_FALSE(s.fNet.mInSession());
    // The second call (at process exit) finds the managers gone.
    s.fSession->Shutdown();
    EXPECT_EQ(s.fSession->Teams(), nullptr);
}

// A computer team made while its race is unset takes the race its team spec draws from
// the set-up seed, the same on every machine and whenever it is made; a team without a
// spec, or a session without a set-up, leaves it unset.
TEST(GameSessionWorld, ATeamMadeUnsetTakesTheRaceItsSpecDrawsFromTheSetUpSeed)
{
    tMissionDescription description;
    tTeamSpec first;
    first.fRaceChoiceWord = 0;
    description.AddTeam(first);
    tTeamSpec second;
    second.fRaceChoiceWord = 0x70000 | 1;
    nScriptApi::SetRaceMask(second, 0x3F0);
    description.AddTeam(second);
    std::vector<int32_t> races;
    for (int32_t machine = 0; machine < 2; ++machine) {
        tWorldSetup s;
        tGameInfo info;
        tBattleSetUpParts parts;
        parts.fSession = s.fSession.get();
        parts.fNet = &s.fNet;
        parts.fEntities = &s.fEntities;
        parts.fGameInfo = &info;
        parts.fDescription = [&description] { return &description; };
        tBattleSetUp setUp(std::move(parts));
        s.fSession->SetSetUp(&setUp);
        ASSERT_TRUE(s.fSession->Initialize());
        s.fClock.mSet(987654);
        s.fNet.QueueMsg(tNetMsg_kSelectMap{}, tNetMsgId::kCreateMissionMap, -1, 0.0);
        s.fClock.mSet(987655);
        s.fSession->DispatchNetMessages();
        const uint32_t seed = s.fSession->SetUpSeed();
        ASSERT_NE(seed, 0u);
        tTeamMgr& teams = *s.fSession->Teams();
        for (int32_t team = 0; team < 2; ++team) {
            const tTeamSpec& spec = *description.GetTeam(team);
            EXPECT_EQ(teams.GetTeam(team)->GetRace(), ChooseTeamRace(static_cast<uint32_t>(spec.fRaceChoiceWord),
                                                                     nScriptApi::RaceMask(spec), nullptr, seed))
                << team;
            races.push_back(teams.GetTeam(team)->GetRace());
        }
        EXPECT_EQ(teams.GetTeam(2)->GetRace(), tTeam::kNoRace);
        // Made again after the battle's end, the team draws the same race.
        teams.EndBattle();
        EXPECT_EQ(teams.GetTeam(1)->GetRace(), races[1]);
        s.fSession->SetSetUp(nullptr);
        EXPECT_EQ(teams.GetTeam(5)->GetRace(), tTeam::kNoRace);
        s.fSession->Shutdown();
    }
    EXPECT_EQ(races[0], races[2]);
    EXPECT_EQ(races[1], races[3]);
}

// The entities ask the battle nebula's flag, and taking the world down clears it, so a
// second battle of the run starts outside the nebula as the first did.
TEST(GameSessionWorld, TheWorldAnswersTheNebulaAndItsTearDownClearsIt)
{
    for (int32_t battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        tWorldSetup s;
        ASSERT_TRUE(s.fSession->Initialize());
        const tEntityServices& services = s.fEntities.Services();
        EXPECT_FALSE(services.fSession->NebulaActive());
        gNebula->mSetEnabled(true);
        EXPECT_TRUE(services.fSession->NebulaActive());
        gNebula->mSetEnabled(false);
        EXPECT_FALSE(services.fSession->NebulaActive());
        gNebula->mSetEnabled(true);
        s.fSession->Shutdown();
        EXPECT_FALSE(gNebula->mIsEnabled());
    }
    // A session destroyed without its shutdown releases the world and clears it too.
    tWorldSetup s;
    ASSERT_TRUE(s.fSession->Initialize());
    gNebula->mSetEnabled(true);
    s.fSession.reset();
    EXPECT_FALSE(gNebula->mIsEnabled());
}

TEST(GameSessionWorld, TheLinkedLibraryInstallsTheProgramsSessionHook)
{
    tSessionHook& hook = Hook<tSessionHook>();
    EXPECT_NE(&hook, &tHookSlot<tSessionHook>::fDefault);
    EXPECT_FALSE(hook.mIsActive());
    EXPECT_FALSE(hook.mIsFilmPlaying());
    EXPECT_EQ(hook.mGameFrameCount(), GameSession().FrameCount());
    hook.mPauseGameClock(true);
    EXPECT_TRUE(GameClock().IsPaused());
    hook.mPauseGameClock(false);
    EXPECT_FALSE(GameClock().IsPaused());
    EXPECT_EQ(sPlayer, &PlayerRecord());
}

// The effects age and move by the program's game clock once bound, and by the effect
// clock when unbound.
TEST(GameSessionWorld, EffectsReadTheProgramsGameClockWhileBound)
{
    GameClock().SetMultiplier(0.5f);
    const float now = tFxSystem::fNow;
    tFxSystem::fNow = static_cast<float>(GameClock().GetGameTime() + 12.5);
    BindEffectsToGameClock(true);
    EXPECT_EQ(tFxSystem::GameTime(), GameClock().GetGameTime());
    EXPECT_NE(tFxSystem::GameRate(), 1.0f);
    EXPECT_EQ(tFxSystem::GameRate(), GameClock().ReadRate());
    GameClock().Pause();
    EXPECT_EQ(tFxSystem::GameRate(), GameClock().ReadRate());
    GameClock().Resume();
    BindEffectsToGameClock(false);
    EXPECT_EQ(tFxSystem::GameTime(), static_cast<double>(tFxSystem::fNow));
    EXPECT_EQ(tFxSystem::GameRate(), 1.0f);
    tFxSystem::fNow = now;
    GameClock().SetMultiplier(1.0f);
}

}  // namespace
