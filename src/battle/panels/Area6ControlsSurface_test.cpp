// The controls of the area-6 panels in the sample cast, preloaded as the battle screen's
// layout step preloads them: each radio is a radio of its positions only, standing inside
// area 6; a click on each position chooses it and posts the radio's command once; each
// button of a panel posts its command once; the shields' facing selector takes a click
// on each facing as that facing's item; the transporter's objects radio holds its out and
// in rows, its buttons the pictures of the items aboard; the weapon panels' gauges show
// as many as the weapon has launchers or charge stages, each in its picture's colour.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/ShieldsPanel.h"
#include "battle/panels/TransporterPanel.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleBindings.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShieldTestSupport.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"
#include "ui/Gauge.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"
#include "weapons/DroneRack.h"
#include "weapons/StandInWeapon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace nArea6ControlsSurfaceTest {
namespace {

// Area 6 of the 800 x 600 layout.
constexpr int32_t kLeft = 0, kTop = 320, kRight = 200, kBottom = 440;

// The commands the controls post.
constexpr uint32_t kDisruptStatus = 0x1009C, kAMDStatus = 0x1009D, kQRBRadius = 0x1009F, kFusionStatus = 0x100A3,
                   kVortaneStatus = 0x100A4, kMultiStatus = 0x100A5, kLumenarStatus = 0x100A6, kQuellonStatus = 0x100A7,
                   kQXLStatus = 0x100A8, kPlasmaType = 0x100A9, kPlasmaStatus = 0x100AA, kFirePseudo = 0x100AB,
                   kECMRadio = 0x100AD, kECCMRadio = 0x100AE, kNormalShield = 0x100BB, kReinforceShield = 0x100BC,
                   kReinforceAll = 0x100BD, kShieldLower = 0x100BE, kShieldRaise = 0x100BF, kTractorEngage = 0x100C2,
                   kTractorEscape = 0x100C3, kTractorHold = 0x100C4, kTractorPower = 0x100C9,
                   kTractorRotateLeft = 0x100CA, kTractorRotateStop = 0x100CB, kTractorRotateRight = 0x100CC,
                   kAllShields = 0x100D5, kFighterLaunch = 0x100A1;

struct tRadioCase {
    const char* fScene;
    const char* fRadio;
    // The radio's positions' commands, in position order.
    std::vector<uint32_t> fCommands;
    // The position buttons' names where they are not the radio's name and number.
    std::vector<const char*> fNames = {};
    // A radio standing at the same place, concealed while this one is clicked.
    const char* fOther = nullptr;
};

std::vector<uint32_t> Times(int32_t n, uint32_t command)
{
    return std::vector<uint32_t>(static_cast<size_t>(n), command);
}

const std::vector<tRadioCase>& RadioCases()
{
    static const std::vector<tRadioCase> cases = {
        {"A6_DISRUPTOR", "DisruptRadio", Times(3, kDisruptStatus)},
        {"A6_AMD", "AMDRadio", Times(2, kAMDStatus)},
        {"A6_QXL", "QXLRadio", Times(4, kQXLStatus)},
        {"A6_FUSION", "FusionRadio", Times(4, kFusionStatus)},
        {"A6_VORTANE", "VortaneRadio", Times(3, kVortaneStatus)},
        {"A6_LUMENAR", "LumenarRadio", Times(2, kLumenarStatus)},
        {"A6_QUELLON", "QuellonRadio", Times(4, kQuellonStatus)},
        {"A6_PLASMA", "PlasmaRadio", Times(4, kPlasmaStatus), {}, "PlasmaIRadio"},
        {"A6_PLASMA", "PlasmaIRadio", Times(4, kPlasmaStatus), {}, "PlasmaRadio"},
        {"A6_PLASMA", "PlasmaType", Times(4, kPlasmaType)},
        {"A6_QRB", "QRBRadius", Times(5, kQRBRadius)},
        {"A6_MULTIPLE", "MultiRadio", Times(3, kMultiStatus)},
        {"A6_SENSOR", "ECMRadio", Times(7, kECMRadio)},
        {"A6_SENSOR", "ECCMRadio", Times(7, kECCMRadio)},
        {"A6_TRACTOR", "mTractorPower", Times(5, kTractorPower)},
        {"A6_FIGHTER", "FighterRadio", Times(4, kFighterLaunch)},
        {"A6_TRACTOR",
         "mTractorRotate",
         {kTractorRotateLeft, kTractorRotateStop, kTractorRotateRight},
         {"TractorRotateLeft", "TractorRotateStop", "TractorRotateRight"}},
    };
    return cases;
}

struct tButtonCase {
    const char* fScene;
    const char* fButton;
    uint32_t fCommand;
};

constexpr tButtonCase kButtonCases[] = {
    {"A6_SHIELDS", "ShieldRaise", kShieldRaise},      {"A6_SHIELDS", "ShieldLower", kShieldLower},
    {"A6_SHIELDS", "NormalShield", kNormalShield},    {"A6_SHIELDS", "ReinforceShield", kReinforceShield},
    {"A6_SHIELDS", "ReinforceAll", kReinforceAll},    {"A6_SHIELDS", "AllShields", kAllShields},
    {"A6_TRACTOR", "TRACTOR_ENGAGE", kTractorEngage}, {"A6_TRACTOR", "TRACTOR_HOLD", kTractorHold},
    {"A6_TRACTOR", "TRACTOR_ESCAPE", kTractorEscape}, {"A6_PLASMA", "FirePseudo", kFirePseudo},
};

class Area6ControlsSurfaceTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        // The program's command names are bound before its scenes are made, and the
        // commands the controls post are recorded.
        tState_Namespace_Tactical::RegisterBattleBindings();
        nGlueTest::RecordedCommands().clear();
        SetUICommandSink(nGlueTest::RecordCommand);
        // The scenes the layout step hands over are shown as it shows them.
        fArea = static_cast<uint32_t>(UIGetSceneIndex(tString("A6_TEMPLATE")));
        for (const char* scene : {"A6_SHIELDS", "A6_TRANSPORTER"}) {
            ASSERT_NE(UIShowSceneAtOwner(tString(scene), tString(""), &fStage, fArea, nullptr), nullptr) << scene;
            UIConcealScene(tString(scene));
        }
    }
    void TearDown() override
    {
        ResetArea6ForTesting();
        ResetPanelOwnersForTesting();
        fServices.fRealControls = false;
        SetUICommandSink(nullptr);
        tState_Namespace_Tactical::UnregisterBattleBindings();
        tPanelSurfaceKit::TearDown();
    }
    static std::vector<uint32_t> Posted() { return std::exchange(nGlueTest::RecordedCommands(), {}); }
    // The shields panel's facing selector shown inside its handed-over scene; null when it
    // could not be.
    tMultiSelGroup* ShowSelector()
    {
        tObjBase* shields = FindTemplateControl(tString("A6_SHIELDS"), tString(""));
        if (shields == nullptr)
            shields = FindSceneObjectByName(&fStage, "A6_SHIELDS");
        if (shields == nullptr || !UIRevealScene(tString("A6_SHIELDS")) ||
            UIShowSceneAtOwner(tString("ShieldSelector"), tString(""), shields, fArea, nullptr) == nullptr)
            return nullptr;
        return dynamic_cast<tMultiSelGroup*>(FindTemplateControl(tString("A6_SHIELDS"), tString("ShieldSelector")));
    }
    static bool InsideArea6(const tObjBase& control)
    {
        const tRect16 at = control.mGetBounds();
        return at.fLeft >= kLeft && at.fTop >= kTop && at.fRight <= kRight && at.fBottom <= kBottom &&
               at.fLeft < at.fRight && at.fTop < at.fBottom;
    }

    uint32_t fArea = 0;
};

