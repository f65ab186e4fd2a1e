/*
 * Drives the panel through HandleEvent with bare event codes, then checks the shared display
 * state, the scene name and the control writes the kit records. No test runs the layout step, so
 * the button places stay empty and the filling of buttons is not covered here.
 */
#include "battle/panels/WeaponsPanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"

#include <gtest/gtest.h>
#include <string>

namespace nWeaponsPanelTest {
namespace {

class WeaponsPanelTest : public nPanelKit::tPanelKit {
protected:
    // The display state is static and outlasts a test; without the reset, a test that ends in the
    // heavy display would change what the next one opens in.
    void SetUp() override
    {
        tPanelKit::SetUp();
        tWeaponsPanel::ResetDisplayState();
    }
    // The event carries only its code, so a toggle's value must be put in fControls before the
    // press.
    void Press(tWeaponsPanel& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }
    // Matches a whole "scene.control=value" entry written at any time, so it proves neither order
    // nor the last value.
    bool Wrote(const std::string& write) const
    {
        for (const std::string& each : fServices.fTemplateControls)
            if (each == write)
                return true;
        return false;
    }
};

}  // namespace

TEST_F(WeaponsPanelTest, AFreshStartOpensTheBeamDisplay)
{
    tWeaponsPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 2);
    EXPECT_EQ(panel.GetSceneName(), "A3_WEAPONS");
    EXPECT_EQ(tWeaponsPanel::CurrentDisplay(), tWeaponsPanel::kLumenarWeaponsDisplay);
    EXPECT_TRUE(Wrote("A3_WEAPONS.A3_WEAPMENU=1"));
    EXPECT_TRUE(Wrote("A3_WEAPONS.A3WEAPMENU=1"));
    Press(panel, tWeaponsPanel::kHeavyWeaponsDisplay);
    EXPECT_TRUE(Wrote("A3_WEAPONS.A3_WEAPMENU=2"));
    EXPECT_EQ(fServices.fControls[static_cast<int32_t>(tWeaponsPanel::kLumenarWeaponsDisplay)], 0);
}

TEST_F(WeaponsPanelTest, TheAllWeaponsDisplayTwiceReturnsToTheDisplayBefore)
{
    tWeaponsPanel panel;
    // Leaves the default beam display first, so the return below can only come from the remembered
    // display.
    Press(panel, tWeaponsPanel::kHeavyWeaponsDisplay);
    Press(panel, tWeaponsPanel::kAllWeaponsDisplay);
    EXPECT_EQ(tWeaponsPanel::CurrentDisplay(), tWeaponsPanel::kAllWeaponsDisplay);
    EXPECT_EQ(panel.GetSceneName(), "A3_ALLWEAPONS");
    Press(panel, tWeaponsPanel::kAllWeaponsDisplay);
    EXPECT_EQ(tWeaponsPanel::CurrentDisplay(), tWeaponsPanel::kHeavyWeaponsDisplay);
    EXPECT_EQ(panel.GetSceneName(), "A3_WEAPONS");
    // A new panel opens in the display the last one left.
    tWeaponsPanel next;
    EXPECT_EQ(tWeaponsPanel::CurrentDisplay(), tWeaponsPanel::kHeavyWeaponsDisplay);
}

TEST_F(WeaponsPanelTest, FireToDisableTogglesTheOfficersFlagOnTheShipDrivenHere)
{
    auto* officer = fSet.Add(new tWeaponsOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.SetWeaponsOfficer(officer);
    // Set before the panel is built, because the constructor's Rebuild copies the flag to the
    // toggle.
    officer->SetFireMode(true);
    tWeaponsPanel panel;
    EXPECT_EQ(fServices.fControls[static_cast<int32_t>(tWeaponsPanel::kFireToDisable)], 1);
    fServices.fControls[static_cast<int32_t>(tWeaponsPanel::kFireToDisable)] = 0;
    Press(panel, tWeaponsPanel::kFireToDisable);
    EXPECT_FALSE(officer->GetFireMode()) << "fires to disable";
    fServices.fControls[static_cast<int32_t>(tWeaponsPanel::kFireToDisable)] = 1;
    Press(panel, tWeaponsPanel::kFireToDisable);
    EXPECT_TRUE(officer->GetFireMode());
    fServices.fObserverMode = true;
    // A 0 that got through would clear the flag, so its staying true shows the order was dropped.
    fServices.fControls[static_cast<int32_t>(tWeaponsPanel::kFireToDisable)] = 0;
    Press(panel, tWeaponsPanel::kFireToDisable);
    EXPECT_TRUE(officer->GetFireMode()) << "not driven here";
}

}  // namespace nWeaponsPanelTest
