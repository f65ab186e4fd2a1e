// Red Alert presets over the preset file of a test folder, applied to and captured from
// the cruiser with every system and the program's weapons.
#include "Vantor/Base/Ini/INIFile.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/testing/AlertShipFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using tControls = std::vector<std::pair<int32_t, int32_t>>;

// The section stays open at its end, so keys a test appends to this text belong to class CA.
const std::string kOverride = "[CA]\r\nRedAlertOverride=1\r\n";

// A test moves the ship off the values it expects, has a preset file written, loaded and applied,
// then reads the ship back through fSet and the recorded controls and events through fServices.
// The save tests run the other way, from ship to file bytes.
class RedAlertPreset : public nWeaponTest::tAlertShipFixture {
protected:
    RedAlertPreset() = default;
    explicit RedAlertPreset(const tShipSpecs& spec) : tAlertShipFixture(spec) {}

    // Loads the file's preset of the ship's class and applies it.
    tRedAlertPreset LoadAndApply(const std::string& text)
    {
        // The file has to be in place before LoadPreset reads it, so each call brings its own
        // text.
        WritePresets(text);
        tRedAlertPreset preset(fSet);
        preset.LoadPreset();
        // A fatal ASSERT needs a function returning void, so a preset without its override is
        // reported here and the apply still runs.
        EXPECT_TRUE(preset.IsOverride());
        preset.ApplyPreset();
        return preset;
    }

    // Captures the ship's settings and saves them.
    bool CaptureAndSave()
    {
        // A preset that has loaded nothing is used, so what reaches the file comes from the ship
        // and not from an earlier load.
        tRedAlertPreset preset(fSet);
        preset.CapturePreset();
        return preset.SavePreset();
    }

    float Desired(const tMinMaxFloat* value) const { return value->GetFloatValue(); }
    // The shield is reinforced or switching to it (the cruiser's start reinforced).
    bool WantsReinforced(int32_t place)
    {
        // A switch under way turns the present state round: reinforced and switching means leaving
        // it, which gives false, while not reinforced and switching means entering it, which gives
        // true. Testing IsReinforced alone would miss a request whose switch has not finished.
        const tShieldSystem& shield = *Shields().GetShield(place);
        return shield.IsReinforced() != shield.IsSwitchingReinforced();
    }
    tSensorGroupSystem& Sensors() { return *fSet.GetSensorGroup(); }
};

// Every setting is first moved away from what the preset should give, so that a value put back can
// be told from one never touched.
TEST_F(RedAlertPreset, OnlyTheOverrideAppliesTheConstructionValues)
{
    for (int32_t powerClass = 0; powerClass < 5; ++powerClass)
        fSet.SetPriority(powerClass, 2);
    fSet.SetDesiredPowerForShields(3.0f);
    for (int32_t place = 0; place < 6; ++place)
        Shields().GetShield(place)->RequestReinforce();
    fSet.SetDesiredSpeed(9.0f);
    // The speed is read back instead of assuming 9, so the later comparison holds even if the set
    // limits what it is asked for.
    const float speed = Desired(fSet.DesiredSpeedValue());
    fSet.SetDesiredLumenarRate(0.5f);
    fSet.SetDesiredQRBRate(0.25f);
    System(49).SetOffLine();
    System(50).SetMode(1);

    const tRedAlertPreset preset = LoadAndApply(kOverride);
    EXPECT_TRUE(preset.IsApplied());
    for (int32_t powerClass = 0; powerClass < 5; ++powerClass)
        EXPECT_EQ(fSet.GetPriority(powerClass), 5) << powerClass;
    // The controls are shown in the order engine, weapon, shield, tractor, electronic warfare,
    // which is class order 1, 0, 4, 3, 2. Each shows 0 because the priority is 5 and 5 - 5 = 0.
    EXPECT_EQ(fServices.fControlValues, (tControls{{65634, 0}, {65635, 0}, {65636, 0}, {65637, 0}, {65638, 0}}));
    EXPECT_EQ(Desired(fSet.DesiredPowerForShieldsValue()), 0.0f);
    for (int32_t place = 0; place < 6; ++place)
        EXPECT_FALSE(WantsReinforced(place)) << place;
    EXPECT_EQ(Sensors().GetDesiredECM(), 0);
    EXPECT_EQ(Sensors().GetDesiredECCM(), 0);
    // Not every absent key resets its setting: speed, line and mode stay as the ship had them,
    // while priorities, shield power, warfare points and capacitor rates go to fixed values.
    EXPECT_EQ(Desired(fSet.DesiredSpeedValue()), speed);
    EXPECT_FALSE(System(49).IsOnLine());
    EXPECT_EQ(System(50).GetMode(), 1);
    EXPECT_EQ(fSet.GetDesiredLumenarRate(), 1.0f);
    EXPECT_EQ(Desired(fSet.DesiredQRBRateValue()), 1.0f);
    // The whole list is compared, so an apply must send this event once and no other.
    EXPECT_EQ(fServices.fGameEvents, std::vector<uint32_t>{65813});
}

