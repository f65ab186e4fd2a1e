// The ship state snapshot on ships built from rows through the full set's builder: class
// matching, the damage rules of apply, the stores it captures, the stock operations, the
// class defaults on the machine-local generator and a round trip through the records'
// bytes.
#include "entity/persist/ShipSystemMask.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/ProcessSwitches.h"
#include "entity/core/EntityRandom.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/ShipTestSupport.h"
#include "lockstep/RandomSequence.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/damage/DamageControlGroupSystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/OfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneRack.h"
#include "weapons/FactoryWeaponMaker.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The cruiser's drone racks: mount 8 (three racks), 9 and 19 of the row.
constexpr int32_t kRackMount = 7;
// Mounts are counted from 0 here and from 1 in the row, so its mounts 8, 9 and 19 become 7, 8 and
// 18.
constexpr int32_t kRackMounts[] = {7, 8, 18};

// A string without a buffer becomes an empty one, since building a std::string from a null pointer
// is undefined.
std::string Text(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

// Gives each test the same starting point: the random sequences and process switches outlive a
// single test, so they are reset before it. Ships are built against fWorld, a member, which
// outlives the ships held as locals in a test body.
class ShipSnapshot : public ::testing::Test {
protected:
    ShipSnapshot()
    {
        AnchorFactoryWeaponMaker();
        ResetRandomSequences();
        ResetEntityRandom();
        nCommon::ResetProcessSwitches();
    }
    // Reset again on the way out, because a test such as SpareParts leaves the rules mode switched
    // on.
    ~ShipSnapshot() override { nCommon::ResetProcessSwitches(); }

    static tShipSpecs Row(const char* className) { return nShipRows::StockedCruiser(className); }
    // The caller owns the ship. It is not findable by ID through this call; the round trip test
    // adds it to the manager itself before capturing by ID. Tests that need two ships at once pass
    // a different id for the second.
    std::unique_ptr<tEntityShip> Build(const tShipSpecs& spec, int32_t id = 5)
    {
        std::unique_ptr<tEntityShip> ship(CreateShipFromSpec(fWorld.fManager, spec, id, false, "Given", 0));
        EXPECT_NE(ship, nullptr);
        EXPECT_NE(ship->GetSystems(), nullptr);
        return ship;
    }
    // Dereferences without a check and so relies on the ship having a set, which Build expects.
    static tShipSystems& Set(tEntityShip& ship) { return *ship.GetSystems(); }
    // Takes a mount counted from 0 and shifts it to the set's weapon index. The result is null
    // when the weapon there is not a drone rack, so tests assert on it where that matters.
    static tDroneRack* Rack(tEntityShip& ship, int32_t mount)
    {
        return dynamic_cast<tDroneRack*>(Set(ship).GetWeapon(tShipSystems::kFirstWeaponIndex + mount));
    }

    nEntityTest::tWorld fWorld;
};

// A class of its own, matched without regard to letter case; an invalid snapshot is never applied.
struct tApplyCase {
    const char* fName;
    const char* fTargetClass;
    // Invalidates the snapshot after a good capture, so that validity is the only thing that
    // differs from the matching case.
    bool fInvalidate;
    // Whether the source's destroyed bridge is expected to show up on the target.
    bool fApplied;
};

class ShipSnapshotApply : public ShipSnapshot, public ::testing::WithParamInterface<tApplyCase> {};

// The source's bridge is brought to 0 before the capture while the target's is intact, so the
// target's bridge health alone tells whether the snapshot was applied.
TEST_P(ShipSnapshotApply, OnlyAValidSnapshotReachesAShipOfItsClass)
{
    const tApplyCase& c = GetParam();
    std::unique_ptr<tEntityShip> source = Build(Row("CA-X"));
    Set(*source).GetBridge()->SetHealth(0);
    tShipSystemMask mask;
    mask.CaptureShip(source.get());
    EXPECT_TRUE(mask.IsValid());
    EXPECT_EQ(mask.GetClassName(), "CA-X");
    EXPECT_EQ(mask.GetRace(), 3);
    if (c.fInvalidate)
        mask.Invalidate();

    // Built after the capture as a separate ship, so damage can reach it only through the mask.
    std::unique_ptr<tEntityShip> target = Build(Row(c.fTargetClass), 6);
    const int32_t before = Set(*target).GetBridge()->GetHealth();
    // A target bridge already at 0 would satisfy both outcomes and prove nothing.
    ASSERT_GT(before, 0);
    mask.ApplyToShip(target.get());
    EXPECT_EQ(Set(*target).GetBridge()->GetHealth(), c.fApplied ? 0 : before);
}

// The last two cases each break one condition: the class differs while the snapshot is valid, or
// the snapshot is invalid while the class agrees.
INSTANTIATE_TEST_SUITE_P(Classes, ShipSnapshotApply,
                         ::testing::Values(tApplyCase{"SameClass", "CA-X", false, true},
                                           tApplyCase{"SmallLetters", "ca-x", false, true},
                                           tApplyCase{"AnotherClass", "DD-X", false, false},
                                           tApplyCase{"Invalidated", "CA-X", true, false}),
                         nShipSysTest::CaseName<tApplyCase>);

// Edits the captured record by hand, then applies it to the same ship to see which recorded maxima
// are honoured.
TEST_F(ShipSnapshot, DamageControlGetsSixBoxesAndAGroupRecordedWithoutBoxesKeepsItsOwn)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    tDamageState& damage = mask.GetDamageState();
    // A maximum of 2 is recorded on purpose: apply has to ignore it and give six boxes, while the
    // one box of health is taken over.
    damage.fSystemMaximum[tDamageState::kDamageControl] = 2;
    damage.fSystemBoxes[tDamageState::kDamageControl] = 1;
    // With a maximum of 0 recorded, apply has to leave the group alone instead of setting it to
    // nothing.
    damage.fSystemMaximum[tDamageState::kDamageControlGroup] = 0;
    damage.fSystemBoxes[tDamageState::kDamageControlGroup] = 0;
    tDamageControlGroupSystem* group = Set(*ship).GetDamageControlGroup();
    ASSERT_NE(group, nullptr);
    tDamageControlSystem* control = Set(*ship).GetDamageControl();
    // The cruiser's group holds the damage control alone.
    ASSERT_EQ(group->GetMaxHealth(), control->GetMaxHealth());

    mask.ApplyToShip(ship.get());
    // Six boxes of 128 health each make 768; the one recorded box gives the health of 128.
    EXPECT_EQ(control->GetMaxHealth(), 768);
    EXPECT_EQ(control->GetHealth(), 128);
    // Not set to the recorded 0: the group goes on following its member.
    EXPECT_EQ(group->GetMaxHealth(), 768);
    EXPECT_EQ(group->GetHealth(), 128);
}

