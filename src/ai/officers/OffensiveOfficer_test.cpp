// The offensive officer: the weapon officers it keeps, the rating of the four plans and
// its reach, the moments it samples with the target's facings, the combat styles, the
// volley budget and the facing strengths.
#include "ai/officers/OffensiveOfficer.h"

#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SolutionTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using nAITest::kDisruptor;
using nAITest::kFusion;
using nAITest::kLumenar;
using nAITest::kVortane;

using nAI::tAIOffensiveOfficer;
using nAI::tMomentSamples;

// A beam whose every shot may deal 40 points.
class tFortyPointBeam : public nAITest::tBracketWeapon {
public:
    using tBracketWeapon::tBracketWeapon;
    float GetMaxDamage(uint8_t) override { return 40.0f; }
};

class OffensiveOfficerTest : public nAITest::tWeaponOfficerFixture {
protected:
    OffensiveOfficerTest()
    {
        fTargetOwnSet = tEntityShipTestAccess::Systems(*fTarget);
        tEntityShipTestAccess::Systems(*fTarget) = &fTargetSet;
        fSet.HealthValue()->mSetRange(0.0f, 1.0f);
        fSet.HealthValue()->mSetValue(1.0f);
    }
    ~OffensiveOfficerTest() override
    {
        fOffence.reset();
        tEntityShipTestAccess::Systems(*fTarget) = fTargetOwnSet;
    }
    // A weapon of the type bearing all round with brackets to 50, 100 and 200 (damage 10,
    // 20 and 30), its units charged.
    nAITest::tBracketWeapon& Bracketed(int32_t mount, int32_t weaponType)
    {
        auto* weapon =
            fSet.AddWeapon(new nAITest::tBracketWeapon(&fSet, kKindNone, weaponType, {50.0f, 100.0f, 200.0f}),
                           tShipSystems::kFirstWeaponIndex + mount);
        weapon->AddArc(0, 8191);
        weapon->SetLastElementIndex(0);
        weapon->SetCharges(1000.0f, 1000.0f);
        weapon->SetTargetID(kEnemyID);
        weapon->SetAlwaysReady(true);
        return *weapon;
    }
    tAIOffensiveOfficer& MakeOffence()
    {
        fOffence = std::make_unique<tAIOffensiveOfficer>(*fAI, *fPlanner, kShip);
        fSolutionOverSet = std::make_unique<nAI::tShipFiringSolution>(fShip, &fSet, &fForecast);
        fOffence->SetForecasts(&fForecast);
        fOffence->SetSolution(fSolutionOverSet.get());
        return *fOffence;
    }
    // The target's systems worth health points in all.
    void SetTargetHealth(int32_t health)
    {
        auto* system = fTargetSet.Add(new nWeaponTest::tHandSetWeapon(&fTargetSet, 99), 1);
        system->SetHealthAndMaximum(health);
    }
    // A Lumenar beam at the mount bearing all round, reaching 200, always ready.
    tFortyPointBeam& Beam(int32_t mount)
    {
        auto* weapon = fSet.AddWeapon(new tFortyPointBeam(&fSet, kKindNone, kLumenar, {50.0f, 100.0f, 200.0f}),
                                      tShipSystems::kFirstWeaponIndex + mount);
        weapon->AddArc(0, 8191);
        weapon->SetLastElementIndex(0);
        weapon->SetTargetID(kEnemyID);
        weapon->SetAlwaysReady(true);
        return *weapon;
    }

    nShipSysTest::tFakeShipServices fTargetServices;
    tTestShipSystems fTargetSet{fTargetServices};
    tShipSystems* fTargetOwnSet = nullptr;
    nAITest::tSteadyForecast fForecast;
    std::unique_ptr<nAI::tShipFiringSolution> fSolutionOverSet;
    std::unique_ptr<tAIOffensiveOfficer> fOffence;
};

