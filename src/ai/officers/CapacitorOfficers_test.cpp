// The Lumenar and QRB officers: the capacitor's shortfall, their one bid per plan, the
// energy they spend and the rates they set, the QRB's radius and its forced fire.
#include "ai/officers/CapacitorOfficers.h"

#include "ai/manager/AILocalRandom.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "entity/fired/Seeker.h"
#include "entity/specs/ShipEnums.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "weapons/QRB2.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using nAITest::kLumenar;
using nAITest::kQRB;

using nAI::tAILumenarOfficer;
using nAI::tAIQRBOfficer;

class CapacitorOfficersTest : public nAITest::tWeaponOfficerFixture {
protected:
    CapacitorOfficersTest()
    {
        fSet.SetMaxLumenarCapacity(4.0f);
        fSet.SetLumenarCharge(4.0f);
        fSet.SetMaxQRBCapacity(4.0f);
        fSet.SetQRBCharge(4.0f);
    }
    ~CapacitorOfficersTest() override { fFamily.reset(); }
    template <class tOfficer>
    tOfficer& Make()
    {
        auto officer = std::make_unique<tOfficer>(*fAI, *fPlanner, kShip);
        tOfficer& made = *officer;
        made.SetSolution(&fSolution);
        fFamily = std::move(officer);
        return made;
    }
    void At(double seconds) { fWorld.fGameSeconds = seconds; }
    // A field generator of the set at mount, ready unless off line.
    tQRB2& Generator(int32_t mount, bool onLine)
    {
        auto* qrb = fSet.AddWeapon(new tQRB2(&fSet, tBaseWeapon::tSpecRecord{tQRB2::kWeaponType, 0, 0}),
                                   tShipSystems::kFirstWeaponIndex + mount);
        if (onLine)
            qrb->SetOnLine();
        else
            qrb->SetOffLine();
        return *qrb;
    }
    // The sphere creations the set's weapons queued.
    int32_t SpheresRaised() const
    {
        int32_t raised = 0;
        for (const auto& queued : fServices.fNet.fQueued)
            raised += queued.fId == tNetMsgId::kCreateQRB ? 1 : 0;
        return raised;
    }
    // A drone of that health aimed at the ship.
    void Drone(int32_t id, int32_t health)
    {
        auto* seeker = new tEntity_Seeker();
        seeker->fManager = &fWorld.fManager;
        seeker->Setup(id, kEnemyID, kShip, 25, 0, nullptr, 0, 12.0f);
        ASSERT_TRUE(fWorld.fManager.AddEntity(seeker));
        seeker->SetHealth(health);
    }
    // A fighter far outside the spheres' reach, aimed at the ship.
    void Fighter(int32_t id)
    {
        tEntityShip* craft = fWorld.AddShip(id, {1000, 0, 0});
        tEntityShipTestAccess::HullType(*craft) = kHullFTR;
        craft->fTargetID = kShip;
    }

    // Each incoming entity's time until its range to the ship falls to 0.
    struct tArrivals : nAITest::tSteadyForecast {
        float TimeUntilRange(float, float, const nAI::tPathQuery& query) override
        {
            const auto found = fTimes.find(query.fOtherID);
            return found != fTimes.end() ? found->second : 1000.0f;
        }
        std::map<int32_t, float> fTimes;
    };

    std::unique_ptr<nAI::tAIWeaponOfficer> fFamily;
    tArrivals fArrivals;
};

// Drained to half, then recharged to three quarters: the shortfall stays 0.5 until the
// capacitor is full; the capacitor is read once per game-time value.
TEST_F(CapacitorOfficersTest, TheShortfallOnlyGrowsUntilTheCapacitorIsFull)
{
    Mount(0, kLumenar);
    auto& officer = Make<tAILumenarOfficer>();
    struct tStep {
        double fTime;
        float fCharge;
        float fShortfall;
    };
    const tStep steps[] = {{1.0, 4.0f, 0.0f}, {2.0, 2.0f, 0.5f}, {2.0, 1.0f, 0.5f},
                           {3.0, 3.0f, 0.5f}, {4.0, 4.0f, 0.0f}, {5.0, 1.0f, 0.75f}};
    for (const tStep& step : steps) {
        At(step.fTime);
        fSet.SetLumenarCharge(step.fCharge);
        EXPECT_EQ(officer.UpdateCharge(), step.fShortfall) << step.fTime << " " << step.fCharge;
        EXPECT_EQ(officer.Needed(), step.fShortfall * 4.0f) << step.fTime;
    }
}

