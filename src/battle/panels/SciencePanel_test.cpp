/*
 * Checks how the probe option travels between the control and the launcher. The fixture puts a
 * launcher and a helm officer into the kit's system set before a panel is built, Choose plays the
 * user, and the tests compare the control's value with the launcher's mode.
 */
#include "battle/panels/SciencePanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/systems/ProbeSystem.h"

#include <gtest/gtest.h>

namespace nSciencePanelTest {
namespace {

class SciencePanelTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        fSet.fProbes = fSet.Add(new tProbeSystem(&fSet, nullptr, nullptr, 0));
        fHelm = fSet.Add(new tHelmOfficerSystem(&fSet, nullptr, nullptr, 0));
        fSet.SetHelmOfficer(fHelm);
    }
    void Choose(tSciencePanel& panel, int32_t mode)
    {
        // HandleEvent takes the mode from the control and not from the event, so the value must be
        // in place before the event is sent.
        fServices.fControls[tSciencePanel::kProbeOption] = mode;
        tGameEvent event;
        event.fType = tSciencePanel::kProbeOption;
        panel.HandleEvent(event);
    }
    tHelmOfficerSystem* fHelm = nullptr;
};

}  // namespace

TEST_F(SciencePanelTest, TheProbeOptionReachesTheLauncherOnlyWithoutErraticManoeuvres)
{
    tSciencePanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 3);
    EXPECT_EQ(fServices.fControls[tSciencePanel::kProbeOption], 0) << "the launcher's mode";
    Choose(panel, 2);
    EXPECT_EQ(fSet.fProbes->GetProbeMode(), 2);
    EXPECT_EQ(fServices.fControls[tSciencePanel::kProbeOption], 2);

    fHelm->SetErraticManeuvers(true);
    Choose(panel, 1);
    EXPECT_EQ(fSet.fProbes->GetProbeMode(), 2) << "erratic manoeuvres keep the mode";
    EXPECT_EQ(fServices.fControls[tSciencePanel::kProbeOption], 1) << "the control keeps the user's choice";
    fHelm->SetErraticManeuvers(false);

    fServices.fObserverMode = true;
    // Erratic manoeuvres are off again by now, so observer mode alone keeps the launcher at 2
    // while the control holds 0.
    Choose(panel, 0);
    EXPECT_EQ(fSet.fProbes->GetProbeMode(), 2) << "not driven here";
    fServices.fObserverMode = false;
    Choose(panel, -1);
    EXPECT_EQ(fSet.fProbes->GetProbeMode(), 2) << "a missing control sets nothing";
    EXPECT_EQ(fServices.fControls[tSciencePanel::kProbeOption], 2) << "set back to the launcher's";
}

TEST_F(SciencePanelTest, WithoutALauncherTheOptionShowsOne)
{
    // The launcher is taken away before the panel is built, because the constructor's Refresh
    // already reads it.
    fSet.fProbes = nullptr;
    tSciencePanel panel;
    EXPECT_EQ(fServices.fControls[tSciencePanel::kProbeOption], 1);
}

}  // namespace nSciencePanelTest