TEST_F(RedAlertPreset, TheFilesSignedValuesComeIntoForce)
{
    // Shield keys count from 1 and places from 0, so RedAlertShield2 is place 1 and
    // RedAlertShield5 is place 4. Its value of -1 reinforces just as 1 does.
    LoadAndApply(kOverride +
                 "RedAlertShieldReinforcement=4\r\nRedAlertShield2=1\r\nRedAlertShield5=-1\r\nRedAlertECM=2\r\n"
                 "RedAlertECCM=1\r\nRedAlertSpeed=12\r\nRedAlertLumenarCap=40\r\nRedAlertQRBCap=-5\r\n");
    EXPECT_EQ(Desired(fSet.DesiredPowerForShieldsValue()), 4.0f);
    for (int32_t place = 0; place < 6; ++place)
        EXPECT_EQ(WantsReinforced(place), place == 1 || place == 4) << place;
    // A ship of sensor rating 0 takes no warfare points.
    EXPECT_EQ(Sensors().GetDesiredECM() + Sensors().GetDesiredECCM(), 0);
    EXPECT_EQ(Desired(fSet.DesiredSpeedValue()), 12.0f);
    // Capacitor keys are in hundredths: 40 becomes a rate of 0.4, while -5 in the next check ends
    // at 0 and not at -0.05.
    EXPECT_EQ(fSet.GetDesiredLumenarRate(), 0.4f);
    EXPECT_EQ(Desired(fSet.DesiredQRBRateValue()), 0.0f);
}

// The warfare keys carry the lowest and highest 32-bit values. ECM must come out as 0, but ECCM is
// only required not to turn negative.
TEST_F(RedAlertPreset, ASpeedOfZeroOrLessAndNegativeWarfareChangeNothingHarmful)
{
    // A speed above 0 is set first, so that taking -4 as a stop would show.
    fSet.SetDesiredSpeed(6.0f);
    const float speed = Desired(fSet.DesiredSpeedValue());
    LoadAndApply(kOverride + "RedAlertSpeed=-4\r\nRedAlertECM=-2147483648\r\nRedAlertECCM=2147483647\r\n");
    EXPECT_EQ(Desired(fSet.DesiredSpeedValue()), speed);
    EXPECT_EQ(Sensors().GetDesiredECM(), 0);
    EXPECT_GE(Sensors().GetDesiredECCM(), 0);
}

// fClass is the index the set knows the class by and fControl the id its value is sent to. fValue
// is the text after the equals sign, fPriority what the set must then hold and fShown what the
// control must receive.
struct tPriorityCase {
    const char* fName;
    const char* fKey;
    int32_t fClass;
    int32_t fControl;
    const char* fValue;
    int32_t fPriority;
    int32_t fShown;
};

class PresetPriorities : public RedAlertPreset, public testing::WithParamInterface<tPriorityCase> {};

