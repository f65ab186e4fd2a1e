// What the anti-drone rack and the plasma D-rack share: their creators and point
// values, the refused fire order and energy, readiness at alert, and their streams.
#include "weapons/DefenceRack.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "weapons/AntiDroneRack.h"
#include "weapons/PlasmaDRackTube.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponFactory.h"
#include "weapons/testing/DefenceRackTestSupport.h"
#include "weapons/testing/StreamTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using tSystem = tIndividualShipSystem;
using nWeaponTest::ReadInto;
using nWeaponTest::Written;

// Selects the class that Make constructs and the one the creator test expects.
enum class tRackClass : uint8_t { kAntiDrone, kPlasmaD };

// One row for each creator under test. fTakesShots says whether the shots offered to the factory
// end up in GetShotsLeft, and fBPVKey is the rack's key in the [BPV] section of the
// specifications.
struct tRackCase {
    const char* fName;
    const char* fCode;
    tRackClass fClass;
    int32_t fWeaponType;
    int32_t fKind;
    int32_t fPowerPriority;
    int32_t fRepairImportance;
    bool fTakesShots;
    const char* fBPVKey;
    // The text stream's own fields of a new two-rack mount.
    const char* fFields;
};

// Two racks of 6 hold 12, and the store is 6 * 2 * 2 = 24. The lines stand in the order
// StreamOwnFields writes them, and the refill timer equals the refill time because nothing is
// being refilled.
const char kAntiDrone6Fields[] = "\t\t\tfNumberOfRacks = 2\n"
                                 "\t\t\tfNumberLoaded = 12\n"
                                 "\t\t\tfReloads = 24\n"
                                 "\t\t\tfTurnTimeLeftForReload = 1.000000\n"
                                 "\t\t\tfDefaultTurnTimeForReload = 1.000000\n"
                                 "\t\t\tfCapacity = 6\n"
                                 "\t\t\tfReloadMultiple = 2\n";
// The same sums with a capacity of 12: 24 loaded and 48 in store, with twice the refill time of
// the smaller rack.
const char kAntiDrone12Fields[] = "\t\t\tfNumberOfRacks = 2\n"
                                  "\t\t\tfNumberLoaded = 24\n"
                                  "\t\t\tfReloads = 48\n"
                                  "\t\t\tfTurnTimeLeftForReload = 2.000000\n"
                                  "\t\t\tfDefaultTurnTimeForReload = 2.000000\n"
                                  "\t\t\tfCapacity = 12\n"
                                  "\t\t\tfReloadMultiple = 2\n";
// A capacity of 4 gives 8 loaded and 16 in store.
const char kPlasmaDFields[] = "\t\t\tfNumberOfRacks = 2\n"
                              "\t\t\tfNumberLoaded = 8\n"
                              "\t\t\tfReloads = 16\n"
                              "\t\t\tfTurnTimeLeftForReload = 1.330000\n"
                              "\t\t\tfDefaultTurnTimeForReload = 1.330000\n"
                              "\t\t\tfCapacity = 4\n"
                              "\t\t\tfReloadMultiple = 2\n";

// Runs each test for every rack in the table, with the file root in a temporary folder so that the
// point values depend on what the test itself puts there.
class DefenceRack : public nWeaponTest::tDefenceRackFixture, public testing::WithParamInterface<tRackCase> {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        // The point values stay loaded between tests, so they are dropped here to be looked up
        // again under the new root.
        ResetBPVTable();
    }
    // Keeps values read from this test's folder from reaching the next test.
    void TearDown() override { ResetBPVTable(); }

    // The factory's rack of elements racks with 3 shots offered, owned by the set.
    tDefenceRack* Create(int32_t elements = 2)
    {
        // The mount number given to the factory is the one the rack is then added under. It moves
        // on afterwards, so a second rack in the same test gets its own mount.
        tBaseWeapon* weapon = tWeaponMgr::CreateWeapon(&fSet, GetParam().fCode, elements, kArcFA, fNextMount, 3);
        if (weapon == nullptr)
            return nullptr;
        fSet.AddWeapon(weapon, fNextMount++);
        // Gives null when the creator built something other than a defence rack, which the
        // callers' ASSERT_NE reports.
        return dynamic_cast<tDefenceRack*>(weapon);
    }
    // A rack made directly from a record of one element.
    std::unique_ptr<tDefenceRack> Make()
    {
        const tBaseWeapon::tSpecRecord record{GetParam().fWeaponType, 0, 0};
        // Goes past the creators and does not add the rack to the set; the test owns it.
        if (GetParam().fClass == tRackClass::kAntiDrone)
            return std::make_unique<tAntiDroneRack>(&fSet, record);
        return std::make_unique<tPlasmaDRackTube>(&fSet, record);
    }

    nPlatform::tTestFolder fFolder;
};

