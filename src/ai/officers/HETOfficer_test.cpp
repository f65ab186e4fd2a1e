// The high-energy-turn officer: which aspects may call for a turn, the success chance it
// needs, and the pause after a turn.
#include "ai/officers/HETOfficer.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/ShipFiringSolution.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using nAI::tAIHETOfficer;

class HETOfficer : public nAITest::tDutyOfficerFixture {
protected:
    HETOfficer()
    {
        fHelm = &fOwn.AddHelm();
        fHelm->SetHETBreakdown(7);
        auto* weapon = fOwn.fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fOwn.fSet, nAITest::kDisruptor),
                                           tShipSystems::kFirstWeaponIndex);
        weapon->SetCharges(100.0f);
        fSolution.fOwner = fShip;
        // The 100 damage that the tests weigh against the shield strengths.
        fSolution.fDamage[{0, 0}] = 100.0f;
        fOfficer = std::make_unique<tAIHETOfficer>(*fAI, kShip);
        fOfficer->SetSolution(&fSolution);
        // The last turn counts as made at 0.0, so the clock must start beyond the turn delay or no
        // test would see a turn wanted.
        fWorld.fGameSeconds = 10.0;
    }
    // The target 50 out at that angle (radians) around the ship.
    void PlaceAround(float radians)
    {
        fTarget->SetPosition({50.0f * std::cos(radians), 50.0f * std::sin(radians), 0.0f});
    }
    int32_t TargetAspect() const
    {
        // The same bearing, mask and aspect rule as in Act, so the expectation follows the aspect
        // the officer sees.
        return nAI::tShipFiringSolution::AspectOfAngle(fWorld.fManager.RelativeBearing(fShip, fTarget) & 8191);
    }
    tHelmOfficerSystem* fHelm = nullptr;
    // The officer keeps a bare pointer to this. Declared before fOfficer, it is destroyed after
    // it.
    nAITest::tShipSolution fSolution;
    std::unique_ptr<tAIHETOfficer> fOfficer;
};

TEST_F(HETOfficer, WantsATurnOnlyForATargetOffTheForwardAspects)
{
    int32_t wanted = 0;
    for (int32_t step = 0; step < 36; ++step) {
        // Steps of 10 degrees take the target once around the ship.
        PlaceAround(static_cast<float>(step) * 3.14159265f / 18.0f);
        fOfficer->Act(fPlan, kTarget);
        const bool ahead = tAIHETOfficer::IsAhead(TargetAspect());
        EXPECT_EQ(fOfficer->WantsTurn(), !ahead) << step << " aspect " << TargetAspect();
        if (fOfficer->WantsTurn()) {
            ++wanted;
            EXPECT_FLOAT_EQ(fOfficer->TurnValue(), fHelm->GetTurnPowerCost());
        }
    }
    // Makes sure the circle really reached aspects that call for a turn; otherwise the comparison
    // could pass without one.
    EXPECT_GT(wanted, 10);
}

TEST_F(HETOfficer, NeverTurnsBelowNineTenthsSuccessOrAgainstAStrongShield)
{
    // Half a circle puts the target at about (-50, 0), where the assertion below confirms that a
    // turn is wanted before each condition is spoiled in turn.
    PlaceAround(3.14159265f);
    fOfficer->Act(fPlan, kTarget);
    ASSERT_TRUE(fOfficer->WantsTurn());
    // One breakdown step lower brings the success chance under the minimum.
    fHelm->SetHETBreakdown(6);
    ASSERT_LT(fHelm->GetSuccessChance(), 0.9f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_FALSE(fOfficer->WantsTurn());
    fHelm->SetHETBreakdown(7);
    // All facings get the same strength, so it does not matter which one meets the ship. 100 - 80
    // = 20 is within the margin of 25, while 100 - 74 = 26 exceeds it.
    std::fill(std::begin(fTheirs.fSet.fFacingStrengths), std::end(fTheirs.fSet.fFacingStrengths), 80.0f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_FALSE(fOfficer->WantsTurn()) << "100 forward against a shield of 80";
    std::fill(std::begin(fTheirs.fSet.fFacingStrengths), std::end(fTheirs.fSet.fFacingStrengths), 74.0f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_TRUE(fOfficer->WantsTurn());
}

TEST_F(HETOfficer, PausesForTheTurnDelayAfterATurn)
{
    PlaceAround(3.14159265f);
    fOfficer->NoteTurn(fWorld.fGameSeconds);
    // Exactly the delay has passed, which still blocks the turn; the extra 0.01 seconds then frees
    // it.
    fWorld.fGameSeconds += fHelm->GetTurnDelay();
    fOfficer->Act(fPlan, kTarget);
    EXPECT_FALSE(fOfficer->WantsTurn());
    fWorld.fGameSeconds += 0.01;
    fOfficer->Act(fPlan, kTarget);
    EXPECT_TRUE(fOfficer->WantsTurn());
    // Just under the minimum weight of 0.3. A turn was wanted a moment ago, so this also shows
    // that Act withdraws the old wish.
    fOfficer->SetWeight(0.29f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_FALSE(fOfficer->WantsTurn());
}

}  // namespace
