// The admiral's strategy, its target search, its answers to the captains' events and its
// choice among the designation's sets, on the AI peer with bodies standing in for ships
// (each of strength 100).
#include "ai/admiral/AIAdmiral.h"
#include "ai/angles/Angles.h"
#include "ai/fleet/FleetTestSupport.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

namespace nAI {
namespace {

// A side's contact must carry this property to count in the search for the best target. AddEnemy
// adds it to its probe bodies; the real ship in the cloak test has it already.
constexpr uint32_t kContactProperty = 2;

class AIAdmiralStrategyTest : public ::testing::Test, public nAITest::tFleetPeer {
protected:
    // A fatal failure here keeps the test body from running, so the tests use fAdmiral without
    // checking it again.
    void SetUp() override
    {
        SetRelation(kTeamA, kTeamB, 6);
        fOwn = &AddCaptained({0, 0, 0});
        fCaptain = CaptainOf(*fOwn);
        fAdmiral = fAI->GetAdmiralOfTeam(kTeamA);
        ASSERT_NE(fAdmiral, nullptr);
    }
    // An enemy at a surface distance from the own ship along x, a contact of the side.
    nEntityTest::tProbeBody& AddEnemy(float distance, int32_t priority, int32_t hull = -1)
    {
        // The own ship stands at the origin, and the 20 turns a surface distance into one between
        // centres: 100 puts the enemy at x = 120.
        nEntityTest::tProbeBody& ship = AddShip(kTeamB, {distance + 20.0f, 0, 0});
        ship.AddProperty(kContactProperty);
        ship.fHull = hull;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function must return a reference.
        EXPECT_TRUE(fAdmiral->AddContact(ship.fID, priority));
        return ship;
    }
    // The own captain taken on afresh: its earlier events are dropped and it asks for
    // orders once more.
    void ClearEvents()
    {
        // The removal has to come first: it drops the old events, while the adding posts the new
        // request.
        fAdmiral->RemoveCaptain(fCaptain->fID);
        fAdmiral->AddCaptain(fCaptain->fID);
    }
    bool AnyOfKind(uint32_t kind) const
    {
        return std::any_of(fAdmiral->Events().begin(), fAdmiral->Events().end(),
                           [kind](const tAdmiralEvent& event) { return event.fKind == kind; });
    }

    tEntity* fOwn = nullptr;
    tAICaptain* fCaptain = nullptr;
    tAIAdmiral* fAdmiral = nullptr;
};

// A second generator runs in step with the admiral's and predicts each draw: one stance per ship,
// then the formation. An extra or missing draw in UpdateStrategy would put the two out of step and
// fail the later checks.
TEST_F(AIAdmiralStrategyTest, The500thUpdateRedrawsEveryStanceWhileSomeShipIsInactive)
{
    tEntity& wing = AddCaptained({40, 0, 0});
    fFleet->AddMember(fOwn->fID);
    fFleet->AddMember(wing.fID);
    ASSERT_EQ(fAdmiral->GetFleetGroup(), fFleet.get());
    ASSERT_TRUE(fFleet->SetActive(wing.fID, false));
    // One update fewer than the period, so the strategy has not run yet and the checks below see
    // the old formation and the inactive wing.
    for (int32_t i = 1; i < tAIAdmiral::kStrategyPeriod; ++i)
        fAdmiral->UpdateStrategy();
    EXPECT_EQ(fFleet->GetFormation(), 2u);
    EXPECT_FALSE(fFleet->IsActive(wing.fID));
    // After Reset the admiral's generator gives the same series as a freshly built tAILocalRandom.
    fAI->Random().Reset();
    tAILocalRandom expected;
    fAdmiral->UpdateStrategy();
    const auto stance = [](int32_t r) { return r < 5 ? 0 : r < 40 ? 1 : r < 95 ? 2 : 3; };
    EXPECT_TRUE(fFleet->IsActive(wing.fID));
    // The ship that was active all along takes a draw too. The ships draw in the order they joined
    // the fleet, so the expected values must be asked for in that order.
    EXPECT_EQ(fFleet->GetStance(fOwn->fID), stance(expected.NextBelow(100)));
    EXPECT_EQ(fFleet->GetStance(wing.fID), stance(expected.NextBelow(100)));
    const int32_t r = expected.NextBelow(16);
    // The formation expected for each draw. Draws 12 to 15 set nothing, so their entries repeat
    // the formation 2 that was in force before.
    const uint32_t kinds[16] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 2, 2, 2, 2};
    EXPECT_EQ(fFleet->GetFormation(), kinds[r]);