// Loads a single rack so that the totals can be traced to one mount.
TEST_F(ShipSnapshot, ARackOfTwoLoadedAndTenStoredAddsTwelveToTheTotalCapacity)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    // The cruiser has three rack mounts and the totals add them all up, so they are emptied first;
    // whatever is counted later comes from the one rack filled below.
    for (int32_t mount : kRackMounts) {
        ASSERT_NE(Rack(*ship, mount), nullptr) << mount;
        Rack(*ship, mount)->SetNumberLoaded(0);
        Rack(*ship, mount)->SetReloads(0);
    }
    tDroneRack* rack = Rack(*ship, kRackMount);
    rack->SetNumberLoaded(2);
    rack->SetReloads(10);
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    const tStoresState::tMissileInfo& missiles = mask.GetStoresState().fMissiles;
    // 2 loaded + 10 stored = 12, the drones held. The rack's own capacity is checked separately,
    // in the per-mount field.
    EXPECT_EQ(missiles.fTotalCapacity, 12);
    EXPECT_EQ(missiles.fTotalLoaded, 2);
    EXPECT_EQ(missiles.fTotalStored, 10);
    EXPECT_EQ(missiles.fLoaded[kRackMount], 2);
    EXPECT_EQ(missiles.fStored[kRackMount], 10);
    EXPECT_EQ(missiles.fRacks[kRackMount], rack->GetNumberOfRacks());
    EXPECT_EQ(missiles.fRackCapacity[kRackMount], rack->GetCapacity());
    EXPECT_TRUE(missiles.fTotalsCurrent && missiles.fPerMountCurrent);
}

// Every craft aboard counts as a plain shuttle; the bay's maximum and base are its row's.
TEST_F(ShipSnapshot, EveryCraftAboardCountsAsAPlainShuttle)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    tShuttleBaySystem* bay = Set(*ship).GetShuttleBay();
    ASSERT_NE(bay, nullptr);
    // Counts of 4, 1 and 2 add up to the 7 expected below, with nothing launched in this test.
    bay->SetShuttleCount(4);
    bay->SetSuicideShuttleCount(1);
    bay->SetWildWeaselCount(2);
    tShipSystemMask mask;
    // Order is base, maximum, count. The values are planted before the capture to show that it
    // leaves this triple alone, even though two weasels are aboard.
    mask.GetStoresState().fShuttles[tStoresState::kWildWeasels] = {1, 3, 2};
    mask.CaptureShip(ship.get());
    const tStoresState& stores = mask.GetStoresState();
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fCount, 7);
    // Base 2 and maximum 8 come from the row and do not follow the seven craft counted.
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fBase, 2);
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fMaximum, 8);
    // The other triples are left as they were.
    EXPECT_EQ(stores.fShuttles[tStoresState::kWildWeasels].fCount, 2);
    EXPECT_EQ(stores.fShuttles[tStoresState::kWildWeasels].fMaximum, 3);
}