// With RedAlertEnginePriority=2, class 1 holds 2 and control 65634 receives 5 - 2 = 3. With 258
// the set keeps its 5, though the low byte alone would be a valid 2, and the control receives 5 -
// 258 = -253.
TEST_P(PresetPriorities, APriorityGoesToItsClassAndItsControlShowsFiveLessIt)
{
    const tPriorityCase& c = GetParam();
    LoadAndApply(kOverride + c.fKey + "=" + c.fValue + "\r\n");
    EXPECT_EQ(fSet.GetPriority(c.fClass), c.fPriority);
    // Only one priority is in the file, yet all five controls are sent, so the case's control is
    // looked up by id and not by position.
    ASSERT_EQ(fServices.fControlValues.size(), 5u);
    int32_t shown = -1;
    for (const auto& [id, value] : fServices.fControlValues)
        if (id == c.fControl)
            shown = value;
    EXPECT_EQ(shown, c.fShown);
}

// Priority 0 is stored (the class then gets no power); one the set refuses (above 5 or
// outside a byte) leaves the set's as it was, and the control shows 5 less the preset's
// priority all the same.
INSTANTIATE_TEST_SUITE_P(
    Classes, PresetPriorities,
    testing::Values(tPriorityCase{"Engine", "RedAlertEnginePriority", 1, 65634, "2", 2, 3},
                    tPriorityCase{"Weapon", "RedAlertWeaponPriority", 0, 65635, "1", 1, 4},
                    tPriorityCase{"Shield", "RedAlertShieldPriority", 4, 65636, "3", 3, 2},
                    tPriorityCase{"Tractor", "RedAlertTractorPriority", 3, 65637, "4", 4, 1},
                    tPriorityCase{"ElectronicWarfare", "RedAlertEWPriority", 2, 65638, "2", 2, 3},
                    tPriorityCase{"EngineOfLowByteTwo", "RedAlertEnginePriority", 1, 65634, "258", 5, -253},
                    tPriorityCase{"EngineNegative", "RedAlertEnginePriority", 1, 65634, "-3", 5, 8},
                    tPriorityCase{"EngineSix", "RedAlertEnginePriority", 1, 65634, "6", 5, -1},
                    tPriorityCase{"EngineZero", "RedAlertEnginePriority", 1, 65634, "0", 0, 5},
                    tPriorityCase{"TractorZero", "RedAlertTractorPriority", 3, 65637, "0", 0, 5}),
    CaseName<tPriorityCase>);

// The key's number and the system index differ by 48: RedAlertWeapon3 is system 51. The state
// before is chosen to differ from the state expected wherever the letter should change something.
struct tLetterCase {
    const char* fName;
    int32_t fIndex;
    // The letter's line; none: no weapon key.
    const char* fLine;
    bool fOnLineBefore;
    uint8_t fModeBefore;
    bool fOnLine;
    uint8_t fMode;
};

class PresetLetters : public RedAlertPreset, public testing::WithParamInterface<tLetterCase> {};

// The same letter acts by family: U gives the QXL mode 2 but only brings the fusion cannon on
// line, its mode 7 kept. A plasma launcher ends on line in mode 0 both with O and with no letter
// at all, whereas a disruptor goes off line on O and is left alone without a letter.
TEST_P(PresetLetters, AWeaponLetterSetsTheLineAndTheModeItsFamilyTakes)
{
    const tLetterCase& c = GetParam();
    System(c.fIndex).SetMode(c.fModeBefore);
    if (c.fOnLineBefore)
        System(c.fIndex).SetOnLine();
    else
        System(c.fIndex).SetOffLine();
    // A case without a line loads the override alone, which shows what an absent weapon key does.
    LoadAndApply(kOverride + (c.fLine != nullptr ? std::string(c.fLine) + "\r\n" : std::string()));
    EXPECT_EQ(System(c.fIndex).IsOnLine(), c.fOnLine);
    EXPECT_EQ(System(c.fIndex).GetMode(), c.fMode);
}

