// The ship schematics over the sample cast, drawn by a game stage into a guarded 5-6-5
// memory surface: the player's cruiser in area 5 and its target in area 7 show the
// class's shared hull and weapons scenes at their areas' places, each mounted weapon's
// button in its picture's colour (the off-line picture's while off line), the empty mounts
// none, each shield facing in the colour of its state; nothing is written outside the
// surface. A click on a weapon's button selects that weapon alone and shows its panel.
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Values/VisNotifiee.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicPanels.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/panels/ShipPanelBindings.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/BattleBindings.h"
#include "battle/screen/StateTactical.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShieldTestSupport.h"
#include "ui/ButtonGroups.h"
#include "ui/ShipPanelActions.h"
#include "ui/SystemButtons.h"
#include "ui/Toggles.h"
#include "ui/UIGlueTestSupport.h"
#include "ui/VQXAppConnector.h"
#include "weapons/StandInWeapon.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nSchematicSurfaceTest {
namespace {

// A panel set that flies the six shields of a shield set.
class tShieldedSet : public nPanelKit::tPanelSet {
public:
    tShieldedSet(tShipServices& services, nShipSysTest::tShieldSet& shields) : tPanelSet(services), fShields(shields) {}
    tShieldGroup* GetShieldGroup() override { return fShields.fSet.GetShieldGroup(); }
    tShieldSystem* GetForeShield() override { return fShields.fSet.GetForeShield(); }
    tShieldSystem* GetRightForeShield() override { return fShields.fSet.GetRightForeShield(); }
    tShieldSystem* GetRightAftShield() override { return fShields.fSet.GetRightAftShield(); }
    tShieldSystem* GetAftShield() override { return fShields.fSet.GetAftShield(); }
    tShieldSystem* GetLeftAftShield() override { return fShields.fSet.GetLeftAftShield(); }
    tShieldSystem* GetLeftForeShield() override { return fShields.fSet.GetLeftForeShield(); }

private:
    nShipSysTest::tShieldSet& fShields;
};

// The areas' rectangles in the 800 x 600 layout.
struct tArea {
    int32_t fTop;
    int32_t fBottom;
};
constexpr tArea kArea5{440, 520};
constexpr tArea kArea7{520, 600};

// A weapon type, the picture the schematics give it and whether it is on line (an off-line
// weapon shows the off-line picture).
struct tMounted {
    int32_t fMount;
    int32_t fType;
    const char* fPicture;
    bool fOnLine;
};
constexpr tMounted kWeapons[] = {
    {1, 2, "DISRUPTOR", true}, {4, 7, "FUSION", true}, {9, 33, "LUMENAR_1", true}, {12, 17, "QRB", false}};

class SchematicSurfaceTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    static constexpr int32_t kEnemy = kShip + 9;

    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        fShields.Make({0, 1, 2, 3, 4, 5}, 4 * tIndividualShipSystem::kHealthPerBox);
        for (const tMounted& weapon : kWeapons) {
            auto* mounted = fArmed.AddWeapon(new tStandInWeapon(&fArmed, tBaseWeapon::tSpecRecord{weapon.fType, 0, 0}),
                                             tShipSystems::kFirstWeaponIndex + weapon.fMount - 1);
            mounted->SetKind(weapon.fType);
        }
        tEntityShipTestAccess::Systems(*fShip) = &fArmed;
        tEntityShipTestAccess::HullType(*fShip) = 3;
        fShip->SetSchematicName("VCA");
        SetArea5SceneName("A5_WEAPONS800");
        SetArea7SceneNames("A7_WEAPONS800", "A7_EMPTY800");
    }
    void TearDown() override
    {
        DeleteSchematics();
        tState_Namespace_Tactical::tState_Tactical::SetObserver(false);
        if (fEnemy != nullptr)
            tEntityShipTestAccess::Systems(*fEnemy) = fEnemyOwnSet;
        tPanelSurfaceKit::TearDown();
    }
    // Runs both schematics' updates once their throttle lets them.
    void Step()
    {
        AdvanceMillis(250.0);
        Area5Schematic()->Update();
        Area7Schematic()->Update();
    }
    // The schematics as the layout step makes them, the player's shadow bound to the ship
    // and its power-up run to its end; the player's shadow (null when there is none).
    tShadowPlayer* PowerUp()
    {
        BindSelectionPanelActions();
        MakeSchematics(&fStage);
        GetActualPlayer()->BindShip(fShip);
        Area5Schematic()->Rebuild();
        Step();
        auto* shadow = dynamic_cast<tShadowPlayer*>(Area5Schematic()->Shadow());
        if (shadow == nullptr)
            return nullptr;
        shadow->FinishPowerUp();
        Step();
        return shadow;
    }
    // The set gains the four systems the schematics show beside the weapons: the sensor
    // group, the transporter, the tractor and the shuttle bay.
    void AddInternals()
    {
        const tSystemDescriptor tractors = WholeSystem(kKindTractors, 2 * tIndividualShipSystem::kHealthPerBox);
        fArmed.fTractor = fArmed.Add(new tTractorSystem(&fArmed, nullptr, &tractors, 1));
        fArmed.fTractor->SetKind(kKindTractorGroup);
        const tSystemDescriptor bay = WholeSystem(kKindShuttleBay, 4 * tIndividualShipSystem::kHealthPerBox);
        fArmed.fShuttleBay = fArmed.Add(new tShuttleBaySystem(&fArmed, nullptr, &bay, 1));
        fArmed.fShuttleBay->SetKind(kKindShuttleBay);
        const tSystemDescriptor transporters = WholeSystem(kKindTransporters, 2 * tIndividualShipSystem::kHealthPerBox);
        fArmed.fTransporters = fArmed.Add(new tTransporterSystem(&fArmed, nullptr, &transporters, 1));
        fArmed.fTransporters->SetKind(kKindTransporters);
        const std::vector<tSystemDescriptor> sensors = {
            WholeSystem(kKindSensors, 4 * tIndividualShipSystem::kHealthPerBox)};
        fArmed.fSensorGroup =
            fArmed.Add(new tSensorGroupSystem(&fArmed, nullptr, sensors.data(), static_cast<int32_t>(sensors.size())));
        fArmed.fSensorGroup->SetKind(kKindSensorGroup);
    }
    // The power-up took the player's weapons off line: the listed ones go on line again.
    void ArmListed()
    {
        for (const tMounted& weapon : kWeapons)
            if (weapon.fOnLine)
                fArmed.GetWeapon(tShipSystems::kFirstWeaponIndex + weapon.fMount - 1)->SetOnLine();
        Step();
    }
    static uint16_t SpriteColour(const std::string& sprite)
    {
        const uint32_t id = gCastMgr.mFindByName(tString(sprite.c_str()));
        EXPECT_NE(id, 0u) << sprite;
        return nPanelSurfaceKit::SpriteMiddle(id);
    }
    // The group's child of that control name; null when none is.
    static tObjBase* Child(const tVarButtonGroup* group, const std::string& name)
    {
        return group != nullptr ? FindChildByName(group, name.c_str()) : nullptr;
    }
    // The group's child bound by that name (its control name under the schematic's
    // prefix); null when none is.
    static tObjBase* Named(const tVarButtonGroup* group, const char* name)
    {
        for (tObjBase* child = group != nullptr ? group->mGetFirstChild() : nullptr; child != nullptr;
             child = child->mGetNext())
            if (const auto* bound = dynamic_cast<const tVisNotifiee*>(child);
                bound != nullptr && bound->mGetName() == tString(name))
                return child;
        return nullptr;
    }
    uint16_t Middle(const tObjBase& control) const
    {
        const tRect16 at = control.mGetBounds();
        return fSurface.mPixel((at.fLeft + at.fRight) / 2, (at.fTop + at.fBottom) / 2);
    }
    // Each mount's button lies inside the area; a mounted one shows its picture's colour,
    // an empty one no weapon's colour.
    void ExpectWeapons(const tShadowBase& shadow, const char* prefix, tArea area)
    {
        std::vector<uint16_t> pictures = {SpriteColour("Sys_WeaponOffLine")};
        for (const tMounted& weapon : kWeapons)
            pictures.push_back(PictureColour(weapon.fPicture));
        for (int32_t mount = 1; mount <= nSchematicShadow::kMounts; ++mount) {
            // A mounted weapon's button takes its picture's template, and that one's name:
            // it is found by the name it is bound by.
            const std::string name = std::string(prefix) + ".Weapon" + std::to_string(mount);
            ASSERT_NE(shadow.WeaponsPanel(), nullptr);
            tObjBase* button = shadow.WeaponsPanel()->FindButton(tString(name.c_str()));
            ASSERT_NE(button, nullptr) << name;
            const tRect16 at = button->mGetBounds();
            EXPECT_TRUE(at.fLeft >= 0 && at.fRight <= 200 && at.fTop >= area.fTop + 16 && at.fBottom <= area.fBottom)
                << name << " at " << at.fLeft << " " << at.fTop;
            const tMounted* mounted = nullptr;
            for (const tMounted& weapon : kWeapons)
                if (weapon.fMount == mount)
                    mounted = &weapon;
            const uint16_t middle = Middle(*button);
            if (mounted != nullptr) {
                EXPECT_EQ(middle,
                          mounted->fOnLine ? PictureColour(mounted->fPicture) : SpriteColour("Sys_WeaponOffLine"))
                    << name;
            } else {
                for (const uint16_t picture : pictures)
                    EXPECT_NE(middle, picture) << name << " is empty";
            }
        }
    }
    // Each facing lies in the area's picture column and shows its state's colour.
    void ExpectFacings(const tShadowBase& shadow, tArea area)
    {
        for (int32_t facing = 0; facing < nSchematicShadow::kFacings; ++facing) {
            const std::string name = "Shield" + std::to_string(facing + 1);
            tObjBase* button = Child(shadow.ShieldsPanel(), name);
            ASSERT_NE(button, nullptr) << name;
            const tRect16 at = button->mGetBounds();
            EXPECT_TRUE(at.fLeft >= 70 && at.fRight <= 131 && at.fTop >= area.fTop && at.fBottom <= area.fBottom)
                << name << " at " << at.fLeft << " " << at.fTop;
            const int32_t state = shadow.Shield(facing);
            EXPECT_EQ(Middle(*button), SpriteColour("Facing_" + std::to_string(state))) << name << " state " << state;
        }
    }

    nShipSysTest::tShieldSet fShields;
    tShieldedSet fArmed{fSetServices, fShields};
    tEntityShip* fEnemy = nullptr;
    tShipSystems* fEnemyOwnSet = nullptr;
};