TEST_F(OffensiveOfficerTest, OnlyTheFamiliesTheShipCarriesGetOfficersInTheirOrder)
{
    {
        auto& none = MakeOffence();
        EXPECT_TRUE(none.Officers().empty());
        none.SetTarget(kEnemyID);
        none.ScoreOptions();
        for (int32_t option = 0; option < 4; ++option)
            EXPECT_EQ(none.OptionScore(option), 0.0f);
        EXPECT_EQ(none.CountUsable(), 0);
    }
    Bracketed(0, kDisruptor);
    Bracketed(1, kLumenar);
    Bracketed(2, 0);  // plasma
    auto& offence = MakeOffence();
    ASSERT_EQ(offence.Officers().size(), 3u);
    // Lumenar, then disruptor, then plasma; the first two fire directly.
    EXPECT_EQ(offence.Officers()[0]->Weapon(0).fMount, 1);
    EXPECT_EQ(offence.Officers()[1]->Weapon(0).fMount, 0);
    EXPECT_EQ(offence.Officers()[2]->Weapon(0).fMount, 2);
    ASSERT_EQ(offence.DirectFireOfficers().size(), 2u);
    EXPECT_EQ(offence.DirectFireOfficers()[0], offence.Officers()[0].get());
    EXPECT_EQ(offence.DirectFireOfficers()[1], offence.Officers()[1].get());
    EXPECT_EQ(offence.CountUsable(), 3);
    EXPECT_EQ(offence.CountUsableDirectFire(), 2);
    EXPECT_EQ(offence.CountReady(), 3);
}

// The view the overlay draws into, keeping every vertex as given.
class tVertexView : public tRecordingView3D {
public:
    void mVertexV(const tVector3* v) override
    {
        fGiven.push_back(*v);
        tRecordingView3D::mVertexV(v);
    }
    std::vector<tVector3> fGiven;
};

// The overlay: both limits of the ten aspects around the ship, then with a target both
// limits of its six facings around it, each a line of 40 from the centre.
TEST_F(OffensiveOfficerTest, TheOverlayDrawsTheAspectsAroundTheShipAndTheFacingsAroundTheTarget)
{
    tVertexView view;
    view.mOpen(640, 480);
    auto& offence = MakeOffence();
    const auto drawn = [&view, &offence] {
        view.fGiven.clear();
        offence.Draw(view);
        return view.fGiven;
    };
    const auto expectFrom = [](const std::vector<tVector3>& given, std::size_t line, const tVector3& centre) {
        const tVector3& from = given[2 * line];
        const tVector3& to = given[2 * line + 1];
        EXPECT_NEAR(from.fX, centre.fX, 1e-6f) << line;
        EXPECT_NEAR(from.fY, centre.fY, 1e-6f) << line;
        EXPECT_NEAR(std::hypot(to.fX - from.fX, to.fY - from.fY), 40.0f, 1e-3f) << line;
    };
    const std::vector<tVector3> alone = drawn();
    ASSERT_EQ(alone.size(), 40u);
    for (std::size_t line = 0; line < 20; ++line)
        expectFrom(alone, line, fShip->GetPosition());

    offence.SetTarget(kEnemyID);
    const std::vector<tVector3> both = drawn();
    ASSERT_EQ(both.size(), 64u);
    for (std::size_t line = 20; line < 32; ++line)
        expectFrom(both, line, fTarget->GetPosition());
    // Facing 0 runs from 330 to 30 degrees of the target's heading.
    const float heading = static_cast<float>(fTarget->GetHeading() & 8191) * 3.14159265f / 4096.0f;
    for (const auto& [line, degrees] : {std::pair{20, -30.0f}, std::pair{21, 30.0f}}) {
        const float at = heading + degrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(both[2 * line + 1].fX, fTarget->GetPosition().fX + 40.0f * std::cos(at), 0.05f) << line;
        EXPECT_NEAR(both[2 * line + 1].fY, fTarget->GetPosition().fY + 40.0f * std::sin(at), 0.05f) << line;
    }
}

// The plans are rated only for a target within 1000.0, normalised by the best.
TEST_F(OffensiveOfficerTest, ATargetBeyondTheReachLeavesEveryPlanAtZero)
{
    Bracketed(0, kDisruptor);
    auto& offence = MakeOffence();
    offence.SetTarget(kEnemyID);
    nAI::tAIPlan plan;
    fForecast.fRange = 1000.5f;
    EXPECT_EQ(offence.GetOptionScore(plan, kEnemyID), 0.0f);
    for (int32_t option = 0; option < 4; ++option)
        EXPECT_EQ(offence.OptionScore(option), 0.0f);
    // Once per frame reading: the same frame keeps the scores.
    fForecast.fRange = 40.0f;
    EXPECT_EQ(offence.GetOptionScore(plan, kEnemyID), 0.0f);
    fWorld.fRealMicros += 1000.0;
    EXPECT_EQ(offence.GetOptionScore(plan, kEnemyID), 1.0f);
    for (int32_t option = 0; option < 4; ++option)
        EXPECT_EQ(offence.OptionScore(option), 1.0f);
    offence.SetTarget(-1);
    EXPECT_EQ(offence.GetOptionScore(plan, kEnemyID), 0.0f);
}