// The bid is one need of the shortfall's energy in the family's category, not all or
// nothing; the grant pays the plan's level.
TEST_F(CapacitorOfficersTest, TheGrantPaysThePlansLevelAndPowersEveryWeapon)
{
    Mount(0, kQRB);
    Mount(1, kQRB);
    auto& officer = Make<tAIQRBOfficer>();
    At(1.0);
    fSet.SetQRBCharge(2.0f);
    struct tCase {
        float fEnergy;
        float fLevel;
        float fPowered;
        float fLeft;
    };
    // Shortfall 0.5, needed 2.0.
    const tCase cases[] = {{5.0f, 0.5f, 1.0f, 3.0f}, {2.0f, 0.5f, 1.0f, 0.0f}, {1.0f, 0.25f, 0.5f, 0.0f}};
    for (const tCase& c : cases) {
        EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, c.fEnergy), c.fLeft) << c.fEnergy;
        EXPECT_EQ(officer.PlanLevel(fPlan), c.fLevel) << c.fEnergy;
        EXPECT_EQ(officer.Record(fPlan).fPowered[0], c.fPowered) << c.fEnergy;
        EXPECT_EQ(officer.Record(fPlan).fPowered[1], c.fPowered) << c.fEnergy;
    }
    // A full capacitor needs nothing: level 0.
    At(2.0);
    fSet.SetQRBCharge(4.0f);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 3.0f), 3.0f);
    EXPECT_EQ(officer.PlanLevel(fPlan), 0.0f);
}

// A capacitor of maximum 0 is left alone: the energy comes back and the level stays.
TEST_F(CapacitorOfficersTest, AnEmptyCapacitorReturnsTheEnergyAndKeepsTheLevel)
{
    Mount(0, kLumenar);
    auto& officer = Make<tAILumenarOfficer>();
    At(1.0);
    fSet.SetLumenarCharge(2.0f);
    ASSERT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 1.0f), 0.0f);
    ASSERT_EQ(officer.PlanLevel(fPlan), 0.25f);
    At(2.0);
    fSet.SetMaxLumenarCapacity(0.0f);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 7.0f), 7.0f);
    EXPECT_EQ(officer.PlanLevel(fPlan), 0.25f);
    EXPECT_EQ(officer.Shortfall(), 0.5f);
    EXPECT_EQ(officer.Needed(), 0.0f);
}

// Act sets the family's rate: the Lumenar's the level, the QRB's with its floor.
TEST_F(CapacitorOfficersTest, ActSetsTheDesiredRates)
{
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.3f), 0.5f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.005f), 0.0f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.01f), 0.5f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.5f), 0.5f);
    EXPECT_EQ(tAIQRBOfficer::RateOf(0.75f), 0.75f);
    Mount(0, kLumenar);
    Mount(1, kQRB);
    At(1.0);
    fSet.SetLumenarCharge(3.0f);
    fSet.SetQRBCharge(3.0f);
    auto& lumenar = Make<tAILumenarOfficer>();
    lumenar.AddEnergy(0.5f);
    lumenar.Act(fPlan, kEnemyID);
    EXPECT_EQ(fSet.GetDesiredLumenarRate(), 0.125f);
    auto& qrb = Make<tAIQRBOfficer>();
    qrb.AddEnergy(0.5f);
    qrb.Act(fPlan, kEnemyID);
    EXPECT_EQ(fSet.DesiredQRBRateValue()->GetFloatValue(), 0.5f);
}

// Below 2.0 in the capacitor Act ends after the rate and the beams' defence switch
// stays; from 2.0 on, with no sphere standing, the beams defend.
TEST_F(CapacitorOfficersTest, TheQRBLetsTheBeamsDefendOnlyFromTwoInTheCapacitor)
{
    Mount(0, kQRB);
    struct tCase {
        float fCharge;
        bool fAutoFire;
    };
    for (const tCase c : {tCase{1.9f, false}, tCase{2.0f, true}}) {
        At(c.fCharge);
        fSet.SetQRBCharge(c.fCharge);
        fSet.SetLumenarAutoFire(false);
        auto& qrb = Make<tAIQRBOfficer>();
        qrb.AddEnergy(0.5f);
        qrb.Act(fPlan, kEnemyID);
        EXPECT_EQ(fSet.GetLumenarAutoFire(), c.fAutoFire) << c.fCharge;
        EXPECT_EQ(fSet.DesiredQRBRateValue()->GetFloatValue(), 0.5f) << c.fCharge;
    }
}

// A fighter arriving just after the close time is urgent: the first ready generator,
// and no other, raises one sphere, whatever the threshold; a fighter arriving earlier or
// later is not. With no sphere standing the beams defend.
struct tQRBUrgentCase {
    float fArrival;
    int32_t fRaised;
};

