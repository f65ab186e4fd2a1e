// The ship systems' services of a ship answering from the other entities of a small
// world: which are ships, small craft, their hulls, wild weasels, sets and targets, the
// ship's AI flag and stealth, the player's game mode, and damage dealt from the ship.
#include "entity/binding/ShipWorldServices.h"

#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipTestSupport.h"
#include "values/ControlPresentation.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nShipWorldServicesTest {

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

// kBody is an entity that is no ship, and kMissing is never added; together they cover the two
// ways an ID can fail to name a ship.
constexpr int32_t kOwn = 1024;
constexpr int32_t kOther = 1030;
constexpr int32_t kBody = 1040;
constexpr int32_t kMissing = 5000;
constexpr int32_t kHullCruiser = 3;

// Each test starts with two ships and one plain body in a fresh world. Questions go through the
// services of fOwn and mostly concern fOther, kBody or kMissing.
class ShipWorldServicesTest : public ::testing::Test {
protected:
    ShipWorldServicesTest()
    {
        fOwn = AddShip(kOwn);
        fOther = AddShip(kOther);
        auto* body = new tProbeBody(kBody);
        // A constructor cannot use the fatal ASSERT macros, so a failed add is reported here and
        // the test goes on.
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
    }
    tEntityShip* AddShip(int32_t id)
    {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = id;
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        return ship;
    }
    tShipServices& Services() { return fOwn->GetShipServices(); }

    // Declared before fWorld, so it is in place before the constructor makes the ships and is
    // destroyed after the world, members going in reverse order. The cast to tRecordingShipSystems
    // in a test below relies on the ships' systems being of that kind.
    nShipTest::tRecordingMaker fMaker;
    tWorld fWorld;
    tEntityShip* fOwn = nullptr;
    tEntityShip* fOther = nullptr;
};

TEST_F(ShipWorldServicesTest, OtherShipsAreShipsWithTheirHullsSetsAndTargets)
{
    fOther->SetHullType(kHullCruiser);
    fOther->SetTargetID(kOwn);
    EXPECT_TRUE(Services().World().Facts(kOther).fShip);
    EXPECT_FALSE(Services().World().Facts(kOther).fSmallCraft);
    EXPECT_EQ(Services().World().Facts(kOther).fHullType, kHullCruiser);
    EXPECT_EQ(Services().World().Facts(kOther).fSystems, fOther->GetSystems());
    // Without this the equality above would also hold for two null pointers.
    EXPECT_NE(Services().World().Facts(kOther).fSystems, nullptr);
    EXPECT_EQ(Services().World().Facts(kOther).fTargetID, kOwn);

    // The same ship with another hull: fSmallCraft turns true, so the facts follow the present
    // hull and not the one at an earlier call.
    fOther->SetHullType(kHullFTR);
    EXPECT_TRUE(Services().World().Facts(kOther).fSmallCraft);
    EXPECT_EQ(Services().World().Facts(kOther).fHullType, kHullFTR);
}

TEST_F(ShipWorldServicesTest, NoShipAndNoEntityAnswerNeutrally)
{
    // The body exists and kMissing does not, but for questions about ships both must give the same
    // neutral answers.
    for (const int32_t id : {kBody, kMissing}) {
        EXPECT_FALSE(Services().World().Facts(id).fShip) << id;
        EXPECT_FALSE(Services().World().Facts(id).fSmallCraft) << id;
        EXPECT_FALSE(Services().World().Facts(id).fWildWeasel) << id;
        EXPECT_EQ(Services().World().Facts(id).fSystems, nullptr) << id;
    }
    // -1 marks an absent hull type or target, as 0 could be taken for a real value.
    EXPECT_EQ(Services().World().Facts(kMissing).fHullType, -1);
    EXPECT_EQ(Services().World().Facts(kMissing).fTargetID, -1);
}

