// The planet-killer officer: what lies straight ahead of the maw within reach takes the
// damage, and a small ship stops the monster once.
#include "ai/officers/PlanetKillerOfficer.h"

#include "ai/officers/DutyOfficerTestSupport.h"
#include "entity/specs/ShipEnums.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using nAI::tAIPlanetKillerOfficer;

class PlanetKillerOfficer : public nAITest::tDutyOfficerFixture {
protected:
    static constexpr int32_t kVictim = 1032;

    PlanetKillerOfficer()
    {
        fShip->SetHullType(kHullMDM);
        fShip->SetAIControlled(true);
        // Set for the stop event because the stop test expects exactly one script call carrying
        // it.
        fShip->ApplyScriptNotify(1, tAIPlanetKillerOfficer::kStopEvent);
        fVictim = fWorld.AddShip(kVictim);
        fOfficer = std::make_unique<tAIPlanetKillerOfficer>(*fAI, kShip);
    }
    // The ship at the bearing from the monster, its surface that far from the monster's.
    void PlaceAt(tEntityShip& other, int32_t bearing, float surface)
    {
        // Positions are centres, so both radii are added to the wanted gap between the surfaces.
        const float apart = surface + fShip->GetRadius() + other.GetRadius();
        // Rounding can shift the measured bearing by a unit, so offsets from -1.0 to 1.0 in steps
        // of 0.05 are tried in both turning directions until the manager reports exactly the
        // wanted value. In radians, 4096 units are half a circle.
        for (int32_t tenth = -20; tenth <= 20; ++tenth)
            for (const float sign : {1.0f, -1.0f}) {
                const float radians =
                    sign * (static_cast<float>(bearing) + 0.05f * static_cast<float>(tenth)) * 3.14159265f / 4096.0f;
                other.SetPosition({apart * std::cos(radians), apart * std::sin(radians), 0.0f});
                if ((fWorld.fManager.RelativeBearing(fShip, &other) & 8191) == bearing)
                    return;
            }
        // FAIL leaves only this helper; the calling test runs on with the ship at the last
        // position tried.
        FAIL() << "no position at bearing " << bearing;
    }
    std::size_t DamageTo(int32_t id) const
    {
        std::size_t count = 0;
        // The tests read damage from the sent messages of id 14 addressed to the ship, not from
        // its health.
        for (const auto& sent : fWorld.fSent.Of(14))
            count += sent.fTarget == id ? 1u : 0u;
        return count;
    }
    tEntityShip* fVictim = nullptr;
    std::unique_ptr<tAIPlanetKillerOfficer> fOfficer;
};

TEST_F(PlanetKillerOfficer, DamagesWhatIsStraightAheadWithinReach)
{
    struct tCase {
        int32_t fBearing;
        float fSurface;
        bool fHit;
    };
    // Size class 5 is not below kStoppingSize, so the monster stays under AI control through all
    // the cases. The target at 500 only satisfies Act's need for a valid target ship.
    fVictim->SetSizeClass(5);
    PlaceTarget(500.0f);
    // The bearings sit on both sides of each limit, and the last case lies dead ahead but at 9.5,
    // beyond the reach of 9.0.
    for (const tCase c : {tCase{228, 8.5f, true}, tCase{229, 8.5f, false}, tCase{7964, 8.5f, true},
                          tCase{7963, 8.5f, false}, tCase{0, 9.5f, false}}) {
        PlaceAt(*fVictim, c.fBearing, c.fSurface);
        // Sent messages pile up over the cases, so each case compares with the count before its
        // own Act.
        const std::size_t before = DamageTo(kVictim);
        fOfficer->Act(fPlan, kTarget);
        EXPECT_EQ(DamageTo(kVictim) - before, c.fHit ? 1u : 0u) << c.fBearing;
    }
    EXPECT_TRUE(fShip->IsAIControlled());
    EXPECT_TRUE(fWorld.fSent.Of(23).empty());
}

TEST_F(PlanetKillerOfficer, ASmallShipStopsTheMonsterOnce)
{
    // Class 2 is below the limit of 4, and the gap of 5.0 is within reach, so the victim is both
    // damaged and the cause of the stop.
    fVictim->SetSizeClass(2);
    PlaceTarget(500.0f);
    PlaceAt(*fVictim, 0, 5.0f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(DamageTo(kVictim), 1u);
    EXPECT_FALSE(fShip->IsAIControlled());
    ASSERT_EQ(fWorld.fSent.Of(1).size(), 1u);
    EXPECT_EQ(fWorld.fSent.Of(1)[0].fTarget, kShip);
    EXPECT_FALSE(fWorld.fSent.Of(23).empty());
    ASSERT_EQ(fWorld.fScripts.fCalls.size(), 1u);
    EXPECT_EQ(fWorld.fScripts.fCalls[0].fEvent, tAIPlanetKillerOfficer::kStopEvent);
}

TEST_F(PlanetKillerOfficer, AnotherPlanetKillerIsDamagedButDoesNotStopIt)
{
    fVictim->SetSizeClass(2);
    // The same small size as in the stop test; only the hull type differs, so it alone keeps the
    // monster going.
    fVictim->SetHullType(kHullMDM);
    PlaceTarget(500.0f);
    PlaceAt(*fVictim, 0, 5.0f);
    fOfficer->Act(fPlan, kTarget);
    EXPECT_EQ(DamageTo(kVictim), 1u);
    EXPECT_TRUE(fShip->IsAIControlled());
    EXPECT_TRUE(fWorld.fSent.Of(1).empty());
    EXPECT_TRUE(fOfficer->CanAct());
    // CanAct reads the hull type at each call, so the same officer answers differently after the
    // change.
    fShip->SetHullType(3);
    EXPECT_FALSE(fOfficer->CanAct());
}

}  // namespace
