/*
 * Drives a fleet control row against a small written cast and a world that records orders. SetUp
 * routes the clock, the Shift key and the player's ship id to fields of the fixture, binds the
 * fake world and opens a cast with one image and the row's assets. LoadRow then builds row 0 for
 * ship 5. The tests click buttons found by name, or call the row directly, and read back the
 * recorded orders, the shown text or the scenes' positions. Time stands still unless a test or
 * RefreshNow sets fNow.
 */
#include "ui/FleetEntry.h"

#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Core/VisObject.h"
#include "ui/BattleButtons.h"
#include "ui/ButtonGroups.h"
#include "ui/FleetEntryTestSupport.h"
#include "ui/Gauge.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXStatic.h"
#include "ui/WidgetFactory.h"
#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nFleetEntryTest {

using nCastTest::Narrow;

class FleetEntryTest : public nWidgetTest::WidgetTest {
protected:
    static constexpr int32_t kBackgroundHeight = 20;
    static constexpr int16_t kTop = 100;

    void SetUp() override
    {
        WidgetTest::SetUp();
        RegisterWidgetClasses();
        // The three hooks read the fixture's fields at each call, so a test can change the time,
        // Shift or the player's ship after the row is loaded.
        WidgetServices().fRealTimeMicros = [this] { return fNow; };
        WidgetServices().fShiftDown = [this] { return fShift; };
        WidgetServices().fPlayerShipId = [this] { return fPlayerShip; };
        SetFleetWorld(&fWorld);
        // Ship 5's captain aims at 8 and last recorded 9; the ship's own target is 7.
        fWorld.fShips[5] = {true, "D-D7", "KVR Daring", 1, 0.75f, false, false, true, true, true, 8, 9, 7};
        fWorld.fShips[7] = {true, "D-CA", "Anvil", 2, 0.5f};
        fWorld.fShips[8] = {true, "D-CL", "Spark", 2, 0.25f};
        fWorld.fShips[9] = {true, "D-DD", "Ember", 2, 1.0f};

        tCastWriter writer;
        // The row's button assets name item 1 as their sprite, so the image has to be the first
        // item written.
        AddImages(writer, 1);
        AddFleetRowAssets(writer, kTop, kBackgroundHeight);
        OpenWriter(writer);
    }
    void TearDown() override
    {
        // The world is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes away.
        SetFleetWorld(nullptr);
        WidgetTest::TearDown();
    }
    // A row 0 for ship 5 of a fleet of the size, laid out.
    void LoadRow(tFleetEntry& row, int32_t fleetSize = 6)
    {
        // Set before the layout, since the row's height on screen depends on it: 6 ships give y
        // 100, 4 give y 140.
        fWorld.fEntry.fSize = fleetSize;
        row.LoadRow(0, nullptr, nullptr);
        row.SetShip(5);
        row.Layout();
    }
    static bool Click(tFleetEntry& row, tObjBase* target) { return ClickRow(row, target); }
    static tValueBtn* Named(tObjBase* scene, const char* name) { return NamedRowButton(scene, name); }
    tValueBtn* Order(tFleetEntry& row, const char* name) { return Named(row.Scene(tFleetEntry::kShipActions), name); }
    tValueBtn* Formation(tFleetEntry& row, const char* name)
    {
        return Named(row.Scene(tFleetEntry::kDisciplineActions), name);
    }
    tValueBtn* Mode(tFleetEntry& row, const char* name) { return Named(row.Scene(tFleetEntry::kWeaponsActions), name); }
    // The target scene holds a gauge and a text, so the first child that casts to a text is the
    // target's label. "(none)" tells a missing label from an empty one.
    static std::string TargetText(tFleetEntry& row)
    {
        for (tObjBase* child = row.Scene(tFleetEntry::kTarget)->mGetFirstChild(); child != nullptr;
             child = child->mGetNext())
            if (auto* text = dynamic_cast<tVQXStatic*>(child))
                return Narrow(text->mGetShownText());
        return "(none)";
    }
    // A refresh that is due.
    bool RefreshNow(tFleetEntry& row)
    {
        // NextRefresh is the base of the interval, not its end: a refresh only takes effect
        // kRefreshMicros after it.
        fNow = row.NextRefresh() + tFleetEntry::kRefreshMicros;
        return row.Refresh();
    }

