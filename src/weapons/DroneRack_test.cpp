/*
 * Checks how a drone rack fills, reloads, launches, takes damage and picks its drones. The fixture
 * builds racks with a one-turn reload and a capacity of 4, then drives them through TakeEnergy
 * steps or sets the load directly. Launches are judged by the status Fire answers, the messages
 * queued and the text shown to the player. Ship state such as alert, range and difficulty lives in
 * the shared fixture and has to be set before the call that reads it.
 */
#include "weapons/DroneRack.h"

#include "shipsys/officers/HelmOfficerSystem.h"
#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nWeaponTest::tFireFixture;

class DroneRackTest : public tFireFixture {
protected:
    static constexpr int32_t kTypeA = 25;

    // The set is a base member and outlives fHelm, so the pointer is cleared here, before fHelm is
    // destroyed, to keep the set from holding a dangling one.
    ~DroneRackTest() override { fSet.SetHelmOfficer(nullptr); }

    // Capacity and rack count both refill the store, so a test that wants another load or store
    // sets it after this call.
    tDroneRack& Rack(int32_t racks, int32_t type = kTypeA)
    {
        auto& rack = Add<tDroneRack>(type, racks);
        rack.SetDefaultReloadTime(1.0f);
        rack.SetCapacity(4);
        rack.SetNumberOfRacks(racks);
        return rack;
    }
    // Passes no energy, since reloading runs on time alone. The default quarter-turn step is exact
    // in binary, so four steps add up to exactly one turn.
    void Steps(tDroneRack& rack, int32_t count, float step = 0.25f)
    {
        for (int32_t i = 0; i < count; ++i)
            rack.TakeEnergy(0.0f, step);
    }
    // The helm officer joins the set only in tests that call this, and it must be called before
    // Fire.
    void Erratic()
    {
        fHelm->SetErraticManeuvers(true);
        fSet.SetHelmOfficer(fHelm.get());
    }

    std::unique_ptr<tHelmOfficerSystem> fHelm = std::make_unique<tHelmOfficerSystem>(&fSet, nullptr, nullptr, 0);
};

// The store a new one-rack mount starts with, by reload multiple and drone type.
struct tStoreCase {
    // Becomes the test's name suffix, so it has to be unique within the suite and use only
    // characters that gtest allows in names.
    const char* fName;
    uint8_t fMultiple;
    uint8_t fType;
    int32_t fStore;
};

class DroneRackStore : public DroneRackTest, public testing::WithParamInterface<tStoreCase> {};

TEST_P(DroneRackStore, StartsEmptyWithAFullStore)
{
    const tStoreCase& c = GetParam();
    auto& rack = Rack(1);
    rack.SetAmmoType(c.fType, 0);
    rack.SetReloadMultiple(c.fMultiple);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    EXPECT_EQ(rack.GetReloads(), c.fStore);
    EXPECT_EQ(rack.GetTotalDrones(), c.fStore);
    EXPECT_EQ(rack.GetTotalDrones(), c.fStore);
}