// 49 a disruptor, 51 a fusion cannon, 52 a type-0 plasma launcher, 55 a QXL.
INSTANTIATE_TEST_SUITE_P(
    Letters, PresetLetters,
    testing::Values(tLetterCase{"SmallNUnderWeapon3", 51, "RedAlertWeapon3=n", false, 7, true, 0},
                    tLetterCase{"ZOnTheFusion", 51, "RedAlertWeapon3=Z", false, 0, true, 7},
                    tLetterCase{"UOnTheFusionKeepsItsMode", 51, "RedAlertWeapon3=U", false, 7, true, 7},
                    tLetterCase{"POnTheFusionKeepsItsMode", 51, "RedAlertWeapon3=P", false, 7, true, 7},
                    tLetterCase{"UOnTheQXL", 55, "RedAlertWeapon7=u", false, 0, true, 2},
                    tLetterCase{"VOnADisruptor", 49, "RedAlertWeapon1=V", false, 0, true, 1},
                    tLetterCase{"OTakesADisruptorOffLine", 49, "RedAlertWeapon1=O", true, 0, false, 0},
                    tLetterCase{"EOnADisruptorChangesNothing", 49, "RedAlertWeapon1=E", false, 1, false, 1},
                    tLetterCase{"AnUnknownLetterChangesNothing", 49, "RedAlertWeapon1=X", true, 1, true, 1},
                    tLetterCase{"NoLetterChangesNothing", 49, nullptr, false, 1, false, 1},
                    tLetterCase{"OOnAPlasmaLauncherEndsOnLineInModeZero", 52, "RedAlertWeapon4=O", true, 8, true, 0},
                    tLetterCase{"EOnAPlasmaLauncher", 52, "RedAlertWeapon4=E", false, 0, true, 8},
                    tLetterCase{"SmallDOnAPlasmaLauncher", 52, "RedAlertWeapon4=d", false, 0, true, 10},
                    tLetterCase{"APlasmaLauncherWithoutLetter", 52, nullptr, false, 8, true, 0}),
    CaseName<tLetterCase>);

TEST_F(RedAlertPreset, AFieldGeneratorOnNTakesTheRadius)
{
    constexpr int32_t kQRB = 54;
    // The radius has to start at something other than the file's 1, or the check after the load
    // would prove nothing.
    ASSERT_EQ(fMaker.GetRadiusSetting(Weapon(kQRB)), 3);
    LoadAndApply(kOverride + "RedAlertWeapon6=N\r\nRedAlertQRBRadius=1\r\n");
    EXPECT_EQ(fMaker.GetRadiusSetting(Weapon(kQRB)), 1);
    EXPECT_TRUE(System(kQRB).IsOnLine());
}

TEST_F(RedAlertPreset, NoWeaponFrom59OnIsEverTouched)
{
    // The keys run to 11, one past the last slot a save writes. By the offset of 48 the eleventh
    // would reach system 59, the first that must stay untouched.
    std::string text = kOverride;
    for (int32_t number = 1; number <= 11; ++number)
        text += "RedAlertWeapon" + std::to_string(number) + "=N\r\n";
    // One entry for each index from 59 to 73, stored at index - 59.
    bool onLine[15] = {};
    uint8_t modes[15] = {};
    for (int32_t index = 59; index <= 73; ++index) {
        System(index).SetOffLine();
        System(index).SetMode(1);
        // The state is read back after setting it, so the comparison asks only whether the preset
        // changed it, not whether each system took the request.
        onLine[index - 59] = System(index).IsOnLine();
        modes[index - 59] = System(index).GetMode();
    }
    LoadAndApply(text);
    for (int32_t index = 59; index <= 73; ++index) {
        EXPECT_EQ(System(index).IsOnLine(), onLine[index - 59]) << index;
        EXPECT_EQ(System(index).GetMode(), modes[index - 59]) << index;
    }
    // The tenth key belongs to 58, the last weapon a preset reaches.
    EXPECT_TRUE(System(58).IsOnLine());
}

// The loads are numbered, and the cases show R as 0, G as 2 and F as 3. Where a letter is refused,
// fLoad repeats fLoadBefore.
struct tWarheadCase {
    const char* fName;
    int32_t fKind;
    int32_t fLoadBefore;
    const char* fLetter;
    int32_t fLoad;
};

