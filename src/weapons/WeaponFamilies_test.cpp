// What the torpedo, bolt and cannon families share: their point values, the range
// tables the AI fills without moving the shared sequence, and the kinds their creators
// give.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/ProcessSwitches.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "weapons/DisruptorTube.h"
#include "weapons/FusionCannon.h"
#include "weapons/QuellonTube.h"
#include "weapons/StandInWeapon.h"
#include "weapons/Vortane.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponFactory.h"
#include "weapons/WeaponShots.h"
#include "weapons/testing/FireTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nWeaponTest::tFireFixture;

// One variant under test. A ship's variant and its fighter's differ in code but share the
// point-value key, the default and the log name.
struct tFamilyCase {
    const char* fName;
    const char* fCode;
    const char* fKey;  // in the point-value section
    int32_t fDefault;
    const char* fLogName;
};

class WeaponFamily : public tFireFixture, public testing::WithParamInterface<tFamilyCase> {
protected:
    void SetUp() override
    {
        // The test folder starts without a specification file, so point values fall back to their
        // defaults until a test writes one. The reset drops values that earlier tests may have
        // loaded.
        SetCRTFileRootForTesting(fFolder.Path());
        ResetBPVTable();
    }
    void TearDown() override
    {
        // Keeps a value read from this test's file, such as 1234, from reaching later tests.
        ResetBPVTable();
        nCommon::ProcessSwitches().fWeaponDamageLog = false;
        // An empty name means the test did not call EnterFolder. The folder is left here, before
        // fFolder is destroyed.
        if (!fSavedFolder.empty())
            nPlatform::ChangeFolder(fSavedFolder);
    }
    // The test folder becomes the current folder until the test ends.
    void EnterFolder()
    {
        fSavedFolder = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
    }

    // Makes a weapon of the case's code with one element and hands it to the set, which owns it
    // from then on; null is passed on for the test to assert.
    tBaseWeapon* Create()
    {
        tBaseWeapon* weapon = tWeaponMgr::CreateWeapon(&fSet, GetParam().fCode, 1, kArcFA, fNextMount, -1);
        if (weapon != nullptr)
            fSet.AddWeapon(weapon, fNextMount++);
        return weapon;
    }

    nPlatform::tTestFolder fFolder;
    std::string fSavedFolder;
};

TEST_P(WeaponFamily, TakesItsPointValueFromTheSpecificationsOrItsDefault)
{
    tBaseWeapon* weapon = Create();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetTotalBPV(), GetParam().fDefault);
    // Without the reset the defaults already in the table could hide the file written next.
    ResetBPVTable();

    std::filesystem::create_directories(fFolder / "assets/specs");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the next weapon asks for its value. Binary mode keeps the line ends as written.
    std::ofstream(fFolder / "assets/specs/NEWDATA1.INI", std::ios::binary) << "[BPV]\r\n"
                                                                           << GetParam().fKey << "=1234\r\n";
    weapon = Create();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->GetTotalBPV(), 1234);
}

// The sequence is shared with the real die rolls: a draw made while the AI weighs its ranges would
// change the results of later shots.
TEST_P(WeaponFamily, FillingARangeTableDrawsNothingOfTheSharedSequence)
{
    tBaseWeapon* weapon = Create();
    ASSERT_NE(weapon, nullptr);
    // Taken after the creation, so the comparison covers the table work alone.
    const uint32_t draws = fServices.fSequence.fScaledDraws;
    const uint32_t counted = fServices.fSequence.fDrawCount;
    for (uint8_t mode : {0, 1, 7}) {
        weapon->SetMode(mode);
        weapon->BuildRangeTable();
        // Negative and positive shifts are both tried, as a shifted table is filled by a call of
        // its own.
        for (int32_t shift = -2; shift <= 2; ++shift)
            weapon->FillRangeTable(weapon->GetRangeTable(), 0, shift);
    }
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws);
    EXPECT_EQ(fServices.fSequence.fDrawCount, counted);
}

