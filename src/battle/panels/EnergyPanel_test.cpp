#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/panels/EnergyPanel.h"
#include "battle/panels/testing/PanelKit.h"
#include "shipsys/power/BatterySystem.h"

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
    EXPECT_EQ(tEnergyPanel::DemandText(2.25f), "2.2");
    EXPECT_EQ(tEnergyPanel::DemandText(0.0f), "0.0");
    EXPECT_EQ(tEnergyPanel::DemandText(std::nanf("")), "???");
    EXPECT_EQ(tEnergyPanel::BatteryText(7.9f), "7");
    EXPECT_EQ(tEnergyPanel::BatteryText(-0.5f), "0");
    EXPECT_EQ(tEnergyPanel::BatteryText(1e10f), "???");
    EXPECT_EQ(tEnergyPanel::BatteryText(std::numeric_limits<float>::infinity()), "???");
}

TEST_F(EnergyPanelTest, SlidersSetTheInvertedPriorityOfTheirGroupAtTheNextRefresh)
{
    struct tCase {
        int32_t fSlider;
        int32_t fGroup;
    };
    const tCase cases[] = {{0x10062, 1}, {0x10063, 0}, {0x10064, 4}, {0x10065, 3}, {0x10066, 2}};
    tEnergyPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 9);
    for (const tCase& c : cases) {
        for (int32_t group = 0; group < 5; ++group)
            fSet.SetPriority(group, 2);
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
        Sliders(value);
        AdvanceMillis(400.0);
        panel.Update();
        EXPECT_EQ(fSet.GetPriority(0), priority) << value;
    }
}

TEST_F(EnergyPanelTest, TheBatteryToggleReachesOnlyTheShipDrivenHere)
{
    fSet.fBattery = fSet.Add(new tBatterySystem(&fSet, nullptr, nullptr, 0));
    tEnergyPanel panel;
    fServices.fControls[tEnergyPanel::kBatteryToggle] = 0;
    panel.HandleEvent(Event(0x10068));
    EXPECT_TRUE(fSet.fBattery->IsDischargeEnabled());
    panel.Update();
    EXPECT_FALSE(fSet.fBattery->IsDischargeEnabled());
    fServices.fControls[tEnergyPanel::kBatteryToggle] = 1;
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
