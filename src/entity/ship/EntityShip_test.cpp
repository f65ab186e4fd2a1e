// The ship entity on a world of fakes with recording system sets.
#include "entity/ship/EntityShip.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "common/DataStore/FieldStream.h"
#include "common/ProcessSwitches.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/ETrait.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/ShipTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tWorld;
using nShipTest::tRecordingMaker;

// Keeps the two arguments of the set-up message in public fields, so a test can read what the ship
// sent to its trait.
class tMouthProbe : public tETrait {
public:
    const char* GetName() const override { return "tETrait_DoomsdayMouth"; }
    // The pointers are read for kTraitSetup alone: a as an int32_t, b as a tVector3. Other codes
    // leave both untouched, so their arguments may be of another type.
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override
    {
        if (code == kTraitSetup) {
            fMode = *static_cast<int32_t*>(a);
            fOffset = *static_cast<tVector3*>(b);
        }
        return 1;
    }
    int32_t fMode = 0;
    tVector3 fOffset{0, 0, 0};
};

// fMaker comes before fWorld, so it is built first and destroyed last. A ship made in a test body
// gets its system set from this maker, and fLast and fKinds tell what was made. The parameterised
// tests below declare their own maker and world in the same order.
struct ShipFixture : ::testing::Test {
    tRecordingMaker fMaker;
    tWorld fWorld;

    // The id is set before AddEntity, so the manager sees the ship under its final id. Callers do
    // not delete the returned ship. The check is an EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    tEntityShip* AddShip(int32_t id)
    {
        auto* ship = new tEntityShip(fWorld.fManager);
        ship->fID = id;
        EXPECT_TRUE(fWorld.fManager.AddEntity(ship));
        return ship;
    }
};

using ShipConstruction = ShipFixture;

TEST_F(ShipConstruction, StartsWithTheShipsValuesFourEmptyGroupsAndAShipSet)
{
    // Both clocks are set before the ship is built, because its constructor reads them: the
    // creation time comes from the game seconds and the voice cue times from the real
    // microseconds.
    fWorld.fGameSeconds = 7.5;
    fWorld.fRealMicros = 1234.0;
    tEntityShip ship(fWorld.fManager);
    EXPECT_EQ(ship.fClassification, kEntityPhysical | kEntityShip);
    EXPECT_EQ(ship.fProperties, 0x13u);
    EXPECT_EQ(ship.GetRace(), -2);
    EXPECT_EQ(ship.GetHullType(), -1);
    EXPECT_EQ(ship.GetClassTypeOfShip(), -1);
    EXPECT_EQ(ship.GetAcclRate(), 10.0f);
    EXPECT_EQ(ship.GetMass(), 120.0f);
    EXPECT_EQ(ship.GetDecelFactor(), 4.0f);
    EXPECT_EQ(ship.GetSavedMaxSpeed(), -1.0f);
    EXPECT_EQ(ship.GetWarpOutDelay(), 0.15f);
    EXPECT_EQ(ship.GetCountdown1(), 0.0f);
    EXPECT_EQ(ship.GetCountdown2(), 0.03125f);
    EXPECT_EQ(ship.GetCreationTime(), 7.5f);
    EXPECT_EQ(tEntityShipTestAccess::VoiceCueTimes(ship)[4], 1234.0);
    // Slots 1 to 4 hold a table from the start, with each entry null; the other slots hold no
    // table at all. Code that walks a group has to check for both kinds of null.
    for (int32_t slot = 0; slot < tEntityShip::kGroupSlots; ++slot) {
        const bool table = slot >= 1 && slot <= 4;
        ASSERT_EQ(ship.GetWeaponGroup(slot) != nullptr, table) << slot;
        if (table) {
            for (tBaseWeapon* weapon : *ship.GetWeaponGroup(slot))
                EXPECT_EQ(weapon, nullptr);
        }
    }
    EXPECT_EQ(ship.GetWeaponGroup(10), nullptr);
    // fKinds gets one entry for each set made, so a single 0 shows that the constructor asked
    // once, for the ship kind. A fighter set is logged as 1.
    EXPECT_EQ(fMaker.fKinds, std::vector<int32_t>{0});
    EXPECT_EQ(ship.GetSystems(), fMaker.fLast);
    EXPECT_EQ(ship.GetClassType(), 1);
}

struct tClassNameCase {
    const char* fName;
    const char* fText;
    const char* fStored;
};

class ShipClassName : public ::testing::TestWithParam<tClassNameCase> {};

// The digit goes from B-XY1 but stays on CA1, so the prefix decides. The long case puts in 40
// characters and gets 31 back. A null text is accepted and stored as an empty name.
TEST_P(ShipClassName, StoresTheTextCutAndWithoutABaseDigit)
{
    tRecordingMaker maker;
    tWorld world;
    tEntityShip ship(world.fManager);
    ship.SetClassName(GetParam().fText);
    EXPECT_STREQ(ship.GetClassName(), GetParam().fStored);
}