TEST_P(WeaponFamily, LogsEachShotUnderItsName)
{
    EnterFolder();
    nCommon::ProcessSwitches().fWeaponDamageLog = true;
    tBaseWeapon* weapon = Create();
    ASSERT_NE(weapon, nullptr);
    weapon->SetTargetID(kEnemyID);
    // Offers energy until the weapon is ready, at most eight times; one that does not charge then
    // fails at the shot below instead of looping for ever.
    for (int32_t step = 0; step < 8 && !weapon->IsReady(); ++step)
        weapon->TakeEnergy(100.0f, 1.0f);
    SetRange(25.0f);
    EXPECT_EQ(weapon->Fire(false), tBaseWeapon::kFired);
    const std::string trace = nPlatform::ReadFileText(fFolder / nWeapons::kWeaponDamageLogName);
    // Searching backwards from position 0 can match at the start only, so this tests a prefix. The
    // damage after it depends on the shot and is left open.
    EXPECT_EQ(trace.rfind(std::string(GetParam().fLogName) + " fired from # 7 at # 20 at 25.000000 ticks away", 0), 0u)
        << trace;
}

// The names a text stream writes, in order: what stands before each "=".
std::vector<std::string> FieldNames(tIndividualShipSystem& system, uint32_t flags)
{
    tFieldStream stream(8192u);
    system.Stream(stream, flags | tIndividualShipSystem::kStreamText, tFieldStream::kWrite | tFieldStream::kText);
    // The buffer is cut at the written length and not at a terminating null.
    std::istringstream text(std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()));
    std::vector<std::string> names;
    // A line such as "a=5" gives "a"; lines without an equals sign are passed over.
    for (std::string line; std::getline(text, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            names.push_back(line.substr(0, equals));
    return names;
}

// A family class that streamed a field of its own would change the list of names and with it the
// layout of the stream. Names and their order are compared, not values.
TEST_P(WeaponFamily, StreamsTheFieldsOfTheWeaponBaseAlone)
{
    tBaseWeapon* weapon = Create();
    ASSERT_NE(weapon, nullptr);
    tStandInWeapon base(&fSet, tBaseWeapon::tSpecRecord{weapon->GetWeaponType(), 0, 0});
    base.SetKind(weapon->GetKind());
    for (const uint32_t flags : {tIndividualShipSystem::kStreamComplete, tIndividualShipSystem::kStreamState}) {
        const auto names = FieldNames(*weapon, flags);
        EXPECT_FALSE(names.empty());
        EXPECT_EQ(names, FieldNames(base, flags)) << flags;
    }
}

// Feeds values far outside the tables, where an unchecked index would read beyond them; 39 is the
// upper bound on damage for the families tested here.
TEST_P(WeaponFamily, AnyDieRangeBracketOrShiftAnswersWithinTheTables)
{
    tBaseWeapon* weapon = Create();
    ASSERT_NE(weapon, nullptr);
    const int32_t dice[] = {INT32_MIN, -7, 0, 1, 6, 7, 13, INT32_MAX};
    // 9.99 and 10.0 lie on either side of a whole number, and the huge values and the NaN cannot
    // be turned into an integer without a check.
    const float ranges[] = {-1.0e30f, -1.0f,  0.0f,    9.99f,
                            10.0f,    409.9f, 1.0e30f, std::numeric_limits<float>::quiet_NaN()};
    for (const uint8_t mode : {0, 1, 3, 7, 200}) {
        weapon->SetMode(mode);
        for (const int32_t shift : {INT32_MIN, -3, 0, 5, INT32_MAX})
            for (const int32_t bracket : {0, 5, 8, 9, 254, 255}) {
                // Both comparisons are false for a NaN, so an expected damage that is not a number
                // fails as well.
                const float expected = weapon->GetExpectedDamage(static_cast<uint8_t>(bracket), 0, shift);
                EXPECT_TRUE(expected >= 0.0f && expected <= 39.0f) << int{mode} << " " << shift << " " << bracket;
                EXPECT_GE(weapon->GetMinDamage(static_cast<uint8_t>(bracket)), 0.0f);
                EXPECT_LE(weapon->GetMaxDamage(static_cast<uint8_t>(bracket)), 39.0f);
            }
        for (const int32_t die : dice)
            for (const float range : ranges) {
                int32_t damage = 0;
                // The lookup belongs to each family's class, not to the weapon base, hence the
                // casts. The Quellon lookup takes a range already cut to a whole number; the
                // others take it as it is.
                if (auto* quellon = dynamic_cast<tQuellonTube*>(weapon))
                    damage = quellon->LookUpDamage(die, nWeapons::TruncatedRange(range));
                else if (auto* fusion = dynamic_cast<tFusionCannon*>(weapon))
                    damage = fusion->LookUpDamage(die, range);
                else if (auto* vortane = dynamic_cast<tVortane*>(weapon))
                    damage = vortane->LookUpDamage(die, range);
                else if (auto* disruptor = dynamic_cast<tDisruptorTube*>(weapon))
                    damage = disruptor->LookUpDamage(die, range);
                // Bounds the size of the result and not its sign, so a lookup may answer with a
                // negative number down to -39.
                EXPECT_LE(damage < 0 ? -damage : damage, 39) << die << " " << range;
            }
    }
}

// The first name of a case ends the test's name, so it must be unique and hold only letters and
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Families, WeaponFamily,
                         testing::Values(tFamilyCase{"Quellon", "Qlot", "QuellonTube", 46270, "Quellon"},
                                         tFamilyCase{"QuellonFighter", "QloF", "QuellonTube", 46270, "Quellon"},
                                         tFamilyCase{"Fusion", "Fus", "Fusion", 26000, "Fusion"},
                                         tFamilyCase{"FusionFighter", "FusF", "Fusion", 26000, "Fusion"},
                                         tFamilyCase{"Vortane", "QJ", "Vortane", 114450, "Vortane"},
                                         tFamilyCase{"VortaneFighter", "Vrtf", "Vortane", 114450, "Vortane"},
                                         tFamilyCase{"Disruptor1", "Dis1", "Disruptor", 39067, "Disruptor"},
                                         tFamilyCase{"Disruptor4", "Dis4", "Disruptor", 39067, "Disruptor"},
                                         tFamilyCase{"DisruptorFighter", "DisF", "Disruptor", 39067, "Disruptor"}),
                         [](const testing::TestParamInfo<tFamilyCase>& info) { return std::string(info.param.fName); });