    tFakeFleetWorld fWorld;
    double fNow = 5000000.0;
    bool fShift = false;
    // An id other than the row's ship 5; a test sets -1 for no player ship.
    int32_t fPlayerShip = 3;
};

// Six ships leave row 0 at the template's top, y 100. Four ships are two short, which moves it
// down by two background heights: 100 + 2 x 20 = 140.
TEST_F(FleetEntryTest, TheRowsLieBelowTheFirstRowsTopByTheFleetsSize)
{
    for (const auto& [size, y] : {std::pair{6, kTop}, std::pair{4, int16_t(kTop + 2 * kBackgroundHeight)}}) {
        tFleetEntry row;
        LoadRow(row, size);
        // The first row's top stays 100 for both sizes, even when the row itself is laid out at
        // 140.
        EXPECT_EQ(tFleetEntry::FirstRowTop(), kTop);
        for (int32_t s = 0; s < tFleetEntry::kSceneCount; ++s) {
            tVisObject* scene = row.Scene(static_cast<tFleetEntry::eScene>(s));
            ASSERT_NE(scene, nullptr) << s;
            EXPECT_EQ(scene->mGetPosition().fY, y) << size << " ships, scene " << s;
            EXPECT_EQ(scene->mGetPosition().fX, 60 * s) << "each keeps its own x";
            EXPECT_TRUE(scene->mIsShown()) << s;
        }
        EXPECT_EQ(row.GetTargetId(), 7) << "the ship's own target";
        // Each pass loads its own row 0, so the scenes are given back before the next size is
        // tried.
        row.UnloadScenes();
    }
}

// A slide of 90 moves the scenes by different shares: 90 for the ship's side, 60 for the target,
// 30 for the discipline and nothing for the weapons.
TEST_F(FleetEntryTest, SlidingMovesTheTargetByTwoThirdsAndTheDisciplineByAThird)
{
    tFleetEntry row;
    LoadRow(row);
    row.SlideBy(1.0f, 90, 0);
    EXPECT_TRUE(row.IsSliding());
    // The clock does not move inside the loop, so the loop ends only if this one second completes
    // the slide of 1.0.
    fNow += 1000000.0;
    while (row.IsSliding())
        row.Refresh();
    const std::pair<tFleetEntry::eScene, int32_t> moved[] = {
        {tFleetEntry::kBackground, 90}, {tFleetEntry::kShip, 90},         {tFleetEntry::kShipActions, 90},
        {tFleetEntry::kTarget, 60},     {tFleetEntry::kDiscipline, 30},   {tFleetEntry::kDisciplineActions, 30},
        {tFleetEntry::kWeapons, 0},     {tFleetEntry::kWeaponsActions, 0}};
    // Scene s starts at x 60 * s, so the target, scene 3, goes from 180 to 240, and the weapons,
    // scene 6, stay at 360.
    for (const auto& [scene, dx] : moved)
        EXPECT_EQ(row.Scene(scene)->mGetPosition().fX, 60 * scene + dx) << scene;
}