// The first mount of the cruiser holds the case's plasma launcher.
tShipSpecs CruiserWithFirstMount(int32_t kind)
{
    // The specs start from the full cruiser and only mount 1 is replaced. That mount is system 49,
    // where the test looks for the launcher.
    tShipSpecs spec = nShipRows::Cruiser();
    tShipSpecs::tWeaponMount mount;
    mount.fWeaponType = kind;
    mount.fNumber = 1;
    mount.fArc = 1;
    spec.SetWeaponMount(1, mount);
    return spec;
}

class PresetWarheads : public RedAlertPreset, public testing::WithParamInterface<tWarheadCase> {
protected:
    // The ship is built by the base constructor, so the kind must be known by then. GetParam is
    // static and its value is set before the fixture is made, which makes it usable here.
    PresetWarheads() : RedAlertPreset(CruiserWithFirstMount(GetParam().fKind)) {}
};

// A type 1 launcher refuses R and stays at 1 but takes G and goes to 2. Letters may be small: r
// puts a type 0 launcher from 3 to 0.
TEST_P(PresetWarheads, ALauncherTakesOnlyTheLoadsOfItsType)
{
    const tWarheadCase& c = GetParam();
    Weapon(49).SetLoad(c.fLoadBefore);
    // In the refusal cases the load before is also the expected result, so the test stops here if
    // the launcher did not take it.
    ASSERT_EQ(Weapon(49).GetLoad(), c.fLoadBefore);
    LoadAndApply(kOverride + "RedAlertProjectileType1=" + c.fLetter + "\r\n");
    EXPECT_EQ(Weapon(49).GetLoad(), c.fLoad);
}

INSTANTIATE_TEST_SUITE_P(Types, PresetWarheads,
                         testing::Values(tWarheadCase{"TypeZeroTakesF", kKindPlaR, 0, "F", 3},
                                         tWarheadCase{"TypeZeroTakesSmallR", kKindPlaR, 3, "r", 0},
                                         tWarheadCase{"TypeOneRefusesR", kKindPlaS, 1, "R", 1},
                                         tWarheadCase{"TypeOneTakesG", kKindPlaS, 1, "G", 2},
                                         tWarheadCase{"TypeTwoRefusesS", kKindPlaG, 2, "S", 2},
                                         tWarheadCase{"TypeTwoTakesF", kKindPlaG, 2, "F", 3},
                                         tWarheadCase{"TypeThreeKeepsItsLoadOnR", kKindPlaF, 3, "R", 3},
                                         tWarheadCase{"NIsNoLoad", kKindPlaR, 2, "N", 2}),
                         CaseName<tWarheadCase>);

// Saving.

class PresetSave : public RedAlertPreset {
protected:
    // A section of another class, with the same key as the ship's own, that a save has to leave
    // byte for byte.
    static constexpr const char* kOther = "[Other]\r\nRedAlertOverride=1\r\n";

    // Every weapon of 49 to 58 on line in mode 0 but 51; loads R at 52 and F at 53;
    // engine priority 2, shields 3, speed 7, capacitors at a half and a quarter. The
    // cruiser's shields start reinforced.
    PresetSave()
    {
        for (int32_t index = 49; index <= 58; ++index) {
            System(index).SetOnLine();
            System(index).SetMode(0);
        }
        System(51).SetOffLine();
        Weapon(52).SetLoad(0);
        Weapon(53).SetLoad(3);
        fSet.SetPriority(1, 2);
        fSet.SetDesiredPowerForShields(3.0f);
        fSet.SetDesiredSpeed(7.0f);
        fSet.SetDesiredLumenarRate(0.5f);
        fSet.SetDesiredQRBRate(0.25f);
    }