TEST_F(SchematicSurfaceTest, EveryFacingStateAndReinforcementLevelHasAColourOfItsOwn)
{
    std::vector<uint16_t> colours;
    for (const char* stem : {"Facing_", "Reinf_"})
        for (int32_t state = 0; state <= 4; ++state)
            colours.push_back(SpriteColour(stem + std::to_string(state)));
    colours.push_back(SpriteColour("FacingMark"));
    colours.push_back(SpriteColour("FacingMarkOff"));
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(colours[i], colours[j]) << i << " and " << j;
}

TEST_F(SchematicSurfaceTest, ThePlayersSchematicShowsItsWeaponsAndFacingsInAreaFive)
{
    ASSERT_GT(fShields.RaiseWith(1000.0f), 0);
    // The aft facing lowered, the fore one worn below half.
    fShields.fSet.GetAftShield()->Lower();
    fShields.Group().UpdateShields(1000.0f, 0.125f);
    fShields.fSet.GetForeShield()->SetHealth(tIndividualShipSystem::kHealthPerBox);
    MakeSchematics(&fStage);
    Step();
    auto* shadow = dynamic_cast<tShadowPlayer*>(Area5Schematic()->Shadow());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(Area5Schematic()->HullScene(), "HULL_VCA");
    // The power-up, over the buttons that took their weapons' pictures, reveals each
    // mounted weapon in turn.
    shadow->FinishPowerUp();
    ASSERT_FALSE(shadow->IsPoweringUp());
    for (const tMounted& weapon : kWeapons)
        EXPECT_EQ(shadow->Weapon(weapon.fMount - 1).fState, 0) << weapon.fMount;
    Step();
    Step();
    ArmListed();
    EXPECT_EQ(shadow->Shield(3), 4);
    EXPECT_NE(shadow->Shield(0), shadow->Shield(1));
    Draw();
    ExpectWeapons(*shadow, "PlayerSchem", kArea5);
    ExpectFacings(*shadow, kArea5);
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// The own schematic's sensors, transporter, tractor and shuttle bay buttons are shown, each
// in its picture's colour, and open their panels; a click on a shield facing asks for the shields panel,
// which the schematic opens.
TEST_F(SchematicSurfaceTest, TheOwnSchematicsSystemsAndFacingsOpenTheirPanels)
{
    AddInternals();
    tState_Namespace_Tactical::RegisterBattleBindings();
    nGlueTest::RecordedCommands().clear();
    SetUICommandSink(nGlueTest::RecordCommand);
    tShadowPlayer* shadow = PowerUp();
    ASSERT_NE(shadow, nullptr);
    Draw();
    struct tSystemClick {
        const char* fName;
        const char* fPicture;
        const char* fScene;
    };
    for (const tSystemClick click : {tSystemClick{"PlayerSchem.Sensors", "SENSORS_A5", "A6_SENSOR"},
                                     tSystemClick{"PlayerSchem.Transporter", "TRANSPORTER_A5", "A6_TRANSPORTER"},
                                     tSystemClick{"PlayerSchem.Tractor", "TRACTOR_A5", "A6_TRACTOR"},
                                     tSystemClick{"PlayerSchem.Shuttle", "SHUTTLE_BAY_A5", "A6_SHUTTLE"}}) {
        auto* button = dynamic_cast<tVariableBtn*>(Named(shadow->SystemsPanel(), click.fName));
        ASSERT_NE(button, nullptr) << click.fName;
        EXPECT_FALSE(button->mIsBlank()) << click.fName;
        EXPECT_TRUE(button->mIsShown()) << click.fName;
        EXPECT_EQ(Middle(*button), PictureColour(click.fPicture)) << click.fName;
        Click(*button);
        ASSERT_NE(CurrentArea6Panel(), nullptr) << click.fName;
        ASSERT_NE(CurrentArea6Panel()->GetSceneName(), nullptr) << click.fName;
        EXPECT_STREQ(CurrentArea6Panel()->GetSceneName(), click.fScene);
        Step();
        Draw();
    }
    tObjBase* facing = Named(shadow->ShieldsPanel(), "PlayerSchem.Shield1");
    ASSERT_NE(facing, nullptr);
    nGlueTest::RecordedCommands().clear();
    Click(*facing);
    EXPECT_EQ(std::exchange(nGlueTest::RecordedCommands(), {}), std::vector<uint32_t>{nSchematics::kShieldPanel});
    tGameEvent event;
    event.fType = nSchematics::kShieldPanel;
    Area5Schematic()->HandleEvent(event);
    ASSERT_NE(CurrentArea6Panel(), nullptr);
    EXPECT_STREQ(CurrentArea6Panel()->GetSceneName(), "A6_SHIELDS");
    SetUICommandSink(nullptr);
    tState_Namespace_Tactical::UnregisterBattleBindings();
    ResetShipPanelActions();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

// Every picture either schematic's table names for a system type is in the cast, each
// name in a colour of its own (a name both tables give is one picture).
TEST_F(SchematicSurfaceTest, EveryPictureOfBothSchematicsTablesIsInTheCastInAColourOfItsOwn)
{
    std::vector<std::pair<std::string, uint16_t>> seen;
    for (const bool target : {false, true})
        for (int32_t type = 0; type < nSchematicShadow::kImageTypes; ++type) {
            const char* picture = nSchematicShadow::ImageName(type, target);
            if (picture == nullptr ||
                std::any_of(seen.begin(), seen.end(), [picture](const auto& entry) { return entry.first == picture; }))
                continue;
            EXPECT_NE(gCastMgr.mFindByName(tString(picture)), 0u) << picture << " has no template";
            const uint16_t colour = PictureColour(picture);
            for (const auto& [other, taken] : seen)
                EXPECT_NE(colour, taken) << picture << " and " << other;
            seen.emplace_back(picture, colour);
        }
    EXPECT_EQ(seen.size(), 42u);
}

// The battle interface makes the schematics at its layout step and binds the player
// shadow to the ship after them; the buttons the first rebuild wires answer clicks, and
// change the selection only of the ship driven here.
TEST_F(SchematicSurfaceTest, AClickOnAWeaponsButtonSelectsItAloneAndShowsItsPanel)
{
    tShadowPlayer* shadow = PowerUp();
    ASSERT_NE(shadow, nullptr);
    ArmListed();
    Draw();
    struct tClick {
        int32_t fMount;
        const char* fScene;
    };
    for (const tClick click : {tClick{4, "A6_FUSION"}, tClick{1, "A6_DISRUPTOR"}}) {
        const std::string name = "PlayerSchem.Weapon" + std::to_string(click.fMount);
        ASSERT_NE(shadow->WeaponsPanel(), nullptr);
        tObjBase* button = shadow->WeaponsPanel()->FindButton(tString(name.c_str()));
        ASSERT_NE(button, nullptr) << name;
        Click(*button);
        for (const tMounted& weapon : kWeapons)
            EXPECT_EQ(fArmed.GetWeapon(tShipSystems::kFirstWeaponIndex + weapon.fMount - 1)->IsSelected(),
                      weapon.fMount == click.fMount)
                << name << ": mount " << weapon.fMount;
        ASSERT_NE(CurrentArea6Panel(), nullptr) << name;
        ASSERT_NE(CurrentArea6Panel()->GetSceneName(), nullptr) << name;
        EXPECT_STREQ(CurrentArea6Panel()->GetSceneName(), click.fScene);
        Step();
        Draw();
    }
    // While the player observes, no ship is driven here: the click shows the beam's panel
    // and selects nothing.
    fServices.fObserverMode = true;
    ASSERT_NE(shadow->WeaponsPanel()->FindButton(tString("PlayerSchem.Weapon9")), nullptr);
    Click(*shadow->WeaponsPanel()->FindButton(tString("PlayerSchem.Weapon9")));
    EXPECT_TRUE(fArmed.GetWeapon(tShipSystems::kFirstWeaponIndex)->IsSelected());
    EXPECT_FALSE(fArmed.GetWeapon(tShipSystems::kFirstWeaponIndex + 8)->IsSelected());
    ASSERT_NE(CurrentArea6Panel(), nullptr);
    EXPECT_STREQ(CurrentArea6Panel()->GetSceneName(), "A6_LUMENAR");
    ResetShipPanelActions();
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

TEST_F(SchematicSurfaceTest, TheTargetsSchematicShowsWhatIsKnownInAreaSeven)
{
    fEnemy = fWorld.AddShip(kEnemy, {0, 0, 300});
    fEnemyOwnSet = tEntityShipTestAccess::Systems(*fEnemy);
    // The enemy, a cruiser of another empire, flies the same systems; with the observer
    // flag everything of it is known.
    tEntityShipTestAccess::Systems(*fEnemy) = &fArmed;
    tEntityShipTestAccess::HullType(*fEnemy) = 3;
    fEnemy->SetSchematicName("DCA");
    AddInternals();
    tState_Namespace_Tactical::tState_Tactical::SetObserver(true);
    ASSERT_GT(fShields.RaiseWith(1000.0f), 0);
    fShip->SetTargetID(kEnemy);
    MakeSchematics(&fStage);
    Step();
    // The player's schematic powers up first, taking the shared weapons off line.
    auto* own = dynamic_cast<tShadowPlayer*>(Area5Schematic()->Shadow());
    ASSERT_NE(own, nullptr);
    own->FinishPowerUp();
    Step();
    ArmListed();
    auto* shadow = dynamic_cast<tShadowTarget*>(Area7Schematic()->Shadow());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Level(), 0);
    EXPECT_EQ(Area7Schematic()->GetMode(), 1);
    Draw();
    ExpectWeapons(*shadow, "OtherShip", kArea7);
    ExpectFacings(*shadow, kArea7);
    // Its systems show the target's own pictures.
    for (const auto& [name, picture] : {std::pair{"Sensors", "SENSORS_A7"}, std::pair{"Transporter", "TRANSPORTER_A7"},
                                        std::pair{"Tractor", "TRACTOR_A7"}, std::pair{"Shuttle", "SHUTTLE_BAY_A7"}}) {
        tObjBase* button = Named(shadow->SystemsPanel(), (std::string("OtherShip.") + name).c_str());
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(Middle(*button), PictureColour(picture)) << name;
    }
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

}  // namespace
}  // namespace nSchematicSurfaceTest