class QRBUrgentCraft : public CapacitorOfficersTest, public testing::WithParamInterface<tQRBUrgentCase> {};

TEST_P(QRBUrgentCraft, RaisesOneSphereFromTheFirstReadyWeapon)
{
    const tQRBUrgentCase& c = GetParam();
    const tQRB2& offLine = Generator(0, false);
    ASSERT_FALSE(offLine.IsReady());
    tQRB2& ready = Generator(1, true);
    tQRB2& second = Generator(2, true);
    Fighter(1500);
    fArrivals.fTimes[1500] = c.fArrival;
    fSet.SetLumenarAutoFire(false);
    auto& officer = Make<tAIQRBOfficer>();
    officer.SetForecasts(&fArrivals);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(SpheresRaised(), c.fRaised);
    EXPECT_EQ(ready.IsReady(), c.fRaised == 0);
    EXPECT_TRUE(second.IsReady());
    EXPECT_TRUE(fSet.GetLumenarAutoFire());
}

INSTANTIATE_TEST_SUITE_P(Arrivals, QRBUrgentCraft,
                         testing::Values(tQRBUrgentCase{0.2f, 1}, tQRBUrgentCase{0.1875f, 1},
                                         tQRBUrgentCase{0.2874f, 1}, tQRBUrgentCase{0.3f, 0}, tQRBUrgentCase{0.1f, 0}));

// Drones within a second weigh their health / 64: enough of them (the threshold is 2 to
// 5 with no tractor beams) whose damage exceeds what the standing spheres spare raise a
// sphere; one drone, drones of health below 64, or drones a second away do not.
struct tQRBSeekerCase {
    int32_t fDrones;
    int32_t fHealth;
    float fArrival;
    int32_t fRaised;
};

class QRBNearSeekers : public CapacitorOfficersTest, public testing::WithParamInterface<tQRBSeekerCase> {};

TEST_P(QRBNearSeekers, EnoughOfThemRaiseASphere)
{
    const tQRBSeekerCase& c = GetParam();
    Generator(0, true);
    for (int32_t i = 0; i < c.fDrones; ++i) {
        Drone(1600 + i, c.fHealth);
        fArrivals.fTimes[1600 + i] = c.fArrival;
    }
    auto& officer = Make<tAIQRBOfficer>();
    officer.SetForecasts(&fArrivals);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(SpheresRaised(), c.fRaised);
}

INSTANTIATE_TEST_SUITE_P(Tallies, QRBNearSeekers,
                         testing::Values(tQRBSeekerCase{5, 128, 0.5f, 1}, tQRBSeekerCase{1, 128, 0.5f, 0},
                                         tQRBSeekerCase{5, 63, 0.5f, 0}, tQRBSeekerCase{5, 128, 1.0f, 0}));

// A volley flown at the standing ship from its enemy, judged by the AI's own flight
// forecasts: five plasma torpedoes launched from 150 away arrive within the second and
// raise a sphere; a single one does not, nor five launched from beyond a second's flight,
// nor five disruptor bolts (a bolt cannot be shot at, so the spheres do not weigh it).
struct tQRBVolleyCase {
    int32_t fKind;
    int32_t fCount;
    float fRange;
    int32_t fCounted;
    int32_t fRaised;
};

class QRBVolleys : public CapacitorOfficersTest, public testing::WithParamInterface<tQRBVolleyCase> {};

TEST_P(QRBVolleys, TheForecastsSeeWhichOnesArriveWithinASecond)
{
    const tQRBVolleyCase& c = GetParam();
    const tQRB2& qrb = Generator(0, true);
    fShip->SetMaxSpeed(0.0f);
    fTarget->SetPosition({c.fRange, 0, 0});
    for (int32_t i = 0; i < c.fCount; ++i) {
        auto* seeker = new tEntity_Seeker();
        seeker->fManager = &fWorld.fManager;
        ASSERT_TRUE(seeker->Setup(1800 + i, kEnemyID, kShip, c.fKind, 0, nullptr, 0, 0.0f));
        ASSERT_TRUE(fWorld.fManager.AddEntity(seeker));
    }
    // A short step: the bolts, the fastest, are still well short of the ship.
    fWorld.Step(0.005f);
    auto& officer = Make<tAIQRBOfficer>();
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(SpheresRaised(), c.fRaised);
    const tAIQRBOfficer::tIncoming in = officer.CountIncoming(fPlan, *fShip, qrb.GetRadius());
    EXPECT_EQ(in.fCount, c.fCounted);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, QRBVolleys,
                         testing::Values(tQRBVolleyCase{0, 5, 150.0f, 5, 1}, tQRBVolleyCase{0, 1, 150.0f, 1, 0},
                                         tQRBVolleyCase{0, 5, 400.0f, 0, 0}, tQRBVolleyCase{18, 5, 150.0f, 0, 0}));