    // The expected section is written out by hand from the constructor's settings, so a change to
    // either needs the same change in the other. Priorities not set there appear as 5.
    static std::string Saved()
    {
        std::string text = "[CA]\r\nRedAlertOverride=1\r\nRedAlertEnginePriority=2\r\nRedAlertWeaponPriority=5\r\n"
                           "RedAlertShieldPriority=5\r\nRedAlertTractorPriority=5\r\nRedAlertEWPriority=5\r\n"
                           "RedAlertShieldReinforcement=3\r\n";
        // All six are 1 because the shields start reinforced and the constructor leaves them so.
        for (int32_t place = 1; place <= 6; ++place)
            text += "RedAlertShield" + std::to_string(place) + "=1\r\n";
        text += "RedAlertECM=0\r\nRedAlertECCM=0\r\nRedAlertSpeed=7\r\n";
        // Slot 1 is system 49 and slot 10 is system 58. On line in mode 0 is written as N, and the
        // O in third place is system 51, taken off line.
        const char* const letters[] = {"N", "N", "O", "N", "N", "N", "N", "N", "N", "N"};
        for (int32_t slot = 1; slot <= 10; ++slot) {
            // Only the launchers at 52 and 53 have a letter. The other slots still get their key,
            // with nothing after the equals sign.
            const char* warhead = slot == 4 ? "R" : slot == 5 ? "F" : "";
            text += "RedAlertWeapon" + std::to_string(slot) + "=" + letters[slot - 1] + "\r\n";
            text += "RedAlertProjectileType" + std::to_string(slot) + "=" + warhead + "\r\n";
        }
        // Rates of 0.25 and 0.5 are saved as 25 and 50. The radius of 3 is the one the field
        // generator starts with.
        return text + "RedAlertQRBCap=25\r\nRedAlertQRBRadius=3\r\nRedAlertLumenarCap=50\r\n";
    }
};

// The comparison covers the whole file, so the new section must follow the old one and key order
// counts.
TEST_F(PresetSave, WritesEveryKeyInOrderWithOUnderWeapon3AndKeepsTheOtherSections)
{
    WritePresets(kOther);
    ASSERT_TRUE(CaptureAndSave());
    EXPECT_EQ(PresetBytes(), kOther + Saved());
}

// Two settings change between the saves and exactly two values may differ in the file. A second
// section for the class or a moved key would fail the comparison.
TEST_F(PresetSave, ASecondSaveReplacesTheValuesInPlace)
{
    WritePresets(kOther);
    ASSERT_TRUE(CaptureAndSave());
    fSet.SetPriority(1, 5);
    System(51).SetOnLine();
    ASSERT_TRUE(CaptureAndSave());
    std::string expected = Saved();
    // The lengths 16 and 9 are those of the texts searched for and must change with them.
    expected.replace(expected.find("EnginePriority=2"), 16, "EnginePriority=5");
    expected.replace(expected.find("Weapon3=O"), 9, "Weapon3=N");
    EXPECT_EQ(PresetBytes(), kOther + expected);
}

TEST_F(PresetSave, ASaveIsSeenByTheNextLoadWhileTheFileStaysOpen)
{
    WritePresets(kOther);
    // The test holds the file open across the save and the load, so the load must see the saved
    // values even though the file was never fully closed.
    tINIFile* holder = OpenINIFile(tRedAlertPreset::kFileName);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(CaptureAndSave());

    // The settings are moved off the saved ones, so the checks below can pass only if the load
    // brings the values back.
    fSet.SetPriority(1, 5);
    fSet.SetDesiredLumenarRate(1.0f);
    System(51).SetOnLine();
    tRedAlertPreset preset(fSet);
    preset.LoadPreset();
    ASSERT_TRUE(preset.IsOverride());
    preset.ApplyPreset();
    EXPECT_EQ(fSet.GetPriority(1), 2);
    // The engine's control is sent first and shows 5 - 2 = 3.
    EXPECT_EQ(fServices.fControlValues.front(), (std::pair<int32_t, int32_t>{65634, 3}));
    EXPECT_FALSE(System(51).IsOnLine());
    EXPECT_EQ(fSet.GetDesiredLumenarRate(), 0.5f);
    EXPECT_EQ(Desired(fSet.DesiredQRBRateValue()), 0.25f);
    EXPECT_EQ(Weapon(53).GetLoad(), 3);

    // The test's own hold ends here, before the bytes are read from the file.
    EXPECT_EQ(holder->mRelease(), 0);
    EXPECT_EQ(PresetBytes(), kOther + Saved());
}