// The samples follow the solution's bracket changes; the target's facing toward the ship
// comes from the facing tracker and its strength from the officer's own table.
TEST_F(OffensiveOfficerTest, TheSamplesFollowTheBracketsWithTheFacingAndItsStrength)
{
    Bracketed(0, kDisruptor);
    auto& offence = MakeOffence();
    fForecast.fRange = 40.0f;
    fForecast.fSpeed = 20.0f;
    fForecast.fBearing = 4096;  // the ship lies dead astern of the target
    offence.SetTarget(kEnemyID);
    offence.RefreshFacings();
    tMomentSamples samples;
    nAI::tPathQuery key;
    key.fOwnID = kShip;
    key.fMode = nAI::tPathQuery::kOtherEntity;
    key.fOtherID = kEnemyID;
    ASSERT_EQ(offence.BuildSamples(*fSolutionOverSet, key, kEnemyID, samples), 3);
    const float times[] = {0.0f, 11.0f / 20.0f, 11.0f / 20.0f + 50.0f / 20.0f};
    for (int32_t c = 0; c < 3; ++c) {
        const nAI::tMomentSample& sample = samples.fSamples[static_cast<std::size_t>(c)];
        EXPECT_EQ(sample.fBracket, c) << c;
        EXPECT_FLOAT_EQ(sample.fTime, times[c]) << c;
        EXPECT_EQ(sample.fFacing, 3) << c;
        EXPECT_EQ(sample.fFacingStrength, 0.0f) << c;
    }
}

// Style 3 switches shoot-to-disable on, a later kill style off; capture holds every
// officer on shields down until the style changes.
TEST_F(OffensiveOfficerTest, TheStylesSwitchShootToDisableAndTheHoldOnShieldsDown)
{
    Bracketed(0, kDisruptor);
    fSolution.fDamage[{0, 0}] = 3.0f;
    auto& offence = MakeOffence();
    offence.Officers()[0]->SetSolution(&fSolution);
    offence.SetCombatStyle(tAIOffensiveOfficer::kStyleDisable);
    EXPECT_TRUE(fSet.GetShootToDisable());
    offence.SetCombatStyle(tAIOffensiveOfficer::kStyleKill);
    EXPECT_FALSE(fSet.GetShootToDisable());
    offence.SetCombatStyle(tAIOffensiveOfficer::kStyleCapture);
    nAI::tAIPlan plan;
    const tMomentSamples down = Samples({0.0f}, 1.0f);
    EXPECT_EQ(offence.Officers()[0]->Evaluate(plan, kEnemyID, down, false), 0.0f);
    offence.SetCombatStyle(tAIOffensiveOfficer::kStyleKill);
    EXPECT_EQ(offence.Officers()[0]->Evaluate(plan, kEnemyID, down, false), 9.0f);
}

// The first act on a target puts the ship on red alert (shields up, weapons on line),
// once for the officer's life; an act without a target does not.
TEST_F(OffensiveOfficerTest, TheFirstActOnATargetOrdersRedAlertOnce)
{
    Bracketed(0, kDisruptor);
    auto& offence = MakeOffence();
    const nAI::tAIPlan plan;
    offence.Act(plan, -1);
    EXPECT_EQ(fSet.fRedAlerts, 0);
    EXPECT_FALSE(offence.RedAlertDone());
    offence.Act(plan, kEnemyID);
    offence.Act(plan, kEnemyID);
    EXPECT_EQ(fSet.fRedAlerts, 1);
    EXPECT_TRUE(offence.RedAlertDone());
}

