// The area-6 gauges of the sample cast in the battle interface over the kit's stage: the
// interface preloads the weapon panels' scenes, binds the player shadow to the player's
// ship and passes the gauges' connections ("PlayerShip.<name>") to it, so a disruptor's
// panel shows its four charge stages, each gauge filled as far as its stage has charged.
#include "battle/panels/Area6Panel.h"
#include "battle/panels/BattlePanelRegistration.h"
#include "battle/panels/PanelTemplateTable.h"
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/TacticalInterface.h"
#include "ui/Gauge.h"
#include "ui/UISceneHelpers.h"
#include "values/MinMaxFloat.h"
#include "weapons/StandInWeapon.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nArea6GaugeFillTest {
namespace {

constexpr int32_t kDisruptorType = 2;
constexpr int32_t kMount = 49;
constexpr std::array<const char*, 4> kGauges = {"A6_Disruptor_Gauge_1", "A6_Disruptor_Gauge_2", "A6_Disruptor_Gauge_3",
                                                "A6_Disruptor_Gauge_4"};

class Area6GaugeFillTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    void SetUp() override
    {
        tPanelSurfaceKit::SetUp();
        // The interface preloads the templates itself.
        HidePanelTemplates();
        RegisterBattlePanels();
        fSetServices.fPlayerShipID = kShip;
        fServices.fRealControls = true;
        fServices.fHasShip = true;
        fServices.fShipId = kShip;
    }
    void TearDown() override
    {
        fUi.reset();
        DeleteArea6Panel();
        fServices.fRealControls = false;
        tPanelSurfaceKit::TearDown();
    }
    // The gauge's row through its middle as drawn.
    std::vector<uint16_t> Row(const tGauge& gauge) const
    {
        const tRect16 at = gauge.mGetBounds();
        const int32_t y = (at.fTop + at.fBottom) / 2;
        std::vector<uint16_t> row;
        for (int32_t x = at.fLeft; x < at.fRight; ++x)
            row.push_back(fSurface.mPixel(x, y));
        return row;
    }
    // The columns where the row differs from the empty gauge's row, counted from the left
    // up to the first that does not.
    static int32_t FilledColumns(const std::vector<uint16_t>& row, const std::vector<uint16_t>& empty)
    {
        int32_t count = 0;
        while (static_cast<size_t>(count) < row.size() &&
               row[static_cast<size_t>(count)] != empty[static_cast<size_t>(count)])
            ++count;
        return count;
    }

    std::unique_ptr<tState_Namespace_Tactical::tTacticalInterface> fUi;
};

}  // namespace

// A disruptor of four charge stages, shown in its panel, charged a quarter a step: after
// each step and the interface's frame every gauge holds its stage's charge of the
// weapon's maximum and draws that share of its picture.
TEST_F(Area6GaugeFillTest, TheDisruptorsGaugesFillAsItsStagesCharge)
{
    auto* weapon = new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{kDisruptorType, 0, 3});
    fSet.AddWeapon(weapon, kMount);
    weapon->SetKind(kDisruptorType);
    weapon->SetOnLine();

    fUi = std::make_unique<tState_Namespace_Tactical::tTacticalInterface>(&State());
    ASSERT_TRUE(fUi->LoadLayout());
    fUi->Tick();
    ASSERT_EQ(GetActualPlayer()->GetBoundShipId(), kShip) << "the interface binds the player shadow";

    weapon->SetSelected(true);
    ShowArea6Panel(weapon);
    ASSERT_NE(CurrentArea6Panel(), nullptr);
    ApplySceneSteps();
    std::array<tGauge*, 4> gauges{};
    for (size_t i = 0; i < kGauges.size(); ++i) {
        gauges[i] = dynamic_cast<tGauge*>(FindTemplateControl(tString("A6_DISRUPTOR"), tString(kGauges[i])));
        ASSERT_NE(gauges[i], nullptr) << kGauges[i];
        EXPECT_NE(dynamic_cast<const tMinMaxFloat*>(gauges[i]->mGetNotifier()), nullptr)
            << kGauges[i] << " watches the player shadow's value of its name";
    }

    const float maximum = weapon->GetMaxCharge();
    ASSERT_GT(maximum, 0.0f);
    std::array<std::vector<uint16_t>, 4> empty;
    for (int32_t step = 0; step <= 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step > 0)
            weapon->TakeEnergy(100.0f, 0.25f);
        fUi->Tick();
        ApplySceneSteps();
        ASSERT_NE(CurrentArea6Panel(), nullptr);
        Draw();
        const std::array<float, 4> charges = {weapon->GetCharge(), weapon->GetCharge2(), weapon->GetCharge3(),
                                              weapon->GetCharge4()};
        if (step > 0)
            EXPECT_GT(charges[0], 0.0f) << "the weapon charges";
        for (size_t i = 0; i < gauges.size(); ++i) {
            const tGauge& gauge = *gauges[i];
            EXPECT_TRUE(gauge.mIsShown()) << kGauges[i];
            const float fraction = std::min(charges[i] / maximum, 1.0f);
            const tRect16 at = gauge.mGetBounds();
            const int32_t length = at.fRight - at.fLeft;
            const auto expected = static_cast<int32_t>(static_cast<float>(length) * fraction);
            EXPECT_NEAR(gauge.mGetFloatValue(), charges[i], 1e-5f) << kGauges[i];
            EXPECT_NEAR(gauge.mGetMaximum(), maximum, 1e-5f) << kGauges[i];
            if (step == 0)
                empty[i] = Row(gauge);
            EXPECT_EQ(FilledColumns(Row(gauge), empty[i]), expected) << kGauges[i] << " at charge " << charges[i];
        }
    }
    EXPECT_TRUE(fSurface.mCheck()) << fSurface.mStray();
}

}  // namespace nArea6GaugeFillTest
