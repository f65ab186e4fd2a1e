/*
 * Drives the weapon, system and panel buttons against a small in-memory cast and checks the
 * pictures, charge bars and actions that result. The fixture builds the cast and binds the ship
 * panel actions to lambdas that append a word to a shared call list, so a test can compare what
 * was called and in which order. Most weapon tests fill a status record, put it in a status value
 * and attach the button; later changes go through the value again and reach the button by
 * notification. System tests set readings on a ship system in the same way. Buttons placed in a
 * stage or group are detached from what they observe before they are deleted.
 */
#include "ui/WeaponButtons.h"

#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/BattleButtons.h"
#include "ui/ShipPanelActions.h"
#include "ui/SystemButtons.h"
#include "ui/WidgetTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nWeaponButtonsTest {

// Images 1 to 4 (2 x 2), image 5 (40 x 30, the weapon's picture); the templates from 6 on.
class WeaponButtonsTest : public nWidgetTest::WidgetTest {
protected:
    // Assets are numbered in the order they are added, and the tests use those numbers as
    // literals: 6 is PHASER01, 7 PHASER, 12 WEAP_PH1, 13 to 18 its partners, 20 WEAPON_BUTTON, 23
    // BARS. Adding an asset anywhere but at the end shifts all later numbers and breaks both the
    // tests and the picture lists.
    void SetUp() override
    {
        WidgetTest::SetUp();
        tCastWriter writer;
        AddImages(writer, 4);
        tUISpriteImage wide;
        wide.fWidth = 40;
        wide.fHeight = 30;
        wide.fPixels.assign(40 * 30, 7);
        writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), WriteUISprite(wide));
        // The list is indexed by control value: value 0 shows image 5, value 1 image 21 and value
        // 2 image 22. Images 21 and 22 are added further down, so the numbers here run ahead of
        // the writer.
        writer.mAdd(Template("PHASER01", {5, 21, 22}));
        writer.mAdd(Template("PHASER", {5, 3}));
        writer.mAdd(Template("TRIPLE_WEAPON", {4}));
        writer.mAdd(Template("NO_WEAPON", {1}));
        // One entry for each arc code 0 to 45, hence the largest value 45 instead of the default
        // 2. Only codes 3 and 45 get pictures of their own, so a test can tell that the right
        // entry was picked.
        std::vector<uint32_t> arcs(46, 1);
        arcs[3] = 2;
        arcs[45] = 4;
        writer.mAdd(Template("A3_WEAPONARC", arcs, 45));
        writer.mAdd(Template("SHIELDS", {3, 4}));
        for (const char* name : {"WEAP_PH1", "ArcPH1", "DefensePH1", "Group1WpPH1", "Group2WpPH1", "Group3WpPH1",
                                 "Group4WpPH1", "A3_WEAPGROUP2"})
            writer.mAdd(Template(name, {1, 2}));
        // The text has 38 characters, 8 more than kLabelChars, so that loading this template has
        // to cut it. The cast is needed because Template returns the base asset type.
        auto labelled = Template("WEAPON_BUTTON", {1, 2});
        static_cast<tValueBtnAsset&>(*labelled).fLabel.fText = tString("PHASER01_LONGER_THAN_THIRTY_CHARACTERS");
        writer.mAdd(std::move(labelled));
        // Images 21 and 22: the weapon's pictures for values 1 and 2; template 23 names them.
        for (uint16_t pixel : {3, 9}) {
            wide.fPixels.assign(40 * 30, static_cast<uint8_t>(pixel));
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), WriteUISprite(wide));
        }
        writer.mAdd(Template("BARS", {5, 21, 22}));
        OpenWriter(writer);
        BindActions();
    }
    void TearDown() override
    {
        // The bound actions capture the fixture, and one test adds an action that captures its own
        // locals, so they are dropped before those objects can be called through.
        ResetShipPanelActions();
        WidgetTest::TearDown();
    }
    // Builds a value button template whose entry n in the sprite list is the picture for control
    // value n; largest is the highest value the button may take.
    static std::unique_ptr<tAsset> Template(const char* name, std::vector<uint32_t> sprites, uint16_t largest = 2)
    {
        auto value = std::make_unique<tValueBtnAsset>(10, 0);
        value->fLargestValue = largest;
        value->fSprites.fNormal = std::move(sprites);
        value->fName = tString(name);
        return value;
    }
    // Each action leaves one word in fCalls, except fIsWeaponSelected, which answers true for any
    // system. A press that flips the selection therefore ends in "deselect" in these tests.
    void BindActions()
    {
        tShipPanelActions& a = ShipPanelActions();
        a.fOpenDetailPanel = [this](tUIShipSystem&) { fCalls.emplace_back("detail"); };
        a.fOpenMultiWeaponPanel = [this](tUIShipSystem&) { fCalls.emplace_back("multi"); };
        a.fDeselectAllWeapons = [this] { fCalls.emplace_back("deselect all"); };
        a.fSelectWeapon = [this](tUIShipSystem&, bool on) { fCalls.emplace_back(on ? "select" : "deselect"); };
        a.fIsWeaponSelected = [](tUIShipSystem&) { return true; };
        a.fQueueRepair = [this](tUIShipSystem&) { fCalls.emplace_back("repair"); };
        a.fRemoveRepair = [this](tUIShipSystem&) { fCalls.emplace_back("unrepair"); };
        a.fAddRaidTarget = [this](tUIShipSystem&) { fCalls.emplace_back("raid"); };
        a.fRemoveRaidTarget = [this](tUIShipSystem&) { fCalls.emplace_back("unraid"); };
    }
    // A record with each barrel charge equal to the full charge, so every charged bar has ratio 1
    // and takes the picture's whole width. Tests then change just the field they are about.
    static tWeaponStat Stat(int32_t count, float fraction, int32_t displayMode)
    {
        tWeaponStat stat;
        stat.fWeaponType = 20;
        stat.fState = 0;
        stat.fDisplayMode = displayMode;
        stat.fBarrelCount = count;
        stat.fChargeFraction = fraction;
        stat.fFullCharge = 1.0f;
        for (float& charge : stat.fBarrelCharge)
            charge = 1.0f;
        return stat;
    }
    std::vector<std::string> fCalls;
};