TEST_F(ShipWorldServicesTest, BriefFactsAreTheFactsWithoutAShipsHealth)
{
    fOther->SetHullType(kHullCruiser);
    fOther->SetTargetID(kOwn);
    fOther->SetWildWeasel(kBody);
    // The other ship's health: its one weapon's.
    static_cast<nShipTest::tRecordingShipSystems*>(fOther->GetSystems())->AddWeaponAt(0, 1)->SetHealthAndMaximum(384);
    // The body gets health too, to show that the brief facts drop the health of ships only.
    tPhysicalEntity::Of(fWorld.fManager.GetEntity(kBody))->SetHealth(300);
    for (const int32_t id : {kOther, kBody, kMissing}) {
        const tShipEntityFacts full = Services().World().Facts(id);
        const tShipEntityFacts brief = Services().World().BriefFacts(id);
        EXPECT_EQ(brief.fExists, full.fExists) << id;
        EXPECT_EQ(brief.fAlive, full.fAlive) << id;
        EXPECT_EQ(brief.fPhysical, full.fPhysical) << id;
        EXPECT_EQ(brief.fClassification, full.fClassification) << id;
        EXPECT_EQ(brief.fTeam, full.fTeam) << id;
        EXPECT_EQ(brief.fTargetID, full.fTargetID) << id;
        EXPECT_EQ(brief.fShip, full.fShip) << id;
        EXPECT_EQ(brief.fHullType, full.fHullType) << id;
        EXPECT_EQ(brief.fWildWeasel, full.fWildWeasel) << id;
        EXPECT_EQ(brief.fSystems, full.fSystems) << id;
        // For kOther the full facts say 384 and the brief ones 0; for kBody both say 300. A caller
        // that needs a ship's health must therefore ask for Facts.
        EXPECT_EQ(brief.fHealth, full.fShip ? 0 : full.fHealth) << id;
    }
    // Fixed numbers, because the loop compares the two answers only with each other and would pass
    // if both health values were wrongly 0.
    EXPECT_EQ(Services().World().BriefFacts(kBody).fHealth, 300);
    EXPECT_EQ(Services().World().Facts(kOther).fHealth, 384);
}

TEST_F(ShipWorldServicesTest, ControlValuesGoToTheBoundControlsAndUnboundNowhere)
{
    struct tRecordedControls : tControlPresentation {
        void SetControlValue(int32_t id, int32_t value) override { fSets.emplace_back(id, value); }
        std::vector<std::pair<int32_t, int32_t>> fSets;
    } controls;
    // Nothing is bound yet, so this value is lost and not kept for later: the list at the end
    // holds 0x31 alone.
    Services().Presentation().SetControlValue(0x30, 2);
    fWorld.fSlots.fControls = &controls;
    Services().Presentation().SetControlValue(0x31, 5);
    // controls is a local of this test while fWorld outlives it, so it is unbound before it goes.
    fWorld.fSlots.fControls = nullptr;
    EXPECT_EQ(controls.fSets, (std::vector<std::pair<int32_t, int32_t>>{{0x31, 5}}));
}

TEST_F(ShipWorldServicesTest, AWildWeaselOutIsSeen)
{
    EXPECT_FALSE(Services().World().Facts(kOther).fWildWeasel);
    // Any ID will do for the weasel; the fact tells only that one is out, not which.
    fOther->SetWildWeasel(kBody);
    EXPECT_TRUE(Services().World().Facts(kOther).fWildWeasel);
}

TEST_F(ShipWorldServicesTest, TheShipsAIFlagStealthAndThePlayersModeAnswer)
{
    EXPECT_FALSE(Services().IsShipDrivenByAI());
    fOwn->SetAIControlled(true);
    EXPECT_TRUE(Services().IsShipDrivenByAI());
    fOwn->SetStealth(3);
    EXPECT_EQ(Services().GetShipStealth(), 3.0f);
    fWorld.fPlayer.fMode = 1;
    EXPECT_EQ(Services().Session().GetLocalGameMode(), 1);
    // With no player bound the mode falls back to 0, even though fPlayer still holds 1.
    fWorld.fManager.Services().fPlayer = nullptr;
    EXPECT_EQ(Services().Session().GetLocalGameMode(), 0);
}