// One rack of capacity 4 stores 4 x (1 + multiple) drones: 8 for multiple 1 and 12 for multiple 2.
// Type 3 halves the first figure to 4.
INSTANTIATE_TEST_SUITE_P(Cases, DroneRackStore,
                         testing::Values(tStoreCase{"Single", 1, 0, 8}, tStoreCase{"Double", 2, 0, 12},
                                         tStoreCase{"LargeDrones", 1, 3, 4}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(DroneRackTest, LoadsOneRackAfterOneTurn)
{
    // Alert and range are set to values that allow a launch, so the refusal below can come only
    // from the empty rack.
    fSet.SetAlertState(1);
    SetRange(20.0f);
    auto& rack = Rack(1);
    Steps(rack, 3);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    EXPECT_EQ(rack.Fire(false), tBaseWeapon::kNotReady);
    // Three steps leave 0.25 on the clock; the fourth brings it to 0 and moves one drone from the
    // store, 8 to 7, into the rack.
    Steps(rack, 1);
    EXPECT_EQ(rack.GetNumberLoaded(), 1);
    EXPECT_EQ(rack.GetReloads(), 7);
}

// A clock runs only if the store has a drone for its rack. With one drone for two racks, the first
// clock drops from 1.0 to 0.75 and the second waits.
TEST_F(DroneRackTest, OneDroneInStoreAdvancesOnlyTheFirstClock)
{
    auto& rack = Rack(2);
    rack.SetReloads(1);
    Steps(rack, 1);
    EXPECT_FLOAT_EQ(rack.GetReloadClock(0), 0.75f);
    EXPECT_FLOAT_EQ(rack.GetReloadClock(1), 1.0f);
}

TEST_F(DroneRackTest, FireAllSendsOneDroneFromEveryLoadedRack)
{
    fSet.SetAlertState(1);
    SetRange(20.0f);
    auto& rack = Rack(4);
    rack.SetNumberLoaded(4);
    rack.SetFireAllAtOnce(true);
    Dice({1, 6, 3, 4, 2});

    // The argument is false, so it is the rack's own fire-all setting that empties all four racks.
    ASSERT_EQ(rack.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(rack.GetNumberLoaded(), 0);
    ASSERT_EQ(Queued().size(), 4u);
    // Each delay is 50 times the die rolled for that launch: 1, 6, 3 and 4 give 50, 300, 150 and
    // 200. The messages go to the own ship, with the enemy named in the body.
    const std::array<double, 4> delays = {50.0, 300.0, 150.0, 200.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Queued()[i].fId, 10);
        EXPECT_EQ(Queued()[i].fTarget, kShipID);
        EXPECT_DOUBLE_EQ(Queued()[i].fDelay, delays[i]);
        const auto body = Body<tNetMsg_kCreateSeeker>(i);
        EXPECT_EQ(body.fTargetID, kEnemyID);
        EXPECT_EQ(body.fNewEntityID, 1000 + static_cast<int32_t>(i));
        EXPECT_EQ(body.fWeaponKind, kTypeA);
        EXPECT_EQ(body.fWeaponIndex, kMount);
        EXPECT_EQ(body.fMode, 0);
        EXPECT_EQ(body.fMaxDamage, 12);
        EXPECT_EQ(body.fSpecialDamageFlags, 0);
    }
}

// Fire refusals and what the player's ship is told.
struct tFireCase {
    const char* fName;
    uint8_t fAlert;
    bool fFighter;
    float fRange;
    bool fErratic;
    int32_t fStatus;
    const char* fScroll;  // null: none
};

class DroneRackFire : public DroneRackTest, public testing::WithParamInterface<tFireCase> {};

// The rack is loaded and the ship is the player's, so a refusal comes from the case's own
// condition and any text would be recorded. A refused launch must leave the queue empty.
TEST_P(DroneRackFire, AnswersTheStatus)
{
    const tFireCase& c = GetParam();
    fSet.SetAlertState(c.fAlert);
    fServices.fPlayerShip = true;
    if (c.fFighter)
        fServices.fShips[kShipID].fSmallCraft = true;
    if (c.fErratic)
        Erratic();
    SetRange(c.fRange);
    auto& rack = Rack(1);
    rack.SetNumberLoaded(1);
    Dice({1, 1});

    EXPECT_EQ(rack.Fire(false), c.fStatus);
    EXPECT_EQ(Queued().size(), c.fStatus == tBaseWeapon::kFired ? 1u : 0u);
    if (c.fScroll == nullptr) {
        EXPECT_TRUE(fServices.fScrollTexts.empty());
    } else {
        ASSERT_EQ(fServices.fScrollTexts.size(), 1u);
        EXPECT_EQ(fServices.fScrollTexts[0], c.fScroll);
    }
}

// Alert 0 stops a ship but not a fighter. The range 4.9 lies just under kMinLaunchRange and is
// refused without a text, while erratic maneuvers answer kNotInArc and do show one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroneRackFire,
    testing::Values(tFireCase{"Yellow", 1, false, 20.0f, false, tBaseWeapon::kFired, nullptr},
                    tFireCase{"GreenShip", 0, false, 20.0f, false, tBaseWeapon::kNotReady, nullptr},
                    tFireCase{"GreenFighter", 0, true, 20.0f, false, tBaseWeapon::kFired, nullptr},
                    tFireCase{"TooClose", 1, false, 4.9f, false, tBaseWeapon::kTooClose, nullptr},
                    tFireCase{"Erratic", 1, false, 20.0f, true, tBaseWeapon::kNotInArc, "ErraticSeeking"}),
    [](const auto& info) { return std::string(info.param.fName); });

TEST_F(DroneRackTest, LosingARackTrimsTheLoadAndRestartsItsClock)
{
    auto& rack = Rack(3);
    rack.SetNumberLoaded(3);
    // Health for two boxes leaves two of the three racks. The load is trimmed to match, and rack 2
    // returns to a full clock while rack 0 stays ready.
    rack.SetHealth(2 * tBaseWeapon::kHealthPerBox);
    rack.OnElementsLost();
    EXPECT_EQ(rack.GetNumberLoaded(), 2);
    EXPECT_FLOAT_EQ(rack.GetReloadClock(2), 1.0f);
    EXPECT_FLOAT_EQ(rack.GetReloadClock(0), 0.0f);
}

TEST_F(DroneRackTest, RestoresAndDealsWithinTheRacks)
{
    auto& rack = Rack(2);
    rack.SetNumberLoaded(2);
    rack.SetReloads(5);
    EXPECT_EQ(rack.GetNumberLoaded(), 2);
    EXPECT_EQ(rack.GetReloads(), 5);
    // The racks are served before the store: 7 drones on two racks give 2 loaded and 5 stored, and
    // 1 drone gives 1 loaded and none stored.
    rack.SetLoadout(7);
    EXPECT_EQ(rack.GetNumberLoaded(), 2);
    EXPECT_EQ(rack.GetReloads(), 5);
    rack.SetLoadout(1);
    EXPECT_EQ(rack.GetNumberLoaded(), 1);
    EXPECT_EQ(rack.GetReloads(), 0);
    rack.SetReloads(-3);
    EXPECT_EQ(rack.GetReloads(), 0);
    rack.SetAmmoType(6, 0);
    rack.SetNumberOfRacks(9);
    EXPECT_EQ(rack.GetNumberOfRacks(), 4);
    uint8_t type = 9, speedClass = 9;
    rack.GetAmmoType(type, speedClass);
    EXPECT_EQ(type, 0);
}

TEST_F(DroneRackTest, ExpectedDamageIsTheWarheadWithoutAShift)
{
    auto& rack = Rack(1);
    EXPECT_FLOAT_EQ(rack.GetExpectedDamage(0, 0, 0), 12.0f);
    // A negative shift does not raise the result above the warhead's 12; this call, with a shift
    // of 1, answers 0.
    EXPECT_FLOAT_EQ(rack.GetExpectedDamage(3, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(rack.GetExpectedDamage(0, 0, -2), 12.0f);
    EXPECT_FLOAT_EQ(rack.GetMaxDamage(0), 12.0f);
}

// A rack's seeker limit is the endurance of the drones it launches, by drone type.
TEST_F(DroneRackTest, TheSeekerLimitIsTheLoadedDronesEndurance)
{
    // Indexed by drone type, covering the 0 to 5 that SetAmmoType stores.
    const int32_t endurance[] = {3, 1, 2, 3, 0, 1};
    auto& rack = Rack(1);
    for (uint8_t type = 0; type < std::size(endurance); ++type) {
        rack.SetAmmoType(type, 0);
        // The cast makes a failure print the type as a number, since a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(rack.GetSeekerLimit(), endurance[type]) << int(type);
    }
}

// The drone type and speed class by difficulty and weapon type, and the flight range.
struct tAmmoCase {
    const char* fName;
    int32_t fDifficulty;
    int32_t fWeaponType;
    bool fRulesMode;
    uint8_t fType;
    uint8_t fSpeedClass;
    float fBracket;
};

class DroneRackAmmo : public DroneRackTest, public testing::WithParamInterface<tAmmoCase> {};

TEST_P(DroneRackAmmo, ChoosesTypeAndSpeedAtConstruction)
{
    const tAmmoCase& c = GetParam();
    // The constructor reads difficulty and rules mode, so both must be set before Rack() creates
    // the mount.
    fServices.fDifficulty = c.fDifficulty;
    fServices.fRulesMode = c.fRulesMode;
    auto& rack = Rack(1, c.fWeaponType);
    uint8_t type = 9, speedClass = 9;
    rack.GetAmmoType(type, speedClass);
    EXPECT_EQ(type, c.fType);
    EXPECT_EQ(speedClass, c.fSpeedClass);
    ASSERT_EQ(rack.GetRangeTable()->GetCount(), 1);
    EXPECT_FLOAT_EQ(rack.GetRangeTable()->GetRange(0), c.fBracket);
}

// The range is the type's endurance times a distance per speed class: 160, 240 or 320. Type 0
// lasts 3, so Normal gives 3 x 240 = 720; rules mode lowers that step to 200, giving 600. The
// fighter types carry their own drone type and speed, as FighterOne has class 2 even at difficulty
// 0.
INSTANTIATE_TEST_SUITE_P(Cases, DroneRackAmmo,
                         testing::Values(tAmmoCase{"Easy", 0, 25, false, 0, 0, 480.0f},
                                         tAmmoCase{"Normal", 1, 25, false, 0, 1, 720.0f},
                                         tAmmoCase{"NormalRules", 1, 25, true, 0, 1, 600.0f},
                                         tAmmoCase{"Hard", 2, 25, false, 0, 2, 960.0f},
                                         tAmmoCase{"FighterOne", 0, 33, false, 1, 2, 320.0f},
                                         tAmmoCase{"FighterFour", 2, 34, false, 2, 1, 480.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

}  // namespace