// 4 plain shuttles aboard, 1 out and 2 wild weasels.
TEST_F(ShipSnapshot, AShuttleOutCountsAsAPlainShuttle)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    tShuttleBaySystem* bay = Set(*ship).GetShuttleBay();
    ASSERT_NE(bay, nullptr);
    // One more than the four wanted aboard, because the launch below takes one out.
    bay->SetShuttleCount(5);
    bay->SetWildWeaselCount(2);
    // The bay is made ready first, so that the launch asserted next can succeed.
    bay->GetBayReadiness(0)->mSetValue(1.0f);
    ASSERT_TRUE(bay->LaunchShuttle());
    // Confirms that the launch moved a craft from aboard to out; otherwise the sum below could
    // reach 7 without testing the craft in flight.
    ASSERT_EQ(bay->GetShuttleCount(), 4);
    ASSERT_EQ(bay->CountShuttlesOut(), 1);
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    // 4 aboard + 1 out + 2 weasels = 7.
    EXPECT_EQ(mask.GetStoresState().fShuttles[tStoresState::kPlainShuttles].fCount, 7);
}

TEST_F(ShipSnapshot, HoldItemsAreCapturedOnceEachAndWeaponHealthIsWholeOrNothing)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    tTransporterSystem* transporters = Set(*ship).GetTransporters();
    ASSERT_NE(transporters, nullptr);
    // Five of kind 3 and one of kind 28 go in; both must come out with a count of 1.
    transporters->AddItem(3, 5);
    transporters->AddItem(28, 1);
    tBaseWeapon* damaged = Set(*ship).GetWeapon(tShipSystems::kFirstWeaponIndex + 1);
    ASSERT_NE(damaged, nullptr);
    // The weapon needs more than one box, so that removing one leaves it damaged but not
    // destroyed. That is what shows a partly intact weapon is recorded as 0 too.
    ASSERT_GT(damaged->GetMaxHealth(), 128);
    damaged->SetHealth(damaged->GetMaxHealth() - 128);
    tShipSystemMask mask;
    // Four leftover entries are planted; the capture has to drop them, which the size of 2 below
    // confirms.
    mask.GetStoresState().fTransporterHold.resize(4);
    mask.CaptureShip(ship.get());
    const tStoresState& stores = mask.GetStoresState();
    ASSERT_EQ(stores.fTransporterHold.size(), 2u);
    EXPECT_EQ(stores.fTransporterHold[0].fKind, 3u);
    EXPECT_EQ(stores.fTransporterHold[0].fCount, 1u);
    EXPECT_EQ(stores.fTransporterHold[1].fKind, 28u);
    EXPECT_EQ(stores.fTransporterHold[1].fCount, 1u);
    // Mount 0 is untouched and has all its boxes, so the whole division gives 1 and the health
    // 1000.
    EXPECT_EQ(stores.fWeaponHealth[0], 1000);
    EXPECT_EQ(stores.fWeaponHealth[1], 0);
    // The arc of a direct-fire weapon; a drone rack keeps none.
    EXPECT_EQ(stores.fWeaponArc[0], Set(*ship).GetWeapon(tShipSystems::kFirstWeaponIndex)->GetArcCode());
}

// The spare parts: the damage control's size class, three times over outside the rules mode.
TEST_F(ShipSnapshot, SpareParts)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    const int32_t base = GetSizeClassIndex(Set(*ship).GetDamageControl());
    // With a base of 0 the maximum would be 0 in either mode and the comparison would show
    // nothing.
    ASSERT_GT(base, 0);
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kSpareParts, 1), base);
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kSpareParts, 2), 3 * base);
    // The new ship's count equals the base, as it does when the engineer reports -1 repairs.
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kSpareParts, 0), base);
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kBoardingParties, 0), 4);
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kBoardingParties, 2), 10);
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kTransporterBombs, 1), 2);
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kTransporterBombs, 2), 5);

    // The switch is read during capture, so the ship has to be captured again; the first snapshot
    // would keep the maximum of three times the base.
    nCommon::ProcessSwitches().fRulesMode = true;
    // An explicit number takes the other branch of the capture: the count is now the engineer's 1
    // and no longer the base.
    Set(*ship).GetEngineeringOfficer()->SetEmergencyRepairs(1);
    mask.CaptureShip(ship.get());
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kSpareParts, 2), base);
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kSpareParts, 0), 1);
}

// Applies one record twice, with the engineer's own repairs as the only difference between the two
// runs.
TEST_F(ShipSnapshot, AnEngineerLeftWithoutRepairsStaysWithoutAndAnyOtherTakesTheRecordedCount)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    tEngineeringOfficerSystem* engineer = Set(*ship).GetEngineeringOfficer();
    ASSERT_NE(engineer, nullptr);
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    // Neither 0 nor 1, so the recorded count cannot be mistaken for what the engineer had before
    // either apply.
    mask.GetStoresState().fStockCount[tStoresState::kSpareParts] = 2;
    // An engineer at 0 must still be at 0 after apply, although the record offers 2.
    engineer->SetEmergencyRepairs(0);
    mask.ApplyToShip(ship.get());
    EXPECT_EQ(engineer->GetEmergencyRepairs(), 0);
    engineer->SetEmergencyRepairs(1);
    mask.ApplyToShip(ship.get());
    EXPECT_EQ(engineer->GetEmergencyRepairs(), 2);
    // The same count is also exposed as a float value, which has to follow the change.
    EXPECT_EQ(engineer->EmergencyRepairsValue().Get(), 2.0f);
}