TEST_F(Area6ControlsSurfaceTest, EachPositionOfThePanelsRadiosIsClickedToItsChoiceAndPostsItsCommand)
{
    for (const tRadioCase& entry : RadioCases()) {
        SCOPED_TRACE(std::string(entry.fScene) + " " + entry.fRadio);
        ASSERT_TRUE(UIRevealScene(tString(entry.fScene)));
        if (entry.fOther != nullptr)
            UIConcealScene(tString(entry.fOther));
        auto* radio = dynamic_cast<tVQXRadio*>(FindTemplateControl(tString(entry.fScene), tString(entry.fRadio)));
        ASSERT_NE(radio, nullptr) << "a radio inside its panel's scene";
        EXPECT_TRUE(InsideArea6(*radio));
        int32_t children = 0;
        for (tObjBase* child = radio->mGetFirstChild(); child != nullptr; child = child->mGetNext())
            ++children;
        EXPECT_EQ(children, static_cast<int32_t>(entry.fCommands.size())) << "its positions and nothing else";
        // Clicked from the last position back, so that each click moves the choice.
        for (int32_t n = static_cast<int32_t>(entry.fCommands.size()); n >= 1; --n) {
            const std::string name = entry.fNames.empty() ? entry.fRadio + std::to_string(n)
                                                          : std::string(entry.fNames[static_cast<size_t>(n - 1)]);
            tObjBase* position = FindSceneObjectByName(radio, name.c_str());
            ASSERT_NE(position, nullptr) << name;
            EXPECT_EQ(position, radio->mItem(n)) << name << " is position " << n;
            EXPECT_TRUE(InsideArea6(*position)) << name;
            Click(*position);
            EXPECT_EQ(GetTemplateRadioValue(tString(entry.fScene), tString(entry.fRadio)), n) << name;
            EXPECT_EQ(Posted(), std::vector<uint32_t>{entry.fCommands[static_cast<size_t>(n - 1)]}) << name;
        }
        if (entry.fOther != nullptr)
            UIRevealScene(tString(entry.fOther));
        UIConcealScene(tString(entry.fScene));
    }
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

TEST_F(Area6ControlsSurfaceTest, EachButtonOfThePanelsPostsItsCommandOnce)
{
    for (const tButtonCase& entry : kButtonCases) {
        SCOPED_TRACE(std::string(entry.fScene) + " " + entry.fButton);
        ASSERT_TRUE(UIRevealScene(tString(entry.fScene)));
        tObjBase* button = FindTemplateControl(tString(entry.fScene), tString(entry.fButton));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(InsideArea6(*button));
        Click(*button);
        EXPECT_EQ(Posted(), std::vector<uint32_t>{entry.fCommand});
        UIConcealScene(tString(entry.fScene));
    }
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The shields panel shows the selector inside its handed-over scene; a click on each
// facing selects that facing's item and posts nothing, a second click deselects it.
TEST_F(Area6ControlsSurfaceTest, EachFacingOfTheShieldSelectorIsClickedToItsItem)
{
    tMultiSelGroup* selector = ShowSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(InsideArea6(*selector));
    for (int32_t item = 1; item <= 6; ++item) {
        const std::string name = "ShieldItem" + std::to_string(item);
        tObjBase* facing = FindSceneObjectByName(selector, name.c_str());
        ASSERT_NE(facing, nullptr) << name;
        EXPECT_TRUE(InsideArea6(*facing)) << name;
        Click(*facing);
        for (int32_t other = 1; other <= 6; ++other)
            EXPECT_EQ(selector->IsItemOn(other), other == item) << name << ": item " << other;
        EXPECT_EQ(Posted(), std::vector<uint32_t>{}) << name;
        Click(*facing);
        EXPECT_FALSE(selector->IsItemOn(item)) << name;
    }
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// Each facing of the shield selector stands where the shield its item acts on is: items 1
// to 6 are the set's shields 3, 2, 1, 6, 5, 4 (shield 1 fore, then clockwise), so item 3
// is at the top and item 1 right behind.
TEST_F(Area6ControlsSurfaceTest, EachFacingOfTheShieldSelectorStandsWhereItsShieldIs)
{
    tMultiSelGroup* selector = ShowSelector();
    ASSERT_NE(selector, nullptr);
    constexpr int32_t kShieldOfItem[] = {3, 2, 1, 6, 5, 4};
    std::vector<std::pair<double, double>> middles;
    double x = 0.0, y = 0.0;
    for (int32_t item = 1; item <= 6; ++item) {
        const std::string name = "ShieldItem" + std::to_string(item);
        const tObjBase* facing = FindSceneObjectByName(selector, name.c_str());
        ASSERT_NE(facing, nullptr) << name;
        const tRect16& at = facing->mGetBounds();
        middles.emplace_back((at.fLeft + at.fRight) / 2.0, (at.fTop + at.fBottom) / 2.0);
        x += middles.back().first / 6.0;
        y += middles.back().second / 6.0;
    }
    for (int32_t item = 1; item <= 6; ++item) {
        // The facing's direction on the screen: fore up, then clockwise by 60 degrees.
        const double turn = (kShieldOfItem[item - 1] - 1) * std::numbers::pi / 3.0;
        const double dx = middles[static_cast<size_t>(item - 1)].first - x;
        const double dy = middles[static_cast<size_t>(item - 1)].second - y;
        const double along = (dx * std::sin(turn) - dy * std::cos(turn)) / std::hypot(dx, dy);
        EXPECT_GT(along, std::cos(std::numbers::pi / 6.0)) << "item " << item << " at " << dx << " " << dy;
    }
}

// The transporter panel shows the objects radio inside its handed-over scene: the out row's
// eight buttons are its positions 1 to 8, the in row's four 9 to 12, all inside area 6.
TEST_F(Area6ControlsSurfaceTest, TheTransportersObjectsRadioHoldsTheOutAndInRowsAsItsPositions)
{
    tObjBase* transporter = FindSceneObjectByName(&fStage, "A6_TRANSPORTER");
    ASSERT_NE(transporter, nullptr);
    ASSERT_TRUE(UIRevealScene(tString("A6_TRANSPORTER")));
    ASSERT_NE(UIShowSceneAtOwner(tString("mTransporterObjSlots"), tString(""), transporter, fArea, nullptr), nullptr);
    auto* objects =
        dynamic_cast<tVQXRadio*>(FindTemplateControl(tString("A6_TRANSPORTER"), tString("mTransporterObjSlots")));
    ASSERT_NE(objects, nullptr);
    EXPECT_TRUE(InsideArea6(*objects));
    for (int32_t n = 1; n <= 12; ++n) {
        const std::string name = n <= 8 ? "TransOut" + std::to_string(n) : "TransIn" + std::to_string(n - 8);
        tObjBase* button = objects->mItem(n);
        ASSERT_NE(button, nullptr) << n;
        EXPECT_EQ(button, objects->FindButton(tString(name.c_str()))) << name << " is position " << n;
        EXPECT_NE(dynamic_cast<tTransporterButton*>(button), nullptr) << name;
        EXPECT_TRUE(InsideArea6(*button)) << name;
    }
    EXPECT_EQ(objects->mItem(13), nullptr) << "its positions and nothing else";
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The shields panel opened over the real selector: its own facing is selected, a click on
// "ShieldLower" posts the command that lowers the selected facing, one on "ShieldRaise"
// the command that raises it again.
TEST_F(Area6ControlsSurfaceTest, TheShieldsPanelLowersAndRaisesTheClickedFacing)
{
    nShipSysTest::tShieldSet shields;
    shields.Make({0, 1, 2, 3, 4, 5}, 4 * tIndividualShipSystem::kHealthPerBox);
    tEntityShipTestAccess::Systems(*fShip) = &shields.fSet;
    fSetServices.fPlayerShipID = kShip;
    fServices.fRealControls = true;
    TakePanelOwner(tString("A6_SHIELDS"));
    for (tShieldSystem* shield :
         {shields.fSet.GetForeShield(), shields.fSet.GetRightForeShield(), shields.fSet.GetRightAftShield(),
          shields.fSet.GetAftShield(), shields.fSet.GetLeftAftShield(), shields.fSet.GetLeftForeShield()})
        shield->Raise();
    tShieldSystem* fore = shields.fSet.GetForeShield();
    ShowArea6Panel(fore);
    auto* panel = dynamic_cast<tShieldsPanel*>(CurrentArea6Panel());
    ASSERT_NE(panel, nullptr);
    // The kit's services record the panel's showing of its scene; the stage shows it here.
    ASSERT_TRUE(UIRevealScene(tString("A6_SHIELDS")));
    auto* selector =
        dynamic_cast<tMultiSelGroup*>(FindTemplateControl(tString("A6_SHIELDS"), tString("ShieldSelector")));
    ASSERT_NE(selector, nullptr) << "shown inside the handed-over scene";
    EXPECT_TRUE(InsideArea6(*selector));
    int32_t selected = 0;
    for (int32_t item = 1; item <= 6; ++item)
        selected += selector->IsItemOn(item) ? 1 : 0;
    EXPECT_EQ(selected, 1) << "the panel's own facing alone";
    for (const auto& [button, command, up] :
         {std::tuple{"ShieldLower", kShieldLower, false}, std::tuple{"ShieldRaise", kShieldRaise, true}}) {
        tObjBase* control = FindTemplateControl(tString("A6_SHIELDS"), tString(button));
        ASSERT_NE(control, nullptr) << button;
        Click(*control);
        ASSERT_EQ(Posted(), std::vector<uint32_t>{command}) << button;
        tGameEvent event;
        event.fType = command;
        panel->HandleEvent(event);
        EXPECT_EQ(fore->IsWantedOnLine(), up) << button;
        EXPECT_TRUE(shields.fSet.GetAftShield()->IsWantedOnLine()) << button << ": a facing not selected";
    }
    tEntityShipTestAccess::Systems(*fShip) = &fSet;
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The tractor and disruptor panels opened over the cast's controls: the radios show the
// systems' settings, and the orders the clicks post reach the systems through the panels.
TEST_F(Area6ControlsSurfaceTest, TheTractorAndDisruptorPanelsTakeTheirOrdersFromClicks)
{
    fSetServices.fPlayerShipID = kShip;
    fServices.fRealControls = true;
    const auto handOn = [](uint32_t command) {
        tGameEvent event;
        event.fType = command;
        return Area6HandleEvent(event);
    };
    const tSystemDescriptor descriptor = WholeSystem(kKindTractors, 2 * tIndividualShipSystem::kHealthPerBox);
    fSet.fTractor = fSet.Add(new tTractorSystem(&fSet, nullptr, &descriptor, 1));
    fSet.fTractor->SetKind(kKindTractorGroup);
    tTractorSystem& tractor = *fSet.fTractor;
    ShowArea6PanelOfKind(kKindTractorGroup);
    ASSERT_NE(CurrentArea6Panel(), nullptr);
    ASSERT_TRUE(UIRevealScene(tString("A6_TRACTOR")));
    EXPECT_EQ(GetTemplateRadioValue(tString("A6_TRACTOR"), tString("mTractorRotate")), tractor.GetRotateMode() + 1);
    // The hold and escape toggles show the tractor's mode, the engage toggle its state.
    constexpr int32_t kEngageControl = 0x100C5, kEscapeControl = 0x100C6, kHoldControl = 0x100C7;
    EXPECT_EQ(fServices.mGetControlValue(kHoldControl), 1 - tractor.GetTractorMode());
    EXPECT_EQ(fServices.mGetControlValue(kEscapeControl), tractor.GetTractorMode());
    EXPECT_EQ(fServices.mGetControlValue(kEngageControl), 0);
    fServices.fMessages.clear();
    Click(*FindTemplateControl(tString("A6_TRACTOR"), tString("TractorRotateLeft")));
    ASSERT_EQ(Posted(), std::vector<uint32_t>{kTractorRotateLeft});
    handOn(kTractorRotateLeft);
    ASSERT_EQ(fServices.fMessages.size(), 1u);
    EXPECT_EQ(fServices.fMessages[0], (tState_Namespace_Tactical::tBattleNetMessage{
                                          static_cast<int32_t>(tNetMsgId::kRotateTractor), kShip, 0.0, {0}}));
    Click(*FindTemplateControl(tString("A6_TRACTOR"), tString("mTractorPower3")));
    ASSERT_EQ(Posted(), std::vector<uint32_t>{kTractorPower});
    handOn(kTractorPower);
    EXPECT_EQ(tractor.GetPowerLevel(), 3);
    ASSERT_FALSE(tractor.IsOnLine());
    Click(*FindTemplateControl(tString("A6_TRACTOR"), tString("TRACTOR_ENGAGE")));
    ASSERT_EQ(Posted(), std::vector<uint32_t>{kTractorEngage});
    handOn(kTractorEngage);
    EXPECT_TRUE(tractor.IsOnLine());
    fServices.fNowMicros += 1.0e6;
    Area6Tick();
    EXPECT_EQ(fServices.mGetControlValue(kEngageControl), 1);
    UIConcealScene(tString("A6_TRACTOR"));

    const tBaseWeapon::tSpecRecord spec{2, 0, 0};
    auto* disruptor = fSet.AddWeapon(new tStandInWeapon(&fSet, spec), 50);
    disruptor->SetKind(2);
    disruptor->SetOffLine();
    ShowArea6Panel(disruptor);
    ASSERT_TRUE(UIRevealScene(tString("A6_DISRUPTOR")));
    EXPECT_EQ(GetTemplateRadioValue(tString("A6_DISRUPTOR"), tString("DisruptRadio")), 1) << "off line";
    Click(*FindTemplateControl(tString("A6_DISRUPTOR"), tString("DisruptRadio3")));
    ASSERT_EQ(Posted(), std::vector<uint32_t>{kDisruptStatus});
    handOn(kDisruptStatus);
    EXPECT_TRUE(disruptor->IsOnLine());
    EXPECT_EQ(disruptor->GetMode(), 1);
    Click(*FindTemplateControl(tString("A6_DISRUPTOR"), tString("DisruptRadio1")));
    ASSERT_EQ(Posted(), std::vector<uint32_t>{kDisruptStatus});
    handOn(kDisruptStatus);
    EXPECT_FALSE(disruptor->IsOnLine());
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The gauges of a weapon panel's scene, in order.
struct tGaugeCase {
    const char* fScene;
    std::vector<const char*> fGauges;
    int32_t fType;
    // The weapon's mount index (a drone rack's number of launchers).
    int32_t fIndex;
    int32_t fShown;
    // Two give the selection's family panel.
    int32_t fWeapons = 1;
};

const std::vector<tGaugeCase>& GaugeCases()
{
    static const std::vector<const char*>
        disruptor = {"A6_Disruptor_Gauge_1", "A6_Disruptor_Gauge_2", "A6_Disruptor_Gauge_3", "A6_Disruptor_Gauge_4"},
        qxl = {"A6_QXL_Gauge_1", "A6_QXL_Gauge_2", "A6_QXL_Gauge_3", "A6_QXL_Gauge_4"},
        fusion = {"fusiongauge1", "fusiongauge2", "fusiongauge3", "fusiongauge4"},
        vortane = {"vrtgauge1", "vrtgauge2", "vrtgauge3", "vrtgauge4"},
        quellon = {"A6_Quellon_Gauge_1", "A6_Quellon_Gauge_2", "A6_Quellon_Gauge_3", "A6_Quellon_Gauge_4"},
        plasma = {"plasmagauge1", "plasmagauge2", "plasmagauge3", "plasmagauge4"}, qrb = {"qrbgauge1", "qrbgauge2"},
        missile = {"A6_Missilegauge1", "A6_Missilegauge2", "A6_Missilegauge3", "A6_Missilegauge4"};
    static const std::vector<tGaugeCase> cases = {
        {"A6_DISRUPTOR", disruptor, 2, 0, 1},
        {"A6_DISRUPTOR", disruptor, 2, 5, 4},
        {"A6_QXL", qxl, 18, 1, 2},
        {"A6_FUSION", fusion, 7, 2, 3},
        {"A6_VORTANE", vortane, 9, 3, 4},
        {"A6_QUELLON", quellon, 0, 0, 1},
        {"A6_PLASMA", plasma, 11, 1, 2},
        {"A6_QRB", qrb, 17, 0, 1},
        {"A6_QRB", qrb, 17, 1, 2},
        {"A6_DRONES", missile, 21, 1, 1},
        {"A6_DRONES", missile, 21, 3, 3},
        {"A6_DRONES", missile, 21, 4, 4},
        // The family panels: the disruptors keep their first gauge, the others none.
        {"A6_DISRUPTOR", disruptor, 2, 5, 1, 2},
        {"A6_QXL", qxl, 18, 5, 0, 2},
        {"A6_QRB", qrb, 17, 1, 0, 2},
    };
    return cases;
}

// The 5-6-5 colour of the middle of the named sprite of the cast.
uint16_t SpriteColour(const std::string& sprite)
{
    const uint32_t id = gCastMgr.mFindByName(tString(sprite.c_str()));
    EXPECT_NE(id, 0u) << sprite;
    return id != 0 ? nPanelSurfaceKit::SpriteMiddle(id) : 0;
}

uint16_t Middle(const nSurfaceTest::tGuardedSurface& surface, const tObjBase& control)
{
    const tRect16 at = control.mGetBounds();
    return surface.mPixel((at.fLeft + at.fRight) / 2, (at.fTop + at.fBottom) / 2);
}

// Each gauge picture of the cast has a colour of its own.
TEST_F(Area6ControlsSurfaceTest, EveryGaugePictureHasAColourOfItsOwn)
{
    std::vector<std::pair<std::string, uint16_t>> seen;
    for (const tGaugeCase& entry : GaugeCases())
        for (const char* gauge : entry.fGauges) {
            if (std::find_if(seen.begin(), seen.end(), [gauge](const auto& s) { return s.first == gauge; }) !=
                seen.end())
                continue;
            const uint16_t colour = SpriteColour(std::string("Gauge_") + gauge);
            for (const auto& [other, taken] : seen)
                EXPECT_NE(colour, taken) << gauge << " and " << other;
            seen.emplace_back(gauge, colour);
        }
    EXPECT_EQ(seen.size(), 30u);
}

// A weapon panel shows the gauges of the weapon's launchers or charge stages and conceals
// the rest; a shown gauge, full, draws its picture at its place inside area 6.
TEST_F(Area6ControlsSurfaceTest, EachPanelShowsTheGaugesOfItsWeaponInTheirPicturesColours)
{
    fSetServices.fPlayerShipID = kShip;
    fServices.fRealControls = true;
    int32_t mount = 49;
    for (const tGaugeCase& entry : GaugeCases()) {
        SCOPED_TRACE(std::string(entry.fScene) + " type " + std::to_string(entry.fType) + " index " +
                     std::to_string(entry.fIndex) + " weapons " + std::to_string(entry.fWeapons));
        fServices.fScenes.clear();
        std::vector<tBaseWeapon*> weapons;
        for (int32_t n = 0; n < entry.fWeapons; ++n) {
            const bool rack = entry.fType >= 21 && entry.fType <= 30;
            const tBaseWeapon::tSpecRecord spec{entry.fType, 0, rack ? 0 : entry.fIndex};
            tBaseWeapon* weapon = rack ? static_cast<tBaseWeapon*>(new tDroneRack(&fSet, spec))
                                       : static_cast<tBaseWeapon*>(new tStandInWeapon(&fSet, spec));
            fSet.AddWeapon(weapon, mount++);
            weapon->SetKind(entry.fType);
            weapon->SetOffLine();
            if (auto* drones = dynamic_cast<tDroneRack*>(weapon))
                drones->SetNumberOfRacks(entry.fIndex);
            weapons.push_back(weapon);
        }
        if (entry.fWeapons == 1) {
            ShowArea6Panel(weapons[0]);
        } else {
            for (tBaseWeapon* weapon : weapons)
                weapon->SetSelected(true);
            ShowArea6MultiPanel();
        }
        ASSERT_NE(CurrentArea6Panel(), nullptr);
        ApplySceneSteps();
        std::vector<tGauge*> gauges;
        for (const char* name : entry.fGauges) {
            auto* gauge = dynamic_cast<tGauge*>(FindTemplateControl(tString(entry.fScene), tString(name)));
            ASSERT_NE(gauge, nullptr) << name;
            EXPECT_TRUE(InsideArea6(*gauge)) << name;
            gauge->SetMaximum(1.0f);
            gauge->mSetValue(1.0f);
            gauges.push_back(gauge);
        }
        Draw();
        for (size_t i = 0; i < gauges.size(); ++i) {
            const bool shown = static_cast<int32_t>(i) < entry.fShown;
            EXPECT_EQ(gauges[i]->mIsShown(), shown) << entry.fGauges[i];
            EXPECT_EQ(Middle(fSurface, *gauges[i]) == SpriteColour(std::string("Gauge_") + entry.fGauges[i]), shown)
                << entry.fGauges[i];
        }
        for (tBaseWeapon* weapon : weapons)
            weapon->SetSelected(false);
    }
    DeleteArea6Panel();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The item names of the sample tree's string table, by item.
std::vector<tString> SampleItemNames()
{
    const std::string root = GetCRTFileRoot();
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    tStrMgrCore strings;
    std::vector<tString> names;
    if (strings.mLoadFile("assets/strings/strings.txt", false))
        for (int32_t item = 0; item < strings.mGetVariantCount(tTransporterPanel::kItemNames); ++item)
            names.push_back(strings.mGetVariant(tTransporterPanel::kItemNames, item));
    SetCRTFileRootForTesting(root);
    return names;
}

// Every item a hold may carry has a picture, a value-button template named by the item's
// text, of a colour of its own.
TEST_F(Area6ControlsSurfaceTest, EveryTransporterItemHasAPictureOfItsOwnColour)
{
    const std::vector<tString> names = SampleItemNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(tTransporterSystem::kItemKinds));
    // Shown once and concealed, as the transporter panel shows it.
    ASSERT_TRUE(UIShowScene(tString(tTransporterPanel::kObjectsScene), nullptr));
    UIConcealScene(tString(tTransporterPanel::kObjectsScene));
    for (size_t item = 0; item < names.size(); ++item) {
        EXPECT_NE(FindTemplateControl(tString(tTransporterPanel::kObjectsScene), names[item]), nullptr)
            << nCastTest::Narrow(names[item]);
        char sprite[16];
        std::snprintf(sprite, sizeof sprite, "Item_%02zu", item);
        const uint16_t colour = SpriteColour(sprite);
        for (size_t other = 0; other < item; ++other) {
            std::snprintf(sprite, sizeof sprite, "Item_%02zu", other);
            EXPECT_NE(colour, SpriteColour(sprite)) << item << " and " << other;
        }
    }
    UIHideScene(tString(tTransporterPanel::kObjectsScene));
}

// The transporter panel over the cast's objects radio: the out row shows the pictures of
// the ship's own items, the in row those of the target's (its captain never), the other
// buttons none.
TEST_F(Area6ControlsSurfaceTest, TheTransportersButtonsShowThePicturesOfTheItemsAboard)
{
    fServices.fUIStrings[tTransporterPanel::kItemNames] = SampleItemNames();
    const tSystemDescriptor whole = WholeSystem(kKindTransporters, 2 * tIndividualShipSystem::kHealthPerBox);
    const auto transporters = [&whole](nPanelKit::tPanelSet& set) {
        auto* made = set.Add(new tTransporterSystem(&set, nullptr, &whole, 1));
        made->SetKind(kKindTransporters);
        set.fTransporters = made;
        return made;
    };
    tTransporterSystem* own = transporters(fSet);
    for (const int32_t item : {0, 5, 9})
        own->SetItemCount(item, 1);
    constexpr int32_t kTarget = 40;
    tEntityShip* target = fWorld.AddShip(kTarget, {10, 0, 0});
    tShipSystems* targetsOwn = tEntityShipTestAccess::Systems(*target);
    nPanelKit::tPanelSet targetSet{fSetServices};
    tEntityShipTestAccess::Systems(*target) = &targetSet;
    tTransporterSystem* theirs = transporters(targetSet);
    for (const int32_t item : {1, 3, 4})
        theirs->SetItemCount(item, 2);
    fShip->SetTargetID(kTarget);
    fSetServices.fPlayerShipID = kShip;
    fServices.fRealControls = true;
    TakePanelOwner(tString("A6_TRANSPORTER"));
    // The panel shows the pictures' scene once and conceals it; the stage does so here.
    ASSERT_TRUE(UIShowScene(tString(tTransporterPanel::kObjectsScene), nullptr));
    UIConcealScene(tString(tTransporterPanel::kObjectsScene));
    ShowArea6PanelOfKind(kKindTransporters);
    ASSERT_NE(CurrentArea6Panel(), nullptr);
    ASSERT_TRUE(UIRevealScene(tString("A6_TRANSPORTER")));
    auto* objects = dynamic_cast<tVQXRadio*>(
        FindTemplateControl(tString("A6_TRANSPORTER"), tString(tTransporterPanel::kObjectsRadio)));
    ASSERT_NE(objects, nullptr);
    Draw();
    std::vector<uint16_t> colours;
    for (int32_t item = 0; item < tTransporterSystem::kItemKinds; ++item) {
        char sprite[16];
        std::snprintf(sprite, sizeof sprite, "Item_%02d", item);
        colours.push_back(SpriteColour(sprite));
    }
    // The buttons' items (-1 none): the out row's 0, 5, 9, the in row's 1 and 4.
    const std::vector<std::pair<std::string, int32_t>> buttons = {
        {"TransOut1", 0}, {"TransOut2", 5}, {"TransOut3", 9}, {"TransOut4", -1}, {"TransOut8", -1},
        {"TransIn1", 1},  {"TransIn2", 4},  {"TransIn3", -1}, {"TransIn4", -1}};
    for (const auto& [name, item] : buttons) {
        tObjBase* button = objects->FindButton(tString(name.c_str()));
        ASSERT_NE(button, nullptr) << name;
        const uint16_t middle = Middle(fSurface, *button);
        for (int32_t other = 0; other < tTransporterSystem::kItemKinds; ++other)
            EXPECT_EQ(middle == colours[static_cast<size_t>(other)], other == item) << name << ": item " << other;
    }
    DeleteArea6Panel();
    UIHideScene(tString(tTransporterPanel::kObjectsScene));
    fShip->SetTargetID(-1);
    tEntityShipTestAccess::Systems(*target) = targetsOwn;
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

}  // namespace
}  // namespace nArea6ControlsSurfaceTest