// A ready bay with a wild weasel to send goes first: drones that would raise a sphere do
// not, an urgent craft still does; a bay not yet ready holds nothing back.
TEST_F(CapacitorOfficersTest, AReadyBayWithAWeaselHoldsTheSphereUnlessACraftIsUrgent)
{
    tQRB2& qrb = Generator(0, true);
    tShuttleBaySystem bay(&fSet, nullptr, nullptr, 0);
    ASSERT_GT(bay.GetWildWeaselCount(), 0);
    fSet.fShuttleBay = &bay;
    struct tCase {
        float fReadiness;
        bool fUrgentCraft;
        int32_t fRaised;
    };
    int32_t next = 1700;
    for (const tCase c : {tCase{1.0f, false, 0}, tCase{1.0f, true, 1}, tCase{0.5f, false, 1}}) {
        fServices.fNet.fQueued.clear();
        qrb.SetBankTimers(0, 0.0f, 0.0f);
        qrb.Update(0.0f);
        fSet.SetQRBCharge(4.0f);
        bay.GetBayReadiness(0)->mSetValue(c.fReadiness);
        const int32_t first = next;
        for (int32_t i = 0; i < 5; ++i) {
            Drone(next, 128);
            fArrivals.fTimes[next++] = 0.5f;
        }
        if (c.fUrgentCraft) {
            Fighter(next);
            fArrivals.fTimes[next++] = 0.2f;
        }
        auto& officer = Make<tAIQRBOfficer>();
        officer.SetForecasts(&fArrivals);
        officer.Act(fPlan, kEnemyID);
        EXPECT_EQ(SpheresRaised(), c.fRaised) << c.fReadiness << " " << c.fUrgentCraft;
        for (int32_t id = first; id < next; ++id)
            fWorld.fManager.RemoveEntity(id);
    }
    fSet.fShuttleBay = nullptr;
}

// From 2 in the capacitor every check draws the sphere threshold once from the AI's own
// generator, before it looks at what comes in: with nothing incoming, with a ready bay
// holding the sphere back, and with an urgent craft alike; below 2 it draws nothing.
TEST_F(CapacitorOfficersTest, EveryCheckWithTheChargeForASphereDrawsItsThresholdOnce)
{
    Generator(0, true);
    tShuttleBaySystem bay(&fSet, nullptr, nullptr, 0);
    struct tCase {
        float fCharge;
        bool fReadyBay;
        bool fUrgentCraft;
        int32_t fDraws;
    };
    int32_t next = 1900;
    for (const tCase c : {tCase{1.9f, false, false, 0}, tCase{2.0f, false, false, 1}, tCase{4.0f, true, false, 1},
                          tCase{4.0f, false, true, 1}}) {
        fSet.SetQRBCharge(c.fCharge);
        fSet.fShuttleBay = c.fReadyBay ? &bay : nullptr;
        bay.GetBayReadiness(0)->mSetValue(1.0f);
        if (c.fUrgentCraft) {
            Fighter(next);
            fArrivals.fTimes[next++] = 0.2f;
        }
        auto& officer = Make<tAIQRBOfficer>();
        officer.SetForecasts(&fArrivals);
        fAI->Random().Reset();
        officer.Act(fPlan, kEnemyID);
        nAI::tAILocalRandom expected;
        for (int32_t i = 0; i < c.fDraws; ++i)
            (void)expected.NextFractionDouble();
        EXPECT_EQ(fAI->Random().NextFractionDouble(), expected.NextFractionDouble())
            << c.fCharge << " " << c.fReadyBay << " " << c.fUrgentCraft;
    }
    fSet.fShuttleBay = nullptr;
}

// The QRB fires only when forced.
TEST_F(CapacitorOfficersTest, AnUnforcedQRBFireFiresNothing)
{
    auto& weapon = Mount(0, kQRB);
    fSolution.fDamage[{0, 0}] = 4.0f;
    auto& officer = Make<tAIQRBOfficer>();
    ASSERT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false), 4.0f);
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 0);
    EXPECT_EQ(weapon.GetShotCount(), 0);
    EXPECT_EQ(officer.Fire(fPlan, true, 1000), 4);
    EXPECT_GT(weapon.GetShotCount(), 0);
}

}  // namespace
