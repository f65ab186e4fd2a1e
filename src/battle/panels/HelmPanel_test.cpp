/*
 * Checks the helm panel against recorded service writes: how often the order radio is written, and
 * that the officer's toggle and chance text come out right. The tests build real panels on the
 * kit's ship and count entries in the recorded list, so the numbers expected are running totals,
 * not writes per step.
 */
#include "battle/panels/HelmPanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "entity/ship/EntityControlShip.h"
#include "shipsys/officers/HelmOfficerSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace nHelmPanelTest {
namespace {

class HelmPanelTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        // The last order is a function static and outlives a test, so it is put back to 1 before
        // each one.
        tHelmPanel::LastHelmGroup() = 1;
        ASSERT_NE(fShip->GetHelm(), nullptr);
    }
    int Writes(int32_t position) const
    {
        // The kit's record holds each write as text, such as "A3_HELM.HelmGroup=3", and an exact
        // match is counted.
        const std::string write = "A3_HELM.HelmGroup=" + std::to_string(position);
        return static_cast<int>(
            std::count(fServices.fTemplateControls.begin(), fServices.fTemplateControls.end(), write));
    }
};

}  // namespace

TEST_F(HelmPanelTest, TheRadioShowsTheHelmOrderFromOneAndIsNotRewrittenUnchanged)
{
    fShip->GetHelm()->SetOrderState(2);
    tHelmPanel first;
    EXPECT_EQ(first.GetPanelNumber(), 1);
    EXPECT_EQ(first.GetSceneName(), "A3_HELM");
    EXPECT_EQ(Writes(3), 1) << "the constructor always writes";
    first.Update();
    EXPECT_EQ(Writes(3), 2) << "the shared last value was 1";
    tHelmPanel second;
    EXPECT_EQ(Writes(3), 3);
    // The first panel's refresh left the shared value at 3, so this one finds nothing new.
    second.Update();
    EXPECT_EQ(Writes(3), 3) << "unchanged since the last panel showed it";
    fShip->GetHelm()->SetOrderState(0);
    // The second panel has just refreshed, so its throttle holds this call back and the new order
    // waits for the clock to move on.
    second.Update();
    EXPECT_EQ(Writes(1), 0) << "within the throttle's interval";
    AdvanceMillis(202.0);
    second.Update();
    EXPECT_EQ(Writes(1), 1);
}

TEST_F(HelmPanelTest, TheOfficersToggleAndChanceAreShown)
{
    auto* helm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.SetHelmOfficer(helm);
    helm->SetErraticManeuvers(true);
    tHelmPanel panel;
    EXPECT_EQ(fServices.fControls[tHelmPanel::kErraticControl], 1);
    helm->SetErraticManeuvers(false);
    // A new panel's first Update is due at once, so the clock needs no advance here.
    panel.Update();
    EXPECT_EQ(fServices.fControls[tHelmPanel::kErraticControl], 0);
    EXPECT_EQ(tHelmPanel::HetPercentText(0.8333f), "83.3");
    EXPECT_EQ(tHelmPanel::HetPercentText(0.0f), "0.0");
    EXPECT_EQ(tHelmPanel::HetPercentText(1.0f), "100.0");
}

}  // namespace nHelmPanelTest
