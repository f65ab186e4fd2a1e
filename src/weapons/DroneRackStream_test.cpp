// The drone rack's named-field stream: its fields after the base's, a compact copy, and
// values out of range that are not kept.
#include "weapons/DroneRack.h"
#include "weapons/testing/FireTestSupport.h"
#include "weapons/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using tSystem = tIndividualShipSystem;

using nWeaponTest::ReadInto;
using nWeaponTest::Written;

// Two racks of four, both reloading, 16 in store.
const std::string kRackFields = "\t\t\tfDroneAmmoType = 0\n"
                                "\t\t\tfAmmoTypeFlags = 0\n"
                                "\t\t\tfNumberOfRacks = 2\n"
                                "\t\t\tfFireAllAtOnce = 1\n"
                                "\t\t\tfNumberLoaded = 0\n"
                                "\t\t\tfReloads = 16\n"
                                "\t\t\tfTurnTimeLeftForReload0 = 1.000000\n"
                                "\t\t\tfTurnTimeLeftForReload1 = 1.000000\n"
                                "\t\t\tfTurnTimeLeftForReload2 = 1.000000\n"
                                "\t\t\tfTurnTimeLeftForReload3 = 1.000000\n"
                                "\t\t\tfDefaultTurnTimeForReload = 1.000000\n"
                                "\t\t\tfCapacity = 4\n"
                                "\t\t\tfReloadMultiple = 1\n";

class DroneRackStream : public nWeaponTest::tFireFixture {
protected:
    static constexpr int32_t kDroneRackAKind = 21;

    // The reload time goes first because setting it leaves the clocks alone, while the two setters
    // after it refill the store. With nothing loaded, two racks of capacity 4 at reload multiple 1
    // store 2 x 4 x 2 = 16 drones, the figure in kRackFields.
    tDroneRack& Rack()
    {
        auto& rack = Add<tDroneRack>(25, 2);
        rack.SetDefaultReloadTime(1.0f);
        rack.SetCapacity(4);
        rack.SetNumberOfRacks(2);
        rack.SetFireAllAtOnce(true);
        rack.SetKind(kDroneRackAKind);
        return rack;
    }
};

TEST_F(DroneRackStream, NamesTheRackFieldsAfterTheBase)
{
    const std::string text = Written(Rack(), tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // The subtraction below is unsigned: for a text shorter than kRackFields it would wrap round
    // and substr would throw, so the size is asserted first. Comparing just the tail keeps the
    // test independent of what the base writes.
    ASSERT_GE(text.size(), kRackFields.size());
    EXPECT_EQ(text.substr(text.size() - kRackFields.size()), kRackFields);
}

TEST_F(DroneRackStream, TheCompactFormCarriesTheRackToACopy)
{
    tDroneRack& source = Rack();
    // SetNumberLoaded refills the store, so SetReloads has to follow it or the 9 would be
    // overwritten.
    source.SetNumberLoaded(1);
    source.SetReloads(9);
    const std::string bytes = Written(source, tSystem::kStreamComplete, 0);
    tDroneRack& copy = Rack();
    // Rack() turns fire-all on, so it is cleared here; the check below then passes only if the
    // stream carried the value. The other expected values also differ from a fresh rack, which has
    // 0 loaded, 16 in store and clocks at 1.0.
    copy.SetFireAllAtOnce(false);
    copy.SetUniqueID(source.GetUniqueID());
    ReadInto(copy, bytes, tSystem::kStreamComplete, 0);
    EXPECT_EQ(copy.GetNumberLoaded(), 1);
    EXPECT_EQ(copy.GetReloads(), 9);
    EXPECT_TRUE(copy.GetFireAllAtOnce());
    EXPECT_EQ(copy.GetReloadClock(0), 0.0f);
}

TEST_F(DroneRackStream, ValuesOutOfRangeAreNotKept)
{
    tDroneRack& rack = Rack();
    std::string text = Written(rack, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // If the old text is not found, find answers npos and string::replace throws, so a renamed
    // field fails the test.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    // The reader drops a value outside its range and the rack keeps its old one. The setters clamp
    // instead: SetNumberOfRacks(5) would give 4 racks, but here the count stays 2.
    replace("fDroneAmmoType = 0", "fDroneAmmoType = 6");
    replace("fAmmoTypeFlags = 0", "fAmmoTypeFlags = 3");
    replace("fNumberOfRacks = 2", "fNumberOfRacks = 5");
    replace("fReloads = 16", "fReloads = -4");
    replace("fDefaultTurnTimeForReload = 1.000000", "fDefaultTurnTimeForReload = -1.000000");
    replace("fCapacity = 4", "fCapacity = 0");
    ReadInto(rack, text, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    uint8_t type = 9, speedClass = 9;
    rack.GetAmmoType(type, speedClass);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(speedClass, 0);
    EXPECT_EQ(rack.GetNumberOfRacks(), 2);
    EXPECT_EQ(rack.GetReloads(), 16);
    EXPECT_EQ(rack.GetDefaultReloadTime(), 1.0f);
    EXPECT_EQ(rack.GetCapacity(), 4);
}

}  // namespace