// Counts the charged notices and still passes them on to the real handler. mForceType writes the
// protected weapon type directly, so a state change can be tested without a status record.
class tCountingWeaponButton : public tWeaponButton {
public:
    void mOnCharged() override
    {
        ++fCharged;
        tWeaponButton::mOnCharged();
    }
    void mForceType(int32_t type) { fWeaponType = type; }
    int32_t fCharged = 0;
};

// 5 is the first count past kMaxCount. -1 is what a new button starts with, yet mSetCount cannot
// bring it back once a count has been set.
TEST_F(WeaponButtonsTest, ACountOutsideZeroToFourChangesNothing)
{
    tWeaponButton button;
    button.mSetCount(2);
    button.mSetCount(5);
    EXPECT_EQ(button.mGetCount(), 2);
    button.mSetCount(-1);
    EXPECT_EQ(button.mGetCount(), 2);
}

// Lower states are nearer to ready, and the line depends on the type. Type 34, a beam, is expected
// to report at 7 to 6 and again at 5 to 4, but not at 6 to 5. Type 12, a plasma type, reports on
// coming down to 6. Type 20 has its line between 8 and 7, so 8 to 6 counts and 7 to 6 does not.
TEST_F(WeaponButtonsTest, AWeaponIsChargedWhenItsStateCrossesItsKindsReadyLine)
{
    struct tCase {
        int32_t fType, fFrom, fTo, fCalls;
    };
    const tCase cases[] = {
        {34, 7, 6, 1}, {34, 5, 4, 1}, {34, 6, 5, 0}, {12, 8, 6, 1},
        {12, 7, 6, 1}, {12, 6, 5, 0}, {20, 8, 6, 1}, {20, 7, 6, 0},
    };
    for (const tCase& c : cases) {
        tCountingWeaponButton button;
        button.mForceType(c.fType);
        button.mSetState(c.fFrom);
        // Moving to the starting state may itself cross a line, so the counter is cleared to count
        // the second step alone.
        button.fCharged = 0;
        button.mSetState(c.fTo);
        EXPECT_EQ(button.fCharged, c.fCalls) << c.fType << ": " << c.fFrom << " -> " << c.fTo;
    }
}