TEST_F(FleetEntryTest, TheRowsBoundsFollowItsScenesWhenTheyMove)
{
    // The row's scenes in a panel's scene: the stage draws and hits them only within the
    // panel's bounds.
    tObjBase* panel = fStage.mShowScene("A3_FLEET");
    ASSERT_NE(panel, nullptr);
    tFleetEntry row;
    fWorld.fEntry.fSize = 4;
    row.LoadRow(0, panel, nullptr);
    row.SetShip(5);
    const auto holdsEveryScene = [&row, panel] {
        // The leftmost scene, at x 0, and the rightmost, at x 420, stand for the row: bounds that
        // hold both span the others in x.
        for (tVisObject* scene : {row.Scene(tFleetEntry::kBackground), row.Scene(tFleetEntry::kWeaponsActions)}) {
            const tRect16 bounds = scene->mGetBounds();
            const tRect16 all = panel->mGetBounds();
            if (bounds.fLeft < all.fLeft || bounds.fTop < all.fTop || bounds.fRight > all.fRight ||
                bounds.fBottom > all.fBottom)
                return false;
        }
        return true;
    };
    row.Layout();
    EXPECT_EQ(row.Scene(tFleetEntry::kBackground)->mGetPosition().fY, kTop + 2 * kBackgroundHeight);
    EXPECT_TRUE(holdsEveryScene()) << "after the layout";
    // A slide of no duration is finished by the next refresh. The background goes to x -90 while
    // the weapons stay where they are, so the panel's bounds have to reach further left and still
    // keep their right side.
    row.SlideBy(0.0f, -90, 0);
    row.Refresh();
    EXPECT_EQ(row.Scene(tFleetEntry::kBackground)->mGetPosition().fX, -90);
    EXPECT_TRUE(holdsEveryScene()) << "after a slide";
    row.UnloadScenes();
}

// Covers both kinds of ship: the group's settings change for either, but weapon orders go out only
// for a ship not under AI control.
TEST_F(FleetEntryTest, OrdersFormationsAndWeaponModesSetTheFleetGroup)
{
    tFleetEntry row;
    LoadRow(row);
    // Ship 5 has three different targets: 8 from its captain, 9 as the captain's current record
    // and 7 of its own. Under AI control the label must show 8.
    fWorld.fShips[5].fAIControlled = true;
    EXPECT_TRUE(Click(row, Order(row, "Capture")));
    EXPECT_EQ(fWorld.fEntry.fOrder, 3);
    ASSERT_TRUE(RefreshNow(row));
    EXPECT_EQ(TargetText(row), "CL Spark") << "the captain's target, not the current one";

    EXPECT_TRUE(Click(row, Formation(row, "Loose")));
    EXPECT_EQ(fWorld.fEntry.fFormation, 1);
    // The list holds one cue after two clicks, so the Capture order before it gave none.
    EXPECT_EQ(fWorld.fVoices, std::vector<int32_t>{8});

    EXPECT_TRUE(Click(row, Mode(row, "Overload")));
    EXPECT_EQ(fWorld.fEntry.fWeaponMode, 2);
    EXPECT_TRUE(fWorld.fWeapons.empty()) << "an AI ship: only the group's mode";
    // The same click again, now on a player-led ship: the mode stays 2 and the weapons are armed
    // as well.
    fWorld.fShips[5].fAIControlled = false;
    EXPECT_TRUE(Click(row, Mode(row, "Overload")));
    ASSERT_EQ(fWorld.fWeapons.size(), 1u);
    EXPECT_EQ(fWorld.fWeapons[0].second, eFleetWeapons::kArmOverload);
    // Two scenes hold a button named "Stealth". This one is among the weapon modes, and its click
    // is taken without changing the mode, the weapons or the stealth setting; the toggle in the
    // weapons scene below does set it.
    EXPECT_TRUE(Click(row, Mode(row, "Stealth")));
    EXPECT_EQ(fWorld.fEntry.fWeaponMode, 2) << "the mode button changes nothing";
    EXPECT_EQ(fWorld.fWeapons.size(), 1u);
    EXPECT_FALSE(fWorld.fEntry.fStealth);

    tValueBtn* toggle = Named(row.Scene(tFleetEntry::kWeapons), "Stealth");
    // The click event goes straight to the row and not through the button, so the value that the
    // row is to pass on is set by hand.
    toggle->SetCommand(1);
    EXPECT_TRUE(Click(row, toggle));
    EXPECT_TRUE(fWorld.fEntry.fStealth);
}

