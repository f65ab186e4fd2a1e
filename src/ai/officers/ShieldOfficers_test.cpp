// The shield officers: the sectors the target passes through and the reinforcement they
// switch, the energy handed to the set, the defensive officer's option scores by the
// shields facing the threat, its reach and its once-per-frame scoring, and the AI
// setting it gives the shields once; the combat crew seats it in the defence.
#include "ai/officers/ShieldOfficers.h"

#include "ai/captain/CaptainPlannerShip.h"
#include "ai/officers/CombatCrew.h"
#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/solution/SteadyForecastTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nAI::tAIDefensiveOfficer;
using nAI::tAIShieldReinforcementOfficer;

// Both officers read fForecast instead of the manager's flight paths, so a test sets bearing,
// range and turn rate directly.
class ShieldOfficers : public nAITest::tDutyOfficerFixture {
protected:
    ShieldOfficers()
    {
        fReinforcement.SetForecasts(&fForecast);
        fDefence.SetForecasts(&fForecast);
    }
    // The strengths by sector, set on the shields of the sectors.
    void SetSectors(const std::array<float, 6>& strengths)
    {
        for (int32_t sector = 0; sector < 6; ++sector)
            fOwn.fSet.fFacingStrengths[tAIShieldReinforcementOfficer::ShieldOfSector(sector)] =
                strengths[static_cast<std::size_t>(sector)];
    }
    // All four options are asked within one frame reading, so only the first call scores and the
    // other three read the stored result.
    std::array<float, 4> ScoresOf(int32_t threat)
    {
        fDefence.SetTarget(threat);
        std::array<float, 4> scores{};
        for (int32_t option = 0; option < 4; ++option) {
            fPlan.fOption = option;
            scores[static_cast<std::size_t>(option)] = fDefence.GetOptionScore(fPlan, threat);
        }
        return scores;
    }
    // Declared before the officers, which keep a pointer to it, so it outlives them.
    nAITest::tSteadyForecast fForecast;
    tAIShieldReinforcementOfficer fReinforcement{*fAI, kShip};
    tAIDefensiveOfficer fDefence{*fAI, kShip};
};

TEST_F(ShieldOfficers, SectorsMapOntoTheShieldsTheOtherWayRound)
{
    const std::array<int32_t, 6> shields = {0, 5, 4, 3, 2, 1};
    const std::array<uint32_t, 6> bits = {1, 32, 16, 8, 4, 2};
    for (int32_t sector = 0; sector < 6; ++sector) {
        EXPECT_EQ(tAIShieldReinforcementOfficer::ShieldOfSector(sector), shields[static_cast<std::size_t>(sector)]);
        EXPECT_EQ(tAIShieldReinforcementOfficer::BitOfSector(sector), bits[static_cast<std::size_t>(sector)]);
    }
}

TEST_F(ShieldOfficers, ACrossingIntoTheNextSectorWithinTheLookAheadReinforcesBothShieldsAndDropsTheOthers)
{
    tShieldGroup& group = fOwn.AddShields(640);
    EXPECT_TRUE(fReinforcement.CanAct());
    // Sector 0 ends at 30 degrees (682): reached after 0.28 s, sector 1 then lasts 4.5 s.
    fForecast.fBearing = 600;
    fForecast.fTurnRate = 300.0f;
    fReinforcement.Act(fPlan, kTarget);
    EXPECT_EQ(fReinforcement.ShieldMask(), 33u);
    EXPECT_FLOAT_EQ(fReinforcement.GetMinimumEnergy(), 1.0f);
    EXPECT_FLOAT_EQ(fReinforcement.GetPriorityBonus(), 0.5f);
    EXPECT_FLOAT_EQ(fReinforcement.GetEnergyWanted(), -1.0f);
    EXPECT_TRUE(fReinforcement.AddEnergy(3.0f));
    fReinforcement.OnEnergyDistributed();
    // Shields start reinforced: 0 and 5 stay so, the others switch off.
    for (int32_t place = 0; place < 6; ++place)
        EXPECT_EQ(group.GetShield(place)->IsSwitchingReinforced(), place != 0 && place != 5) << place;
    EXPECT_EQ(fOwn.fSet.fGeneralReinforcements, std::vector<float>{3.0f});

    // A bearing that stays put asks for one shield; without energy nothing switches,
    // but the set still hears of the distribution.
    fForecast.fTurnRate = 0.0f;
    fForecast.fBearing = 2100;  // sector 2, shield 4
    fReinforcement.Act(fPlan, kTarget);
    // 2100 is 92.3 degrees, just past the 90 where sector 2 starts; shield 4 gives 1 << 4.
    EXPECT_EQ(fReinforcement.ShieldMask(), 16u);
    // The 3.0 was taken by the first distribution, so this one brings 0 and shield 4 goes on with
    // the switch begun before.
    fReinforcement.OnEnergyDistributed();
    EXPECT_TRUE(group.GetShield(4)->IsSwitchingReinforced());
    EXPECT_FALSE(group.GetShield(0)->IsSwitchingReinforced());
    EXPECT_EQ(fOwn.fSet.fGeneralReinforcements, (std::vector<float>{3.0f, 0.0f}));
    fReinforcement.AddEnergy(2.0f);
    fReinforcement.OnEnergyDistributed();
    // Shield 4 was still on its way off, so asking for it again ends the switch, while shield 0,
    // now outside the mask, starts one.
    EXPECT_FALSE(group.GetShield(4)->IsSwitchingReinforced());
    EXPECT_TRUE(group.GetShield(0)->IsSwitchingReinforced());
}

