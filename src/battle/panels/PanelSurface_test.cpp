// The energy and engineering panels over the sample cast, drawn by a game stage into a
// guarded 5-6-5 memory surface: the panels' scenes come from the duty area's template as
// the battle screen preloads them, the energy panel's texts show their glyphs in their
// rectangles, each queued repair button its system's picture colour (read from the
// cast's own sprite), the empty ones none, and nothing is written outside the surface.
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "battle/panels/Area3Panels.h"
#include "battle/panels/Area3Schematic.h"
#include "battle/panels/BattlePanelRegistration.h"
#include "battle/panels/DefensePanel.h"
#include "battle/panels/EnergyPanel.h"
#include "battle/panels/EngineeringPanel.h"
#include "battle/panels/HelmPanel.h"
#include "battle/panels/SciencePanel.h"
#include "battle/panels/ShipPanelBindings.h"
#include "battle/panels/WeaponsPanel.h"
#include "battle/panels/testing/PanelKit.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/BattleCommandTables.h"
#include "battle/screen/TacticalInterface.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/SensorSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "ui/BattleButtons.h"
#include "ui/ButtonGroups.h"
#include "ui/ShipPanelActions.h"
#include "ui/ShipUI.h"
#include "ui/SystemButtons.h"
#include "ui/UICommands.h"
#include "ui/UIControlHelpers.h"
#include "ui/WeaponButtons.h"
#include "weapons/StandInWeapon.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nPanelSurfaceTest {
namespace {

using nPanelSurfaceKit::kBackdrop;

// The energy panel's texts in the 800 x 600 layout: the five demands and the battery.
struct tTextBox {
    int32_t fControl;
    int32_t fX, fY, fW, fH;
};
constexpr tTextBox kEnergyTexts[] = {
    {0x1006A, 140, 82, 52, 12},  {0x10069, 140, 102, 52, 12}, {0x1006D, 140, 122, 52, 12},
    {0x1006C, 140, 142, 52, 12}, {0x1006B, 140, 162, 52, 12}, {0x10067, 140, 182, 52, 12},
};
// The repair queue's buttons: 16 x 16, 19 pixels apart from (44, 216).
constexpr int32_t kRepairX = 44, kRepairY = 216, kRepairPitch = 19, kRepairSide = 16;

class PanelSurfaceTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        for (const char* scene : {"A3_WEAPONS", "A3_ALLWEAPONS", "A3_ENGINEER", "A3_DEFENSE"})
            Preload(scene);
    }
    // The engineering panel's schematic of a cruiser with a damaged system (the control's
    // of the systems scene) clicked: its repair is queued.
    void ClickQueuesTheRepairOf(const char* control);
};

}  // namespace

TEST_F(PanelSurfaceTest, TheEnergyPanelsTextsShowTheirGlyphsInTheirBoxes)
{
    fSet.fBattery = nullptr;
    tEnergyPanel panel;
    Draw();
    for (const tTextBox& box : kEnergyTexts)
        EXPECT_EQ(CountOther(box.fX, box.fY, box.fW, box.fH, fSurface.mPixel(box.fX, box.fY)), 0)
            << std::hex << box.fControl << " is empty before the first update";
    AdvanceMillis(400.0);
    panel.Update();
    Draw();
    for (const tTextBox& box : kEnergyTexts) {
        if (box.fControl == 0x10067)
            continue;
        const uint16_t ground = fSurface.mPixel(box.fX + box.fW - 1, box.fY + box.fH - 1);
        EXPECT_GT(CountOther(box.fX, box.fY, box.fW, box.fH, ground), 10)
            << std::hex << box.fControl << " shows its text";
    }
}