TEST_F(WeaponButtonsTest, InRepairModeOnlyTheCommonShieldShowsAnAlmostWholeSystem)
{
    struct tCase {
        int32_t fType, fHealth, fState;
        bool fBlank;
    };
    // Being blank and having state 13 are separate: type 76 at 85 and type 20 at 50 are blank but
    // keep their health as the state, while type 20 at 85 goes to state 13. The maximum is 100
    // throughout, so the health and its percentage are the same number.
    const tCase cases[] = {
        {76, 85, 85, true}, {20, 85, 13, true}, {76, 100, 13, true}, {20, 50, 50, true}, {20, 5, 5, false}};
    for (const tCase& c : cases) {
        tUIShipSystem system;
        system.mSetReadings({c.fType, c.fHealth, 100, false});
        tVariableBtn button;
        button.mSetMode(1);
        button.mSetSystem(&system);
        EXPECT_EQ(button.mGetState(), c.fState) << c.fType << " at " << c.fHealth;
        EXPECT_EQ(button.mIsBlank(), c.fBlank) << c.fType << " at " << c.fHealth;
        if (c.fState == tVariableBtn::kBlankState)
            EXPECT_EQ(button.GetValue(), 13);
    }
    // No mode is set here, so this covers the default one. The readings change after the system
    // was handed over, and nothing else touches the button, so state 4 can only arrive through the
    // notification.
    tUIShipSystem system;
    system.mSetReadings({20, 5, 100, false});
    tVariableBtn button;
    button.mSetSystem(&system);
    system.mSetReadings({20, 4, 100, false});
    EXPECT_EQ(button.mGetState(), 4) << "a change of the readings notifies the button";
    EXPECT_EQ(button.GetValue(), 100) << "the control value is the maximum health";
}

// The button is 30 high, so three barrels give bands of 10. A fraction of 0.5 over 3 barrels is
// 1.5, one whole barrel: in mode 0 the first two bands are charged and the third is empty, and in
// mode 2 the second band is left out. Mode 1, a count of 0 and a fraction of 0 give no bands.
TEST_F(WeaponButtonsTest, TheChargeBarsSplitTheButtonIntoOneBandPerBarrel)
{
    const tRect16 full = MakeRect16(0, 0, 40, 10);
    const tRect16 second = MakeRect16(0, 10, 40, 20);
    const tRect16 third = MakeRect16(0, 20, 40, 30);
    struct tCase {
        int32_t fCount;
        float fFraction;
        int32_t fDisplay;
        std::vector<tChargeBar> fBars;
    };
    const std::vector<tCase> cases = {
        {3, 0.5f, 0, {{full, 40, true}, {second, 40, true}, {third, 0, false}}},
        {3, 0.5f, 2, {{full, 40, true}, {third, 0, false}}},
        {3, 0.5f, 1, {}},
        {0, 0.5f, 0, {}},
        {3, 0.0f, 0, {}},
        {1, 1.0f, 0, {{MakeRect16(0, 0, 40, 30), 40, true}}},
    };
    const tString picture("PHASER01");
    for (const tCase& c : cases) {
        tValueWeaponStat value;
        tWeaponButton button;
        button.mSetPicture(&picture);
        // The bar widths are measured on the charged picture, image 5, which is 40 wide. Without
        // it the comparisons below would say nothing about the bands, so the test stops here.
        ASSERT_NE(button.mGetChargedPicture(), 0u);
        // The record is set before the button is attached, so attaching alone must make the button
        // read it.
        value.mSet(Stat(c.fCount, c.fFraction, c.fDisplay));
        value.mAttach(&button);
        EXPECT_EQ(button.mChargeBars(), c.fBars) << c.fCount << " x " << c.fFraction << " mode " << c.fDisplay;
    }
}