// Budget 2 (target health 200: 2 × 1.2 truncated), officers firing 2 each: two fire,
// the third not (-2 is not above -2), and a fourth ends the loop once it is below -2;
// a crippled ship fires on.
TEST_F(OffensiveOfficerTest, TheVolleyStaysWithinWhatTheTargetCanAbsorb)
{
    const int32_t kinds[] = {kLumenar, kDisruptor, kFusion, kVortane};
    for (int32_t mount = 0; mount < 4; ++mount)
        Bracketed(mount, kinds[mount]);
    for (int32_t mount = 0; mount < 4; ++mount)
        fSolution.fDamage[{mount, 0}] = 2.0f;
    SetTargetHealth(200);
    struct tCase {
        float fHealth;
        int32_t fFired;
    };
    for (const tCase c : {tCase{1.0f, 4}, tCase{0.1f, 8}}) {
        auto& offence = MakeOffence();
        offence.SetTarget(kEnemyID);
        fSet.HealthValue()->mSetValue(c.fHealth);
        nAI::tAIPlan plan;
        ASSERT_EQ(offence.Officers().size(), 4u);
        for (const auto& officer : offence.Officers()) {
            officer->SetSolution(&fSolution);
            ASSERT_EQ(officer->Evaluate(plan, kEnemyID, Samples({0.0f}), false), 2.0f);
        }
        EXPECT_EQ(offence.FireWeapons(), c.fFired) << c.fHealth;
        EXPECT_TRUE(offence.Fired());
        // The officers that did not fire keep their plan.
        EXPECT_EQ(offence.AnyPlannedToFire(), c.fFired < 8) << c.fHealth;
    }
}

