/*
 * Drives a tAIHelmOfficer inside a small entity world and checks the scores it gives its four
 * options, the tactic and facing choices, formation keeping, and that scoring leaves the ship's
 * state alone. The fixture tests place ships and bodies first, then call MakeHelm, which needs
 * kShip to stand, and then score. Where a test scores again after a change in the world or the
 * orders, it usually calls NextFrame first, so that the paths are built anew. The free helpers for
 * headings and formation distances are checked from plain tables at the end of the helm tests,
 * without a world.
 */
#include "ai/helm/FormationHelpers.h"
#include "ai/helm/HelmTestSupport.h"
#include "entity/core/WorldHash.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/EntityFakes.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>

namespace nAITest {
namespace {

using nAI::tAIHelmOfficer;

class HelmOptionsTest : public ::testing::Test, protected tHelmWorld {
protected:
    // A body of the classification at the point, of that radius.
    nEntityTest::tProbeBody& AddBody(int32_t id, uint32_t classification, const tVector3& at, float radius)
    {
        // The body is allocated here and handed to the entity manager; nothing in the fixture
        // deletes it. The check is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        auto* body = new nEntityTest::tProbeBody(id);
        body->AddClassification(classification);
        body->SetPosition(at);
        body->SetRadius(radius);
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return *body;
    }
    // Copies the scores out, so that one comparison covers all four and the values outlive the
    // helm they came from.
    std::array<float, 4> Scores(const tAIHelmOfficer& helm) const
    {
        return {helm.Score(0), helm.Score(1), helm.Score(2), helm.Score(3)};
    }
};

TEST_F(HelmOptionsTest, AShipThatDoesNotMoveScoresEveryOptionZeroAndNeverEscapes)
{
    // Speed 0 is the case under test. The hypermass and the destination are present so that the
    // zeros come from the lack of motion and not from an empty world.
    AddShip(kShip, {0, 0, 0}, 0, 0.0f);
    AddBody(1040, kEntityHypermass, {12, 0, 0}, 1.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetDestination({500, 0, 0});
    helm.ScoreOptions(false);
    EXPECT_EQ(Scores(helm), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(helm.InsideObstacle());
}

TEST_F(HelmOptionsTest, InsideAMineAndAHardObstacleTheHardOneIsEscaped)
{
    // The mine ahead on the negative side would send the ship to the positive one; the
    // hypermass ahead on the positive side sends it to the negative one.
    AddShip(kShip, {0, 0, 0}, 0, 50.0f);
    AddBody(1040, kEntityMine, {12, -3, 0}, 1.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetDestination({500, 0, 0});
    helm.Update();
    ASSERT_TRUE(helm.InsideObstacle());
    // Option 1 is the escape from the mine and scores 1; the other three are blocked at -1. With
    // the hypermass added below, the escape moves to option 3 although the mine is still there.
    EXPECT_EQ(Scores(helm), (std::array<float, 4>{-1, 1, -1, -1}));

    // The mine stays where it was, so the new result shows which of the two obstacles decides.
    AddBody(1041, kEntityHypermass, {14, 6, 0}, 1.0f);
    NextFrame();
    helm.Update();
    ASSERT_TRUE(helm.InsideObstacle());
    EXPECT_EQ(Scores(helm), (std::array<float, 4>{-1, -1, -1, 1}));
    int32_t flag = 0;
    EXPECT_EQ(helm.GetOptionScore(0, 3, flag), 1.0f);
    EXPECT_EQ(flag, tAIHelmOfficer::kScoreEscaping);
    helm.GetOptionScore(0, 0, flag);
    EXPECT_EQ(flag, tAIHelmOfficer::kScoreBlocked);
}

TEST_F(HelmOptionsTest, AStraightPathEndingOneCellFromTheMapEdgeIsBlockedUnlessDisengaging)
{
    // 32 straight on ends at x = 2032, cell row 1 of the 256 x 256 map.
    AddShip(kShip, {2000, 0, 0}, 0, 320.0f);
    tAIHelmOfficer& helm = MakeHelm();
    // The destination lies to the side, so a turn stays open while straight on, option 2, is
    // blocked by the edge.
    helm.SetDestination({0, 500, 0});
    helm.ScoreOptions(false);
    EXPECT_LT(helm.Score(2), 0.0f);
    EXPECT_GE(helm.Score(3), 0.0f);
    // Ship and destination stay as they were; the order code is what lets option 2 reach the edge.
    helm.SetOrderCode(tAIHelmOfficer::kCodeDisengage);
    NextFrame();
    helm.ScoreOptions(false);
    EXPECT_GE(helm.Score(2), 0.0f);
}

TEST_F(HelmOptionsTest, WithBothPreferredOptionsBlockedTheTacticGivesWay)
{
    AddShip(kShip, {2000, 0, 0}, 0, 320.0f);
    AddShip(kOther, {1500, 600, 0}, 0, 0.0f);
    tAIHelmOfficer& plain = MakeHelm();
    plain.SetTarget(kOther);
    plain.ScoreOptions(true);
    // The scores are copied because the next MakeHelm destroys the helm that plain refers to;
    // plain must not be used after it.
    const std::array<float, 4> untactical = Scores(plain);
    ASSERT_LT(untactical[2], 0.0f);

    tAIHelmOfficer& helm = MakeHelm();
    helm.SetTarget(kOther);
    helm.SetTacticMode(1);
    helm.SetThreatFacings(0, 1);  // prefers straight on, both ways
    helm.ScoreOptions(true);
    EXPECT_EQ(helm.PrimaryOption(), 2);
    EXPECT_EQ(Scores(helm), untactical);

    // A preferred option that is open scores 0.2.
    helm.SetTacticMode(1);
    // The first argument is the own facing, the second the threat's. Own 4 against threat 1
    // prefers option 3, which is open here, so it gets the 0.2 while option 0 falls to 0, or to -1
    // where the edge blocks it.
    helm.SetThreatFacings(4, 1);
    helm.ScoreOptions(true);
    EXPECT_EQ(helm.PrimaryOption(), 3);
    EXPECT_FLOAT_EQ(helm.Score(3), 0.2f);
    EXPECT_EQ(helm.Score(0), untactical[0] < 0.0f ? -1.0f : 0.0f);
}

TEST_F(HelmOptionsTest, ASideLockedOnOneScoringStaysLockedOnTheNext)
{
    // Heading for the edge with the target straight beyond it: options 0 and 2 end off
    // the map.
    AddShip(kShip, {2000, 0, 0}, 0, 320.0f);
    AddShip(kOther, {2400, 30, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetTarget(kOther);
    helm.ScoreOptions(true);
    ASSERT_LT(helm.Score(0), 0.0f);
    ASSERT_LT(helm.Score(2), 0.0f);
    ASSERT_TRUE(helm.SideLocked());
    const int32_t side = helm.LockedSide();
    // With 0 and 2 off the map, only 1 and 3 remain. A locked side of 1 must close option 3, and
    // the other side must close option 1.
    EXPECT_LT(helm.Score(side == 1 ? 3 : 1), 0.0f);
    // The target moves to the other side: the lock holds.
    fWorld.fManager.GetEntity(kOther)->SetPosition({2400, side == 1 ? -400.0f : 400.0f, 0});
    NextFrame();
    helm.ScoreOptions(true);
    EXPECT_TRUE(helm.SideLocked());
    EXPECT_EQ(helm.LockedSide(), side);
    EXPECT_LT(helm.Score(side == 1 ? 3 : 1), 0.0f);
}

TEST_F(HelmOptionsTest, TheFacingTableOfTacticMode2)
{
    AddShip(kShip, {0, 0, 0}, 0, 0.0f);
    tAIHelmOfficer& helm = MakeHelm();
    struct tCell {
        int32_t fPrimary, fSecondary;
        bool fTail;
    };
    // Rows: threat facing; columns: own facing.
    const tCell table[6][6] = {
        {{2, 2, false}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}},
        {{3, 3, false}, {2, 1, false}, {1, 1, false}, {1, 1, false}, {3, 3, false}, {3, 3, false}},
        {{3, 3, false}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}},
        {{2, 2, true}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}},
        {{1, 1, false}, {1, 1, false}, {1, 1, false}, {3, 1, false}, {3, 3, false}, {3, 3, false}},
        {{1, 1, false}, {1, 1, false}, {1, 1, false}, {3, 3, false}, {3, 3, false}, {2, 3, false}},
    };
    // The table is indexed by threat first, while SetThreatFacings takes the own facing first. For
    // example threat 3 with own 0 reads table[3][0], which is straight on for both options and the
    // one cell that sets the tail flag.
    for (int32_t threat = 0; threat < 6; ++threat) {
        for (int32_t own = 0; own < 6; ++own) {
            helm.SetTacticMode(2);
            helm.SetThreatFacings(own, threat);
            helm.ChooseFacingOptions();
            const tCell& cell = table[threat][own];
            EXPECT_EQ(helm.PrimaryOption(), cell.fPrimary) << threat << " " << own;
            EXPECT_EQ(helm.SecondaryOption(), cell.fSecondary) << threat << " " << own;
            EXPECT_EQ(helm.TailTarget(), cell.fTail) << threat << " " << own;
        }
    }
    // Outside 0..5 nothing changes.
    helm.SetThreatFacings(6, 0);
    // The primary option 2 is left from the last pass of the loop, threat 5 with own 5, whose cell
    // is {2, 3}. A facing of 6 must not disturb it.
    helm.ChooseFacingOptions();
    EXPECT_EQ(helm.PrimaryOption(), 2);
    helm.PreferBothTurns();
    EXPECT_EQ(helm.PrimaryOption(), 3);
    EXPECT_EQ(helm.SecondaryOption(), 1);
}

TEST_F(HelmOptionsTest, AMemberNextToItsSlotBehindAStoppedLeaderTakesItsHeadingAndSpeed)
{
    tEntityShip* leader = AddShip(kOther, {500, 500, 0}, 1234, 0.0f);
    (void)leader;
    // The fake fleet puts the slot 30 behind the leader, at 500 - 30 = 470, so this ship stands
    // 0.1 from it. Its own heading 3000 and speed 50 differ from the leader's 1234 and 0, so a
    // match can only come from the leader.
    AddShip(kShip, {470.1f, 500, 0}, 3000, 50.0f);
    tFakeFleet fleet;
    fleet.fLeader = kOther;
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetFleetGroup(&fleet);
    helm.Update();
    EXPECT_EQ(helm.Mode(), tAIHelmOfficer::kKeepFormation);
    EXPECT_NEAR(helm.SlotDistance(), 0.1f, 1e-3);
    EXPECT_EQ(helm.DesiredHeading(), 1234);
    EXPECT_EQ(helm.FormationSpeed(), 0.0f);
    EXPECT_EQ(helm.MinSpeed(), 0.0f);
    EXPECT_EQ(helm.GetAimPoint(), tVector3(470, 500, 0));
}

TEST(HelmFormationHelpers, CaseTable)
{
    struct tBehind {
        int32_t fA, fB;
        bool fBehind;
    };
    for (const tBehind c : {tBehind{100, 50, true}, tBehind{100, 150, false}, tBehind{4096, 4096, false},
                            tBehind{100, 5000, true}, tBehind{100, 4000, false}, tBehind{1000, 5200, true},
                            tBehind{6000, 2000, false}, tBehind{6000, 5000, true}, tBehind{6000, 7000, true}})
        EXPECT_EQ(nAI::IsHeadingBehind(c.fA, c.fB), c.fBehind) << c.fA << " " << c.fB;
    struct tRange {
        int32_t fV, fLow, fHigh;
        bool fIn;
    };
    // Angles wrap at 8192. So 8000 counts as -192 and lies within -320..320, 7000 counts as -1192
    // and does not, and 100 counts as 8292, which lies within 6000..8300.
    for (const tRange c : {tRange{100, -320, 320, true}, tRange{8000, -320, 320, true}, tRange{-100, -320, 320, true},
                           tRange{7000, -320, 320, false}, tRange{4000, 3776, 4416, true},
                           tRange{100, 6000, 8300, true}, tRange{3000, 0, 4096, true}, tRange{5000, 0, 4096, false}})
        EXPECT_EQ(nAI::IsAngleInRange(c.fV, c.fLow, c.fHigh), c.fIn) << c.fV << " " << c.fLow << " " << c.fHigh;
    struct tDistance {
        float fD, fCatchUp, fSlowDown;
        int32_t fCorrection;
    };
    // The slow-down expected here is a ninth of the distance, held between 0.1 and 5: 0.7 gives
    // 0.1 and 50 gives 5. The heading correction is 40 per unit at 8, 12 and 20, then stays at
    // 800. The ninths are written as float divisions because the comparison is exact.
    for (const tDistance c : {tDistance{0.2f, 0.1f, 0.1f, 64}, tDistance{0.7f, 0.3f, 0.1f, 64},
                              tDistance{1.5f, 0.6f, 1.5f / 9.0f, 64}, tDistance{3.5f, 1.0f, 3.5f / 9.0f, 96},
                              tDistance{8.0f, 5.0f, 8.0f / 9.0f, 320}, tDistance{12.0f, 9.0f, 12.0f / 9.0f, 480},
                              tDistance{20.0f, 10.0f, 20.0f / 9.0f, 800}, tDistance{50.0f, 13.0f, 5.0f, 800},
                              tDistance{80.0f, 15.0f, 5.0f, 800}, tDistance{150.0f, 20.0f, 5.0f, 800}}) {
        EXPECT_EQ(nAI::FormationCatchUpSpeed(c.fD), c.fCatchUp) << c.fD;
        EXPECT_EQ(nAI::FormationSlowDown(c.fD), c.fSlowDown) << c.fD;
        EXPECT_EQ(nAI::FormationHeadingCorrection(c.fD), c.fCorrection) << c.fD;
    }
}

// A hypermass that fails whenever it is measured while the ship stands away from home.
class tTrapBody : public nEntityTest::tProbeBody {
public:
    tTrapBody(int32_t id, const tEntity*& ship, const tVector3& home) : tProbeBody(id), fShip(ship), fHome(home) {}
    // Throws from inside the helm's own scoring, which both proves that the ship was moved to
    // another place for the measurement and interrupts the helm before it has finished there.
    float GetRadius() const override
    {
        if (fArmed && fShip != nullptr && fShip->GetPosition() != fHome)
            throw std::runtime_error("measured away from home");
        return tProbeBody::GetRadius();
    }
    // Off at first, so that adding the body and the first Update can measure it freely.
    bool fArmed = false;

private:
    const tEntity*& fShip;
    tVector3 fHome;
};

TEST_F(HelmOptionsTest, ScoringAtTheSlotLeavesTheWorldHashAsItWas)
{
    // A member 9 behind its slot at 30: the slot is 0.3 s away; a hypermass beside the
    // slot's straight path makes the helm look from the slot.
    const tVector3 home(461, 500, 0);
    // The slot is at 500 - 30 = 470 and the ship at 461, hence the 9. The speed 300 is 30 to the
    // helm, and 9 / 30 gives the 0.3 s.
    AddShip(kOther, {500, 500, 0}, 0, 300.0f);
    tEntityShip* ship = AddShip(kShip, home, 0, 300.0f);
    ship->SetTargetID(kOther);
    const tEntity* watched = ship;
    auto* trap = new tTrapBody(1040, watched, home);
    trap->AddClassification(kEntityHypermass);
    trap->SetPosition({520, 530, 0});
    trap->SetRadius(1.0f);
    ASSERT_TRUE(fWorld.fManager.AddEntity(trap));
    tFakeFleet fleet;
    fleet.fLeader = kOther;
    tAIHelmOfficer& helm = MakeHelm();
    helm.SetFleetGroup(&fleet);
    // Taken after the ships, the target and the trap are in place, so any later difference comes
    // from the helm.
    const uint64_t before = WorldStateHash(fWorld.fManager, kWorldHashMotion);
    const tVector3 last = ship->fLastPos;
    helm.Update();
    EXPECT_EQ(WorldStateHash(fWorld.fManager, kWorldHashMotion), before);
    EXPECT_EQ(ship->GetTargetID(), kOther);

    // The new frame makes the helm build its paths and measure the trap again. The throw then
    // comes while the ship stands at the slot, and position, last position, heading and target
    // must all be back once the exception has left Update.
    trap->fArmed = true;
    NextFrame();
    EXPECT_THROW(helm.Update(), std::runtime_error);
    EXPECT_EQ(ship->GetPosition(), home);
    EXPECT_EQ(ship->fLastPos, last);
    EXPECT_EQ(ship->GetHeading(), 0);
    EXPECT_EQ(ship->GetTargetID(), kOther);
    EXPECT_EQ(WorldStateHash(fWorld.fManager, kWorldHashMotion), before);
}

}  // namespace
}  // namespace nAITest