TEST(WeaponFamilyAnchors, ReferToTheirFamiliesCreators)
{
    EXPECT_EQ(QuellonCreatorAnchor(), 2);
    EXPECT_EQ(FusionCreatorAnchor(), 2);
    // Five creators belong to this family, though the cases above run only three of its codes.
    EXPECT_EQ(DisruptorCreatorAnchor(), 5);
}

// Kept apart from WeaponFamily, whose tests need a parameter.
class WeaponFamilyKinds : public tFireFixture {};

// The same variant ends up with two kinds depending on the way it is made: the factory keeps the
// kind its creator gives, while the set's CreateWeapons leaves the kind it was asked for.
TEST_F(WeaponFamilyKinds, TheFighterDisruptorIsMadeAsKind5AndFiledAsKind6)
{
    tBaseWeapon* made = tWeaponMgr::CreateWeapon(&fSet, "DisF", 1, kArcFA, kMount, -1);
    ASSERT_NE(made, nullptr);
    fSet.AddWeapon(made, kMount);
    EXPECT_EQ(made->GetKind(), kKindDis4);
    EXPECT_NE(dynamic_cast<tDisruptorTube*>(made), nullptr);

    tShipSystemsExt full{nullptr, fServices};
    tBaseWeapon* filed = full.CreateWeapons(nullptr, kKindDisF, 1, kArcFA, kMount, 255);
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->GetKind(), kKindDisF);
    // The weapon type tells the fighter's variant apart where the kind from the factory would not.
    EXPECT_EQ(filed->GetWeaponType(), tDisruptorTube::kFighterType);
}

}  // namespace