TEST_F(ShipSnapshot, WithoutAnEngineeringOfficerTheSparePartsAreNone)
{
    // Has to exist before Build, because with it in place the ship comes without an engineering
    // officer, as the assertion below confirms.
    nShipTest::tRecordingMaker maker;
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    ASSERT_EQ(Set(*ship).GetEngineeringOfficer(), nullptr);
    tShipSystemMask mask;
    // A reference into the mask, so the expectations after the capture read the updated record.
    tStoresState& stores = mask.GetStoresState();
    // Non-zero values are planted so that the zeros below can only come from the capture clearing
    // them.
    stores.fStockMaximum[tStoresState::kSpareParts] = 9;
    stores.fStockBase[tStoresState::kSpareParts] = 3;
    stores.fStockCount[tStoresState::kSpareParts] = 2;
    mask.CaptureShip(ship.get());
    EXPECT_EQ(stores.fStockMaximum[tStoresState::kSpareParts], 0);
    EXPECT_EQ(stores.fStockBase[tStoresState::kSpareParts], 0);
    EXPECT_EQ(stores.fStockCount[tStoresState::kSpareParts], 0);
}

// One base and maximum pair, the level asked for and the stock expected at it.
struct tLevelCase {
    const char* fName;
    int8_t fBase;
    int8_t fMaximum;
    int32_t fLevel;
    int32_t fExpected;
};

// Needs no ship, since the levels are computed from the record alone.
class ShipSnapshotLevels : public ::testing::TestWithParam<tLevelCase> {};

// The same pair goes into boarding parties, bombs and plain shuttles, because the three getters
// must give the same answer for it.
TEST_P(ShipSnapshotLevels, EachStockAtAPurchaseLevel)
{
    const tLevelCase& c = GetParam();
    tShipSystemMask mask;
    tStoresState& stores = mask.GetStoresState();
    stores.fStockBase[tStoresState::kBoardingParties] = c.fBase;
    stores.fStockMaximum[tStoresState::kBoardingParties] = c.fMaximum;
    stores.fStockBase[tStoresState::kTransporterBombs] = c.fBase;
    stores.fStockMaximum[tStoresState::kTransporterBombs] = c.fMaximum;
    stores.fShuttles[tStoresState::kPlainShuttles] = {c.fBase, c.fMaximum, 0};
    EXPECT_EQ(mask.GetBoardingPartyLevel(c.fLevel), c.fExpected);
    EXPECT_EQ(mask.GetTransporterBombLevel(c.fLevel), c.fExpected);
    EXPECT_EQ(mask.GetShuttleLevel(c.fLevel), c.fExpected);
}

// From 2 to 8 the thirds are whole: 2, 4, 6, 8. From 3 to 4 both middle levels truncate back to 3,
// since 1 / 3 and 2 / 3 are 0. Levels 4 and -1 lie outside the scale and give 0.
INSTANTIATE_TEST_SUITE_P(Levels, ShipSnapshotLevels,
                         ::testing::Values(tLevelCase{"Base2Level0", 2, 8, 0, 2}, tLevelCase{"Base2Level1", 2, 8, 1, 4},
                                           tLevelCase{"Base2Level2", 2, 8, 2, 6}, tLevelCase{"Base2Level3", 2, 8, 3, 8},
                                           tLevelCase{"Base3Level0", 3, 4, 0, 3}, tLevelCase{"Base3Level1", 3, 4, 1, 3},
                                           tLevelCase{"Base3Level2", 3, 4, 2, 3}, tLevelCase{"Base3Level3", 3, 4, 3, 4},
                                           tLevelCase{"Level4", 2, 8, 4, 0}, tLevelCase{"LevelBelow0", 2, 8, -1, 0}),
                         nShipSysTest::CaseName<tLevelCase>);

TEST(ShipSnapshotStock, ACountOutsideItsMaximumReadsAndStaysZero)
{
    tShipSystemMask mask;
    tStoresState& stores = mask.GetStoresState();
    stores.fStockMaximum[tStoresState::kTransporterBombs] = 6;
    stores.fStockBase[tStoresState::kTransporterBombs] = 1;
    stores.fStockCount[tStoresState::kTransporterBombs] = 9;
    // 9 is above the maximum of 6, so the read gives 0; the next line looks at the record itself
    // to prove that the reset was stored.
    EXPECT_EQ(mask.GetKindStock(1, 0), 0);
    EXPECT_EQ(stores.fStockCount[tStoresState::kTransporterBombs], 0);
    EXPECT_EQ(mask.GetKindStock(1, 1), 1);
    EXPECT_EQ(mask.GetKindStock(1, 2), 6);
    // Selector 3 and kind 3 are both one past the end, and each gives 0.
    EXPECT_EQ(mask.GetKindStock(1, 3), 0);
    EXPECT_EQ(mask.GetKindStock(3, 2), 0);
    // The maximum itself is allowed; one more empties the stock.
    mask.SetKindStock(1, 6);
    EXPECT_EQ(mask.GetKindStock(1, 0), 6);
    mask.SetKindStock(1, 7);
    EXPECT_EQ(stores.fStockCount[tStoresState::kTransporterBombs], 0);
    // Set to 3 first, because the count is already 0 from the previous step and a rejected -1
    // could not be seen.
    mask.SetKindStock(1, 3);
    mask.SetKindStock(1, -1);
    EXPECT_EQ(stores.fStockCount[tStoresState::kTransporterBombs], 0);
}

