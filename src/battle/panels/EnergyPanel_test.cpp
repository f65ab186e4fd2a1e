/*
 * Checks the text and slider conversions directly, then runs the whole panel against the kit's
 * ship systems. The panel tests write positions into fServices.fControls, call Update and read the
 * result from fSet. Between passes they advance the clock by 400 ms, nearly twice the panel's
 * throttle factor of 201234 µs, so that the next Update is due.
 */
#include "battle/panels/EnergyPanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "shipsys/power/BatterySystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace nEnergyPanelTest {
namespace {

class EnergyPanelTest : public nPanelKit::tPanelKit {
protected:
    static tGameEvent Event(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        return event;
    }
    // Every slider at the value.
    void Sliders(int32_t value)
    {
        for (int32_t control = 0x10062; control <= 0x10066; ++control)
            fServices.fControls[control] = value;
    }
};

}  // namespace

TEST(EnergyPanelTexts, DemandsWithOneDecimalAndTheBatteryTruncated)
{
    // 2.25 is exact in binary, so this is a true tie, which rounds to the even digit: 2.2, not
    // 2.3.
    EXPECT_EQ(tEnergyPanel::DemandText(2.25f), "2.2");
    EXPECT_EQ(tEnergyPanel::DemandText(0.0f), "0.0");
    EXPECT_EQ(tEnergyPanel::DemandText(std::nanf("")), "???");
    EXPECT_EQ(tEnergyPanel::BatteryText(7.9f), "7");
    // Tells truncation from rounding down, which would give -1.
    EXPECT_EQ(tEnergyPanel::BatteryText(-0.5f), "0");
    // Finite, but beyond the largest 32-bit integer, 2147483647.
    EXPECT_EQ(tEnergyPanel::BatteryText(1e10f), "???");
    EXPECT_EQ(tEnergyPanel::BatteryText(std::numeric_limits<float>::infinity()), "???");
}

TEST_F(EnergyPanelTest, SlidersSetTheInvertedPriorityOfTheirGroupAtTheNextRefresh)
{
    struct tCase {
        int32_t fSlider;
        int32_t fGroup;
    };
    // The pairs are written out again rather than taken from the panel's table, so a swapped row
    // there fails here.
    const tCase cases[] = {{0x10062, 1}, {0x10063, 0}, {0x10064, 4}, {0x10065, 3}, {0x10066, 2}};
    tEnergyPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 9);
    for (const tCase& c : cases) {
        for (int32_t group = 0; group < 5; ++group)
            fSet.SetPriority(group, 2);
        // Slider 3 stands for priority 2, the value just set on each group, so only the slider put
        // to 0 next can change anything: its group goes to 5.
        Sliders(3);
        fServices.fControls[c.fSlider] = 0;
        panel.HandleEvent(Event(static_cast<uint32_t>(c.fSlider)));
        EXPECT_EQ(fSet.GetPriority(c.fGroup), 2) << "the event changes nothing";
        AdvanceMillis(400.0);
        panel.Update();
        for (int32_t group = 0; group < 5; ++group)
            EXPECT_EQ(fSet.GetPriority(group), group == c.fGroup ? 5 : 2) << std::hex << c.fSlider << " " << group;
    }
    // The other end, and values that set nothing (a missing control reads -1).
    for (const auto& [value, priority] : {std::pair{5, 0}, std::pair{-1, 0}, std::pair{6, 0}}) {
        // The cases build on each other: 5 brings the priorities to 0, and -1 and 6 must then
        // leave that 0 in place.
        Sliders(value);
        AdvanceMillis(400.0);
        panel.Update();
        EXPECT_EQ(fSet.GetPriority(0), priority) << value;
    }
}

// The panel opens with each slider at its group's priority and the toggle at the
// battery's use, so that opening it and its refreshes change none of the ship's settings.
TEST_F(EnergyPanelTest, ThePanelOpensWithTheShipsPrioritiesAndBatteryUse)
{
    // The battery has to be in the set before a panel is built, because the constructor reads its
    // state for the toggle.
    fSet.fBattery = fSet.Add(new tBatterySystem(&fSet, nullptr, nullptr, 0));
    // Indexed by group, unlike the panel's own table, so group 0 comes first with 0x10063.
    const int32_t sliders[5] = {0x10063, 0x10062, 0x10066, 0x10065, 0x10064};
    struct tCase {
        uint8_t fPriorities[5];
        bool fBatteryUse;
    };
    for (const tCase& c : {tCase{{0, 1, 2, 3, 4}, true}, tCase{{5, 5, 0, 2, 1}, false}}) {
        for (int32_t group = 0; group < 5; ++group)
            fSet.SetPriority(group, c.fPriorities[group]);
        if (c.fBatteryUse)
            fSet.fBattery->EnableDischarge();
        else
            fSet.fBattery->DisableDischarge();
        // Drops the positions of the previous case, so the values checked next can only come from
        // the new panel.
        fServices.fControls.clear();
        tEnergyPanel panel;
        for (int32_t group = 0; group < 5; ++group)
            EXPECT_EQ(fServices.fControls[sliders[group]], 5 - c.fPriorities[group]) << group;
        EXPECT_EQ(fServices.fControls[tEnergyPanel::kBatteryToggle], c.fBatteryUse ? 1 : 0);
        // Each pass writes the controls back into the ship, so the settings survive only if both
        // conversions are inverses: priority 4 shows as slider 1, which reads back as 4.
        for (int32_t i = 0; i < 2; ++i) {
            AdvanceMillis(400.0);
            panel.Update();
        }
        for (int32_t group = 0; group < 5; ++group)
            EXPECT_EQ(fSet.GetPriority(group), c.fPriorities[group]) << group;
        EXPECT_EQ(fSet.fBattery->IsDischargeEnabled(), c.fBatteryUse);
    }
    EXPECT_EQ(tEnergyPanel::SliderOfPriority(7), 0);
    EXPECT_EQ(tEnergyPanel::SliderOfPriority(-2), 5);
}

TEST_F(EnergyPanelTest, TheBatteryToggleReachesOnlyTheShipDrivenHere)
{
    fSet.fBattery = fSet.Add(new tBatterySystem(&fSet, nullptr, nullptr, 0));
    tEnergyPanel panel;
    // Set after construction, since the constructor puts the battery's current state on the toggle
    // and would overwrite this.
    fServices.fControls[tEnergyPanel::kBatteryToggle] = 0;
    panel.HandleEvent(Event(0x10068));
    EXPECT_TRUE(fSet.fBattery->IsDischargeEnabled());
    // Needs no clock advance, as a new panel's first Update is due.
    panel.Update();
    EXPECT_FALSE(fSet.fBattery->IsDischargeEnabled());
    fServices.fControls[tEnergyPanel::kBatteryToggle] = 1;
    // The toggle now asks for discharge, but observing holds it back. Its position stays on the
    // control and takes effect at the first due pass after observing ends.
    fServices.fObserverMode = true;
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_FALSE(fSet.fBattery->IsDischargeEnabled()) << "observing";
    fServices.fObserverMode = false;
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_TRUE(fSet.fBattery->IsDischargeEnabled());
}

}  // namespace nEnergyPanelTest