TEST_P(DefenceRack, ItsCreatorBuildsTheRackWithTheRowsSettings)
{
    tDefenceRack* rack = Create();
    ASSERT_NE(rack, nullptr);
    if (GetParam().fClass == tRackClass::kAntiDrone)
        EXPECT_NE(dynamic_cast<tAntiDroneRack*>(rack), nullptr);
    else
        EXPECT_NE(dynamic_cast<tPlasmaDRackTube*>(rack), nullptr);
    EXPECT_EQ(rack->GetWeaponType(), GetParam().fWeaponType);
    EXPECT_EQ(rack->GetKind(), GetParam().fKind);
    EXPECT_EQ(rack->GetPowerPriority(), GetParam().fPowerPriority);
    EXPECT_EQ(rack->GetRepairImportance(), GetParam().fRepairImportance);
    // -1 is the value of a weapon that was given no shot count, so a row without fTakesShots must
    // ignore the 3 offered.
    EXPECT_EQ(rack->GetShotsLeft(), GetParam().fTakesShots ? 3 : -1);
    EXPECT_EQ(rack->GetNumberOfRacks(), 2);
    // Both counts follow from two racks: a full magazine in each, and a store of twice that. 256
    // health is two boxes of 128.
    EXPECT_EQ(rack->GetNumberLoaded(), 2 * rack->GetCapacity());
    EXPECT_EQ(rack->GetReloads(), 4 * rack->GetCapacity());
    EXPECT_EQ(rack->GetMaxHealth(), 256);
}

TEST_P(DefenceRack, TakesItsPointValueFromTheSpecificationsOrItsDefault)
{
    // No specification file exists yet, so the built-in default applies; it is the same for the
    // three racks.
    EXPECT_EQ(Make()->GetTotalBPV(), 31000);
    // The lookup above has loaded the table without a file. Unless it is dropped, the second rack
    // would not see the value written below.
    ResetBPVTable();
    std::filesystem::create_directories(fFolder / "assets/specs");
    // Binary mode keeps the line ends exactly as given. The stream is a temporary that closes at
    // the end of this statement, so the file is complete before the next rack is made.
    std::ofstream(fFolder / "assets/specs/NEWDATA1.INI", std::ios::binary) << "[BPV]\r\n"
                                                                           << GetParam().fBPVKey << "=1234\r\n";
    EXPECT_EQ(Make()->GetTotalBPV(), 1234);
}

TEST_P(DefenceRack, RefusesFireOrdersAndTakesNoEnergy)
{
    tDefenceRack* rack = Create();
    ASSERT_NE(rack, nullptr);
    // With a target set, the refusals below cannot be put down to the lack of one.
    rack->SetTargetID(kEnemyID);
    EXPECT_EQ(rack->Fire(false), tBaseWeapon::kNotUsable);
    EXPECT_EQ(rack->Fire(true), tBaseWeapon::kNotUsable);
    EXPECT_EQ(rack->TakeEnergy(5.0f, 0.25f), 5.0f);
    EXPECT_EQ(rack->GetPowerConsumption(), 0.0f);
    EXPECT_EQ(rack->GetHoldEnergy(-1, 0), 0.0f);
    EXPECT_EQ(rack->GetArmEnergy(-1, 0), 0.0f);
    // Compared with the mode before the call rather than a fixed number, since the starting mode
    // is not the point here.
    const uint8_t mode = rack->GetMode();
    rack->SetMode(3);
    EXPECT_EQ(rack->GetMode(), mode);
    EXPECT_TRUE(Queued().empty());
}

TEST_P(DefenceRack, IsNeverReadyAtGreenAlert)
{
    tDefenceRack* rack = Create();
    ASSERT_NE(rack, nullptr);
    AddDrone(30.0f);
    // The drone is within reach from the start, so the alert state is the one thing holding the
    // rack back. Raising it to 1 must then be enough for a shot.
    fSet.SetAlertState(0);
    Steps(*rack, 4);
    EXPECT_FALSE(rack->IsReady());
    EXPECT_TRUE(Queued().empty());
    fSet.SetAlertState(1);
    Steps(*rack, 2);
    EXPECT_FALSE(Queued().empty());
}