TEST(ShipSnapshotStock, ShuttleKindsMapToTheirTriplesAndASetIsCutToTheMaximum)
{
    tShipSystemMask mask;
    tStoresState& stores = mask.GetStoresState();
    // Four different maxima, so that a kind mapped to the wrong triple shows up in the checks
    // below.
    stores.fShuttles[tStoresState::kPlainShuttles] = {0, 10, 0};
    stores.fShuttles[tStoresState::kScatterPacks] = {0, 4, 0};
    stores.fShuttles[tStoresState::kSuicideShuttles] = {0, 2, 0};
    stores.fShuttles[tStoresState::kWildWeasels] = {0, 3, 0};
    // 20 is cut to the maximum of 4, unlike a stock kind, where it would become 0.
    mask.SetShuttleStock(1, 20);
    EXPECT_EQ(stores.fShuttles[tStoresState::kScatterPacks].fCount, 4);
    EXPECT_EQ(mask.GetShuttleStockMaximum(0), 10);
    EXPECT_EQ(mask.GetShuttleStockMaximum(1), 4);
    EXPECT_EQ(mask.GetShuttleStockMaximum(2), 2);
    EXPECT_EQ(mask.GetShuttleStockMaximum(3), 3);
    EXPECT_EQ(mask.GetShuttleStockMaximum(4), 0);
    mask.SetShuttleStock(2, 1);
    EXPECT_EQ(stores.fShuttles[tStoresState::kSuicideShuttles].fCount, 1);
    mask.SetShuttleStock(3, 2);
    EXPECT_EQ(mask.GetShuttleStock(3), 2);
    // No lower bound on a set; the get stores a count outside 0..maximum back as 0.
    mask.SetShuttleStock(0, -3);
    // Read from the record before GetShuttleStock is called, since that call changes the stored
    // value.
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fCount, -3);
    EXPECT_EQ(mask.GetShuttleStock(0), 0);
    EXPECT_EQ(stores.fShuttles[tStoresState::kPlainShuttles].fCount, 0);
    // Kind 4 has no triple: the set is ignored and the get gives 0.
    mask.SetShuttleStock(4, 1);
    EXPECT_EQ(mask.GetShuttleStock(4), 0);
}

TEST(ShipSnapshotStock, FighterSlotsMissilesAndOfficers)
{
    tShipSystemMask mask;
    mask.SetStockFighterSlot(2, 6, 3);
    mask.SetStockFighterType(2, "T-F");
    // Written straight into the record because the slot setter does not touch this count.
    mask.GetStoresState().fCountC[2] = 4;
    EXPECT_EQ(mask.GetStockFighters(2), 6);
    // The slot setter writes the number to both counts, so this one must match the fighters.
    EXPECT_EQ(mask.GetStoresState().fCountB[2], 6);
    EXPECT_EQ(mask.GetStockFighterGrade(2), 3);
    EXPECT_EQ(mask.GetStockFighterType(2), "T-F");
    EXPECT_EQ(mask.GetStockFighterCountC(2), 4);
    // Slots 4 and -1 lie just outside the range on either side.
    EXPECT_EQ(mask.GetStockFighters(4), 0);
    EXPECT_EQ(mask.GetStockFighterType(-1), "");
    mask.SetMissileValue(0, 3);
    mask.SetMissileValue(1, 2);
    mask.SetMissileValue(2, 4);
    EXPECT_EQ(mask.GetStoresState().fMissiles.fAmmoType, 3);
    EXPECT_EQ(mask.GetStoresState().fMissiles.fSpeedClass, 2);
    EXPECT_EQ(mask.GetStoresState().fMissiles.fReloadMultiple, 4);
    mask.SetOfficerName(6, "Ardel");
    // The empty name has to be ignored, so the check below still finds the first one.
    mask.SetOfficerName(6, "");
    mask.SetOfficerRank(6, 5);
    mask.SetOfficerState(6, 40);
    mask.SetOfficerRankValue(6, 200);
    EXPECT_EQ(mask.GetOfficerName(6), "Ardel");
    EXPECT_EQ(mask.GetOfficerRank(6), 5u);
    EXPECT_EQ(mask.GetOfficerState(6), 40u);
    EXPECT_EQ(mask.GetOfficerRankValue(6), 200u);
    EXPECT_EQ(mask.GetOfficerName(7), "");
    EXPECT_EQ(mask.GetOfficerRank(-1), 0u);
}

// Which supply-dock items a ship can use: an empty snapshot none, a stocked one each of 0 to 4.
struct tStoresCase {
    const char* fName;
    int32_t fCategory;
    // Puts in just enough stock to make the category count, or, for the unknown category, stock of
    // several kinds.
    std::function<void(tStoresState&)> fStock;
};

class ShipSnapshotHasStores : public ::testing::TestWithParam<tStoresCase> {};