TEST_F(ShipWorldServicesTest, DamageFromTheShipGoesAsADamageMessageToThatEntity)
{
    // Drops whatever adding the entities queued, so that the first entry below comes from the
    // damage.
    fWorld.fNet.fQueued.clear();
    Services().DamageEntityFromShip(kBody, 100);
    Services().DamageEntityFromShip(kMissing, 100);
    // The damage first (a kill may follow it); nothing for an id without an entity.
    ASSERT_FALSE(fWorld.fNet.fQueued.empty());
    // Each entry pairs a message ID with the entity it is addressed to.
    EXPECT_EQ(fWorld.fNet.fQueued[0], (std::pair<int32_t, int32_t>{14, kBody}));
    // Further messages may follow the damage, but none may be addressed to kMissing.
    for (const auto& [id, target] : fWorld.fNet.fQueued)
        EXPECT_EQ(target, kBody) << id;
}

// The machine's tables serve all its ships; another manager (a second simulated peer)
// has its own, so one peer's hits never move the other's chart positions.
TEST_F(ShipWorldServicesTest, TheChartPositionsAndWeaponsStateAreTheManagersOwn)
{
    tShipServices& other = fOther->GetShipServices();
    // Addresses are compared, not contents: two ships of one manager must share the very same
    // table.
    EXPECT_EQ(&Services().Session().GetDamageRowPositions(), &other.Session().GetDamageRowPositions());
    EXPECT_EQ(&Services().Session().GetMachineWeaponsState(), &other.Session().GetMachineWeaponsState());
    tWorld second;
    auto* ship = new tEntityShip(second.fManager);
    // The same ID as the first world's ship, so only the manager can tell the two apart.
    ship->fID = kOwn;
    ASSERT_TRUE(second.fManager.AddEntity(ship));
    // Changes the first manager's table throughout; the second one's entry must still be 0, not 3.
    Services().Session().GetDamageRowPositions().fill(3);
    EXPECT_EQ(ship->GetShipServices().Session().GetDamageRowPositions()[0], 0);
    EXPECT_NE(&ship->GetShipServices().Session().GetMachineWeaponsState(),
              &Services().Session().GetMachineWeaponsState());
    // The state held by a manager is also separate from the one ProcessWeaponsState returns.
    EXPECT_NE(&ship->GetShipServices().Session().GetMachineWeaponsState(), &ProcessWeaponsState());
}

}  // namespace

namespace {

TEST_F(ShipWorldServicesTest, TheBayReadsTheShipThePlayersShipAndOtherShipsClasses)
{
    fOwn->SetDeckCrews(6);
    fOther->SetClassName("VF-A");
    EXPECT_EQ(Services().GetShipDeckCrews(), 6);
    EXPECT_EQ(Services().World().GetEntityClassName(kOther), "VF-A");
    // An entity that is no ship gives an empty name just as a missing one does, so an empty name
    // does not prove that the ID is free.
    EXPECT_EQ(Services().World().GetEntityClassName(kBody), "");
    EXPECT_EQ(Services().World().GetEntityClassName(kMissing), "");

    // No player's ship has been set so far, hence -1.
    EXPECT_EQ(Services().Session().GetPlayerShipTargetID(), -1);
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kOther));
    fOther->SetTarget(kOwn);
    EXPECT_EQ(Services().Session().GetPlayerShipID(), kOther);
    EXPECT_EQ(Services().Session().GetPlayerShipTargetID(), kOwn);
}

TEST_F(ShipWorldServicesTest, ACraftEndsOnlyWhereItIsDriven)
{
    // EndCraft does nothing to a craft driven elsewhere, so this must hold before the last step
    // can show anything.
    ASSERT_TRUE(fWorld.fManager.IsControlledLocally(kOther));
    // Neither ID names a ship, so both calls return without effect and fOther lives on.
    Services().World().EndCraft(kMissing, true);
    Services().World().EndCraft(kBody, true);
    EXPECT_TRUE(fOther->fIsAlive);
    Services().World().EndCraft(kOther, true);
    EXPECT_FALSE(fOther->fIsAlive);
}