INSTANTIATE_TEST_SUITE_P(Names, ShipClassName,
                         ::testing::Values(tClassNameCase{"BaseDigit", "B-XY1", "B-XY"},
                                           tClassNameCase{"BaseNoDigit", "B-XY", "B-XY"},
                                           tClassNameCase{"Plain", "CA1", "CA1"},
                                           tClassNameCase{"Long", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ",
                                                          "ABCDEFGHIJABCDEFGHIJABCDEFGHIJA"},
                                           tClassNameCase{"Null", nullptr, ""}),
                         [](const ::testing::TestParamInfo<tClassNameCase>& info) {
                             return std::string(info.param.fName);
                         });

using ShipIdentity = ShipFixture;

TEST_F(ShipIdentity, HullFourteenGetsTheMouthTraitInModeOneAtFiftyFiveAhead)
{
    // At the head of the creators while the test runs, before the library's own mouth.
    const tETrait_CreatorOf<tMouthProbe> mouthCreator("tETrait_DoomsdayMouth");
    tEntityShip ship(fWorld.fManager);
    ship.SetHullType(14);
    EXPECT_EQ(ship.GetHullType(), 14);
    // The cast gives null if another creator's trait was made, so this also checks that the
    // probe's creator was found first.
    auto* mouth = dynamic_cast<tMouthProbe*>(ship.FirstTrait());
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->fMode, 1);
    EXPECT_EQ(mouth->fOffset, tVector3(55, 0, 0));
    // The probe's creator is still registered here, so a missing trait can only come from the hull
    // type.
    tEntityShip other(fWorld.fManager);
    other.SetHullType(13);
    EXPECT_EQ(other.FirstTrait(), nullptr);
}

// fPrevious is the class the ship has before the call, fType the one passed to it, and fRemade
// tells whether a second set must be made.
struct tClassTypeCase {
    const char* fName;
    int32_t fHull;
    int32_t fPrevious;
    int32_t fType;
    bool fRemade;
};

class ShipClassType : public ::testing::TestWithParam<tClassTypeCase> {};