// Asks the same category before and after stocking, so a category that always answered yes would
// fail on the first check.
TEST_P(ShipSnapshotHasStores, ACategoryHasStoresOnlyWithItsStock)
{
    const tStoresCase& c = GetParam();
    tShipSystemMask mask;
    // Holds for weapons as well, because a new record starts with its weapon health at -1 and not
    // at 0.
    EXPECT_FALSE(mask.HasStores(c.fCategory));
    c.fStock(mask.GetStoresState());
    // Categories 0 to 4 must turn true; 5 is unknown and must stay false even with stock.
    EXPECT_EQ(mask.HasStores(c.fCategory), c.fCategory <= tShipSystemMask::kPartiesAndBombs);
}

// The weapon case uses health 0, showing that a destroyed weapon still makes the category
// available. The shuttle, party and bomb cases set only a maximum, since room for stock is what
// counts there.
INSTANTIATE_TEST_SUITE_P(
    Categories, ShipSnapshotHasStores,
    ::testing::Values(
        tStoresCase{"Weapons", 0, [](tStoresState& s) { s.fWeaponHealth[24] = 0; }},
        tStoresCase{"Missiles", 1, [](tStoresState& s) { s.fMissiles.fTotalCapacity = 1; }},
        tStoresCase{"Fighters", 2, [](tStoresState& s) { s.fCountC[3] = 1; }},
        tStoresCase{"Shuttles", 3, [](tStoresState& s) { s.fShuttles[tStoresState::kPlainShuttles].fMaximum = 1; }},
        tStoresCase{"BoardingParties", 4, [](tStoresState& s) { s.fStockMaximum[tStoresState::kBoardingParties] = 1; }},
        tStoresCase{"TransporterBombs", 4,
                    [](tStoresState& s) { s.fStockMaximum[tStoresState::kTransporterBombs] = 2; }},
        tStoresCase{"CategoryFive", 5,
                    [](tStoresState& s) {
                        // Stocks several categories at once, so the false answer must come from
                        // the category number and not from a lack of stores.
                        s.fWeaponHealth[0] = 1000;
                        s.fMissiles.fTotalCapacity = 1;
                        s.fCountC[0] = 1;
                        s.fStockMaximum = {1, 1, 1};
                    }}),
    nShipSysTest::CaseName<tStoresCase>);

// Checks record by record: the damage and officers are accepted, the stores are refused, and
// supplying parts does not make the snapshot valid.
TEST(ShipSnapshotParts, OnlyValidRecordsAreTakenAndTheFlagIsLeftAlone)
{
    tDamageState damage;
    damage.fSystemMaximum[0] = 2;
    damage.fSystemBoxes[0] = 1;
    tStoresState stores;  // all 0: not valid
    stores.fWeaponHealth[0] = 1000;
    tOfficerList officers;
    officers.fOfficers[tOfficerList::kCaptain].fName = "Ardel";
    const tShipSystemMask mask(&damage, &stores, &officers, 4);
    EXPECT_FALSE(mask.IsValid());
    EXPECT_EQ(mask.GetRace(), 4);
    EXPECT_EQ(mask.GetClassName(), "");
    EXPECT_EQ(mask.GetDamageState(), damage);
    // The refused stores held 1000 here; -1 shows that the mask kept its own initial record.
    EXPECT_EQ(mask.GetStoresState().fWeaponHealth[0], -1);
    EXPECT_EQ(mask.GetOfficerList().fOfficers[tOfficerList::kCaptain].fName, "Ardel");

    tShipSystemMask copy = mask;
    // 3 boxes against a maximum of 2 make the record invalid, so the copy has to keep the 1 it
    // already had.
    damage.fSystemBoxes[0] = 3;  // boxes above the maximum
    // Null parts are skipped; this holds for GetParts below too.
    copy.SetParts(&damage, nullptr, nullptr);
    EXPECT_EQ(copy.GetDamageState().fSystemBoxes[0], 1);
    tDamageState out;
    copy.GetParts(&out, nullptr, nullptr);
    EXPECT_EQ(out, mask.GetDamageState());
}

// Class defaults: a ship of the table's row built on the machine-local generator, whose
// officers are named from the string table's variants.
class ShipSnapshotDefaults : public ShipSnapshot {
protected:
    // The order matters: the file root is set before the strings file is loaded by its relative
    // path, and the file is loaded through the string manager only after the parts have been
    // started.
    ShipSnapshotDefaults()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        nTestFiles::WriteUtf16(fFolder / "assets/strings/strings.txt",
                               u"|Pardaxi Captain|Ardel\n||Bex\n||Corvan\n|Pardaxi Helm Officer|Tovar\n||Mehl\n");
        tPart::mSelectAll();
        tPart::mStartAll();
        EXPECT_TRUE(tStrManagerPart::Instance()->mLoadFile("assets/strings/strings.txt", false));
        // The table holds this one class, which lets a later test use DD-X as a class it lacks.
        fTable.AddSpecCopy(Row("CA-X"));
    }
    // Stops the parts started in the constructor and resets the BPV table, so that neither carries
    // over into the next test.
    ~ShipSnapshotDefaults() override
    {
        tPart::mStopAll();
        ResetBPVTable();
    }

    // The states every machine of a battle keeps alike.
    struct tShared {
        uint32_t fShared, fSharedDraws, fLockstep, fSetup, fEntityDraws;
        // The defaulted comparison covers all five fields, so one extra draw on any of these
        // sequences makes two states differ.
        bool operator==(const tShared&) const = default;
    };
    // Copies the values at the time of the call, so a state taken earlier does not move with the
    // generators.
    static tShared Shared()
    {
        return {gRandomSequence.fState, gRandomSequence.fDrawCount, LockstepCrtState().fValue, SetupCrtState().fValue,
                EntityRandom().fDrawCount};
    }

    nPlatform::tTestFolder fFolder;
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
    tShipSpecManager fTable;
};