// Three cases in turn: an AI ship is given its captain's target and fires, a cloaked player-led
// ship does neither, and the same ship uncloaked fires without a new target.
TEST_F(FleetEntryTest, TheFireButtonTargetsTheCaptainsTargetOfAnAIShipAndSparesACloakedOne)
{
    tFleetEntry row;
    LoadRow(row);
    ASSERT_NE(row.FireButton(), nullptr);
    fWorld.fShips[5].fAIControlled = true;
    EXPECT_TRUE(Click(row, row.FireButton()));
    // The pair is ship 5 and target 8, the captain's target, not the recorded 9 or the ship's own
    // 7.
    EXPECT_EQ(fWorld.fTargets, (std::vector<std::pair<int32_t, int32_t>>{{5, 8}}));
    EXPECT_EQ(fWorld.fFired, std::vector<int32_t>{5});

    fWorld.fShips[5].fAIControlled = false;
    fWorld.fShips[5].fCloaked = true;
    // The row still takes the click as its own when the ship may not fire; just the order is left
    // out.
    EXPECT_TRUE(Click(row, row.FireButton()));
    EXPECT_EQ(fWorld.fFired.size(), 1u) << "a cloaked ship does not fire";
    fWorld.fShips[5].fCloaked = false;
    EXPECT_TRUE(Click(row, row.FireButton()));
    EXPECT_EQ(fWorld.fFired.size(), 2u);
    EXPECT_EQ(fWorld.fTargets.size(), 1u) << "a player-led ship keeps its target";
}

TEST_F(FleetEntryTest, RefreshesComeAtLeastTheIntervalApartWithTheJitterBelowItsBound)
{
    tFleetEntry row;
    LoadRow(row);
    // Repeated so that the bounds are checked over a run of jitters and not on a single one.
    for (int32_t i = 0; i < 20; ++i) {
        const double before = row.NextRefresh();
        // One microsecond short of the interval: Refresh still returns true, since the ship
        // exists, but leaves the schedule as it was.
        fNow = before + tFleetEntry::kRefreshMicros - 1.0;
        ASSERT_TRUE(row.Refresh());
        EXPECT_EQ(row.NextRefresh(), before) << "not yet due";
        fNow += 1.0;
        ASSERT_TRUE(row.Refresh());
        // The new base lies from now up to, but not including, now plus the jitter bound. The full
        // interval is counted from that base, so jitter can only lengthen the gap between two
        // refreshes.
        EXPECT_GE(row.NextRefresh(), fNow);
        EXPECT_LT(row.NextRefresh(), fNow + tFleetEntry::kJitterMicros);
    }
}

// A lost ship is dealt with in two steps: the refresh reports it by returning false but keeps the
// id 5, and the next command sets the id to -1 and disables the name button.
TEST_F(FleetEntryTest, AShipThatIsGoneEndsTheRefreshAndTheNextCommandClearsTheRow)
{
    tFleetEntry row;
    LoadRow(row);
    row.ShipNameButton()->SetCommand(1);
    fWorld.fShips.erase(5);
    EXPECT_FALSE(RefreshNow(row));
    EXPECT_EQ(row.GetShipId(), 5);
    row.OnCommand(1);
    EXPECT_EQ(row.GetShipId(), -1);
    EXPECT_TRUE(row.ShipNameButton()->mIsDisabled());
}

TEST_F(FleetEntryTest, ARowWhoseShipIsGoneLaysItselfOutHidden)
{
    tFleetEntry row;
    LoadRow(row);
    fWorld.fShips.erase(5);
    // LoadRow has already laid the row out as shown, so this second layout has to hide each scene
    // again.
    row.Layout();
    for (int32_t s = 0; s < tFleetEntry::kSceneCount; ++s)
        EXPECT_FALSE(row.Scene(static_cast<tFleetEntry::eScene>(s))->mIsShown()) << s;
}