    // All active: only the formation is drawn.
    ASSERT_TRUE(fFleet->SetStance(fOwn->fID, 3));
    ASSERT_TRUE(fFleet->SetStance(wing.fID, 3));
    // Brings the counter to one short of a period. Each pass below makes a full period of updates,
    // so it holds exactly one redraw, on its first update, and ends one short again.
    for (int32_t i = 1; i < tAIAdmiral::kStrategyPeriod; ++i)
        fAdmiral->UpdateStrategy();
    for (int32_t draw = 0; draw < 16; ++draw) {
        fAI->Random().Reset();
        tAILocalRandom next;
        // The generator moves on between the tries.
        for (int32_t skip = 0; skip < draw; ++skip) {
            // Both generators must skip the same number of draws with the same bound, or next
            // would predict from another place in the series.
            fAI->Random().NextBelow(7);
            next.NextBelow(7);
        }
        // Variant 1 serves as a marker: draws 0 to 11 set a formation with variant 0, while 12 to
        // 15 leave formation 2 and variant 1 standing.
        ASSERT_TRUE(fFleet->SetFormation(2, 1));
        for (int32_t i = 1; i < tAIAdmiral::kStrategyPeriod; ++i)
            fAdmiral->UpdateStrategy();
        fAdmiral->UpdateStrategy();
        const int32_t drawn = next.NextBelow(16);
        EXPECT_EQ(fFleet->GetFormation(), kinds[drawn]) << drawn;
        EXPECT_EQ(fFleet->GetFormationVariant(), drawn >= 12 ? 1u : 0u) << drawn;
        // Stance 3 was set by hand above. Both ships keeping it through all 16 passes shows that
        // no stance is drawn while the whole fleet is active.
        EXPECT_EQ(fFleet->GetStance(fOwn->fID), 3);
        EXPECT_EQ(fFleet->GetStance(wing.fID), 3);
    }
}

// The second argument of SelectTarget asks for the random pick. With the best contact at 250 it
// yields that contact or nothing; with the best at 1000 it yields the nearest instead.
TEST_F(AIAdmiralStrategyTest, ARandomPickTakesTheBestOrNothingNearAndTheNearestFarOff)
{
    const tEntity& nearest = AddEnemy(100.0f, 1);
    const tEntity& near = AddEnemy(250.0f, 5);
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).fTargetID, near.fID);
    int32_t best = 0;
    int32_t none = 0;
    // The outcome is drawn, so it is counted over many tries. The sum of 200 rules out the nearer
    // contact of priority 1, and the two lower bounds leave room for an uneven series.
    for (int32_t i = 0; i < 200; ++i) {
        const tAIContact pick = fAdmiral->SelectTarget(fCaptain->fID, true, nullptr, false);
        best += pick.fTargetID == near.fID ? 1 : 0;
        none += pick.IsEmpty() ? 1 : 0;
    }
    EXPECT_EQ(best + none, 200);
    EXPECT_GT(best, 20);
    EXPECT_GT(none, 80);
    // With this contact gone the best is the one at 1000, which the random pick passes over in
    // favour of the nearest.
    fAdmiral->RemoveContact(near.fID);
    const tEntity& far = AddEnemy(1000.0f, 5);
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, true, nullptr, false).fTargetID, nearest.fID);
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).fTargetID, far.fID);
    EXPECT_TRUE(fAdmiral->SelectTarget(-1, false, nullptr, false).IsEmpty());
}

TEST_F(AIAdmiralStrategyTest, StanceZeroLeavesAShipOutOfTheBestButNotTheNearest)
{
    const tEntity& enemy = AddEnemy(300.0f, 5);
    // A stance of 4 is refused and leaves the 3 in force unchanged.
    EXPECT_FALSE(fAdmiral->SetStance(kTeamB, 4));
    EXPECT_EQ(fAdmiral->GetStance(kTeamB), 3u);
    ASSERT_TRUE(fAdmiral->SetStance(kTeamB, 0));
    EXPECT_TRUE(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).IsEmpty());
    // The random pick falls back on the nearest contact, and that path does not look at the
    // stance.
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, true, nullptr, false).fTargetID, enemy.fID);
    // A side's contact without the contact property does not count; the captain's own do.
    ASSERT_TRUE(fAdmiral->SetStance(kTeamB, 3));
    nEntityTest::tProbeBody& plain = AddShip(kTeamB, {120, 0, 0});
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).fTargetID, enemy.fID);
    ASSERT_TRUE(fCaptain->AddContact(plain.fID, 5));
    // The captain's own contact wins at the same priority 5 as the side's. Its last field,
    // fAssigned, is 1, which NeedsOrders hands to ChooseTactic as an assigned target.
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false), (tAIContact{plain.fID, kTeamB, 5, 1}));
}