// The folders are made but no file is written. The load must not create one, and the save then
// makes a file with the class's section alone.
TEST_F(PresetSave, AMissingFileLoadsNothingAndIsMadeByASave)
{
    ASSERT_TRUE(nPlatform::MakeFolder(fFolder / "Assets"));
    ASSERT_TRUE(nPlatform::MakeFolder(fFolder / "Assets/WeaponGroups"));
    tRedAlertPreset loaded(fSet);
    loaded.LoadPreset();
    EXPECT_FALSE(loaded.IsOverride());
    EXPECT_FALSE(PresetFileExists());
    ASSERT_TRUE(CaptureAndSave());
    EXPECT_EQ(PresetBytes(), Saved());
}

TEST_F(PresetSave, WithoutItsFolderASaveFailsAndMakesNothing)
{
    // Unlike in the test above, no folder is made, and the save has to report that by returning
    // false.
    EXPECT_FALSE(CaptureAndSave());
    EXPECT_FALSE(PresetFileExists());
}

TEST_F(PresetSave, LoadingAClassWithoutSectionOrOverrideLeavesTheFilesBytes)
{
    // Line ends a save would rewrite, so any write shows.
    for (const std::string& text : {std::string("[Other]\nRedAlertOverride=1\n"),
                                    std::string("[ca]\nRedAlertOverride=0\nRedAlertEnginePriority=2\n")}) {
        // Both texts end their lines with a bare line feed, and the second also holds a priority,
        // which must not matter while its override is 0.
        WritePresets(text);
        tRedAlertPreset preset(fSet);
        preset.LoadPreset();
        EXPECT_FALSE(preset.IsOverride()) << text;
        EXPECT_EQ(PresetBytes(), text);
    }
}

// fSafe is the expected result of both the load's override and the save.
struct tNameCase {
    const char* fName;
    std::string fClassName;
    bool fSafe;
};

// The constructor of PresetSave gives the capacitor rate of a half that the test looks for as 50
// in the saved file.
class PresetClassNames : public PresetSave, public testing::WithParamInterface<tNameCase> {};

TEST_P(PresetClassNames, OnlyASafeNameIsReadOrWrittenAsASection)
{
    const tNameCase& c = GetParam();
    fServices.fClassName = c.fClassName;
    std::string text = kOther;
    // A refused name still gets a section with the override on wherever it fits on one line, so a
    // load that finds nothing does so because of the name. A name with a line break would split
    // the header, so its section is left out.
    if (c.fClassName.find_first_of("\r\n") == std::string::npos)
        text += "[" + c.fClassName + "]\r\nRedAlertOverride=1\r\n";
    WritePresets(text);
    tRedAlertPreset preset(fSet);
    preset.LoadPreset();
    EXPECT_EQ(preset.IsOverride(), c.fSafe);
    EXPECT_EQ(CaptureAndSave(), c.fSafe);
    // A refused save must leave the file as it was, not merely return false.
    if (!c.fSafe)
        EXPECT_EQ(PresetBytes(), text);
    else
        EXPECT_NE(PresetBytes().find("RedAlertLumenarCap=50"), std::string::npos);
}

// The length limit lies between 31 characters, accepted, and 32, refused. Spaces, underscores and
// hyphens pass, while a dot or a closing bracket does not.
INSTANTIATE_TEST_SUITE_P(Names, PresetClassNames,
                         testing::Values(tNameCase{"Empty", "", false}, tNameCase{"Bracket", "A]B", false},
                                         tNameCase{"LineBreak", "CA\r\n[X]", false}, tNameCase{"Dot", "C.A", false},
                                         tNameCase{"ThirtyTwo", std::string(32, 'A'), false},
                                         tNameCase{"ThirtyOne", std::string(31, 'A'), true},
                                         tNameCase{"SpacesAndMarks", "Heavy Cruiser_2-b", true}),
                         CaseName<tNameCase>);

}  // namespace