// An Act that plans nothing leaves the mask as it was, so the refused cases come first, while it
// is still 0, and the planning one last.
TEST_F(ShieldOfficers, TheReinforcementOfficerPlansOnlyWithATargetAndByItsWeight)
{
    fOwn.AddShields(640);
    fReinforcement.Act(fPlan, -1);
    EXPECT_EQ(fReinforcement.ShieldMask(), 0u);
    EXPECT_FLOAT_EQ(fReinforcement.GetMinimumEnergy(), 0.0f);
    EXPECT_FLOAT_EQ(fReinforcement.GetPriorityBonus(), 0.0f);
    fReinforcement.SetWeight(-1.0f);
    fReinforcement.Act(fPlan, kTarget);
    EXPECT_EQ(fReinforcement.ShieldMask(), 0u);
    fReinforcement.SetWeight(1.0f);
    fReinforcement.Act(fPlan, kTarget);
    EXPECT_EQ(fReinforcement.ShieldMask(), 1u);
}

TEST_F(ShieldOfficers, WithoutAShieldGeneratorTheOfficerCannotActAndTheEnergyGoesNowhere)
{
    EXPECT_FALSE(fReinforcement.CanAct());
    // Act looks for the two ships but not for shields, so it may still plan; the energy is taken
    // and dropped at distribution, which is why none is left at the end.
    fReinforcement.Act(fPlan, kTarget);
    fReinforcement.AddEnergy(2.0f);
    fReinforcement.OnEnergyDistributed();
    EXPECT_FLOAT_EQ(fReinforcement.TakeEnergy(), 0.0f);
}

// Sector 0 stands between 5 and 1 and gets 10 + 0 + 2.5, its share of the 40 cut to a quarter of
// its own 10. Sector 1 gets 40 + 2.5 + 10 and sector 2 gets 40 + 10 + 0, while sector 3 is down
// and takes nothing.
TEST_F(ShieldOfficers, ASectorTakesAQuarterOfEachNeighbourAtMostAQuarterOfItsOwn)
{
    SetSectors({10, 40, 40, 0, 0, 0});
    const std::array<float, 4> scores = ScoresOf(kTarget);
    EXPECT_FLOAT_EQ(fDefence.Weighted(0), 12.5f);
    EXPECT_FLOAT_EQ(fDefence.Weighted(1), 52.5f);
    EXPECT_FLOAT_EQ(fDefence.Weighted(2), 50.0f);
    EXPECT_FLOAT_EQ(fDefence.Weighted(3), 0.0f);
    // Facing 0: turning toward the higher sectors brings 52.5 round, the best.
    EXPECT_FLOAT_EQ(scores[0], 0.0f);
    // This way passes sectors 5, 4 and 3, which are all down.
    EXPECT_FLOAT_EQ(scores[1], 0.0f);
    // The other way meets 52.5 at once and then 50 / 1.25 = 40, so 52.5 is the best and divides
    // the positive scores.
    EXPECT_FLOAT_EQ(scores[2], 12.5f / 52.5f);
    EXPECT_FLOAT_EQ(scores[3], 1.0f);
}

