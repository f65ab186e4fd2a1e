// The security, fleet and shuttle conversion panels over the sample cast, drawn into a
// guarded 5-6-5 memory surface: the conversion slots come from the page's placeholder
// rectangles and two running conversions fill their gauges in proportion to their
// progress in those slots, the fighter page's slots are the rectangles' own places, the
// raid buttons and the marine tally are the cast's (and the tally is never made for a
// mission of flag 0x10), the camera radio is the cast's radio, and the fleet rows are
// the cast's rows, whose own scenes line up above the head-up row; nothing is written
// outside the surface.
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "battle/panels/FleetPanel.h"
#include "battle/panels/PrefsPanel.h"
#include "battle/panels/SecurityPanel.h"
#include "battle/panels/ShuttleConversionPanel.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/CameraClock.h"
#include "battle/screen/CameraMgrEx.h"
#include "battle/screen/InterfaceServices.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/FleetEntry.h"
#include "ui/FleetWorldTestSupport.h"
#include "ui/Gauge.h"
#include "ui/SystemButtons.h"
#include "ui/UIControlHelpers.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nDutyPanelSurfaceTest {
namespace {

using tBase = tShuttleConversionBase;
using tSlots = std::array<tShuttleConversionPanel::tSlot, tShuttleConversionPanel::kSlots>;

// The duty area's corner in the 800 x 600 layout.
constexpr int32_t kAreaTop = 60;
// An entry's gauge inside its scene, and the page's placeholders' left edge.
constexpr int32_t kGaugeLeft = 2, kGaugeTop = 14, kGaugeWidth = 150, kGaugeHeight = 6;
constexpr int32_t kPlaceholderLeft = 10;
constexpr uint16_t kFill = static_cast<uint16_t>(tGauge::kFillColour & 0xFFFF);

class tDutyServices : public tState_Namespace_Tactical::tInterfaceServices {
public:
    uint32_t mGetMissionFlags() override { return fFlags; }
    int32_t mGetConnectionType() override { return 8; }
    uint32_t fFlags = 0;
};

class DutyPanelSurfaceTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        for (const char* scene : {"A3_FIGHTERS", "A3_SECURITY", "A3_MultiSECURITY", "A3_SECURITY_CAPTURE", "A3_FLEET"})
            Preload(scene);
        tSecurityPanel::SetCaptureMode(false);
        tState_Namespace_Tactical::SetInterfaceServices(&fServicesHere);
        fBay = nPanelKit::AddConversionSystems(fSet, fOfficer);
        fSet.fTransporters = fSet.Add(new tTransporterSystem(&fSet, nullptr, nullptr, 0));
        fSet.fSecurity = fSet.Add(new tSecurityOfficerSystem(&fSet, nullptr, nullptr, 0));
        fServices.fCameraMgr = &fCameras;
    }
    void TearDown() override
    {
        tSecurityPanel::SetCaptureMode(false);
        tState_Namespace_Tactical::SetInterfaceServices(nullptr);
        fSet.SetWeaponsOfficer(nullptr);
        tPanelSurfaceKit::TearDown();
    }
    template <class T>
    static void Press(T& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }
    template <class T>
    void Refresh(T& panel)
    {
        AdvanceMillis(400.0);
        panel.Update();
    }
    // The gauge's filled pixels along the middle row of a shuttle slot's entry.
    int32_t FilledInSlot(const tShuttleConversionPanel::tSlot& slot) const
    {
        const int32_t y = kAreaTop + slot.fTop + kGaugeTop + kGaugeHeight / 2;
        const int32_t x0 = slot.fLeft + kGaugeLeft;
        int32_t filled = 0;
        for (int32_t x = x0; x < x0 + kGaugeWidth; ++x)
            filled += fSurface.mPixel(x, y) == kFill ? 1 : 0;
        return filled;
    }
    tBase* Conversion(int32_t kind) const
    {
        for (int16_t n = 0; n < static_cast<int16_t>(fBay->GetConversionCount()); ++n)
            if (fBay->GetConversion(n)->GetKind() == kind)
                return fBay->GetConversion(n);
        return nullptr;
    }

    tDutyServices fServicesHere;
    tState_Namespace_Tactical::tCameraMgrEx fCameras{fWorld.fManager, tState_Namespace_Tactical::ProcessCameraClock()};
    tShuttleBaySystem* fBay = nullptr;
    std::unique_ptr<tWeaponsOfficerSystem> fOfficer;
};

}  // namespace