TEST_F(WeaponButtonsTest, UnsoundChargesDrawEmptyAndOddRecordsAreKeptInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const tString picture("PHASER01");
    tValueWeaponStat value;
    tWeaponButton button;
    button.mSetPicture(&picture);
    tWeaponStat stat = Stat(2, 1.0f, 0);
    // These bars take their charges from index 1 on: entry 1 belongs to the top band and entry 2
    // to the next. With a full charge of 1, the 0.5 in entry 2 gives 40 * 0.5 = 20 pixels.
    stat.fBarrelCharge[1] = nan;
    stat.fBarrelCharge[2] = 0.5f;
    value.mSet(stat);
    value.mAttach(&button);
    std::vector<tChargeBar> bars = button.mChargeBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].fWidth, 0) << "a NaN charge as 0";
    EXPECT_EQ(bars[1].fWidth, 20);
    // Dividing plainly would give 0.5 / 0.00001 = 50000 times the picture's width; the expected
    // ratio is 0, and the band stays in the list as an empty width.
    stat.fFullCharge = 0.00001f;
    value.mSet(stat);
    bars = button.mChargeBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[1].fWidth, 0) << "a tiny full charge gives ratio 0";
    stat.fChargeFraction = nan;
    value.mSet(stat);
    EXPECT_TRUE(button.mChargeBars().empty()) << "a NaN fraction as 0";

    // The type limits are tested from both sides: 41 becomes -1 and 40 is kept. The count is moved
    // to the nearest bound, 9 to 4 and -3 to 0, while the infinite full charge and the NaN
    // fraction left from above become 0.
    stat.fBarrelCount = 9;
    stat.fWeaponType = 41;
    stat.fFullCharge = std::numeric_limits<float>::infinity();
    const tWeaponStat safe = SafeWeaponStat(stat);
    EXPECT_EQ(safe.fBarrelCount, 4);
    EXPECT_EQ(safe.fWeaponType, -1);
    EXPECT_EQ(safe.fFullCharge, 0.0f);
    EXPECT_EQ(safe.fChargeFraction, 0.0f);
    stat.fBarrelCount = -3;
    stat.fWeaponType = 40;
    EXPECT_EQ(SafeWeaponStat(stat).fBarrelCount, 0);
    EXPECT_EQ(SafeWeaponStat(stat).fWeaponType, 40);
    value.mSet(stat);
    EXPECT_EQ(button.mGetWeaponType(), 40);
}

TEST_F(WeaponButtonsTest, ABeamWeaponStillChargingShowsItsShortPictureAndTheArcItsCode)
{
    const tString picture("PHASER01");
    tWeaponButton button;
    button.mSetPicture(&picture);
    // Image 5 is the entry for value 0 in PHASER01.
    EXPECT_EQ(button.mGetChargedPicture(), 5u);
    EXPECT_EQ(button.mGetCountPicture(), 1u) << "count index none yet shows NO_WEAPON";
    tValueWeaponStat value;
    tWeaponStat stat = Stat(3, 0.5f, 0);
    stat.fWeaponType = 34;
    stat.fState = 8;
    stat.fFiringArc = 3;
    value.mSet(stat);
    value.mAttach(&button);
    EXPECT_TRUE(button.mIsBlank()) << "a beam weapon at 8 is not ready";
    stat.fState = 5;
    value.mSet(stat);
    // PHASER01 and PHASER both start with image 5, so the shown sprite cannot tell them apart. The
    // asset number does: 7 is PHASER, the name left when "01" is dropped. Image 4 comes from
    // TRIPLE_WEAPON, for the count of 3.
    EXPECT_EQ(button.mGetShownSprite(), 5u);
    EXPECT_EQ(button.mGetCountPicture(), 4u);
    EXPECT_EQ(button.mGetAssetId(), 7) << "a beam above state 4 drops the last two characters";
    EXPECT_EQ(button.mGetArcPicture(), 2u);
    // Code 2 has an entry in the arc template, image 1, and is still expected to give no picture,
    // so the 0 there does not come from a missing entry. 45 is the last code with an entry, and 46
    // and -1 lie just outside the list.
    for (const auto& [arc, shown] : std::vector<std::pair<int32_t, uint32_t>>{{45, 4}, {2, 0}, {46, 0}, {-1, 0}}) {
        button.mSetArc(arc);
        EXPECT_EQ(button.mGetArcPicture(), shown) << arc;
    }
    stat.fState = 9;
    value.mSet(stat);
    EXPECT_TRUE(button.mIsBlank()) << "not ready";

    tWeaponButton loaded;
    loaded.mLoadFromAsset(20);
    EXPECT_EQ(loaded.mGetLabel(), "PHASER01_LONGER_THAN_THIRTY_CH") << "the template's text, 30 characters";
}