// The capture has to name officers, which takes random draws, without touching any shared
// sequence; the draws must come from the machine-local generator instead.
TEST_F(ShipSnapshotDefaults, AKnownClassIsCapturedWithoutMovingTheSharedSequences)
{
    const tShared before = Shared();
    const uint32_t local = LocalRandom().fState;
    tShipSystemMask mask;
    mask.CaptureClassDefaults(fWorld.fManager, fTable, "CA-X", "Valiant");
    EXPECT_TRUE(mask.IsValid());
    EXPECT_EQ(mask.GetClassName(), "CA-X");
    EXPECT_NE(mask.GetOfficerName(tOfficerList::kCaptain), "");
    EXPECT_EQ(mask.GetKindStock(tShipSystemMask::kBoardingParties, 0), 4);
    EXPECT_TRUE(Shared() == before);
    // Proves that random numbers were drawn at all; otherwise the equality above would hold
    // trivially.
    EXPECT_NE(LocalRandom().fState, local);
    // A world ship of the same row names its officers from the set-up sequence.
    Build(Row("CA-X"));
    // The counterpart: an ordinary build does move the set-up sequence, so the comparison is able
    // to notice a draw.
    EXPECT_NE(SetupCrtState().fValue, before.fSetup);
}

// Covers a class name that is not in the table and a null one; both must leave the mask invalid,
// with no class name and race -1.
TEST_F(ShipSnapshotDefaults, AClassTheTableLacksLeavesTheSnapshotAsItWas)
{
    tShipSystemMask mask;
    mask.CaptureClassDefaults(fWorld.fManager, fTable, "DD-X", "Valiant");
    EXPECT_FALSE(mask.IsValid());
    EXPECT_EQ(mask.GetClassName(), "");
    EXPECT_EQ(mask.GetRace(), -1);
    mask.CaptureClassDefaults(fWorld.fManager, fTable, nullptr, "Valiant");
    EXPECT_FALSE(mask.IsValid());
}