TEST_F(DutyPanelSurfaceTest, TwoRunningConversionsFillTheirGaugesInTheirSlots)
{
    tShuttleConversionPanel panel;
    // The page's four rectangles, 26 apart from 20 below the page's top, 2 to the left.
    const tSlots expected{{{20, 8}, {46, 8}, {72, 8}, {98, 8}}};
    EXPECT_EQ(panel.GetShuttleSlots(), expected);

    Press(panel, 0x1008Eu);  // assault
    Refresh(panel);
    Press(panel, 0x1008Bu);  // suicide
    Refresh(panel);
    ASSERT_NE(Conversion(tBase::kToSuicide), nullptr);
    ASSERT_NE(Conversion(tBase::kToAssault), nullptr);
    Conversion(tBase::kToSuicide)->Update(1.0f);
    Conversion(tBase::kToAssault)->Update(0.5f);
    Refresh(panel);
    EXPECT_EQ(panel.GetPlacedKinds(), (std::array<int32_t, 4>{1, 4, 0, 0}));
    Draw();
    const tSlots& slots = panel.GetShuttleSlots();
    EXPECT_EQ(FilledInSlot(slots[0]), kGaugeWidth / 2) << "the suicide shuttle is half converted";
    EXPECT_EQ(FilledInSlot(slots[1]), kGaugeWidth / 4) << "the assault shuttle a quarter";
    EXPECT_EQ(FilledInSlot(slots[2]), 0);
    EXPECT_EQ(FilledInSlot(slots[3]), 0);
    // The filled part starts at the gauge's left edge, below its placeholder.
    EXPECT_EQ(fSurface.mPixel(kPlaceholderLeft, kAreaTop + slots[0].fTop + kGaugeTop + 1), kFill);
    EXPECT_NE(fSurface.mPixel(kPlaceholderLeft - 1, kAreaTop + slots[0].fTop + kGaugeTop + 1), kFill);

    Press(panel, 0x1008Fu);  // cancel the suicide shuttle
    Refresh(panel);
    Draw();
    EXPECT_EQ(panel.GetPlacedKinds(), (std::array<int32_t, 4>{4, 0, 0, 0}));
    EXPECT_EQ(FilledInSlot(slots[0]), kGaugeWidth / 4) << "the assault entry moved up";
    EXPECT_EQ(FilledInSlot(slots[1]), 0);
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

TEST_F(DutyPanelSurfaceTest, TheFighterPagesSlotsAreItsRectanglesPlaces)
{
    tShuttleConversionPanel panel;
    Press(panel, 0x10089u);
    ASSERT_TRUE(panel.IsFighterPage());
    const tSlots expected{{{80, 10}, {106, 10}, {132, 10}, {158, 10}}};
    EXPECT_EQ(panel.GetFighterSlots(), expected);
}

TEST_F(DutyPanelSurfaceTest, TheRaidButtonsAndTheMarineTallyAreTheCastsAndFlag0x10MakesNoTally)
{
    {
        tSecurityPanel panel;
        for (int32_t n = 1; n <= 8; ++n)
            EXPECT_NE(dynamic_cast<tHitNRunBtn*>(FindTemplateControl(tString("A3_HitNRunQueue"),
                                                                     tString(("HitNRun" + std::to_string(n)).c_str()))),
                      nullptr)
                << n;
        auto* tally = dynamic_cast<tTallyGroup*>(FindTemplateControl(tString("A3_CapMarines"), tString("")));
        ASSERT_NE(tally, nullptr);
        Press(panel, 0x10078u);
        EXPECT_TRUE(tSecurityPanel::IsCaptureMode());
        Draw();
        // The tally's eight buttons show in the capture scene.
        EXPECT_GT(CountOther(8, 120, 160, 16, nPanelSurfaceKit::kBackdrop), 100);
        Press(panel, 0x10079u);
    }
    fServicesHere.fFlags = tSecurityPanel::kMultiMissionFlag;
    tSecurityPanel panel;
    EXPECT_EQ(panel.GetSceneName(), "A3_MultiSECURITY");
    EXPECT_EQ(FindTemplateControl(tString("A3_CapMarines"), tString("")), nullptr);
    Press(panel, 0x10078u);
    EXPECT_FALSE(tSecurityPanel::IsCaptureMode());
    EXPECT_EQ(FindTemplateControl(tString("A3_CapMarines"), tString("")), nullptr);
    EXPECT_NE(dynamic_cast<tHitNRunBtn*>(FindTemplateControl(tString("A3_HitNRunQueue"), tString("HitNRun8"))),
              nullptr);
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The preferences panel's camera radio is the cast's radio of four positions: the panel
// marks the current camera's position (none for cameras 1 and 4), and a position chosen
// on the radio selects its camera.
TEST_F(DutyPanelSurfaceTest, TheCastsCameraRadioShowsAndChoosesTheCamera)
{
    const int32_t cameras[] = {0, 3, 5, 2};
    for (int32_t position = 1; position <= 4; ++position) {
        fCameras.SelectCamera(cameras[position - 1]);
        tPrefsPanel panel;
        EXPECT_EQ(GetRadioValue(tString("A3_PREFS"), tString("CameraRadio")), position);
    }
    fCameras.SelectCamera(1);
    {
        tPrefsPanel panel;
        EXPECT_LE(GetRadioValue(tString("A3_PREFS"), tString("CameraRadio")), 0) << "no position is marked";
    }
    tPrefsPanel panel;
    ASSERT_EQ(SetRadioValue(tString("A3_PREFS"), tString("CameraRadio"), 3), 3);
    Press(panel, 0x10087u);
    EXPECT_EQ(fCameras.GetCameraIndex(), 5);
}

// A click on a camera radio button of the cast posts the camera command once, and the
// panel, reading the radio when the command comes, selects that position's camera; the
// panel's own marking of the radio posts nothing.
TEST_F(DutyPanelSurfaceTest, AClickOnTheCameraRadioPostsTheCameraCommandOnce)
{
    tState_Namespace_Tactical::RegisterBattleBindings();
    nGlueTest::RecordedCommands().clear();
    SetUICommandSink(nGlueTest::RecordCommand);
    const auto posted = [] { return std::exchange(nGlueTest::RecordedCommands(), {}); };
    fServices.fRealControls = true;
    fCameras.SelectCamera(0);
    {
        tPrefsPanel panel;
        EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "the panel's own marking";
        const struct {
            const char* fButton;
            int32_t fCamera;
        } cases[] = {{"CameraRadio2", 3}, {"CameraRadio3", 5}, {"CameraRadio4", 2}, {"CameraRadio1", 0}};
        for (const auto& c : cases) {
            tObjBase* button =
                FindSceneObjectByName(FindTemplateControl(tString("A3_PREFS"), tString("CameraRadio")), c.fButton);
            ASSERT_NE(button, nullptr) << c.fButton;
            // The stage hands a click back to the control's radio as a command event.
            tUIEvent command;
            command.mSetType(nUIEvent::kCommand);
            command.mSetWord(3, button->mGetAssetId());
            command.mSetObject(4, button);
            button->mGetParent()->mHandleEvent(command);
            ASSERT_EQ(posted(), std::vector<uint32_t>{tPrefsPanel::kCameraStatus}) << c.fButton;
            Press(panel, tPrefsPanel::kCameraStatus);
            EXPECT_EQ(fCameras.GetCameraIndex(), c.fCamera) << c.fButton;
        }
    }
    fServices.fRealControls = false;
    SetUICommandSink(nullptr);
}

// A click on each position of the fleet's "ActiveShip" radio posts the command that
// hands the player's control to that row's ship, once, and its place is its choice; the
// panel's own marking of the radio posts nothing.
TEST_F(DutyPanelSurfaceTest, AClickOnEachActiveShipPositionPostsItsCommandOnce)
{
    tState_Namespace_Tactical::RegisterBattleBindings();
    nGlueTest::RecordedCommands().clear();
    SetUICommandSink(nGlueTest::RecordCommand);
    const auto posted = [] { return std::exchange(nGlueTest::RecordedCommands(), {}); };
    for (const int32_t n : {2, 1, 6}) {
        const std::string name = "ActiveShip" + std::to_string(n);
        tObjBase* button =
            FindSceneObjectByName(FindTemplateControl(tString("A3_FLEET"), tString("ActiveShip")), name.c_str());
        ASSERT_NE(button, nullptr) << name;
        tUIEvent command;
        command.mSetType(nUIEvent::kCommand);
        command.mSetWord(3, button->mGetAssetId());
        command.mSetObject(4, button);
        button->mGetParent()->mHandleEvent(command);
        EXPECT_EQ(posted(), std::vector<uint32_t>{tFleetPanel::kActiveShip}) << name;
        EXPECT_EQ(GetTemplateRadioValue(tString("A3_FLEET"), tString("ActiveShip")), n) << name;
    }
    SetRadioValue(tString("A3_FLEET"), tString("ActiveShip"), 3);
    EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "the panel's own marking of the player's row";
    SetUICommandSink(nullptr);
    tState_Namespace_Tactical::UnregisterBattleBindings();
}

TEST_F(DutyPanelSurfaceTest, TheFleetRowsAreTheCastsRowsAndGoWithThePanel)
{
    // The top of the fleet rows' block in the fleet scene, which the formation column and
    // the narrowed view end at.
    constexpr int32_t kRowsTop = 440;
    {
        tFleetPanel panel(nullptr);
        for (int32_t n = 1; n <= 6; ++n)
            EXPECT_NE(dynamic_cast<tFleetEntry*>(
                          FindTemplateControl(tString(("FleetMem" + std::to_string(n)).c_str()), tString(""))),
                      nullptr)
                << n;
        EXPECT_TRUE(panel.HasFormationControl());
        // Each row is a line at the top of the place where the fleet scene draws its own
        // scenes, stacked from 440 down to the head-up row at 560: the first row's bottom,
        // which the view ends at, is the top of the rows' block, so no row stands in the
        // view. The formation column, right of the rows' controls, runs from its top down
        // to that bottom, at the window's right edge.
        for (int32_t n = 1; n <= 6; ++n) {
            const tObjBase* row = FindTemplateControl(tString(("FleetMem" + std::to_string(n)).c_str()), tString(""));
            ASSERT_NE(row, nullptr) << n;
            const tRect16 bounds = row->mGetBounds();
            EXPECT_EQ(bounds.fLeft, 210) << n;
            EXPECT_EQ(bounds.fRight, 790) << n;
            EXPECT_EQ(bounds.fTop, 440 + 20 * (n - 1)) << n;
            EXPECT_EQ(bounds.fBottom, bounds.fTop) << n;
        }
        const tObjBase* first = FindTemplateControl(tString("FCtrl_Form1"), tString(""));
        ASSERT_NE(first, nullptr);
        const tRect16 top = first->mGetBounds();
        EXPECT_EQ(top.fLeft, 752) << "the view's right edge";
        // Right of the upper message window, which ends 50 short of the window's edge.
        EXPECT_GT(top.fLeft, 800 - 50);
        const int32_t step = tFleetPanel::FormationStep(top.fTop, top.fBottom - top.fTop, kRowsTop);
        EXPECT_GT(step, top.fBottom - top.fTop);
        for (int32_t n = 2; n <= 6; ++n) {
            const tObjBase* scene =
                FindTemplateControl(tString(("FCtrl_Form" + std::to_string(n)).c_str()), tString(""));
            ASSERT_NE(scene, nullptr) << n;
            EXPECT_EQ(scene->mGetBounds().fTop, top.fTop + (n - 1) * step) << n;
            EXPECT_LE(scene->mGetBounds().fBottom, kRowsTop) << n;
        }
    }
    for (int32_t n = 1; n <= 6; ++n)
        EXPECT_EQ(FindTemplateControl(tString(("FleetMem" + std::to_string(n)).c_str()), tString("")), nullptr) << n;
}

// The fleet rows' own scenes are the cast's: each row finds its ship name button, fire
// button, gauges and names; laid out for a fleet of two, the rows stand one under the
// other and end at the head-up row's top, and a ship at half health fills half its gauge.
TEST_F(DutyPanelSurfaceTest, TheFleetRowsOwnScenesAreTheCastsAndEndAtTheHeadUpRow)
{
    constexpr int32_t kFirstShip = 100, kShips = 2, kRowHeight = 20, kHeadUpTop = 560;
    constexpr int32_t kShipGaugeLeft = 230, kShipGaugeTop = 13, kShipGaugeWidth = 78;
    nFleetEntryTest::tFakeFleetWorld fleet;
    tFleetWorld* const saved = FleetWorld();
    SetFleetWorld(&fleet);
    fleet.fEntry.fSize = kShips;
    for (int32_t id = kFirstShip; id < kFirstShip + kShips; ++id) {
        tFleetShip ship;
        ship.fExists = true;
        ship.fClassName = "F-CA";
        ship.fShipName = "Ship";
        ship.fHealth = 0.5f;
        fleet.fShips[id] = ship;
    }
    {
        tFleetPanel panel(nullptr);
        AdvanceMillis(400.0);
        std::array<tFleetEntry*, kShips> rows{};
        for (int32_t row = 0; row < kShips; ++row) {
            rows[row] = dynamic_cast<tFleetEntry*>(
                FindTemplateControl(tString(("FleetMem" + std::to_string(row + 1)).c_str()), tString("")));
            ASSERT_NE(rows[row], nullptr) << row;
            for (int32_t s = 0; s < tFleetEntry::kSceneCount; ++s)
                ASSERT_NE(rows[row]->Scene(static_cast<tFleetEntry::eScene>(s)), nullptr) << row << " " << s;
            EXPECT_NE(rows[row]->ShipNameButton(), nullptr) << row;
            EXPECT_NE(rows[row]->FireButton(), nullptr) << row;
            rows[row]->SetShip(kFirstShip + row);
            rows[row]->Layout();
            rows[row]->Refresh();
            const tRect16 bounds = rows[row]->Scene(tFleetEntry::kBackground)->mGetBounds();
            EXPECT_EQ(bounds.fBottom, kHeadUpTop - (kShips - 1 - row) * kRowHeight) << row;
            EXPECT_EQ(bounds.fBottom - bounds.fTop, kRowHeight) << row;
        }
        Draw();
        for (int32_t row = 0; row < kShips; ++row) {
            const int32_t y = kHeadUpTop - (kShips - row) * kRowHeight + kShipGaugeTop + 2;
            int32_t filled = 0;
            for (int32_t x = kShipGaugeLeft; x < kShipGaugeLeft + kShipGaugeWidth; ++x)
                filled += fSurface.mPixel(x, y) == kFill ? 1 : 0;
            EXPECT_NEAR(filled, kShipGaugeWidth / 2, 2) << row;
        }
    }
    SetFleetWorld(saved);
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The cast's marine tally shows the ship's parties from the left: with 3 parties its
// first three slots are drawn and the other five, disabled, are not.
TEST_F(DutyPanelSurfaceTest, TheMarineTallyShowsTheShipsPartiesFromTheLeft)
{
    fSet.fBridgeGroup->SetBoardingParties(3, true);
    tSecurityPanel panel;
    Press(panel, 0x10078u);
    Draw();
    for (int32_t slot = 0; slot < 8; ++slot) {
        const int32_t drawn = CountOther(8 + 20 * slot, 120, 16, 16, nPanelSurfaceKit::kBackdrop);
        if (slot < 3)
            EXPECT_GT(drawn, 100) << slot;
        else
            EXPECT_EQ(drawn, 0) << slot;
    }
    Press(panel, 0x10079u);
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The formation column's buttons in the cast are bound to the formation control's named
// values: a value set shows on its button, and a press on a button sets its value (the
// formation steps 0 to 3, the highlight 0 and 1).
TEST_F(DutyPanelSurfaceTest, TheCastsFormationButtonsAreBoundToTheFormationControlsValues)
{
    tFleetPanel panel(nullptr);
    tFormationControl* control = panel.GetFormationControl();
    ASSERT_NE(control, nullptr);
    for (int32_t n = 1; n <= tFormationControl::kRows; ++n) {
        const std::string scene = "FCtrl_Form" + std::to_string(n);
        auto* formation = dynamic_cast<tValueBtn*>(
            FindTemplateControl(tString(scene.c_str()), tString((scene + "_Formation").c_str())));
        auto* lead =
            dynamic_cast<tValueBtn*>(FindTemplateControl(tString(scene.c_str()), tString((scene + "_Lead").c_str())));
        ASSERT_NE(formation, nullptr) << n;
        ASSERT_NE(lead, nullptr) << n;
        control->FormationValue(n - 1).SetAndNotify(2);
        control->HighlightValue(n - 1).SetAndNotify(1);
        EXPECT_EQ(formation->GetValue(), 2) << n;
        EXPECT_EQ(lead->GetValue(), 1) << n;
        formation->mPress({});
        EXPECT_EQ(control->FormationValue(n - 1).Get(), 3) << n;
        formation->mPress({});
        EXPECT_EQ(control->FormationValue(n - 1).Get(), 0) << "past 3 the formation comes round to 0";
        lead->mPress({});
        EXPECT_EQ(control->HighlightValue(n - 1).Get(), 0) << n;
    }
}

}  // namespace nDutyPanelSurfaceTest