TEST_F(AIAdmiralStrategyTest, AFullyCloakedShipIsNeverTheBestButStillTheNearest)
{
    // A real tEntityShip is needed here, because IsFullyCloaked reads the cloak report through
    // tEntityShip::Of and answers false when that gives null.
    auto* ship = new tEntityShip(fPeer.fManager);
    ship->fID = fPeer.fManager.NextFreeID();
    ship->tEntity::SetPosition({200, 0, 0});
    ASSERT_TRUE(fPeer.fManager.AddEntity(ship));
    ship->SetTeam(kTeamB, 0);
    ASSERT_TRUE(ship->HasPropertyFlag(kContactProperty));
    ASSERT_TRUE(fAdmiral->AddContact(ship->fID, 5));
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).fTargetID, ship->fID);
    ship->SetCloakReport({6, 0, false});
    // The cloak keeps the ship from being the best but does not remove the contact, so the random
    // pick on the next line still finds it.
    EXPECT_TRUE(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).IsEmpty());
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, true, nullptr, false).fTargetID, ship->fID);
    // Still fading in or out (its stage flag set), it is not fully cloaked.
    ship->SetCloakReport({6, 1, false});
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).fTargetID, ship->fID);
}

TEST_F(AIAdmiralStrategyTest, TheArcFilterSkipsContactsOutsideItAndTheHintPicksAFighterClose)
{
    // Priority 1 against 5 for the ship aside, so this one can win only when the arc shuts the
    // other out.
    const tEntity& ahead = AddEnemy(300.0f, 1);
    nEntityTest::tProbeBody& aside = AddShip(kTeamB, {0, 220, 0});
    aside.AddProperty(kContactProperty);
    ASSERT_TRUE(fAdmiral->AddContact(aside.fID, 5));
    const int32_t bearing = fAI->FlightPaths().CurrentBearing(fOwn->fID, ahead.fID);
    const int32_t other = fAI->FlightPaths().CurrentBearing(fOwn->fID, aside.fID);
    ASSERT_NE(bearing, other);
    tAngleArc arc;
    // The mask wraps angles to 8192 units a turn: a bearing of 10 less 20 is -10 and becomes 8182.
    // An arc across zero therefore has a start above its end.
    arc.fStart = static_cast<uint16_t>((bearing - 20) & 8191);
    arc.fEnd = static_cast<uint16_t>((bearing + 20) & 8191);
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, false).fTargetID, aside.fID);
    EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, &arc, false).fTargetID, ahead.fID);
    // This arc lies past the bearing of the ship aside and holds neither contact, so the search
    // returns nothing rather than the best outside it.
    arc.fStart = static_cast<uint16_t>((other + 100) & 8191);
    arc.fEnd = static_cast<uint16_t>((other + 200) & 8191);
    EXPECT_TRUE(fAdmiral->SelectTarget(fCaptain->fID, false, &arc, false).IsEmpty());

    // A fighter under 150 is taken over a best farther off; one at 160 is not.
    const tEntity& fighter = AddEnemy(140.0f, 1, 19);
    // The last argument is the fighter hint. Without it this priority 1 would lose to the 5 of the
    // ship aside; the repeats show that the result does not hang on a draw.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, true).fTargetID, fighter.fID);
    // Must go before the next fighter is added, or the one at 140 would still be taken.
    fAdmiral->RemoveContact(fighter.fID);
    AddEnemy(160.0f, 1, 19);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(fAdmiral->SelectTarget(fCaptain->fID, false, nullptr, true).fTargetID, aside.fID);
}

