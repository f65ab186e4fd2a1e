/*
 * Exercises the two ship schematics against the kit's ship and world, along with the module
 * functions that name, make and delete them. Most cases build a schematic directly with a null
 * owner, step it once past the update throttle and then read the scene names, hull type and mode
 * it chose. The last case goes through the registry instead and so works on the pair the module
 * holds. The clock has to be advanced before an update that is meant to run, or the throttle may
 * swallow it.
 */
#include "battle/panels/SchematicPanels.h"

#include "battle/panels/MultiplePanels.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/panels/testing/Area6Kit.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "battle/screen/StateTactical.h"
#include "entity/specs/ShipEnums.h"

#include <gtest/gtest.h>
#include <string>

namespace nSchematicPanelsTest {
namespace {

using namespace nSchematics;

class SchematicPanelsTest : public nArea6Kit::tArea6Kit {
protected:
    static constexpr int32_t kEnemy = kShip + 9;

    // The observer flag and the module's schematics outlive a test case, so whatever one case
    // leaves set would leak into the next. The schematics go first, before the kit takes down its
    // own state. This also runs after cases that never made them.
    void TearDown() override
    {
        DeleteSchematics();
        tState_Namespace_Tactical::tState_Tactical::SetObserver(false);
        tArea6Kit::TearDown();
    }
    static tGameEvent Event(uint32_t type, int32_t key = -1, uint32_t data = 0)
    {
        tGameEvent event;
        event.fType = type;
        event.fKey = key;
        event.fData[0] = data;
        return event;
    }
    // Runs the schematic's update once the throttle lets it.
    template <class tSchematic>
    void Step(tSchematic& schematic)
    {
        // A gap of 250 ms is enough for the throttle, while the 100 ms gap in the power-up case is
        // not.
        AdvanceMillis(250.0);
        schematic.Update();
    }
};

TEST_F(SchematicPanelsTest, WithoutATargetAreaSevenShowsItsEmptySceneInModeZero)
{
    // The names are given before the schematic exists, and its constructor is expected to pick
    // them up. The registry case covers the other order, with names set on schematics already
    // made.
    SetArea7SceneNames("A7_WEAPONS800", "A7_EMPTY800");
    tArea7Schematic area7(nullptr);
    EXPECT_EQ(area7.EmptyScene(), "A7_EMPTY800");
    EXPECT_EQ(area7.WeaponsScene(), "A7_WEAPONS800");
    Step(area7);
    area7.Rebuild();
    EXPECT_EQ(area7.GetMode(), 0);
    EXPECT_EQ(area7.GetHullType(), -1);
    EXPECT_EQ(area7.HullScene(), "");
}

TEST_F(SchematicPanelsTest, TheOwnSchematicIsNamedByRaceAndHullOrByTheShipsOwnName)
{
    tEntityShipTestAccess::Race(*fShip) = 1;
    tEntityShipTestAccess::HullType(*fShip) = 5;
    tArea5Schematic area5(nullptr);
    Step(area5);
    // Race 1 gives the letter D, and the three scenes share this one suffix behind different
    // stems.
    const std::string suffix = std::string("D") + kHullTypeNames[5];
    EXPECT_EQ(area5.GetHullType(), 5);
    EXPECT_EQ(area5.GetMode(), 1);
    EXPECT_EQ(area5.HorizontalsScene(), "HORIZONTALS_" + suffix);
    EXPECT_EQ(area5.HullScene(), "HULL_" + suffix);
    EXPECT_EQ(area5.WeaponIconsScene(), "WEAPONS_" + suffix);

    // A name set on the ship replaces race letter and hull name together. Rebuild is called
    // directly, so no clock step is needed for the new name to show.
    fShip->SetSchematicName("VCA");
    area5.Rebuild();
    EXPECT_EQ(area5.HorizontalsScene(), "HORIZONTALS_VCA");
    EXPECT_EQ(area5.HullScene(), "HULL_VCA");
    EXPECT_EQ(area5.WeaponIconsScene(), "WEAPONS_VCA");
}

TEST_F(SchematicPanelsTest, AStarTargetUsesItsHullNameAndThePlainWeaponsScene)
{
    tEntityShip* star = fWorld.AddShip(kEnemy, {0, 0, 300});
    tEntityShipTestAccess::HullType(*star) = 23;
    fShip->SetTargetID(kEnemy);
    tArea7Schematic area7(nullptr);
    Step(area7);
    EXPECT_EQ(area7.GetHullType(), 23);
    EXPECT_EQ(area7.HorizontalsScene(), std::string("HORIZONTALS_") + kHullTypeNames[23]);
    EXPECT_EQ(area7.HullScene(), std::string("HULL_") + kHullTypeNames[23]);
    // A star gets no race letter before its hull name, and its weapons scene ends at the bare stem
    // because nothing is appended.
    EXPECT_EQ(area7.WeaponIconsScene(), "WEAPONS_");
    EXPECT_EQ(area7.GetMode(), 1);
}

TEST_F(SchematicPanelsTest, InternalsThenARebuildReturnsToTheWeaponsView)
{
    tEntityShipTestAccess::HullType(*fShip) = 5;
    tArea5Schematic area5(nullptr);
    Step(area5);
    EXPECT_TRUE(area5.HandleEvent(Event(kA5Internals)));
    EXPECT_EQ(area5.GetMode(), 2);
    // The internals view does not survive a rebuild: mode 2 falls back to mode 1.
    area5.Rebuild();
    EXPECT_EQ(area5.GetMode(), 1);
    EXPECT_FALSE(area5.HandleEvent(Event(0x10001)));
}

TEST_F(SchematicPanelsTest, SelectAllSelectsEveryWeaponAndShowsTheMultiplePanel)
{
    tBaseWeapon* first = Weapon(2, 49);
    tBaseWeapon* second = Weapon(2, 60);
    tArea5Schematic area5(nullptr);
    // No update ran before this command, so selecting must not depend on the first rebuild.
    EXPECT_TRUE(area5.HandleEvent(Event(kSelectAll)));
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    EXPECT_NE(dynamic_cast<tMultiplePanel*>(CurrentArea6Panel()), nullptr) << Scene();
}

TEST_F(SchematicPanelsTest, TwoUpdatesATenthOfASecondApartRunTheShadowOnce)
{
    tArea5Schematic area5(nullptr);
    auto* shadow = dynamic_cast<tShadowPlayer*>(area5.Shadow());
    ASSERT_NE(shadow, nullptr);
    Step(area5);
    const int32_t first = shadow->PowerUpStep();
    AdvanceMillis(100.0);
    area5.Update();
    EXPECT_EQ(shadow->PowerUpStep(), first);
    int32_t calls = 0;
    // The bound of 200 steps keeps a power-up that never ends from hanging the test; the check
    // after the loop fails instead.
    while (shadow->IsPoweringUp() && calls < 200) {
        Step(area5);
        ++calls;
    }
    EXPECT_FALSE(shadow->IsPoweringUp());
}

TEST_F(SchematicPanelsTest, TheObserverCommandsSetAndClearTheFlagAndGroupsFollowTheirCommands)
{
    tArea7Schematic area7(nullptr);
    EXPECT_TRUE(area7.HandleEvent(Event(kObserverOn)));
    EXPECT_TRUE(tState_Namespace_Tactical::tState_Tactical::IsObserver());
    EXPECT_TRUE(area7.HandleEvent(Event(kObserverOff)));
    EXPECT_FALSE(tState_Namespace_Tactical::tState_Tactical::IsObserver());

    tBaseWeapon* weapon = Weapon(2, 52);
    tArea5Schematic area5(nullptr);
    Step(area5);
    // The key 8 is the group and the data word 3 is the mount. Group slots are indexed by mount,
    // so the weapon made with 52 is expected in slot 3.
    EXPECT_TRUE(area5.HandleEvent(Event(kAddToGroup, 8, 3)));
    ASSERT_NE(fShip->GetWeaponGroup(8), nullptr);
    EXPECT_EQ((*fShip->GetWeaponGroup(8))[3], weapon);
    EXPECT_TRUE(area5.HandleEvent(Event(kRemoveFromGroup, 8, 3)));
    EXPECT_EQ((*fShip->GetWeaponGroup(8))[3], nullptr);
    // Out-of-range words change nothing.
    EXPECT_TRUE(area5.HandleEvent(Event(kAddToGroup, 99, 3)));
    // Read as a signed number this word is -1, so a signed check of the upper bound alone would
    // let it through. The command still counts as taken.
    EXPECT_TRUE(area5.HandleEvent(Event(kAddToGroup, 8, 0xFFFFFFFFu)));
    EXPECT_TRUE(area5.HandleEvent(Event(kSelectGroup, -4)));
    EXPECT_TRUE(area5.HandleEvent(Event(kStoreGroup, 12)));
}

TEST_F(SchematicPanelsTest, TheShieldCommandOpensTheShieldsPanelAndQueuesTheFacingReset)
{
    tArea5Schematic area5(nullptr);
    EXPECT_TRUE(area5.HandleEvent(Event(kShieldPanel)));
    // The kit's set has no shields: the empty panel, and the reset queued.
    EXPECT_EQ(Scene(), "A6_EMPTY");
    // Only membership in the drained queue is checked, so other events queued by the command do
    // not matter.
    const std::vector<uint32_t> queued = nArea6Kit::DrainQueued();
    EXPECT_NE(std::find(queued.begin(), queued.end(), kClearFacingSelection), queued.end());
}

TEST_F(SchematicPanelsTest, TheRegistryDrivesBothSchematics)
{
    tEntityShipTestAccess::HullType(*fShip) = 5;
    tState_Namespace_Tactical::tBattlePanelRegistry registry;
    RegisterSchematics(registry);
    MakeSchematics(nullptr);
    ASSERT_NE(Area5Schematic(), nullptr);
    ASSERT_NE(Area7Schematic(), nullptr);
    registry.fSchematics.fSetArea5SceneName("A5_WEAPONS640");
    registry.fSchematics.fSetArea7SceneNames("A7_WEAPONS640", "A7_EMPTY640");
    EXPECT_EQ(Area5Schematic()->WeaponsScene(), "A5_WEAPONS640");
    EXPECT_EQ(Area7Schematic()->EmptyScene(), "A7_EMPTY640");
    // The first name goes to area 5's schematic and the second to area 7's.
    registry.fSchematics.fSetTemplates("A7_TEMPLATE", "A5_TEMPLATE");
    EXPECT_EQ(Area5Schematic()->TemplateName(), "A7_TEMPLATE");
    EXPECT_EQ(Area7Schematic()->TemplateName(), "A5_TEMPLATE");
    EXPECT_TRUE(registry.fSchematics.fEvent(Event(kA5Internals)));
    EXPECT_EQ(Area5Schematic()->GetMode(), 2);
    EXPECT_TRUE(registry.fSchematics.fEvent(Event(kA7Internals)));
    EXPECT_EQ(Area7Schematic()->GetMode(), 2);
    EXPECT_FALSE(registry.fSchematics.fEvent(Event(0x10001)));
    AdvanceMillis(250.0);
    registry.fSchematics.fUpdate();
    registry.fSchematics.fRebuildArea5();
    EXPECT_EQ(Area5Schematic()->GetMode(), 1);
    EXPECT_EQ(Area5Schematic()->GetHullType(), 5);
    // The race is back at its starting value of -2 at once, without waiting for an update.
    registry.fSchematics.fReset();
    EXPECT_EQ(Area5Schematic()->GetRace(), -2);
    registry.fSchematics.fDelete();
    EXPECT_EQ(Area5Schematic(), nullptr);
    EXPECT_EQ(Area7Schematic(), nullptr);
}

}  // namespace
}  // namespace nSchematicPanelsTest
