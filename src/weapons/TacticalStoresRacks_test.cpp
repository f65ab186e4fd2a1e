// The stores manager's drone stores on the real drone racks of a full set.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/script/TacticalStoresManager.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/DroneRack.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using nShipSysTest::BodyWord;
using nShipSysTest::CaseName;

constexpr int32_t kShip = 3590;

// Puts real racks into a full set and drives them through that set's own stores manager, so the
// tests see what the manager's calls do to each rack.
class StoresRacks : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        fServices.fShipID = kShip;
    }
    // A one-rack drone mount at a hard point holding that many drones.
    tDroneRack& Rack(int32_t index, int32_t drones)
    {
        fSet.CreateWeapons(nullptr, kKindDroA, 1, 1, index, 255);
        auto* rack = dynamic_cast<tDroneRack*>(fSet.GetSystem(index));
        // EXPECT rather than ASSERT, since GoogleTest's fatal checks only compile in functions
        // that return void.
        EXPECT_NE(rack, nullptr);
        rack->SetLoadout(drones);
        return *rack;
    }
    tTacticalStoresManager& Manager() { return *fSet.GetStoresManager(); }
    int32_t Drones() { return Manager().ReadStores(0, 0, tTacticalStoresManager::kCurrent).fAmount; }

    nPlatform::tTestFolder fFolder;
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

TEST_F(StoresRacks, AddingDealsTheAmountEvenlyAndDropsTheRemainder)
{
    tDroneRack& first = Rack(49, 3);
    tDroneRack& second = Rack(50, 4);
    EXPECT_EQ(Drones(), 7);
    // Two racks share 5 drones: 5 / 2 = 2 each, and the odd one is dropped. The share replaces the
    // loads of 3 and 4, so the total goes from 7 to 4.
    Manager().AddItemToStores(0, 0, 5);
    EXPECT_EQ(first.GetTotalDrones(), 2);
    EXPECT_EQ(second.GetTotalDrones(), 2);
    EXPECT_EQ(first.GetNumberLoaded(), 1);
    EXPECT_EQ(Drones(), 4);
}

TEST_F(StoresRacks, RemovingMoreThanHeldLeavesNone)
{
    Rack(49, 3);
    Rack(73, 3);
    // Asking for 10 when 6 are held must stop at 0 and not go negative. The racks stand at the
    // first and last mount, so both ends of the range are reached.
    Manager().RemoveItemFromStores(0, 0, 10);
    EXPECT_EQ(Drones(), 0);
}

TEST_F(StoresRacks, CapacityIsTheRacksSumAndIsDealtAsEachRacksCapacity)
{
    tDroneRack& first = Rack(49, 3);
    tDroneRack& second = Rack(50, 3);
    const int32_t capacity = first.GetCapacity() + second.GetCapacity();
    EXPECT_EQ(Manager().ReadStores(1, 0, tTacticalStoresManager::kCapacity).fAmount, capacity);
    // Written capacity is dealt like drones: 13 / 2 = 6 for each rack, with the remainder of 1
    // dropped.
    Manager().WriteStores(1, 0, 13, tTacticalStoresManager::kCapacity);
    EXPECT_EQ(first.GetCapacity(), 6);
    EXPECT_EQ(second.GetCapacity(), 6);
}

// The type and speed class are set on the rack; the kind and item are what the manager should
// report for them.
struct tAmmo {
    std::string fName;
    uint8_t fType = 0;
    uint8_t fSpeedClass = 0;
    int32_t fKind = 0;
    int32_t fItem = 0;
};

class StoresRackAmmo : public StoresRacks, public testing::WithParamInterface<tAmmo> {};

// The rack before it adds nothing; the kind and item come from the one that adds.
TEST_P(StoresRackAmmo, KindAndItemComeFromTheFirstRackThatAdds)
{
    tDroneRack& empty = Rack(49, 0);
    // This ammunition would read as kind 1, item 4, so in the other cases a manager that took the
    // first rack regardless would be caught.
    empty.SetAmmoType(2, 2);
    empty.SetLoadout(0);
    tDroneRack& full = Rack(50, 0);
    full.SetAmmoType(GetParam().fType, GetParam().fSpeedClass);
    full.SetLoadout(3);
    tDroneRack& after = Rack(51, 0);
    after.SetAmmoType(1, 1);
    after.SetLoadout(2);
    const tStoreItem record = Manager().ReadStores(0, 0, tTacticalStoresManager::kCurrent);
    // The amount sums all racks, 0 + 3 + 2 = 5, although the kind and item come from the middle
    // one alone.
    EXPECT_EQ((std::array{record.fKind, record.fItem, record.fAmount}),
              (std::array{GetParam().fKind, GetParam().fItem, 5}));
    // With none adding, the last rack gives them.
    full.SetLoadout(0);
    after.SetLoadout(0);
    const tStoreItem none = Manager().ReadStores(0, 0, tTacticalStoresManager::kCurrent);
    EXPECT_EQ((std::array{none.fKind, none.fItem, none.fAmount}), (std::array{1, 2, 0}));
}

// In these rows the kind is 0 for speed class 0 and 1 for classes 1 and 2. The item is twice the
// type for types 0 to 2, and 0 for type 3.
INSTANTIATE_TEST_SUITE_P(Drones, StoresRackAmmo,
                         testing::Values(tAmmo{"TypeZeroSlow", 0, 0, 0, 0}, tAmmo{"TypeZeroMedium", 0, 1, 1, 0},
                                         tAmmo{"TypeOneSlow", 1, 0, 0, 2}, tAmmo{"TypeTwoFast", 2, 2, 1, 4},
                                         tAmmo{"TypeThree", 3, 0, 0, 0}),
                         CaseName<tAmmo>);

TEST_F(StoresRacks, AnAtMarkTriggerFiresOnceAtTheFirstStepAtOrBelowItsThreshold)
{
    Rack(49, 3);
    Rack(50, 3);
    Manager().GetItemAmountFromStoresAtMark(0, 0, 9.0f, true);
    Manager().GetItemAmountFromStoresAtMark(0, 0, 4.0f, false);
    // One trigger must remain after the two calls. The step below sends nothing with 6 drones
    // held, so it is the mark of 4 that waits: 6 is already below 9.
    ASSERT_EQ(Manager().GetTriggers().size(), 1u);
    fSet.UpdateManagers();
    EXPECT_TRUE(fServices.fNet.Sent(102).empty());
    // 6 - 2 = 4 meets the mark exactly, which tests "at" and not just "below".
    Manager().RemoveItemFromStores(0, 0, 2);
    fSet.UpdateManagers();
    // The second step must not send again, as the trigger is gone once it has fired.
    fSet.UpdateManagers();
    const auto reports = fServices.fNet.Sent(102);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ((std::array{BodyWord(reports[0], 0), BodyWord(reports[0], 1), BodyWord(reports[0], 2),
                          BodyWord(reports[0], 3), BodyWord(reports[0], 4)}),
              (std::array{0, 0, 4, kShip, 0}));
    EXPECT_TRUE(Manager().GetTriggers().empty());
}

}  // namespace