TEST_P(DefenceRack, SetNumberOfRacksClampsAndSetsTheHealth)
{
    tDefenceRack* rack = Create(1);
    ASSERT_NE(rack, nullptr);
    // 3 racks are 3 * 128 = 384 points. 9 is cut to 4 racks with 512 points, and -2 is raised to 0
    // racks with no health.
    rack->SetNumberOfRacks(3);
    EXPECT_EQ(rack->GetNumberOfRacks(), 3);
    EXPECT_EQ(rack->GetHealth(), 384);
    rack->SetNumberOfRacks(9);
    EXPECT_EQ(rack->GetNumberOfRacks(), 4);
    EXPECT_EQ(rack->GetMaxHealth(), 512);
    rack->SetNumberOfRacks(-2);
    EXPECT_EQ(rack->GetNumberOfRacks(), 0);
    EXPECT_EQ(rack->GetHealth(), 0);
}

TEST_P(DefenceRack, TheTextStreamNamesTheRackFieldsAfterTheBase)
{
    tDefenceRack* rack = Create();
    ASSERT_NE(rack, nullptr);
    const std::string fields = GetParam().fFields;
    const std::string text = Written(*rack, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // Guards the subtraction below: the sizes are unsigned, so a text shorter than the fields
    // would wrap to a huge offset.
    ASSERT_GE(text.size(), fields.size());
    // The base writes its fields first, so only the tail of the text is compared and the base's
    // part may change freely.
    EXPECT_EQ(text.substr(text.size() - fields.size()), fields);
    // The state stream carries them too, the health stream not.
    const std::string state = Written(*rack, tSystem::kStreamState | tSystem::kStreamText, tFieldStream::kText);
    EXPECT_NE(state.find("fNumberOfRacks"), std::string::npos);
    // Adding the health flag to the state flag is what leaves the rack's fields out.
    const std::string health =
        Written(*rack, tSystem::kStreamState | tSystem::kStreamHealth | tSystem::kStreamText, tFieldStream::kText);
    EXPECT_EQ(health.find("fNumberOfRacks"), std::string::npos);
}

TEST_P(DefenceRack, TheCompactFormCarriesTheMagazinesToACopy)
{
    tDefenceRack* source = Create();
    ASSERT_NE(source, nullptr);
    AddDrone(30.0f, kDroneA, 100000);
    for (int32_t shot = 0; shot < 3; ++shot) {
        // A new game time each step: the D-rack takes the drone again.
        fServices.fGameTime += 1.0;
        Step(*source);
    }
    // Makes sure the source no longer has full magazines; otherwise the copy could match it
    // without reading them.
    ASSERT_EQ(Queued().size(), 3u);
    const std::string bytes = Written(*source, tSystem::kStreamComplete, 0);
    // Made with one rack on purpose, so its own counts differ from the source's and a match can
    // only come from the stream.
    tDefenceRack* copy = Create(1);
    ASSERT_NE(copy, nullptr);
    copy->SetUniqueID(source->GetUniqueID());
    ReadInto(*copy, bytes, tSystem::kStreamComplete, 0);
    EXPECT_EQ(copy->GetNumberOfRacks(), 2);
    EXPECT_EQ(copy->GetNumberLoaded(), source->GetNumberLoaded());
    EXPECT_EQ(copy->GetReloads(), source->GetReloads());
    EXPECT_EQ(copy->GetRefillTimer(), source->GetRefillTimer());
    // The charge is derived from the counts read. The rack of 6 has 12 - 3 = 9 loaded, so its
    // second element shows 3 / 6 = 0.5 on both sides.
    EXPECT_EQ(copy->GetCharge2(), source->GetCharge2());
}

TEST_P(DefenceRack, ValuesOutOfRangeAreNotKept)
{
    tDefenceRack* rack = Create();
    ASSERT_NE(rack, nullptr);
    std::string text = Written(*rack, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // Finds the field by name, skips the three characters of " = " and swaps the rest of the line.
    // A failed ASSERT in here leaves only the lambda, not the test.
    const auto replace = [&text](const std::string& field, const std::string& value) {
        const std::size_t at = text.find(field + " = ");
        ASSERT_NE(at, std::string::npos) << field;
        const std::size_t start = at + field.size() + 3;
        text.replace(start, text.find('\n', start) - start, value);
    };
    // One above the limit of 4 racks. The other values are each just as unusable: negative counts,
    // a timer that is not a number, and zeros where ChargeOfElement divides.
    replace("fNumberOfRacks", "5");
    replace("fNumberLoaded", "-1");
    replace("fReloads", "-4");
    replace("fTurnTimeLeftForReload", "nan");
    replace("fDefaultTurnTimeForReload", "0.000000");
    replace("fCapacity", "0");
    // Taken before the read, so the checks compare with the rack's own earlier values.
    const int32_t loaded = rack->GetNumberLoaded();
    const int32_t reloads = rack->GetReloads();
    const float timer = rack->GetRefillTimer();
    const float refill = rack->GetRefillTime();
    const int32_t capacity = rack->GetCapacity();
    ReadInto(*rack, text, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    EXPECT_EQ(rack->GetNumberOfRacks(), 2);
    EXPECT_EQ(rack->GetNumberLoaded(), loaded);
    EXPECT_EQ(rack->GetReloads(), reloads);
    EXPECT_EQ(rack->GetRefillTimer(), timer);
    EXPECT_EQ(rack->GetRefillTime(), refill);
    EXPECT_EQ(rack->GetCapacity(), capacity);
    // Still a working rack.
    AddDrone(30.0f);
    Steps(*rack, 2);
    EXPECT_FALSE(Queued().empty());
}

// A magazine beyond any rack's is not kept: the racks' products with it stay in range.
TEST_P(DefenceRack, AStreamedCapacityAboveTheLargestMagazineIsNotKept)
{
    tDefenceRack* rack = Create();
    ASSERT_NE(rack, nullptr);
    const std::string text = Written(*rack, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    const int32_t capacity = rack->GetCapacity();
    // The first value is one past the limit; the second is the largest 32-bit integer, which would
    // overflow as soon as the store doubled it.
    for (const int32_t streamed : {tDefenceRack::kMaxCapacity + 1, 2147483647}) {
        // Each round starts from the unchanged text, so the search for the rack's own capacity
        // succeeds again.
        std::string changed = text;
        const std::string field = "fCapacity = " + std::to_string(capacity);
        const std::size_t at = changed.find(field);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, field.size(), "fCapacity = " + std::to_string(streamed));
        ReadInto(*rack, changed, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
        EXPECT_EQ(rack->GetCapacity(), capacity) << streamed;
    }
    // Works the store out again from the capacity that was kept. For the rack of 6 with two racks
    // that is 6 * 2 * 2 = 24.
    rack->SetLastElementIndex(rack->GetNumberOfRacks() - 1);
    EXPECT_EQ(rack->GetReloads(), capacity * 2 * rack->GetNumberOfRacks());
}

// The two anti-drone rows share a class and a point-value key but differ in capacity, refill time
// and whether they take the offered shots. GoogleTest accepts only letters, digits and underscores
// in the generated names, so fName must keep to those.
INSTANTIATE_TEST_SUITE_P(Racks, DefenceRack,
                         testing::Values(tRackCase{"AntiDrone6", "ADD6", tRackClass::kAntiDrone, 43, kKindADD6, 20, 59,
                                                   true, "ADD", kAntiDrone6Fields},
                                         tRackCase{"AntiDrone12", "ADD12", tRackClass::kAntiDrone, 44, kKindADD12, 20,
                                                   59, false, "ADD", kAntiDrone12Fields},
                                         tRackCase{"PlasmaD", "PlaD", tRackClass::kPlasmaD, 5, kKindPlaD, 25, 30, true,
                                                   "PlaD", kPlasmaDFields}),
                         [](const testing::TestParamInfo<tRackCase>& info) { return std::string(info.param.fName); });

TEST(DefenceRackCreators, TheLargestAntiDroneRackAndTheDroneRackHKeepNoCreator)
{
    EXPECT_EQ(tWeaponCreator::Find("ADD30"), nullptr);
    EXPECT_EQ(tWeaponCreator::Find("DroH"), nullptr);
    // An ASSERT, since the next line dereferences the creator that was found.
    ASSERT_NE(tWeaponCreator::Find("ADD6"), nullptr);
    // Compares the text of the names, not their pointers. The name is separate from the code used
    // for the lookup, as "PlaD" shows.
    EXPECT_STREQ(tWeaponCreator::Find("ADD6")->GetName(), "tAntiDroneRack6");
    EXPECT_STREQ(tWeaponCreator::Find("ADD12")->GetName(), "tAntiDroneRack12");
    EXPECT_STREQ(tWeaponCreator::Find("PlaD")->GetName(), "tPlasmaDRackTube12");
}

}  // namespace