// The five craft orders and the captain's withdrawal go to the AI bound to the world; an
// AI that overrides neither, or none at all, takes them without a word.
TEST_F(ShipWorldServicesTest, CraftOrdersAndTheCaptainsWithdrawalGoToTheAI)
{
    // Order 4 goes without a target, so -1 is passed and must arrive unchanged. The record reads
    // ship, order, craft, target: order 2 becomes "craft 1024 2 1030 1040".
    for (int32_t order = 0; order < 5; ++order)
        Services().World().OrderCraft({order, kOther, order == 4 ? -1 : kBody});
    Services().OrderShipCaptainDisengage(true);
    Services().OrderShipCaptainDisengage(false);
    EXPECT_EQ(fWorld.fAI.fCalls,
              (std::vector<std::string>{"craft 1024 0 1030 1040", "craft 1024 1 1030 1040", "craft 1024 2 1030 1040",
                                        "craft 1024 3 1030 1040", "craft 1024 4 1030 -1", "disengage 1024 1",
                                        "disengage 1024 0"}));

    // Overrides what it must to be instantiated and leaves the two order calls to the base class.
    struct tSilentAI : tEntityAI {
        void AddEntity(tEntity&) override {}
        void RemoveEntity(tEntity&) override {}
        void ResumeEntity(tEntity&) override {}
        void SuspendEntity(tEntity&) override {}
        void MoveEntityToTeam(tEntity&, int32_t) override {}
        void RecordScriptedShip(tEntity&, int32_t) override {}
    } silent;
    fWorld.fManager.Services().fAI = &silent;
    Services().World().OrderCraft({0, kOther, kBody});
    Services().OrderShipCaptainDisengage(true);
    fWorld.fManager.Services().fAI = nullptr;
    Services().World().OrderCraft({0, kOther, kBody});
    Services().OrderShipCaptainDisengage(true);
    // silent is a local, and entities may still call the bound AI when they are destroyed, so the
    // world's own AI is put back before the test ends.
    fWorld.fManager.Services().fAI = &fWorld.fAI;
    // Still the five orders and two withdrawals from above: nothing sent to the silent AI or to
    // none reached this one.
    EXPECT_EQ(fWorld.fAI.fCalls.size(), 7u);
}

TEST_F(ShipWorldServicesTest, SeekersGoToTheFleetOfTheShipsTeamWhereTheTeamHasOne)
{
    nEntityTest::tFakeTeamAI ai;
    tTeamMgr teams(fWorld.fManager, &ai);
    fWorld.fManager.Services().fTeams = &teams;
    // The player's team is 2. The ship is tried on team 3 first, which has no fleet group, and
    // then on team 2, which has one.
    fWorld.fPlayer.fTeam = 2;
    // Both teams are fetched before use because tEntity::SetTeam ignores a team that fTeams does
    // not know.
    teams.GetTeam(2);
    teams.GetTeam(3);
    fOwn->SetTeam(3, 0);
    EXPECT_FALSE(Services().Teams().HasTeamFleetGroup());
    EXPECT_FALSE(Services().Teams().HandSeekerToFleetGroup(kBody));
    fOwn->SetTeam(2, 0);
    // Forgets the calls caused by changing teams, so the list below holds only those of the fleet.
    ai.fCalls.clear();
    EXPECT_TRUE(Services().Teams().HasTeamFleetGroup());
    EXPECT_TRUE(Services().Teams().HandSeekerToFleetGroup(kBody));
    // The order counts: the fleet of team 2, the ship 1024 in it, then the seeker 1040.
    EXPECT_EQ(ai.fCalls, (std::vector<std::string>{"fleet 2", "fleet add 1024 0", "fleet seeker 1040"}));
    // An entity's destructor leaves its team through fTeams, so the entities go while the local
    // teams is still bound; only then is the world's own put back.
    fWorld.fManager.RemoveAllEntities();
    fWorld.fManager.Services().fTeams = &fWorld.fTeams;
}

}  // namespace

}  // namespace nShipWorldServicesTest