TEST_F(PanelSurfaceTest, EachQueuedRepairButtonShowsItsSystemsPictureAndTheEmptyOnesNone)
{
    auto* officer = fSet.Add(new tEngineeringOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.fEngineeringOfficer = officer;
    officer->SetEmergencyRepairs(5);
    const int32_t types[] = {0, 2, 7};
    const char* const pictures[] = {"QUELLON", "DISRUPTOR", "FUSION"};
    for (int32_t i = 0; i < 3; ++i) {
        tBaseWeapon* weapon = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{types[i], 0, 0}),
                                             tShipSystems::kFirstWeaponIndex + i);
        ASSERT_TRUE(officer->QueueEmergencyRepair(weapon));
    }
    tEngineeringPanel panel;
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_EQ(panel.GetOccupiedSlots(), 3);
    Draw();
    std::vector<uint16_t> shown;
    for (int32_t slot = 0; slot < 6; ++slot) {
        const int32_t x = kRepairX + slot * kRepairPitch + kRepairSide / 2, y = kRepairY + kRepairSide / 2;
        shown.push_back(fSurface.mPixel(x, y));
        if (slot < 3)
            EXPECT_EQ(fSurface.mPixel(x, y), PictureColour(pictures[slot])) << "slot " << slot;
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    for (int32_t slot = 3; slot < 6; ++slot)
        for (int32_t picture = 0; picture < 3; ++picture)
            EXPECT_NE(shown[static_cast<size_t>(slot)], shown[static_cast<size_t>(picture)])
                << "slot " << slot << " is empty";
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The weapons panel's layouts hold their weapon status buttons where the layout step
// finds them, and the sample heavy cruiser's schematic builds in the engineering scene
// with its 25 weapon buttons and its four system buttons.
TEST_F(PanelSurfaceTest, TheWeaponLayoutsAndTheCruisersSchematicComeFromTheCast)
{
    tWeaponsPanel::BuildWeaponLayouts();
    const std::pair<const char*, std::pair<int32_t, int32_t>> layouts[] = {
        {"WeapLayout", {1, 6}},  {"WeapLayout2", {7, 12}}, {"WeapLayout3", {13, 18}},
        {"WeapLayoutA", {1, 4}}, {"WeapLayoutB", {5, 8}},
    };
    for (const auto& [layout, range] : layouts) {
        auto* group = dynamic_cast<tVarButtonGroup*>(FindTemplateControl(tString(layout), tString("")));
        ASSERT_NE(group, nullptr) << layout;
        for (int32_t n = range.first; n <= range.second; ++n)
            EXPECT_NE(dynamic_cast<tA3WeaponButton*>(group->FindButton(tString(("Weap" + std::to_string(n)).c_str()))),
                      nullptr)
                << layout << " " << n;
    }
    tEntityShipTestAccess::HullType(*fShip) = 3;
    fShip->SetSchematicName("VCA");
    std::string hull, systems;
    tVarButtonGroup* group =
        BuildArea3Schematic(fShip, 1, hull, systems, FindTemplateControl(tString("A3_ENGINEER"), tString("")));
    EXPECT_EQ(hull, "VERTICALS_VCA");
    EXPECT_EQ(systems, "SYSTEMS_VCA");
    ASSERT_NE(group, nullptr);
    for (int32_t n = 1; n <= 25; ++n)
        EXPECT_NE(dynamic_cast<tVariableBtn*>(group->FindButton(tString(("Weapon" + std::to_string(n)).c_str()))),
                  nullptr)
            << n;
    for (const char* other : {"Sensors", "Transporter", "Tractor", "Shuttle"})
        EXPECT_NE(dynamic_cast<tVariableBtn*>(group->FindButton(tString(other))), nullptr) << other;
    UIHideScene(tString(hull.c_str()));
    UIHideScene(tString(systems.c_str()));
}

// The engineering panel's schematic of the player's cruiser over the cast: the group's
// name prefix reaches no value of that name, so its system buttons keep watching their
// systems; a click on a damaged system's button queues its repair (the tractor's, and the
// sensors', a member of the sensor group), and a second schematic built on the next
// refresh answers the click alike.
void PanelSurfaceTest::ClickQueuesTheRepairOf(const char* control)
{
    auto* officer = fSet.Add(new tEngineeringOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.fEngineeringOfficer = officer;
    officer->SetEmergencyRepairs(5);
    const tSystemDescriptor tractors = WholeSystem(kKindTractors, 4 * 128);
    fSet.fTractor = fSet.Add(new tTractorSystem(&fSet, nullptr, &tractors, 1));
    const std::vector<tSystemDescriptor> members = {WholeSystem(kKindSensors, 4 * 128)};
    fSet.fSensorGroup =
        fSet.Add(new tSensorGroupSystem(&fSet, nullptr, members.data(), static_cast<int32_t>(members.size())));
    fSet.fSensorGroup->SetKind(kKindSensorGroup);
    tIndividualShipSystem* damaged = std::string(control) == "Tractor"
                                         ? static_cast<tIndividualShipSystem*>(fSet.fTractor)
                                         : static_cast<tIndividualShipSystem*>(fSet.GetSensors());
    ASSERT_NE(damaged, nullptr);
    damaged->SetHealth(damaged->GetMaxHealth() / 4);
    tEntityShipTestAccess::HullType(*fShip) = 3;
    fShip->SetSchematicName("VCA");
    BindRepairPanelActions();
    GetActualPlayer()->BindShip(fShip);
    const std::string name = std::string("PlayerSchem.") + control;
    const auto click = [this, &name] {
        auto* group = dynamic_cast<tVarButtonGroup*>(FindTemplateControl(tString("SYSTEMS_VCA"), tString("")));
        ASSERT_NE(group, nullptr);
        tVariableBtn* button = nullptr;
        for (tObjBase* child = group->mGetFirstChild(); child != nullptr && button == nullptr;
             child = child->mGetNext())
            if (auto* system = dynamic_cast<tVariableBtn*>(child);
                system != nullptr && system->mGetSystem() != nullptr && system->mGetName() == tString(name.c_str()))
                button = system;
        ASSERT_NE(button, nullptr) << "the system's button under the prefix";
        EXPECT_FALSE(button->mIsDisabled());
        const tRect16 at = button->mGetBounds();
        const int32_t x = (at.fLeft + at.fRight) / 2, y = (at.fTop + at.fBottom) / 2;
        for (const int32_t type : {nUIEvent::kLeftDown, nUIEvent::kLeftUp}) {
            tUIEvent event = tUIEvent::Mouse(type, x, y);
            fStage.mHandleEvent(event);
        }
        // The stage hands the click's command back to the button, as each frame does.
        int32_t commands = 0;
        for (tUIEvent event; GetEvtMgr().mGetEvent(event); ++commands)
            fStage.mHandleEvent(event);
        EXPECT_EQ(commands, 1) << "the click reaches the button";
    };
    {
        tEngineeringPanel panel;
        AdvanceMillis(400.0);
        panel.Update();
        Draw();
        click();
        ASSERT_EQ(officer->GetQueueLength(), 1);
        EXPECT_EQ(officer->GetQueued(0), damaged);
        AdvanceMillis(400.0);
        panel.Update();
        EXPECT_EQ(panel.GetOccupiedSlots(), 1);
        officer->RemoveEmergencyRepair(dynamic_cast<tRepairableShipSystem*>(damaged));
        panel.Refresh();
        click();
        EXPECT_EQ(officer->GetQueueLength(), 1) << "after the next refresh";
    }
    ResetShipPanelActions();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

TEST_F(PanelSurfaceTest, AClickOnASchematicSystemButtonQueuesItsRepair)
{
    ClickQueuesTheRepairOf("Tractor");
}

TEST_F(PanelSurfaceTest, AClickOnTheSensorsButtonQueuesTheRepairOfTheSensorGroupsSensors)
{
    ClickQueuesTheRepairOf("Sensors");
}

// Every picture a system button can be given (each weapon type's, the sensors',
// transporters', tractors' and shuttle bay's, every other system's kind name but the
// security team's, which names the officer button) is a value-button template of the
// cast, and no two pictures share a colour.
TEST_F(PanelSurfaceTest, EverySystemPictureIsATemplateOfItsOwnColour)
{
    std::map<std::string, uint16_t> colours;
    std::vector<std::string> pictures = {"SENSORS", "TRANSPORTER", "TRACTOR", "SHUTTLE_BAY"};
    for (int32_t type = 0; type < tShipUI::kWeaponTypes; ++type)
        pictures.emplace_back(tShipUI::WeaponPicture(type));
    for (int32_t kind = kKindShieldGenerator; kind < kSystemKindCount; ++kind)
        if (kind != kKindSensors && kind != kKindTransporters && kind != kKindTractors && kind != kKindShuttleBay &&
            kind != kKindSecurity)
            pictures.emplace_back(SystemKindName(kind));
    for (const std::string& picture : pictures) {
        uint32_t id = 0;
        EXPECT_NE(FindValueBtnTemplate(tString(picture.c_str()), id), nullptr) << picture;
        colours[picture] = PictureColour(picture.c_str());
    }
    std::map<uint16_t, std::string> owners;
    for (const auto& [picture, colour] : colours) {
        const auto [at, fresh] = owners.emplace(colour, picture);
        EXPECT_TRUE(fresh) << picture << " has the colour of " << at->second;
    }
    EXPECT_EQ(colours.size(), 83u);
}

// Each duty panel opens over the cast, updates, draws its controls in the duty area and
// takes them away when it closes; nothing lands outside the surface.
TEST_F(PanelSurfaceTest, EachDutyPanelOpensUpdatesAndDrawsOverTheCast)
{
    tWeaponsPanel::ResetDisplayState();
    tWeaponsPanel::BuildWeaponLayouts();
    fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{7, 0, 0}), tShipSystems::kFirstWeaponIndex);
    // The duty area of the 800 x 600 layout.
    const auto drawn = [this] { return CountOther(0, 60, 200, 260, kBackdrop); };
    Draw();
    EXPECT_EQ(drawn(), 0);
    for (const uint32_t command : {0x1010Bu, 0x1010Cu, 0x1010Du, 0x1010Fu, 0x10111u, 0x10115u}) {
        SCOPED_TRACE(command);
        std::unique_ptr<tArea3Panel> panel = MakeArea3Panel(command);
        ASSERT_NE(panel, nullptr);
        AdvanceMillis(400.0);
        panel->Update();
        Draw();
        EXPECT_GT(drawn(), 100) << "the panel's controls are drawn";
        panel.reset();
        Draw();
        EXPECT_EQ(drawn(), 0) << "and hidden with the panel";
    }
    tWeaponsPanel::ResetDisplayState();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The battle interface's first layout step over the cast: the template rows and the
// preloaded scenes lie at their places in the duty areas, loaded but hidden, so that the
// helm panel reveals its scene over the layout; leaving the battle closes them all.
TEST_F(PanelSurfaceTest, TheInterfacesPreloadedScenesAreRevealedByTheirPanels)
{
    HidePanelTemplates();
    for (const char* scene : {"A3_WEAPONS", "A3_ALLWEAPONS", "A3_ENGINEER", "A3_DEFENSE"})
        UIHideScene(tString(scene));
    tWeaponsPanel::ResetDisplayState();
    RegisterBattlePanels();
    const auto duty = [this] {
        std::vector<uint16_t> pixels;
        for (int32_t y = 60; y < 320; ++y)
            for (int32_t x = 0; x < 200; ++x)
                pixels.push_back(fSurface.mPixel(x, y));
        return pixels;
    };
    auto ui = std::make_unique<tState_Namespace_Tactical::tTacticalInterface>(&State());
    ASSERT_TRUE(ui->LoadLayout());
    for (const char* scene : {"A3_HELM", "A3_ENERGY", "A6_SENSOR", "A3_WEAPONS", "A3_ENGINEER", "A3_DEFENSE",
                              "A3_FIGHTERS", "A6_SHIELDS"}) {
        const tObjBase* object = FindTemplateControl(tString(scene), tString(""));
        ASSERT_NE(object, nullptr) << scene << " stays loaded";
        EXPECT_FALSE(object->mIsShown()) << scene;
    }
    tRect16 helm;
    ASSERT_TRUE(UIGetSceneObjectRect(tString("A3_HELM"), helm));
    EXPECT_EQ(helm.fLeft, 0);
    EXPECT_EQ(helm.fTop, 60) << "at its place in the duty area's template";
    Draw();
    const std::vector<uint16_t> before = duty();
    {
        std::unique_ptr<tArea3Panel> panel = MakeArea3Panel(0x1010B);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(FindTemplateControl(tString("A3_HELM"), tString(""))->mIsShown());
        Draw();
        const std::vector<uint16_t> after = duty();
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i] ? 1 : 0;
        EXPECT_GT(changed, 200u) << "the helm panel's controls are drawn over the layout";
    }
    ui.reset();
    for (const char* scene : {"A3_HELM", "A6_SENSOR", "A3_WEAPONS", "A3_DEFENSE", "A3_FIGHTERS"})
        EXPECT_EQ(FindTemplateControl(tString(scene), tString("")), nullptr) << scene << " is closed";
    tWeaponsPanel::ResetDisplayState();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The officer buttons of the layout over the cast: a click on one posts its duty once, the
// interface switches the duty panel and selects that button, and its selection, as every
// selection the interface makes (at start, by a key's command), posts nothing again.
TEST_F(PanelSurfaceTest, AClickOnAnOfficerButtonSwitchesTheDutyPanelOnce)
{
    HidePanelTemplates();
    for (const char* scene : {"A3_WEAPONS", "A3_ALLWEAPONS", "A3_ENGINEER", "A3_DEFENSE"})
        UIHideScene(tString(scene));
    tWeaponsPanel::ResetDisplayState();
    RegisterBattlePanels();
    tState_Namespace_Tactical::RegisterBattleBindings();
    // The commands the widgets post, as the program's sink queues them.
    nGlueTest::RecordedCommands().clear();
    SetUICommandSink(nGlueTest::RecordCommand);
    const auto posted = [] { return std::exchange(nGlueTest::RecordedCommands(), {}); };
    fServices.fHasShip = true;
    fServices.fShipId = kShip;
    auto ui = std::make_unique<tState_Namespace_Tactical::tTacticalInterface>(&State());
    ASSERT_TRUE(ui->LoadLayout());
    ui->Tick();
    ui->Tick();
    auto* radio = dynamic_cast<tRadioGroup*>(FindSceneObjectByName(&fStage, "officerbutton800"));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetValue(), 1) << "the helm's button is selected with the helm panel";
    EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "selecting it posts nothing";
    const auto shown = [](const char* scene) {
        const tObjBase* object = FindTemplateControl(tString(scene), tString(""));
        return object != nullptr && object->mIsShown();
    };
    EXPECT_TRUE(shown("A3_HELM"));

    // The stage hands a button's click back to it as a command event, through its radio.
    const auto click = [&](const char* name) {
        tObjBase* button = FindSceneObjectByName(radio, name);
        ASSERT_NE(button, nullptr) << name;
        tUIEvent command;
        command.mSetType(nUIEvent::kCommand);
        command.mSetWord(3, button->mGetAssetId());
        command.mSetObject(4, button);
        command.mSetWord(5, 0);
        radio->mHandleEvent(command);
    };
    struct tCase {
        const char* fButton;
        uint32_t fDuty;
        const char* fScene;
    };
    for (const tCase& c : {tCase{"Engineer", 0x1010C, "A3_ENGINEER"}, tCase{"Defense", 0x10111, "A3_DEFENSE"},
                           tCase{"Helm", 0x1010B, "A3_HELM"}}) {
        SCOPED_TRACE(c.fButton);
        click(c.fButton);
        const std::vector<uint32_t> duty = posted();
        ASSERT_EQ(duty, std::vector<uint32_t>{c.fDuty}) << "the click posts its duty once";
        tGameEvent event;
        event.fType = duty.front();
        ui->HandleEvent(event);
        ui->Tick();
        EXPECT_TRUE(shown(c.fScene));
        EXPECT_EQ(radio->GetValue(), static_cast<int32_t>(c.fDuty - 0x1010A));
        EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "and nothing comes back";
        click(c.fButton);
        EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "a click on the chosen button again does nothing";
    }
    // A key's duty command selects the button without posting anything.
    tGameEvent energy;
    energy.fType = 0x10115;
    ui->HandleEvent(energy);
    EXPECT_EQ(radio->GetValue(), 11);
    EXPECT_EQ(posted(), std::vector<uint32_t>{});

    ui.reset();
    SetUICommandSink(nullptr);
    tState_Namespace_Tactical::UnregisterBattleBindings();
    tWeaponsPanel::ResetDisplayState();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The toggles and radios of the duty panels over the cast: a click posts the control's
// command once, and the panel, reading the control's value when the command comes, acts on
// it; the panels' own writes into their controls post nothing. The energy sliders open at
// the ship's priorities and a slider moved to its end sets its group's priority at the
// next update.
TEST_F(PanelSurfaceTest, TheDutyPanelsTogglesAndRadiosPostTheirCommandsOnce)
{
    tState_Namespace_Tactical::RegisterBattleBindings();
    nGlueTest::RecordedCommands().clear();
    SetUICommandSink(nGlueTest::RecordCommand);
    const auto posted = [] { return std::exchange(nGlueTest::RecordedCommands(), {}); };
    fServices.fRealControls = true;
    std::vector<tBaseWeapon*> beams;
    for (int32_t type : {33, 34, 35}) {
        tBaseWeapon* weapon = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{type, 0, 0}),
                                             tShipSystems::kFirstWeaponIndex + type - 33);
        weapon->SetKind(type);
        beams.push_back(weapon);
    }
    const tSystemDescriptor tractors = WholeSystem(kKindTractors, 4 * 128);
    fSet.fTractor = fSet.Add(new tTractorSystem(&fSet, nullptr, &tractors, 1));
    fSet.fTractor->SeekerBeamsWanted().mSetRange(0.0f, 6.0f);
    // The stage hands a click back to the control as a command event, through its radio
    // when it has one.
    const auto click = [](tObjBase* control) {
        ASSERT_NE(control, nullptr);
        tObjBase* radio = dynamic_cast<tRadioGroup*>(control->mGetParent());
        tUIEvent command;
        command.mSetType(nUIEvent::kCommand);
        command.mSetWord(3, control->mGetAssetId());
        command.mSetObject(4, control);
        (radio != nullptr ? radio : control)->mHandleEvent(command);
    };
    const auto child = [](const char* scene, const char* radio, const char* name) {
        return FindSceneObjectByName(FindTemplateControl(tString(scene), tString(radio)), name);
    };
    const auto handle = [](tArea3Panel& panel, uint32_t code) {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    };

    {
        tHelmPanel helm;
        EXPECT_EQ(posted(), std::vector<uint32_t>{});
        click(FindControlById(0x10040));
        EXPECT_EQ(posted(), std::vector<uint32_t>{0x10040}) << "the erratic manoeuvres toggle";
    }
    {
        tSciencePanel science;
        for (const uint32_t code : {0x1003Du, 0x1003Au, 0x1003Bu}) {
            click(FindControlById(static_cast<int32_t>(code)));
            EXPECT_EQ(posted(), std::vector<uint32_t>{code}) << std::hex << code;
        }
    }
    {
        tWeaponsPanel::ResetDisplayState();
        tWeaponsPanel weapons;
        EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "the menu radio set by the panel";
        click(FindControlById(0x1004C));
        EXPECT_EQ(posted(), std::vector<uint32_t>{0x1004C}) << "fire to disable";
        click(child("A3_WEAPONS", "A3_WEAPMENU", "HeavyWeaponsDisplay"));
        ASSERT_EQ(posted(), std::vector<uint32_t>{tWeaponsPanel::kHeavyWeaponsDisplay});
        handle(weapons, tWeaponsPanel::kHeavyWeaponsDisplay);
        EXPECT_EQ(tWeaponsPanel::CurrentDisplay(), tWeaponsPanel::kHeavyWeaponsDisplay);
        EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "the menu radio set by the panel";
        click(child("A3_WEAPONS", "A3_WEAPMENU", "LumenarWeaponsDisplay"));
        EXPECT_EQ(posted(), std::vector<uint32_t>{tWeaponsPanel::kLumenarWeaponsDisplay});
        tWeaponsPanel::ResetDisplayState();
    }
    {
        tDefensePanel defence;
        EXPECT_EQ(GetControlValue(tDefensePanel::kPointDefenceToggle), 0);
        click(FindControlById(tDefensePanel::kPointDefenceToggle));
        ASSERT_EQ(posted(), std::vector<uint32_t>{static_cast<uint32_t>(tDefensePanel::kPointDefenceToggle)});
        handle(defence, tDefensePanel::kPointDefenceToggle);
        for (tBaseWeapon* beam : beams)
            EXPECT_EQ(beam->GetFiringMode(), 12) << beam->GetKind();
        click(child("A3_DEFENSE", "A3_DefTract", "DefTract3"));
        ASSERT_EQ(posted(), std::vector<uint32_t>{tDefensePanel::kDefTract0 + 3});
        handle(defence, tDefensePanel::kDefTract0 + 3);
        EXPECT_EQ(fSet.fTractor->SeekerBeamsWanted().GetFloatValue(), 3.0f);
        defence.Refresh();
        EXPECT_EQ(GetTemplateRadioValue(tString("A3_DEFENSE"), tString("A3_DefTract")), 4);
        EXPECT_EQ(GetControlValue(tDefensePanel::kPointDefenceToggle), 1);
        EXPECT_EQ(posted(), std::vector<uint32_t>{}) << "the panel's own writes";
        click(FindControlById(tDefensePanel::kPointDefenceToggle));
        ASSERT_EQ(posted(), std::vector<uint32_t>{static_cast<uint32_t>(tDefensePanel::kPointDefenceToggle)});
        handle(defence, tDefensePanel::kPointDefenceToggle);
        EXPECT_EQ(beams[0]->GetFiringMode(), 13) << "and off again";
    }
    {
        const uint8_t priorities[5] = {1, 2, 3, 4, 5};
        for (int32_t group = 0; group < 5; ++group)
            fSet.SetPriority(group, priorities[group]);
        tEnergyPanel energy;
        EXPECT_EQ(GetControlValue(0x10062), 3) << "engines at priority 2";
        EXPECT_EQ(GetControlValue(0x10063), 4) << "weapons at priority 1";
        EXPECT_EQ(GetControlValue(0x10064), 0) << "shields at priority 5";
        AdvanceMillis(400.0);
        energy.Update();
        for (int32_t group = 0; group < 5; ++group)
            EXPECT_EQ(fSet.GetPriority(group), priorities[group]) << group;
        EXPECT_EQ(SetControlValue(0x10062, 9), 5) << "the slider's end";
        AdvanceMillis(400.0);
        energy.Update();
        EXPECT_EQ(fSet.GetPriority(1), 0);
    }
    fServices.fRealControls = false;
    SetUICommandSink(nullptr);
    tState_Namespace_Tactical::UnregisterBattleBindings();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

}  // namespace nPanelSurfaceTest