// Without a modifier the press first clears all selections, then selects this weapon and opens its
// detail panel; the order matters and is compared. With Shift or Control the other weapons stay as
// they are, this one is flipped, and the multi-weapon panel opens instead.
TEST_F(WeaponButtonsTest, AVariableButtonActsByItsModeAndTheModifierKeys)
{
    tUIShipSystem weapon;
    weapon.mSetReadings({20, 3, 8, true});
    tVariableBtn button;
    button.mSetSystem(&weapon);
    button.mPress(tPoint16{0, 0});
    EXPECT_EQ(fCalls, (std::vector<std::string>{"deselect all", "select", "detail"}));
    fCalls.clear();
    WidgetServices().fShiftDown = [] { return true; };
    button.mPress(tPoint16{0, 0});
    EXPECT_EQ(fCalls, (std::vector<std::string>{"deselect", "multi"})) << "Shift flips the selection";
    fCalls.clear();
    // Shift is released first, so the next press shows that Control alone has the same effect.
    WidgetServices().fShiftDown = [] { return false; };
    WidgetServices().fControlDown = [] { return true; };
    button.mPress(tPoint16{0, 0});
    EXPECT_EQ(fCalls, (std::vector<std::string>{"deselect", "multi"}));
    fCalls.clear();

    // For a system whose last reading is false no selection takes part, and the mode alone picks
    // the action: detail by default, repair in mode 1, raid in mode 2. The shield button opens the
    // detail panel as well.
    tUIShipSystem shields;
    shields.mSetReadings({76, 3, 8, false});
    tVariableBtn system;
    system.mSetSystem(&shields);
    system.mPress(tPoint16{0, 0});
    system.mSetMode(1);
    system.mPress(tPoint16{0, 0});
    system.mSetMode(2);
    system.mPress(tPoint16{0, 0});
    tShieldBtn shield;
    shield.mSetSystem(&shields);
    shield.mPress(tPoint16{0, 0});
    EXPECT_EQ(fCalls, (std::vector<std::string>{"detail", "repair", "raid", "detail"}));
}

TEST_F(WeaponButtonsTest, ARepairOrRaidButtonTakesItsSystemOutAndHides)
{
    tUIShipSystem shields;
    shields.mSetReadings({76, 3, 8, false});
    tRepairBtn repair;
    tHitNRunBtn raid;
    for (tRepairBtn* button : {static_cast<tRepairBtn*>(&repair), static_cast<tRepairBtn*>(&raid)}) {
        const tString picture("SHIELDS");
        button->mSetPicture(&picture);
        button->mSetSystem(&shields);
        button->mMarkShown();
    }
    // Both buttons come with their mode from construction; no test code sets it.
    EXPECT_EQ(repair.mGetMode(), 3);
    EXPECT_EQ(raid.mGetMode(), 4);
    repair.mPress(tPoint16{0, 0});
    EXPECT_TRUE(fCalls.empty()) << "nothing without a player ship";
    fServices.fPlayerShip = 4;
    // The press without a player ship may have hidden the button, so it is marked shown again.
    // Otherwise the check that it is hidden would not depend on the second press.
    repair.mMarkShown();
    repair.mPress(tPoint16{0, 0});
    raid.mPress(tPoint16{0, 0});
    EXPECT_EQ(fCalls, (std::vector<std::string>{"unrepair", "unraid"}));
    EXPECT_FALSE(repair.mIsShown());
    EXPECT_FALSE(raid.mIsShown());
}