// In these cases a new set needs three things together: hull 19 or 20, new class 3, and a previous
// class other than 0. Hull 19 going from -1 to 3 is remade. From 0 to 3 it keeps its set, as it
// does from -1 to 1, and hull 3 keeps its set too.
TEST_P(ShipClassType, AFighterOrShuttleGetsAFighterSetUnlessItsPreviousClassWasZero)
{
    const tClassTypeCase& c = GetParam();
    tRecordingMaker maker;
    tWorld world;
    tEntityShip ship(world.fManager);
    ship.SetHullType(c.fHull);
    // The previous class is written straight to the field, since going through SetClassType could
    // already remake the set and add to fKinds.
    tEntityShipTestAccess::ClassType(ship) = c.fPrevious;
    tShipSystems* before = ship.GetSystems();
    ship.SetClassType(c.fType);
    EXPECT_EQ(ship.GetClassTypeOfShip(), c.fType);
    if (c.fRemade) {
        // The second set made (the first one's memory may hold it again).
        EXPECT_EQ(maker.fKinds, (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(ship.GetSystems(), maker.fLast);
    } else {
        EXPECT_EQ(maker.fKinds, std::vector<int32_t>{0});
        EXPECT_EQ(ship.GetSystems(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShipClassType,
                         ::testing::Values(tClassTypeCase{"FighterAfterZero", 19, 0, 3, false},
                                           tClassTypeCase{"FighterAfterNone", 19, -1, 3, true},
                                           tClassTypeCase{"ShuttleAfterFive", 20, 5, 3, true},
                                           tClassTypeCase{"PFFighter", 19, -1, 1, false},
                                           tClassTypeCase{"Cruiser", 3, -1, 3, false}),
                         [](const ::testing::TestParamInfo<tClassTypeCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(ShipIdentity, AFighterWithoutItsSetRunsWithNone)
{
    // The maker now refuses the fighter kind, so the change of class leaves the ship with a null
    // set instead of its old one.
    fMaker.fNoFighterSet = true;
    tEntityShip ship(fWorld.fManager);
    ship.SetHullType(19);
    ship.SetClassType(3);
    EXPECT_EQ(ship.GetSystems(), nullptr);
    EXPECT_EQ(ship.GetHealthFraction(), 0.0f);
    EXPECT_EQ(ship.GetHealth(), 0);
    // There is nothing to compare here: the update has to get through its steps with a null set.
    ship.PostUpdate();
}

TEST_F(ShipIdentity, BasesPlanetsAndStarsDoNotMove)
{
    tEntityShip ship(fWorld.fManager);
    for (int32_t hull = -1; hull <= 25; ++hull) {
        // One ship serves all the hulls, so the field is written directly. SetHullType would also
        // add the mouth trait on the way past 14.
        tEntityShipTestAccess::HullType(ship) = hull;
        const bool fixed = (hull >= 6 && hull <= 11) || hull == 21 || hull == 23;
        EXPECT_EQ(ship.IsMobile(), !fixed) << hull;
    }
}

struct tSpeedCase {
    const char* fName;
    int32_t fTurnMode;
    float fRatio;
    float fSpeed;
};

class ShipSpeed : public ::testing::TestWithParam<tSpeedCase> {};

// With a thrust of 80, a ratio of 2 gives 80 / 2 = 40. A ratio of 0 is not divided by and the
// thrust comes back as it is, 80. Turn modes 7 and 8 give 0 whatever the thrust.
TEST_P(ShipSpeed, IsThrustOverTheMovementRatio)
{
    tRecordingMaker maker;
    tWorld world;
    tEntityShip ship(world.fManager);
    tEntityShipTestAccess::TurnMode(ship) = GetParam().fTurnMode;
    ship.SetMovementRatio(GetParam().fRatio);
    ship.SetCurrentThrust(80.0f);
    EXPECT_EQ(ship.GetSpeed(), GetParam().fSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShipSpeed,
    ::testing::Values(tSpeedCase{"ModeSeven", 7, 2.0f, 0.0f}, tSpeedCase{"ModeEight", 8, 2.0f, 0.0f},
                      tSpeedCase{"RatioTwo", 3, 2.0f, 40.0f}, tSpeedCase{"RatioZero", 3, 0.0f, 80.0f}),
    [](const ::testing::TestParamInfo<tSpeedCase>& info) { return std::string(info.param.fName); });

TEST_F(ShipIdentity, TheSystemsServicesAnswerTheSpeedValuesAndQueueGameEventsWhenBound)
{
    tEntityShip* ship = AddShip(1024);
    ship->GetSpecs()->fMoveCost = 1.5f;
    ship->SetMaxSpeed(31.0f);
    tShipServices& services = ship->GetShipServices();
    EXPECT_EQ(services.GetShipMoveCost(), 1.5f);
    EXPECT_EQ(services.GetShipMaxSpeed(), 31.0f);
    // Asked before the slot is bound: the request is answered with false and does not fail. The
    // same services object then finds the slot bound below, so the slot is looked up at the call.
    EXPECT_FALSE(services.Presentation().QueueGameEvent(0x100bc));
    std::vector<uint32_t> events;
    // The lambda holds a reference to a local vector while fWorld outlives the test body, so
    // nothing may queue an event after the body ends.
    fWorld.fSlots.fQueueGameEvent = [&events](uint32_t code) {
        events.push_back(code);
        return true;
    };
    EXPECT_TRUE(services.Presentation().QueueGameEvent(0x100bc));
    EXPECT_EQ(events, std::vector<uint32_t>{0x100bc});
}

TEST_F(ShipIdentity, HealthFractionIsTheHullValueClamped)
{
    tEntityShip ship(fWorld.fManager);
    tMinMaxFloat* hull = ship.GetSystems()->HealthValue();
    // The range is made wider than 0 to 1 so that the value itself keeps 2 and -0.5. The clamping
    // seen below is then the ship's own work.
    hull->mSetRange(-1.0f, 3.0f);
    hull->mSetValue(2.0f);
    EXPECT_EQ(ship.GetHealthFraction(), 1.0f);
    hull->mSetValue(-0.5f);
    EXPECT_EQ(ship.GetHealthFraction(), 0.0f);
    hull->mSetValue(0.25f);
    EXPECT_EQ(ship.GetHealthFraction(), 0.25f);
}

using ShipPostUpdate = ShipFixture;

TEST_F(ShipPostUpdate, TakesThePlayersShipFromTheAIAndRunsTheSetsStepsInOrder)
{
    tEntityShip* ship = AddShip(1030);
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(1030));
    ship->SetAIControlled(true);
    ship->GetSystems()->DesiredSpeedValue()->mSetValue(7.0f);
    // Clears what the set-up logged, so the comparison covers the steps of this one update.
    fMaker.fLog.clear();
    ship->PostUpdate();
    EXPECT_FALSE(ship->IsAIControlled());
    EXPECT_EQ(fMaker.fLog, (std::vector<std::string>{"power 1.000000", "step 1", "step 2", "step 3"}));
    // The update also carries the set's desired speed over to the ship: 7 there becomes a desired
    // thrust of 70.
    EXPECT_EQ(ship->GetDesiredThrust(), 70.0f);
}

TEST_F(ShipPostUpdate, DropsATargetThatIsNoLongerTargetable)
{
    tEntityShip* ship = AddShip(1030);
    auto* target = new tProbeBody(1031, true);
    target->AddProperty(kPropertyTargetable);
    ASSERT_TRUE(fWorld.fManager.AddEntity(target));
    ship->fTargetID = 1031;
    // First a run with a valid target, which must be kept; otherwise the drop below would prove
    // nothing.
    ship->PostUpdate();
    EXPECT_EQ(ship->fTargetID, 1031);
    target->RemoveProperty(kPropertyTargetable);
    fMaker.fLog.clear();
    ship->PostUpdate();
    EXPECT_EQ(ship->fTargetID, -1);
    // The set is told as well, as the last thing in its log, so its own idea of the target does
    // not go stale.
    EXPECT_EQ(fMaker.fLog.back(), "target -1");

    // The target is put back and made targetable again, so the second drop can only come from the
    // ship's own missing kPropertyMayTarget.
    ship->fTargetID = 1031;
    target->AddProperty(kPropertyTargetable);
    ship->RemoveProperty(kPropertyMayTarget);
    ship->PostUpdate();
    EXPECT_EQ(ship->fTargetID, -1);
}

TEST_F(ShipPostUpdate, CountdownsFallEverySubStepNotBelowZero)
{
    tEntityShip* ship = AddShip(1030);
    ship->SetCountdown1(0.05f);
    fWorld.fGameSeconds = 0.02;
    ship->PostUpdate();
    EXPECT_EQ(ship->GetCountdown1(), 0.05f);
    EXPECT_EQ(ship->GetCountdown2(), 0.03125f);
    fWorld.fGameSeconds = 0.04;
    ship->PostUpdate();
    EXPECT_FLOAT_EQ(ship->GetCountdown1(), 0.01f);
    EXPECT_EQ(ship->GetCountdown2(), 0.0f);
    fWorld.fGameSeconds = 0.08;
    ship->PostUpdate();
    EXPECT_EQ(ship->GetCountdown1(), 0.0f);
    EXPECT_EQ(tEntityShipTestAccess::LastSubStepTime(*ship), 0.08);
}

TEST_F(ShipPostUpdate, APlanetFacesTheSunLessAQuarterTurnAndKeepsItsHeadingWithoutOne)
{
    tEntityShip* planet = AddShip(1030);
    planet->AddClassification(kEntityPlanet);
    // An arbitrary heading that the first update must leave alone, as there is no sun to face yet.
    planet->SetHeading(100);
    planet->PostUpdate();
    EXPECT_EQ(planet->GetHeading(), 100);
    auto* sun = new tProbeBody(1031, false, 21);
    // Seen from the planet at the origin the sun lies along +y, a quarter turn round. Less a
    // quarter turn, that gives a heading of 0.
    sun->SetPositionXYZ(0, 100, 0);
    ASSERT_TRUE(fWorld.fManager.AddEntity(sun));
    planet->PostUpdate();
    EXPECT_EQ(planet->GetHeading(), 0);
}

using ShipStream = ShipFixture;

// Gives the ship's text dump as a string. The length is taken from the stream, so the text needs
// no terminator. The buffer holds 65536 bytes.
std::string TextOf(tEntityShip& ship)
{
    tFieldStream stream(1u << 16);
    ship.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

TEST_F(ShipStream, WritesTheShipBlockWithTheWorkVectorTwiceAndNoSet)
{
    fMaker.fNoFighterSet = true;
    tEntityShip ship(fWorld.fManager);
    ship.SetHullType(19);
    ship.SetClassType(3);
    const std::string text = TextOf(ship);
    const size_t block = text.find("Entity ship:");
    ASSERT_NE(block, std::string::npos);
    // Searches start at the ship's own block, so equal words in the text before it cannot match.
    const std::string tail = text.substr(block);
    const size_t first = tail.find("fCorrectionThrustersWork");
    ASSERT_NE(first, std::string::npos);
    const size_t second = tail.find("fCorrectionThrustersWork", first + 1);
    ASSERT_NE(second, std::string::npos);
    // The second copy of the vector must lie between these two fields. The names are spelt as the
    // stream writes them and have to match it letter for letter.
    EXPECT_LT(tail.find("fCorrentionThusters"), second);
    EXPECT_LT(second, tail.find("fOrientInertia"));
    EXPECT_NE(tail.find("DoWeHaveSystems = 0"), std::string::npos) << tail;
}

TEST_F(ShipStream, ABinaryRoundTripRestoresTheFields)
{
    tEntityShip source(fWorld.fManager);
    // The fields get values that differ from one another, so two fields swapped between writing
    // and reading would show up.
    tEntityShipTestAccess::DesiredThrust(source) = 12.5f;
    tEntityShipTestAccess::MaxSpeed(source) = 310.0f;
    tEntityShipTestAccess::CorrectionThrustersWork(source) = {1, 2, 3};
    tEntityShipTestAccess::Inertia(source) = {4, 5, 6};
    tEntityShipTestAccess::ERYInfluence(source) = -17;
    source.SetClassName("CA+");
    tEntityShipTestAccess::Race(source) = 3;
    tEntityShipTestAccess::HullType(source) = 12;
    tEntityShipTestAccess::ClassType(source) = 4;
    tEntityShipTestAccess::IntelligenceLevel(source) = 5;
    tEntityShipTestAccess::Shudder(source) = true;
    tFieldStream stream(1u << 16);
    source.Stream(stream, tFieldStream::kWrite);
    tEntityShip copy(fWorld.fManager);
    // A flag word of 0 means a binary read. The stream is used again without a rewind, as its read
    // position is separate from the write position.
    copy.Stream(stream, 0);
    EXPECT_EQ(copy.GetDesiredThrust(), 12.5f);
    EXPECT_EQ(copy.GetMaxSpeed(), 310.0f);
    EXPECT_EQ(tEntityShipTestAccess::CorrectionThrustersWork(copy), tVector3(1, 2, 3));
    EXPECT_EQ(tEntityShipTestAccess::Inertia(copy), tVector3(4, 5, 6));
    EXPECT_EQ(tEntityShipTestAccess::ERYInfluence(copy), -17);
    EXPECT_STREQ(copy.GetClassName(), "CA+");
    EXPECT_EQ(copy.GetRace(), 3);
    EXPECT_EQ(copy.GetHullType(), 12);
    EXPECT_EQ(copy.GetClassTypeOfShip(), 4);
    EXPECT_EQ(copy.GetIntelligenceLevel(), 5);
    EXPECT_TRUE(tEntityShipTestAccess::Shudder(copy));
    // Comparing the text dumps also catches fields in the dump that are not checked one by one
    // above.
    EXPECT_EQ(TextOf(copy), TextOf(source));
}

// Weapon groups read and written in a folder of the test's own.
struct ShipGroups : ShipFixture {
    // fFolder is a member and so already exists when this body runs. Relative asset paths then
    // lead into the test's folder.
    ShipGroups() { SetCRTFileRootForTesting(fFolder.Path()); }
    std::string GroupFile(const std::string& name) const { return fFolder / ("assets/WeaponGroups/" + name); }
    // Opened in binary so that line ends compare as they were written. A file that cannot be
    // opened gives an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    nPlatform::tTestFolder fFolder;
};

// Group 3 takes all seven mounts. Group 2 takes mounts 0, 3 and 5 (kinds 0, 11 and 24), group 1
// mount 2 (kind 7) and group 4 mount 4 (kind 25). Kinds 6 and 35 appear in group 3 alone.
TEST_F(ShipGroups, WithoutAFileTheDefaultsGroupTheWeaponsByKind)
{
    tEntityShip ship(fWorld.fManager);
    ship.SetClassName("CA");
    auto* set = fMaker.fLast;
    const int32_t kinds[] = {0, 6, 7, 11, 25, 24, 35};
    for (int32_t mount = 0; mount < 7; ++mount)
        set->AddWeaponAt(mount, kinds[mount]);
    ship.LoadWeaponGroups();
    auto members = [&](int32_t group) {
        std::vector<int32_t> mounts;
        for (int32_t mount = 0; mount < tEntityShip::kGroupSize; ++mount)
            if ((*ship.GetWeaponGroup(group))[mount] != nullptr)
                mounts.push_back(mount);
        return mounts;
    };
    EXPECT_EQ(members(3), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(members(2), (std::vector<int32_t>{0, 3, 5}));
    EXPECT_EQ(members(1), (std::vector<int32_t>{2}));
    EXPECT_EQ(members(4), (std::vector<int32_t>{4}));
    // Writing a neighbouring file makes sure that the WeaponGroups folder exists before the save.
    nTestFiles::WriteText(fFolder / "assets/WeaponGroups/other", "");
    EXPECT_TRUE(ship.SaveWeaponGroups());
    // Each group is written as "<" and its number, one mount per line, then ">". Groups without a
    // table, 0 and 5 to 9, are written as empty blocks.
    EXPECT_EQ(
        Read(GroupFile("CA")),
        "<0\n>\n<1\n2\n>\n<2\n0\n3\n5\n>\n<3\n0\n1\n2\n3\n4\n5\n6\n>\n<4\n4\n>\n<5\n>\n<6\n>\n<7\n>\n<8\n>\n<9\n>\n");
    // Unchanged since then: not written again.
    EXPECT_FALSE(ship.SaveWeaponGroups());
}

TEST_F(ShipGroups, AFileFillsTheGroupsItSelectsThatHoldATable)
{
    // Three cases in one file: group 1 with mounts 3 and 7, group 7 which has no table, and a "<"
    // without a number. Mounts 2 and 4 from the last two must end up in no group.
    nTestFiles::WriteText(GroupFile("CA"), "<1\n3\n7\n>\n<7\n2\n>\n<\n4\n");
    tEntityShip ship(fWorld.fManager);
    ship.SetClassName("CA");
    auto* set = fMaker.fLast;
    for (int32_t mount = 0; mount < 8; ++mount)
        set->AddWeaponAt(mount, 0);
    ship.LoadWeaponGroups();
    for (int32_t mount = 0; mount < tEntityShip::kGroupSize; ++mount) {
        EXPECT_EQ((*ship.GetWeaponGroup(1))[mount] != nullptr, mount == 3 || mount == 7) << mount;
        // All the weapons are of kind 0, which the defaults would put in groups 2 and 3. Finding
        // those empty shows that a file replaces the defaults and is not added to them.
        for (int32_t group = 2; group <= 4; ++group)
            EXPECT_EQ((*ship.GetWeaponGroup(group))[mount], nullptr);
    }
    // The set holds mount n at weapon index 49 + n, so mount 3 is weapon 52.
    EXPECT_EQ((*ship.GetWeaponGroup(1))[3], set->GetWeapon(49 + 3));
    // Unchanged content is not written back.
    EXPECT_FALSE(ship.SaveWeaponGroups());
    // The text still has its group 7 block and the bare "<", which a rewrite from the tables would
    // not have kept.
    EXPECT_EQ(Read(GroupFile("CA")), "<1\n3\n7\n>\n<7\n2\n>\n<\n4\n");
    (*ship.GetWeaponGroup(2))[5] = set->GetWeapon(49 + 5);
    EXPECT_TRUE(ship.SaveWeaponGroups());
    // The first 21 characters cover three blocks: 5 for the empty group 0, 9 for group 1 and 7 for
    // group 2 with the mount just added.
    EXPECT_EQ(Read(GroupFile("CA")).substr(0, 21), "<0\n>\n<1\n3\n7\n>\n<2\n5\n>\n");
}

class ShipGroupPath : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(ShipGroupPath, OnlyASafeClassNameBecomesAPath)
{
    tRecordingMaker maker;
    tWorld world;
    tEntityShip ship(world.fManager);
    // Copies past SetClassName, so that the path check sees the name exactly as given. strncpy
    // fills the rest of the range with zeros, which ends these short names.
    std::strncpy(tEntityShipTestAccess::ClassName(ship), GetParam().first, tEntityShip::kClassNameSize - 1);
    EXPECT_EQ(!ship.WeaponGroupsPath().empty(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Names, ShipGroupPath,
                         ::testing::Values(std::pair{"CA", true}, std::pair{"B-XY_2 a", true},
                                           std::pair{"../etc", false}, std::pair{"a\\b", false}, std::pair{"", false},
                                           std::pair{"x:y", false}),
                         [](const ::testing::TestParamInfo<std::pair<const char*, bool>>& info) {
                             // Cases are named by index because gtest allows just letters, digits
                             // and underscores in a test name, and these class names hold dots,
                             // slashes and spaces.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(ShipGroups, AnUnsafeClassNameReadsAndWritesNothing)
{
    // This is where "../x" would lead from the WeaponGroups folder. If the file were read, mount 0
    // would turn up in group 1.
    nTestFiles::WriteText(fFolder / "assets/x", "<1\n0\n>\n");
    tEntityShip ship(fWorld.fManager);
    std::strcpy(tEntityShipTestAccess::ClassName(ship), "../x");
    fMaker.fLast->AddWeaponAt(0, 0);
    ship.LoadWeaponGroups();
    EXPECT_EQ((*ship.GetWeaponGroup(1))[0], nullptr);
    // The defaults are still applied when the name gives no path: the weapon at mount 0 is in
    // group 3.
    EXPECT_EQ((*ship.GetWeaponGroup(3))[0], fMaker.fLast->GetWeapon(49));
    EXPECT_FALSE(ship.SaveWeaponGroups());
    EXPECT_EQ(Read(fFolder / "assets/x"), "<1\n0\n>\n");
}

// For a first argument of 7 or 11 a shield that is up reads as 4, whether it is really 9 or 3, so
// the 4 is a fixed figure and not a half. A shield at 0 still reads 0. With 4 the true value comes
// through, and with 12 nothing does.
TEST(ShipQueries, KnownShieldValueByIntelligence)
{
    EXPECT_EQ(tEntityShip::KnownShieldValue(12, 9), 0);
    EXPECT_EQ(tEntityShip::KnownShieldValue(7, 9), 4);
    EXPECT_EQ(tEntityShip::KnownShieldValue(7, 0), 0);
    EXPECT_EQ(tEntityShip::KnownShieldValue(4, 9), 9);
    EXPECT_EQ(tEntityShip::KnownShieldValue(11, 3), 4);
}

using ShipQRB = ShipFixture;

// No mount holds a QRB weapon yet, so nothing takes a share of the offer.
TEST_F(ShipQRB, AnOfferWithoutQRBWeaponsIsLeftWhole)
{
    tEntityShip ship(fWorld.fManager);
    // A cast to a reference throws std::bad_cast if the ship has another kind of set, so the test
    // cannot go on with the wrong one.
    auto& set = dynamic_cast<nShipTest::tRecordingShipSystems&>(*ship.GetSystems());
    set.AddWeaponAt(0, 1);
    set.AddWeaponAt(4, 2);
    int32_t absorbed = 0;
    EXPECT_EQ(ship.OfferToQRBWeapons(7, 1, &absorbed), 7);
    EXPECT_EQ(absorbed, 0);
    // With nothing on offer, the pointer for the absorbed amount may be null.
    EXPECT_EQ(ship.OfferToQRBWeapons(0, 1, nullptr), 0);
}

using ShipDrawing = ShipFixture;

TEST_F(ShipDrawing, CloakVisibilityByStage)
{
    tEntityShip ship(fWorld.fManager);
    EXPECT_EQ(ship.GetCloakVisibility(), 1.0f);
    // Stages 1 to 5 each take off 0.15, from 0.85 down to 0.25, and stage 6 ends at 0.2. Stages 7
    // to 12 run through the same six values again, so stage 8 reads 0.7 like stage 2.
    const float expected[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.2f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f, 0.2f};
    for (int32_t stage = 0; stage <= 12; ++stage) {
        ship.SetCloakReport({1, stage, false});
        EXPECT_EQ(ship.GetCloakVisibility(), expected[stage]) << stage;
    }
    // Stage 3 would give 0.55; the flag in the third field overrides the stage and the ship is
    // fully visible.
    ship.SetCloakReport({1, 3, true});
    EXPECT_EQ(ship.GetCloakVisibility(), 1.0f);
}

TEST_F(ShipDrawing, AHitLightsTheHighestFacingOfItsMaskAndFadesOverTwoSeconds)
{
    tEntityShip ship(fWorld.fManager);
    ship.SetRadius(10.0f);
    tShipHitDisplay display(ship);
    // An empty mask has no highest bit and must light no facing.
    display.AddHitMask(0, 0);
    for (bool active : display.fActive)
        EXPECT_FALSE(active);
    fWorld.fRealMicros = 1000000.0;
    // 0x6 has bits 1 and 2 set, so facing 2 is lit and facing 1 stays dark.
    display.AddHitMask(0x6, 0);
    EXPECT_TRUE(display.fActive[2]);
    EXPECT_FALSE(display.fActive[1]);
    fWorld.fRealMicros = 2000000.0;
    display.Age();
    EXPECT_FLOAT_EQ(display.fIntensity[2], 0.5f);
    // A new hit on a fading facing restarts it. After one second the intensity was 1 - 1/2 = 0.5;
    // now it is 1 again and the two seconds count from 2000000 microseconds. That is why it goes
    // out just after 4000000 and not after 3000000.
    display.AddHitMask(0x4, 0);
    display.Age();
    EXPECT_FLOAT_EQ(display.fIntensity[2], 1.0f);
    fWorld.fRealMicros = 4000001.0;
    display.Age();
    EXPECT_FALSE(display.fActive[2]);
}

TEST_F(ShipDrawing, TheBubbleIsMadeAtItsFirstUseForTheRadiusTheShipHadWhenTheDisplayWasMade)
{
    tEntityShip ship(fWorld.fManager);
    ship.SetRadius(10.0f);
    tShipHitDisplay display(ship);
    // Changed after the display was made: the positions checked below must still use 10, not 25.
    ship.SetRadius(25.0f);
    EXPECT_TRUE(display.fVertices.empty());
    std::vector<tShipHitDisplay::tVertex>& vertices = display.Vertices();
    ASSERT_EQ(vertices.size(), static_cast<size_t>(tShipHitDisplay::kRows * tShipHitDisplay::kColumns));
    // A second call hands back the same vector, so the reference taken above stays good.
    EXPECT_EQ(&display.Vertices(), &vertices);
    // Row 0 is the bubble's front pole, row 16 its back one; row 8 column 8 points along +y.
    EXPECT_EQ(vertices[0].fPosition.fX, 10.0f);
    EXPECT_EQ(vertices[0].fNormal.fX, 1.0f);
    // Vertices are stored row by row with 33 to a row, so the index is row * 33 + column. The last
    // one is 16 * 33 + 32 = 560.
    EXPECT_EQ(vertices[16 * 33 + 32].fPosition.fX, -10.0f);
    EXPECT_NEAR(vertices[8 * 33 + 8].fPosition.fY, 10.0f, 1e-5f);
    EXPECT_NEAR(vertices[8 * 33 + 8].fNormal.fY, 1.0f, 1e-6f);
    EXPECT_EQ(vertices[16 * 33 + 32].fU, 1.0f);
    EXPECT_EQ(vertices[16 * 33 + 32].fV, 1.0f);
    // u runs from 0 to 1 over columns 0 to 32, so column 8 has 8 / 32 = 0.25.
    EXPECT_EQ(vertices[8 * 33 + 8].fU, 0.25f);
}

TEST_F(ShipDrawing, TheVertexAlongTheHitIsLitAndOneAtTheEdgeIsBlack)
{
    tEntityShip ship(fWorld.fManager);
    tEntityShipTestAccess::Race(ship) = 1;
    ship.SetRadius(10.0f);
    tShipHitDisplay display(ship);
    tShipHitDisplay::tVertex along;
    along.fNormal = {1, 0, 0};
    along.fPosition = {10, 0, 0};
    display.ColourVertex(along, {1, 0, 0}, 0.5f);
    // 255 * 0.5 is 127.5, which the cast cuts to 127; the alpha below is cut in the same way.
    EXPECT_EQ(along.fRed, static_cast<uint8_t>(1.0f * 255.0f * 0.5f));
    EXPECT_EQ(along.fGreen, 0);
    EXPECT_EQ(along.fAlpha, 127);
    // n . d = R / (R + 1): s is 0.
    tShipHitDisplay::tVertex edge;
    const float c = 10.0f / 11.0f;
    // The y part is worked out from c so that the normal keeps a length of 1 while its dot product
    // with the hit direction is exactly c.
    edge.fNormal = {c, std::sqrt(1 - c * c), 0};
    edge.fPosition = {edge.fNormal.fX * 10, edge.fNormal.fY * 10, 0};
    display.ColourVertex(edge, {1, 0, 0}, 1.0f);
    EXPECT_EQ(edge.fRed, 0);
}

// A model 4 units tall, centred.
class tExtentVisual : public nEntityTest::tFakeVisual {
public:
    tExtentVisual() : tFakeVisual(5.0f) {}
    float mGetMaxY() override { return 2.0f; }
    float mGetMinY() override { return -2.0f; }
};

// Stacking: the height is the drawing's alone.
struct ShipStacking : ShipFixture {
    // The switch belongs to the whole process, so the destructor turns it off again for the tests
    // that follow.
    ShipStacking() { nCommon::ProcessSwitches().fShipStacking = true; }
    ~ShipStacking() override { nCommon::ProcessSwitches().fShipStacking = false; }
    // Two ships of equal models and speed, 1030 and 1031, both at the origin.
    std::pair<tEntityShip*, tEntityShip*> AddMovingPair()
    {
        tEntityShip* low = AddShip(1030);
        tEntityShip* high = AddShip(1031);
        for (tEntityShip* ship : {low, high}) {
            ship->SetModel(new tExtentVisual());
            // Both ships need some speed, since a stopped ship sinks instead of climbing.
            ship->SetCurrentThrust(50.0f);
        }
        return {low, high};
    }
};

// The height falls by 10 a second: 0.25 s takes 5 down to 2.5. The next 0.75 s would take off 7.5,
// more than is left, so it stops at 0.
TEST_F(ShipStacking, AStoppedShipSinksNotBelowZero)
{
    tEntityShip* ship = AddShip(1030);
    tEntityShipTestAccess::StackHeight(*ship) = 5.0f;
    fWorld.fGameSeconds = 0.25;
    ship->StepStacking();
    EXPECT_FLOAT_EQ(ship->GetStackHeight(), 2.5f);
    fWorld.fGameSeconds = 1.0;
    ship->StepStacking();
    EXPECT_EQ(ship->GetStackHeight(), 0.0f);
}

TEST_F(ShipStacking, OfTwoOverlappingEqualShipsOnlyTheLowerIdClimbsWithinTen)
{
    auto [low, high] = AddMovingPair();
    // At 3 apart the two models overlap. Both ships are then stepped at the same time, so the id
    // is what tells them apart.
    high->SetPositionXYZ(3, 0, 0);
    fWorld.fGameSeconds = 0.5;
    low->StepStacking();
    high->StepStacking();
    EXPECT_GT(low->GetStackHeight(), 0.0f);
    EXPECT_LE(low->GetStackHeight(), 10.0f);
    EXPECT_EQ(high->GetStackHeight(), 0.0f);
    // A very long step, to show that the climb stops at exactly 10.
    fWorld.fGameSeconds = 100.0;
    low->StepStacking();
    EXPECT_EQ(low->GetStackHeight(), 10.0f);
    // Only the drawing rises: the battle's transform (launch and hit points) stays.
    EXPECT_EQ(low->GetVelocity(), tVector3(0, 0, 0));
    // Element (2, 3) is the z part of the translation: 0 in the battle's transform, 10 in the
    // drawing's.
    EXPECT_EQ(low->GetTransform(true).mGetElement(2, 3), 0.0f);
    EXPECT_EQ(low->GetDrawTransform().mGetElement(2, 3), 10.0f);
    EXPECT_EQ(low->DrawnPoint({0, 0, 0}).fZ, 10.0f);
}

TEST_F(ShipStacking, WithoutAFlightPathAFarShipCountsAsTouching)
{
    auto [low, high] = AddMovingPair();
    high->SetPositionXYZ(1000, 0, 0);
    fWorld.fGameSeconds = 0.5;
    low->StepStacking();
    EXPECT_GT(low->GetStackHeight(), 0.0f);
    // Now a flight path is known, and it keeps the ships 500 apart, so the lower id has no reason
    // to climb.
    fWorld.fSlots.fPredictedPath = [](int32_t, int32_t, int32_t, float& time, float& distance) {
        time = 2.0f;
        distance = 500.0f;
        return true;
    };
    // The height gained above is cleared, so that any climb in the next step would show as more
    // than 0.
    tEntityShipTestAccess::StackHeight(*low) = 0.0f;
    fWorld.fGameSeconds = 1.0;
    tEntityShipTestAccess::CreationTime(*low) = 0.5f;
    low->StepStacking();
    EXPECT_EQ(low->GetStackHeight(), 0.0f);
}

TEST_F(ShipStacking, IsOffWithoutTheSwitch)
{
    // Undoes what the fixture's constructor set. With the switch on, this stopped ship would sink
    // from 5 to 0 within the second.
    nCommon::ProcessSwitches().fShipStacking = false;
    tEntityShip* ship = AddShip(1030);
    tEntityShipTestAccess::StackHeight(*ship) = 5.0f;
    fWorld.fGameSeconds = 1.0;
    ship->StepStacking();
    EXPECT_EQ(ship->GetStackHeight(), 5.0f);
}

}  // namespace