TEST_F(ShieldOfficers, NoThreatAThreatOutOfReachOrEveryShieldDownScoresEveryPlanZero)
{
    struct tCase {
        const char* fName;
        int32_t fThreat;
        float fRange;
        std::array<float, 6> fSectors;
        bool fNonZero;
    };
    const std::array<tCase, 4> cases = {{{"none", -1, 40.0f, {50, 50, 50, 50, 50, 50}, false},
                                         {"at 300.5", kTarget, 300.5f, {50, 50, 50, 50, 50, 50}, false},
                                         {"at 300", kTarget, 300.0f, {50, 50, 50, 50, 50, 50}, true},
                                         {"all down", kTarget, 40.0f, {0, 0, 0, 0, 0, 0}, false}}};
    for (const tCase& c : cases) {
        // Each case needs a new frame reading; with the old one Score would return at once and
        // serve the scores of the case before.
        fWorld.fRealMicros += 1000.0;
        fForecast.fRange = c.fRange;
        SetSectors(c.fSectors);
        const std::array<float, 4> scores = ScoresOf(c.fThreat);
        float sum = 0.0f;
        for (float score : scores)
            sum += score;
        EXPECT_EQ(sum != 0.0f, c.fNonZero) << c.fName;
    }
    // Holds because the case with every shield down is last: the flag keeps the outcome of the
    // last scoring that got as far as reading the shields.
    EXPECT_TRUE(fDefence.ShieldsDown());
}

TEST_F(ShieldOfficers, TwoScoringsInOneFrameReadingScoreOnce)
{
    SetSectors({10, 40, 40, 0, 0, 0});
    const float first = ScoresOf(kTarget)[2];
    SetSectors({40, 40, 40, 40, 40, 40});
    EXPECT_FLOAT_EQ(ScoresOf(kTarget)[2], first);
    fWorld.fRealMicros += 1000.0;
    // Once the clock has moved, each sector weighs 40 + 10 + 10 = 60, so the facing one equals the
    // best and scores 60 / 60.
    EXPECT_FLOAT_EQ(ScoresOf(kTarget)[2], 1.0f);
}

TEST_F(ShieldOfficers, TheFacingsAreTheSectorsOfEachBearing)
{
    EXPECT_EQ(fDefence.GetOwnFacing(), 0);  // no threat yet
    fDefence.SetTarget(kTarget);
    // Half a turn lies in sector 3 (150 to 210 degrees) and is its own mirror, so each ship has
    // the other in 3.
    fForecast.fBearing = 4096;
    EXPECT_EQ(fDefence.GetOwnFacing(), 3);
    EXPECT_EQ(fDefence.GetThreatFacing(), 3);
    // 7000 is 307.6 degrees, within sector 5 (270 to 330).
    fForecast.fBearing = 7000;
    EXPECT_EQ(fDefence.GetOwnFacing(), 5);
}

TEST_F(ShieldOfficers, TheFirstActPutsTheShieldsInTheirAISettingOnlyOnce)
{
    tShieldGroup& group = fOwn.AddShields(640);
    fDefence.Act(fPlan, kTarget);
    EXPECT_TRUE(group.IsAIMode());
    EXPECT_TRUE(group.IsTrueOnline());
    EXPECT_EQ(fDefence.ThreatID(), kTarget);
    // Lowered by hand to show that a second Act raises nothing, yet still takes over the new
    // threat, here -1 for none.
    group.LowerShields();
    ASSERT_FALSE(group.IsTrueOnline());
    fDefence.Act(fPlan, -1);
    EXPECT_FALSE(group.IsTrueOnline());
    EXPECT_EQ(fDefence.ThreatID(), -1);
}

TEST_F(ShieldOfficers, TheCombatCrewSeatsTheDefensiveOfficerInTheDefence)
{
    tShieldGroup& group = fOwn.AddShields(640);
    nAI::tCaptainPlannerShip plannerShip(fWorld.fManager, kShip);
    nAI::tAIPowerPlanner planner(kShip, plannerShip);
    nAI::tAICaptainCrew crew = nAI::tAICombatCrew().MakeCrewFor(kShip, *fAI, planner);
    // The seat is held as a base type, so the cast shows which officer was put there.
    auto* defence = dynamic_cast<tAIDefensiveOfficer*>(crew.fDefence.get());
    ASSERT_NE(defence, nullptr);
    EXPECT_EQ(defence->ShipID(), kShip);
    defence->Act(fPlan, kTarget);
    EXPECT_TRUE(group.IsAIMode());
    EXPECT_EQ(defence->ThreatID(), kTarget);
}

}  // namespace