TEST_F(AIAdmiralStrategyTest, ACaptainWithoutATargetEscortsThePlayersOtherShipOrAsksAgain)
{
    fWorld.fLocalTeam = kTeamA;
    ClearEvents();
    // A copy, since the live queue is compared with it after each frame.
    const std::list<tAdmiralEvent> asked = fAdmiral->Events();
    ASSERT_FALSE(asked.empty());
    for (const tAdmiralEvent& event : asked)
        EXPECT_EQ(event, (tAdmiralEvent{tAdmiralEvent::kCaptainNeedsOrders, fOwn->fID, fCaptain->fID, -1, 0}));
    // Slot 0 is the asking ship itself and there is no slot 1, so NeedsOrders finds nobody to
    // escort and returns false. Three frames show that the request is neither lost nor doubled.
    fWorld.fPlayerFleet = {fOwn->fID};
    for (int32_t frame = 0; frame < 3; ++frame) {
        fAdmiral->ProcessOrders();
        EXPECT_EQ(fAdmiral->Events(), asked);
    }
    // Not the player's team: it waits as well.
    fWorld.fLocalTeam = kTeamB;
    // With a second ship now listed, the team check alone holds the request back.
    fWorld.fPlayerFleet = {fOwn->fID, 77};
    fAdmiral->ProcessOrders();
    EXPECT_EQ(fAdmiral->Events(), asked);
    fWorld.fLocalTeam = kTeamA;
    tEntity& flagship = AddShip(kTeamA, {300, 0, 0});
    // The own ship in slot 0 sends NeedsOrders on to slot 1, where the flagship is.
    fWorld.fPlayerFleet = {fOwn->fID, flagship.fID};
    fAdmiral->ProcessOrders();
    EXPECT_TRUE(fAdmiral->Events().empty());
    const auto* defend = dynamic_cast<const tCommandHelmDefendEntity*>(fCaptain->Orders().Current());
    ASSERT_NE(defend, nullptr);
    EXPECT_EQ(defend->fEntityID, flagship.fID);
    EXPECT_EQ(defend->fPriority, 3);
}

TEST_F(AIAdmiralStrategyTest, AnIntruderInterruptsWithAStyleAndAnOverrunAndTheEarlierCommandResumes)
{
    ClearEvents();
    fAdmiral->ProcessOrders();
    fCaptain->AddOrder(tCommandDestination({500, 0, 0}, 0, 4));
    ASSERT_EQ(fCaptain->CurrentCode(), kCommandDestination);
    // The intruder is not made a contact, so a request still in the queue finds no target and adds
    // nothing to the count of orders below.
    const tEntity& intruder = AddShip(kTeamB, {200, 0, 0});
    // Emptying the log here ties the style found later to this event.
    fCrew.Take();
    const int32_t given = fAdmiral->OrdersGiven();
    fAdmiral->PostEvent({tAdmiralEvent::kShipDetected, fOwn->fID, fCaptain->fID, intruder.fID, 4});
    fAdmiral->ProcessOrders();
    EXPECT_FALSE(AnyOfKind(tAdmiralEvent::kShipDetected));
    // The style and the overrun, counted as the admiral's own orders.
    EXPECT_EQ(fAdmiral->OrdersGiven(), given + 2);
    // Equal strengths at stance 3: kill.
    const std::vector<std::string> log = fCrew.Take();
    // Both strengths are 100 and r is 0 to 44, so mine > theirs + r fails for every draw and the
    // style does not depend on the generator.
    EXPECT_NE(std::find(log.begin(), log.end(), "style 1"), log.end());
    ASSERT_EQ(fCaptain->CurrentCode(), kCommandTacticOverrun);
    EXPECT_EQ(fCaptain->Orders().Current()->fInterrupts, 1);
    EXPECT_EQ(fCaptain->GetCommandTarget(), intruder.fID);
    // The overrun's fInterrupts makes the captain save the destination command instead of losing
    // it; finishing the overrun and processing once brings it back.
    ASSERT_NE(fCaptain->Orders().Saved(), nullptr);
    fCaptain->FinishOrder();
    fCaptain->ProcessOrders();
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandDestination);
}

TEST_F(AIAdmiralStrategyTest, ACaptainInNeedGetsATacticAgainstTheBestAndStaleEventsAreDropped)
{
    const tEntity& enemy = AddEnemy(300.0f, 4);
    const int32_t gone = AddShip(kTeamA, {0, 100, 0}).fID;
    fPeer.fManager.RemoveEntity(gone);
    // The captain is taken off now and added after the stale events are posted, which puts its
    // live request behind them in the queue.
    fAdmiral->RemoveCaptain(fCaptain->fID);
    // A captain gone, a ship gone and an intruder gone, ahead of a live request.
    fAdmiral->PostEvent({tAdmiralEvent::kCaptainNeedsOrders, fOwn->fID, 999, -1, 0});
    fAdmiral->PostEvent({tAdmiralEvent::kCaptainNeedsOrders, gone, fCaptain->fID, -1, 0});
    fAdmiral->PostEvent({tAdmiralEvent::kShipDetected, fOwn->fID, fCaptain->fID, 998, 4});
    fAdmiral->AddCaptain(fCaptain->fID);
    ASSERT_GE(fAdmiral->Events().size(), 4u);
    // ProcessOrders itself drops the event of captain 999, NeedsOrders the one of the missing ship
    // and ShipDetected the one of the missing intruder. One frame has to get past all three to
    // reach the live request.
    fAdmiral->ProcessOrders();
    EXPECT_TRUE(fAdmiral->Events().empty());
    // Equal strengths, not assigned: r = random(25) + 10 leaves theirs + r >= mine.
    EXPECT_EQ(fCaptain->CurrentCode(), kCommandAttackTillDead);
    EXPECT_EQ(fCaptain->GetCommandTarget(), enemy.fID);
    // The priority is the contact's own, passed on unchanged into the command.
    EXPECT_EQ(fCaptain->Orders().CurrentPriority(), 4);
}