// Three presses give three detail calls but only two events: each button's first press sends the
// event, ends the flashing and still does its normal work. The third press, on the variable
// button, finds no flashing left to answer.
TEST_F(WeaponButtonsTest, AFlashingButtonsPressAnswersTheFlashingOnceAndThenPresses)
{
    tUIShipSystem weapon;
    weapon.mSetReadings({20, 3, 8, false});
    tFlashVarButton variable;
    variable.mSetSystem(&weapon);
    tFlashWeaponButton flashingWeapon;
    flashingWeapon.mSetSystem(&weapon);
    variable.mSetFlashing(1);
    flashingWeapon.mSetFlashing(1);
    variable.mPress(tPoint16{0, 0});
    flashingWeapon.mPress(tPoint16{0, 0});
    variable.mPress(tPoint16{0, 0});
    ASSERT_EQ(fServices.fEvents.size(), 2u) << "32768 once for each button";
    EXPECT_EQ(fServices.fEvents[0].first, kAnsweredFlashEvent);
    EXPECT_EQ(fServices.fEvents[1].first, kAnsweredFlashEvent);
    EXPECT_EQ(fCalls, (std::vector<std::string>{"detail", "detail", "detail"}));
    EXPECT_EQ(variable.mIsFlashing(), 0);
}

TEST_F(WeaponButtonsTest, TheChargeBarsAreDrawnOverTheButtonsPicture)
{
    std::vector<uint16_t> pixels(40 * 30, 0);
    tSurface surface(pixels.data(), 0, 0, 40, 30, 40 * 2, 0, 0);
    tStageBase stage;
    stage.mSetStage(&stage);
    const auto row = [&pixels](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * 40 + x)]; };
    struct tCase {
        int32_t fDisplay;
        float fFirstCharge;
        // Which picture shows in the rows 5, 15 and 25 at x 5 and at x 30: 0 charged,
        // 1 the empty picture, 2 the picture of value 2.
        std::array<int32_t, 3> fLeft, fRight;
    };
    // The mode is also the control value, so it picks the picture under the bars. In mode 2 that
    // is image 22, which shows through the skipped middle band, while image 5 lies over it at the
    // top and image 21 at the bottom. In mode 1 there are no bars and image 21 fills the button.
    const tCase cases[] = {
        {0, 1.0f, {0, 0, 1}, {0, 0, 1}},
        {2, 1.0f, {0, 2, 1}, {0, 2, 1}},
        {1, 1.0f, {1, 1, 1}, {1, 1, 1}},
    };
    const tString picture("BARS");
    // The reference colours are read from drawn pixels, so the test need not know how the 8-bit
    // picture values become 16-bit ones. The mode 0 case has to stay first, as it supplies the
    // colours that the later cases compare with.
    std::array<uint16_t, 3> colours{};
    for (const tCase& c : cases) {
        auto* button = new tWeaponButton;
        stage.mAddChild(button);
        button->mSetSurface(&surface);
        button->mSetPicture(&picture);
        tValueWeaponStat value;
        tWeaponStat stat = Stat(3, 0.5f, c.fDisplay);
        stat.fBarrelCharge[1] = c.fFirstCharge;
        value.mSet(stat);
        value.mAttach(button);
        std::fill(pixels.begin(), pixels.end(), 0);
        button->mDraw(nullptr);
        if (c.fDisplay == 0 && c.fFirstCharge == 1.0f) {
            colours[0] = row(5, 5);
            colours[1] = row(5, 25);
        }
        if (c.fDisplay == 2)
            colours[2] = row(5, 15);
        for (int32_t band = 0; band < 3; ++band) {
            const int32_t y = 5 + band * 10;
            EXPECT_EQ(row(5, y), colours[static_cast<size_t>(c.fLeft[static_cast<size_t>(band)])])
                << "mode " << c.fDisplay << " row " << y;
            EXPECT_EQ(row(30, y), colours[static_cast<size_t>(c.fRight[static_cast<size_t>(band)])])
                << "mode " << c.fDisplay;
        }
        // The value is still observed by the button, so it lets go before the delete. Removing
        // with false leaves the button to this code, which made it with new and must free it.
        value.mDetachAll();
        stage.mRemoveChild(button, false);
        delete button;
    }
    // If two pictures came out in the same colour, the band checks could pass with the wrong
    // picture, so all three must differ.
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    EXPECT_NE(colours[0], colours[2]);
}