// A target held by a tractor makes the beams fire while their damage at the linked
// entity's distance has not used up its health value (100: three shots of 40); a ship
// that is itself linked fires nothing.
TEST_F(OffensiveOfficerTest, ATractorLinkedTargetDrawsTheBeamsUntilTheLinkedHealthIsUsedUp)
{
    constexpr int32_t kLinked = 1040;
    tEntityShip* linked = fWorld.AddShip(kLinked, {30, 0, 0});
    nShipSysTest::tFakeShipServices linkedServices;
    tTestShipSystems linkedSet{linkedServices};
    tShipSystems* linkedOwnSet = tEntityShipTestAccess::Systems(*linked);
    tEntityShipTestAccess::Systems(*linked) = &linkedSet;
    linkedSet.Add(new nWeaponTest::tHandSetWeapon(&linkedSet, 99), 1)->SetHealthAndMaximum(100);
    std::vector<tFortyPointBeam*> beams;
    for (int32_t mount = 0; mount < 4; ++mount)
        beams.push_back(&Beam(mount));
    auto& offence = MakeOffence();
    offence.SetTarget(kEnemyID);
    const auto shots = [&beams] {
        std::vector<int32_t> counts;
        for (const tFortyPointBeam* beam : beams)
            counts.push_back(beam->GetShotCount());
        return counts;
    };

    fShip->SetTractoredBy(kLinked, 1);
    offence.FiringStep();
    EXPECT_EQ(shots(), (std::vector<int32_t>{0, 0, 0, 0}));
    fShip->ClearTractoredBy(kLinked);

    fTarget->SetTractoredBy(kLinked, 1);
    offence.FiringStep();
    EXPECT_EQ(shots(), (std::vector<int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(offence.ShootLinked(kLinked), 3);
    // A linked entity beyond the beams' reach draws none.
    linked->SetPosition({500, 0, 0});
    EXPECT_EQ(offence.ShootLinked(kLinked), 0);
    tEntityShipTestAccess::Systems(*linked) = linkedOwnSet;
}

// The mine goes behind for a chaser at speed 8 or more, nearer than 40 and gaining less
// than the range, with the target abaft bearing 3072 and the ship before bearing 1024 of
// the chaser, both signed (dead astern is -4096); one condition short of that, or no
// bomb left, drops none.
TEST_F(OffensiveOfficerTest, AMineIsDroppedBehindForACloseFastChaser)
{
    struct tCase {
        const char* fName;
        float fOwnSpeed, fChaserSpeed, fRange;
        int32_t fOwnBearing, fChaserBearing, fBombs;
        bool fDropped;
    };
    const tCase cases[] = {
        {"chased", 5.0f, 10.0f, 20.0f, 3500, 0, 2, true},
        {"chased, the ship on the chaser's other bow", 5.0f, 10.0f, 20.0f, 3500, 7000, 2, true},
        {"slow chaser", 0.0f, 7.9f, 20.0f, 3500, 0, 2, false},
        {"at reach", 5.0f, 10.0f, 40.0f, 3500, 0, 2, false},
        {"gaining the range", 0.0f, 20.0f, 20.0f, 3500, 0, 2, false},
        {"target abeam", 5.0f, 10.0f, 20.0f, 3072, 0, 2, false},
        {"target dead astern", 5.0f, 10.0f, 20.0f, 4096, 0, 2, false},
        {"ship off the chaser's bow", 5.0f, 10.0f, 20.0f, 3500, 1024, 2, false},
        {"no bombs", 5.0f, 10.0f, 20.0f, 3500, 0, 0, false},
    };
    for (const tCase& c : cases) {
        tWeaponsOfficerSystem mines(&fSet, nullptr, nullptr, 0);
        mines.SetTransporterBombs(c.fBombs);
        mines.PayHolding(0.0f, 1.0f);
        fSet.SetWeaponsOfficer(&mines);
        fSet.DesiredSpeedValue()->mSetValue(c.fOwnSpeed);
        fTargetSet.DesiredSpeedValue()->mSetValue(c.fChaserSpeed);
        fForecast.fRange = c.fRange;
        fForecast.fBearings = {{{kShip, kEnemyID}, c.fOwnBearing}, {{kEnemyID, kShip}, c.fChaserBearing}};
        auto& offence = MakeOffence();
        offence.SetTarget(kEnemyID);
        offence.DropMineBehind();
        // The request is laid at the officer's next turn, as a panel's is.
        mines.PayHolding(0.0f, 0.0f);
        EXPECT_EQ(mines.GetTransporterBombs(), c.fDropped ? c.fBombs - 1 : c.fBombs) << c.fName;
        fSet.SetWeaponsOfficer(nullptr);
    }
}

// Capturing, the ship holds its fire while the raid is under way: while its transporters
// charge, and when they send marines with every ready transporter, as one transport. A
// base (hull 14), a ship of transport category 7 or of race 9 is not raided: the ship
// fires instead.
TEST_F(OffensiveOfficerTest, ACapturingShipRaidsWithEveryReadyTransporterAndHoldsItsFire)
{
    Bracketed(0, kDisruptor);
    fSolution.fDamage[{0, 0}] = 3.0f;
    fServices.fShipID = kShip;
    fServices.fShips[kEnemyID].fSet = &fTargetSet;
    const tSystemDescriptor boxes = WholeSystem(kKindTransporters, 3 * 128);
    auto* transporters = fSet.Add(new tTransporterSystem(&fSet, nullptr, &boxes, 1));
    fSet.fTransporters = transporters;
    const auto sent = [this] {
        std::vector<int32_t> men;
        for (const auto& queued : fServices.fNet.fQueued)
            if (queued.fId == tNetMsgId::kTransportMen)
                men.push_back(queued.fBody.size() >= 16 ? queued.fBody[12] : -1);
        return men;
    };
    auto& offence = MakeOffence();
    offence.Officers()[0]->SetSolution(&fSolution);
    offence.SetCombatStyle(tAIOffensiveOfficer::kStyleCapture);
    offence.SetTarget(kEnemyID);
    nAI::tAIPlan plan;
    ASSERT_EQ(offence.Officers()[0]->Evaluate(plan, kEnemyID, Samples({0.0f}), false), 3.0f);

    EXPECT_TRUE(offence.TryRaid());
    EXPECT_TRUE(sent().empty());
    for (int32_t turn = 0; turn < 2; ++turn) {
        fServices.fEngineTime += 200000.0;
        transporters->Update(1.0f);
    }
    ASSERT_EQ(transporters->CountReadyTransporters(), 3);
    offence.FiringStep();
    EXPECT_EQ(sent(), std::vector<int32_t>{3});
    EXPECT_EQ(transporters->CountReadyTransporters(), 0);
    EXPECT_FALSE(offence.Fired());

    struct tCase {
        const char* fName;
        int32_t fHull, fCategory, fRace;
    };
    for (const tCase c : {tCase{"base", 14, 0, 0}, tCase{"category 7", 0, 7, 0}, tCase{"race 9", 0, 0, 9}}) {
        tEntityShipTestAccess::HullType(*fTarget) = c.fHull;
        fTarget->SetSpecialRole(c.fCategory);
        tEntityShipTestAccess::Race(*fTarget) = c.fRace;
        EXPECT_FALSE(offence.TryRaid()) << c.fName;
    }
}

}  // namespace