// Sends one ship's state through capture, bytes, reading, and apply to a second ship, then
// captures that ship and compares the two records.
TEST_F(ShipSnapshotDefaults, ARoundTripThroughTheRecordsBytesCarriesDamageOfficersAndLoadedDrones)
{
    std::unique_ptr<tEntityShip> source = Build(Row("CA-X"));
    tShipSystems& set = Set(*source);
    set.GetForwardHull()->SetHealth(2 * 128);
    // Five and a half boxes: the record counts begun boxes, so this is stored as 6.
    set.GetLeftWarp()->SetHealth(5 * 128 + 64);
    tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + 2);
    weapon->SetHealth(weapon->GetMaxHealth() - 128);
    // A name that is not among the string table's variants, so finding it on the target proves
    // that it travelled through the records.
    set.GetCaptain()->SetOfficerName(tString("Ilse"));
    set.GetCaptain()->SetOfficerRank(5);
    set.GetCaptain()->SetOfficerState(12);
    set.GetWeaponsOfficer()->SetOfficerRank(1);
    set.GetWeaponsOfficer()->SetTransporterBombs(4);
    Rack(*source, kRackMount)->SetNumberLoaded(2);
    Rack(*source, kRackMount)->SetReloads(5);
    set.GetTransporters()->AddItem(3, 5);
    tShipSystemMask captured;
    captured.CaptureShipByID(fWorld.fManager, 99);  // no such ship
    EXPECT_FALSE(captured.IsValid());
    ASSERT_TRUE(fWorld.fManager.AddEntity(source.get()));
    // Released only after AddEntity has succeeded; if the assertion above fails, the unique_ptr
    // still frees the ship.
    tEntityShip* registered = source.release();
    captured.CaptureShipByID(fWorld.fManager, registered->fID);
    ASSERT_TRUE(captured.IsValid());

    // The three bodies as the campaign keeps them, read back by the records' readers.
    tDamageState damage;
    tStoresState stores;
    tOfficerList officers;
    const nStreamTest::tBytes damageBytes = nStreamTest::Written(captured.GetDamageState(), 0);
    const nStreamTest::tBytes storesBytes = nStreamTest::Written(captured.GetStoresState(), 0);
    const nStreamTest::tBytes officerBytes = nStreamTest::Written(captured.GetOfficerList(), 0);
    // Comparing the number of bytes read with the size written shows that each reader consumes
    // exactly what its writer produced.
    EXPECT_EQ(nStreamTest::ReadInto(damage, damageBytes, 0), damageBytes.size());
    EXPECT_EQ(nStreamTest::ReadInto(stores, storesBytes, 0), storesBytes.size());
    EXPECT_EQ(nStreamTest::ReadInto(officers, officerBytes, 0), officerBytes.size());
    ASSERT_TRUE(damage.IsValid() && stores.IsValid() && officers.IsValid());
    tShipSystemMask mask;
    // The records carry no class name and SetParts does not set the valid flag, so a mask made of
    // parts alone would not be applied. The class defaults supply both, and the records then
    // replace the default contents.
    mask.CaptureClassDefaults(fWorld.fManager, fTable, "CA-X", "Valiant");
    mask.SetParts(&damage, &stores, &officers);

    std::unique_ptr<tEntityShip> target = Build(Row("CA-X"), 6);
    mask.ApplyToShip(target.get());
    tShipSystemMask after;
    // A fresh capture of the target brings both sides to whole boxes, so a rounded-up partial box
    // does not count as a difference.
    after.CaptureShip(target.get());
    for (int32_t entry = 0; entry < tDamageState::kEntryCount; ++entry) {
        // Damage control always gets six boxes.
        if (entry != tDamageState::kDamageControl) {
            // The target's maximum for damage control may differ from the record, so only that
            // entry is exempt; its boxes are still compared below.
            EXPECT_EQ(after.GetDamageState().fSystemMaximum[entry], damage.fSystemMaximum[entry]) << entry;
        }
        EXPECT_EQ(after.GetDamageState().fSystemBoxes[entry], damage.fSystemBoxes[entry]) << entry;
        EXPECT_EQ(after.GetDamageState().fWeaponMaximum[entry], damage.fWeaponMaximum[entry]) << entry;
        EXPECT_EQ(after.GetDamageState().fWeaponBoxes[entry], damage.fWeaponBoxes[entry]) << entry;
    }
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kForwardHull], 2);
    // 5 * 128 + 64 health is five full boxes and one begun, hence 6.
    EXPECT_EQ(damage.fSystemBoxes[tDamageState::kLeftWarp], 6);
    for (int32_t post = 0; post < tOfficerList::kPostCount; ++post) {
        EXPECT_EQ(after.GetOfficerName(post), officers.fOfficers[post].fName) << post;
        EXPECT_EQ(after.GetOfficerRank(post), officers.fOfficers[post].fRank) << post;
        EXPECT_EQ(after.GetOfficerState(post), officers.fOfficers[post].fState) << post;
    }
    // Looks at the ship itself, not at a second snapshot, so an error that capture and apply had
    // in common would still show.
    EXPECT_EQ(Text(Set(*target).GetCaptain()->GetOfficerName()), "Ilse");
    EXPECT_EQ(Set(*target).GetCaptain()->GetOfficerRank(), 5);
    EXPECT_EQ(Set(*target).GetCaptain()->GetOfficerState(), 12);
    EXPECT_EQ(Set(*target).GetWeaponsOfficer()->GetTransporterBombs(), 4);
    EXPECT_EQ(Rack(*target, kRackMount)->GetNumberLoaded(), 2);
    EXPECT_EQ(Rack(*target, kRackMount)->GetReloads(), 5);
    // One of each item kind held.
    EXPECT_EQ(Set(*target).GetTransporters()->GetItemCount(3), 1);
    // Clears out the ship that was handed to the manager above.
    fWorld.fManager.RemoveAllEntities();
}

TEST_F(ShipSnapshot, AHoldCountOffTheLinkIsAddedAtOnceWithinTheHoldsRange)
{
    std::unique_ptr<tEntityShip> ship = Build(Row("CA-X"));
    tTransporterSystem* transporters = Set(*ship).GetTransporters();
    // Two items are aboard before the apply, so the huge count is added to a hold that is not
    // empty.
    transporters->AddItem(4, 2);
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    tTransporterHoldItem item;
    item.fKind = 4;
    // The largest 32-bit count; added to the 2 aboard it has to stop at 0x7FFFFFFF instead of
    // wrapping to a small or negative number.
    item.fCount = 0xFFFFFFFFu;
    tTransporterHoldItem other;
    other.fKind = 7;
    other.fCount = 3;
    tTransporterHoldItem unknown;
    // Kind 28 is accepted in an earlier test, while 29 must be passed over without disturbing the
    // items around it.
    unknown.fKind = 29;
    unknown.fCount = 1;
    // Kind 7 is listed twice, once after the unknown kind: 3 + 3 = 6 shows both that counts add up
    // and that the list is read to its end.
    mask.GetStoresState().fTransporterHold = {item, other, unknown, other};
    mask.ApplyToShip(ship.get());
    EXPECT_EQ(transporters->GetItemCount(4), 0x7FFFFFFF);
    // The hold is not emptied first: each listed item adds its count.
    EXPECT_EQ(transporters->GetItemCount(7), 6);
    EXPECT_FALSE(transporters->HasItem(29));
}

}  // namespace