// The weapon status button's own template is 12, its partners' 13 to 18.
TEST_F(WeaponButtonsTest, TheWeaponStatusFindsItsPartnersByItsIdAndSetsThemUpAsPanels)
{
    tObjBase group;
    const auto add = [&group](tObjBase* child, int32_t asset) {
        child->mSetAssetId(asset);
        group.mAddChild(child);
        return child;
    };
    // The partners get only an asset number and are not loaded; the status button has to find them
    // through it among the children of the same group. Assets 14 to 18 are the defence button and
    // groups 1 to 4, which become panels 0 to 4.
    auto* arc = static_cast<tArcButton*>(add(new tArcButton, 13));
    std::vector<tA3WpPnlBtn*> panels;
    for (int32_t asset = 14; asset <= 18; ++asset)
        panels.push_back(static_cast<tA3WpPnlBtn*>(add(new tA3WpPnlBtn, asset)));
    auto* status = new tA3WeaponButton;
    group.mAddChild(status);
    status->mLoadFromAsset(12);
    // The id is the last three characters of the template name WEAP_PH1, and the partners' names
    // end in the same three.
    EXPECT_EQ(status->mGetId(), "PH1");

    tUIShipSystem weapon;
    weapon.mSetReadings({20, 3, 8, true});
    status->mSetSystem(&weapon);
    EXPECT_EQ(status->mGetArcButton(), arc);
    for (int32_t index = 0; index < 5; ++index) {
        EXPECT_EQ(status->mGetPanel(index), panels[static_cast<size_t>(index)]);
        EXPECT_EQ(panels[static_cast<size_t>(index)]->mGetIndex(), index);
    }
    std::vector<int32_t> actions;
    // The fixture leaves this action unset; the test binds it here to see both the system and the
    // index that the panel owner passes on.
    ShipPanelActions().fWeaponPanelAction = [&](tUIShipSystem* system, int32_t index) {
        EXPECT_EQ(system, &weapon);
        actions.push_back(index);
    };
    panels[2]->mPress(tPoint16{0, 0});
    EXPECT_EQ(actions, (std::vector<int32_t>{2})) << "the group 2 panel's press, handed on with the weapon";

    tValueWeaponStat value;
    tWeaponStat stat = Stat(2, 0.5f, 0);
    EXPECT_TRUE(weapon.mGetNotifiees().empty()) << "a weapon button observes its status value, not the system";
    // This button takes its arc from fA3ArcCode, not fFiringArc, and its single bar from charge
    // entry 0, where the banded buttons start at entry 1. Group value 2 goes on to panel 2; value
    // 9 has no panel among the five and is only kept by the status button.
    stat.fA3ArcCode = 3;
    stat.fBarrelCharge[0] = 0.25f;
    stat.fGroups[2] = 1;
    stat.fGroups[9] = 7;
    value.mSet(stat);
    value.mAttach(status);
    EXPECT_EQ(arc->GetValue(), 3);
    EXPECT_EQ(arc->mGetShownSprite(), 2u);
    EXPECT_FALSE(arc->mIsBlank());
    EXPECT_EQ(panels[2]->GetValue(), 1);
    EXPECT_EQ(status->mGetGroupValue(9), 7);
    EXPECT_EQ(status->mBarWidth(), 0) << "no charged picture without a label";
    const tString picture("PHASER01");
    status->mSetPicture(&picture);
    EXPECT_EQ(status->mBarWidth(), 10) << "a quarter of the 40-pixel picture";
    stat.fA3ArcCode = -1;
    value.mSet(stat);
    EXPECT_TRUE(arc->mIsBlank()) << "arc -1 hides the arc button";
    // Both observed objects let go of the buttons before any is deleted. The loop asks for the
    // first child anew each time because removing one changes the list.
    value.mDetachAll();
    weapon.mDetachAll();
    while (tObjBase* child = group.mGetFirstChild()) {
        group.mRemoveChild(child, false);
        delete child;
    }
}

}  // namespace nWeaponButtonsTest