TEST_F(AIAdmiralStrategyTest, TheAssignmentIsDrawnByTheSquaredLeadOnACopyAndLandsInTheCaptainsContacts)
{
    tEntity& second = AddCaptained({0, 50, 0});
    const tEntity& t1 = AddShip(kTeamB, {400, 0, 0});
    const tEntity& t2 = AddShip(kTeamB, {400, 60, 0});
    // Differences 50, 120 and 30: ranked 120, 50, 30; base 20; weights 10000, 900, 100.
    std::vector<tAIAssignmentSet> sets(3);
    sets[0].fDifference = 50.0f;
    sets[0].fCount = 1;
    sets[0].fPairs[0] = {fOwn->fID, t2.fID};
    sets[1].fDifference = 120.0f;
    sets[1].fCount = 2;
    sets[1].fPairs[0] = {fOwn->fID, t1.fID};
    sets[1].fPairs[1] = {second.fID, t2.fID};
    sets[2].fDifference = 30.0f;
    sets[2].fCount = 1;
    sets[2].fPairs[0] = {second.fID, t1.fID};
    const float ranked[] = {120.0f, 50.0f, 30.0f};
    // Maps a rank to its place in sets: rank 0, the difference 120, was given as sets[1].
    const std::size_t given[] = {1, 0, 2};
    std::vector<int32_t> chosen;
    for (int32_t draw = 0; draw < 40; ++draw) {
        fAI->Random().Reset();
        tAILocalRandom expected;
        for (int32_t skip = 0; skip < draw * 7; ++skip) {
            fAI->Random().NextBelow(11000);
            expected.NextBelow(11000);
        }
        fAdmiral->SetDesignation(sets);
        // The weights are squares of the lead over the base, 100, 30 and 10 squared, and their sum
        // 11000 is the bound of the draw.
        const int32_t r = expected.NextBelow(11000);
        // The limits are inclusive: 10000 still takes rank 0, 10900 leaves 900 and takes rank 1,
        // 10901 takes rank 2.
        const int32_t index = r <= 10000 ? 0 : r - 10000 <= 900 ? 1 : 2;
        EXPECT_EQ(fAdmiral->ChosenAssignment(), index) << r;
        ASSERT_NE(fAdmiral->ChosenSet(), nullptr);
        EXPECT_EQ(fAdmiral->ChosenSet()->fDifference, ranked[index]);
        chosen.push_back(index);
    }
    // Rank 0 takes about ten in eleven draws, so this makes sure that the series reached a lighter
    // set as well.
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), 1), chosen.end());
    // The sets stay in the order given.
    ASSERT_EQ(fAdmiral->GetDesignation().size(), 3u);
    EXPECT_EQ(fAdmiral->GetDesignation()[0].fDifference, 50.0f);
    EXPECT_EQ(fAdmiral->GetDesignation()[1].fDifference, 120.0f);
    // Each pair of a chosen set is its captain's own contact, assigned, at priority 3.
    for (const int32_t index : chosen) {
        // Checked after the last draw, so contacts from sets chosen earlier must have outlasted
        // the later designations.
        const tAIAssignmentSet& set = sets[given[index]];
        for (int32_t i = 0; i < set.fCount; ++i) {
            const tAIAssignment& pair = set.fPairs[static_cast<std::size_t>(i)];
            const tAICaptain* captain = CaptainOf(*fPeer.fManager.GetEntity(pair.fAttacker));
            ASSERT_NE(captain->GetContacts(), nullptr);
            const std::vector<tAIContact>& own = *captain->GetContacts();
            EXPECT_NE(std::find(own.begin(), own.end(), tAIContact{pair.fTarget, kTeamB, 3, 1}), own.end());
        }
    }
}

}  // namespace
}  // namespace nAI