TEST_F(FleetEntryTest, TheFormationButtonTogglesTheShipsPlaceInFormation)
{
    tFleetEntry row;
    LoadRow(row);
    tValueBtn* button = Named(row.Scene(tFleetEntry::kDiscipline), "InFormation");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetValue(), 0) << "the ship starts out of formation";
    EXPECT_TRUE(Click(row, button));
    EXPECT_TRUE(fWorld.fEntry.fInFormation);
    EXPECT_EQ(button->GetValue(), 1);
    EXPECT_TRUE(Click(row, button));
    EXPECT_FALSE(fWorld.fEntry.fInFormation);
    EXPECT_EQ(button->GetValue(), 0);
    // The ship itself still exists here; just its group entry is gone, and the row leaves the
    // event unhandled.
    fWorld.fEntry.fExists = false;
    EXPECT_FALSE(Click(row, button)) << "without a fleet group the click is not the row's";
}

TEST_F(FleetEntryTest, GoingToAPointNeedsTheShipButtonSetAndTellsTheHud)
{
    tFleetEntry row;
    LoadRow(row);
    // The ship's name button acts as the selection: with its value at 0 the row ignores the point.
    row.GotoLocation(tVector3(1, 2, 3));
    EXPECT_TRUE(fWorld.fMoves.empty()) << "the ship's button is not set";
    row.ShipNameButton()->SetCommand(1);
    row.GotoLocation(tVector3(1, 2, 3));
    // One entry after two calls, so the first call ordered nothing.
    EXPECT_EQ(fWorld.fMoves, std::vector<int32_t>{5});
    EXPECT_EQ(fWorld.fHud, std::vector<std::string>{"FleetGotoLoc"});
}

TEST_F(FleetEntryTest, TakingControlHandsThePlayerTheRowsShip)
{
    tFleetEntry row;
    LoadRow(row);
    row.OnCommand(tFleetEntry::kTakeControlCommand);
    EXPECT_EQ(fWorld.fTaken, std::vector<int32_t>{5});
    // The list must keep its single entry from the first command.
    fPlayerShip = -1;
    row.OnCommand(tFleetEntry::kTakeControlCommand);
    EXPECT_EQ(fWorld.fTaken.size(), 1u) << "without a player ship nothing changes hands";
}

TEST_F(FleetEntryTest, TheShipNameClearsTheFleetGroupSelectionUnlessShiftIsHeld)
{
    // The radio is looked up in the shown template, so the scene has to be on the stage first.
    ASSERT_TRUE(UIShowScene(tString("A3_FLEET"), nullptr));
    auto* group = dynamic_cast<tVQXRadio*>(FindTemplateControl(tString("A3_FLEET"), tString("FleetGroup")));
    ASSERT_NE(group, nullptr);
    // Counts how often the row asks its panel to release the ship buttons.
    struct tPanel : tFleetRowOwner {
        void ReleaseShipButtons() override { ++fReleases; }
        int32_t fReleases = 0;
    } panel;
    tFleetEntry row;
    LoadRow(row);
    row.SetPanel(&panel);
    // The group has a single button, so items count from 1 here.
    group->mSelectItem(1);
    ASSERT_NE(group->mGetSelected(), nullptr);
    EXPECT_TRUE(Click(row, row.ShipNameButton()));
    EXPECT_EQ(group->mGetSelected(), nullptr);
    EXPECT_EQ(panel.fReleases, 1);
    EXPECT_EQ(row.ShipNameButton()->GetValue(), 1) << "the button toggles";
    // Shift affects the other rows only: the release count stays 1, while this row's own button
    // still toggles, from 1 back to 0.
    fShift = true;
    EXPECT_TRUE(Click(row, row.ShipNameButton()));
    EXPECT_EQ(panel.fReleases, 1) << "Shift keeps the other rows' buttons";
    EXPECT_EQ(row.ShipNameButton()->GetValue(), 0);
}

}  // namespace nFleetEntryTest
