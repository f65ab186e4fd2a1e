/*
 * Drives a real panel against the kit's ship and recorded services, checking both directions:
 * events sent in change weapons and tractors, and refreshes show up as recorded control writes.
 * The kit's clock is moved by hand, so the refresh schedule is tested to the millisecond.
 */
#include "battle/panels/DefensePanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "battle/screen/PointDefence.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/TractorSystem.h"
#include "weapons/StandInWeapon.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDefensePanelTest {
namespace {

class DefensePanelTest : public nPanelKit::tPanelKit {
protected:
    // The default toggle of -1 leaves the recorded control value alone, for codes that do not read
    // it.
    void Press(tDefensePanel& panel, uint32_t code, int32_t toggle = -1)
    {
        if (toggle >= 0)
            fServices.fControls[tDefensePanel::kPointDefenceToggle] = toggle;
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }
    // Compares just the latest template write, in the form "scene.control=value".
    bool Shows(const std::string& write) const
    {
        return !fServices.fTemplateControls.empty() && fServices.fTemplateControls.back() == write;
    }
};

}  // namespace

TEST_F(DefensePanelTest, PointDefenceOnPutsEveryBeamInItAndOffReleasesThreeTypes)
{
    std::vector<tBaseWeapon*> beams;
    for (int32_t type : {33, 34, 35, 36, 37}) {
        // Types 33 to 37 take five consecutive weapon slots, starting at the first.
        tBaseWeapon* weapon = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{type, 0, 0}),
                                             tShipSystems::kFirstWeaponIndex + type - 33);
        weapon->SetKind(type);
        beams.push_back(weapon);
    }
    tDefensePanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 6);
    EXPECT_EQ(fServices.fControls[tDefensePanel::kPointDefenceToggle], 0);
    Press(panel, tDefensePanel::kPointDefenceToggle, 1);
    for (tBaseWeapon* beam : beams)
        EXPECT_EQ(beam->GetFiringMode(), 12) << beam->GetKind();
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{25});
    Press(panel, tDefensePanel::kPointDefenceToggle, 0);
    // Switching off moves types 33, 34 and 37 to mode 13, while 35 and 36 stay in mode 12.
    const std::vector<int32_t> modes = {13, 13, 12, 12, 13};
    for (size_t i = 0; i < beams.size(); ++i)
        EXPECT_EQ(beams[i]->GetFiringMode(), modes[i]) << beams[i]->GetKind();
    // The list still holds a single cue, so switching off played none.
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{25});
    panel.Refresh();
    // The toggle reads off although two beams are still in mode 12.
    EXPECT_EQ(fServices.fControls[tDefensePanel::kPointDefenceToggle], 0);

    // Observing, the toggle reaches nothing.
    fServices.fObserverMode = true;
    Press(panel, tDefensePanel::kPointDefenceToggle, 1);
    // The beam keeps mode 13 from the earlier switch-off; an accepted press would have made it 12.
    EXPECT_EQ(beams[0]->GetFiringMode(), 13);
}

TEST_F(DefensePanelTest, TheDefensiveTractorsAndTheirRadio)
{
    tDefensePanel panel;
    EXPECT_TRUE(Shows("A3_DEFENSE.A3_DefTract=0")) << "no tractor: one position at 0";
    // With no tractor fitted, this press must pass without effect.
    Press(panel, tDefensePanel::kDefTract0 + 3);

    const tSystemDescriptor tractors = WholeSystem(kKindTractors, 4 * 128);
    fSet.fTractor = fSet.Add(new tTractorSystem(&fSet, nullptr, &tractors, 1));
    fSet.fTractor->SeekerBeamsWanted().mSetRange(0.0f, 6.0f);
    Press(panel, tDefensePanel::kDefTract0 + 3);
    EXPECT_EQ(fSet.fTractor->SeekerBeamsWanted().GetFloatValue(), 3.0f);
    panel.Refresh();
    // The radio value is the wanted count plus 1, so 3 beams show as 4.
    EXPECT_TRUE(Shows("A3_DEFENSE.A3_DefTract=4"));
}

TEST_F(DefensePanelTest, ItRefreshesOnItsOwnScheduleAndAtOnceForANewShip)
{
    tDefensePanel panel;
    // The first Update refreshes and starts the interval, so the write count is taken after it.
    panel.Update();
    const size_t writes = fServices.fTemplateControls.size();
    AdvanceMillis(253.0);
    panel.Update();
    EXPECT_EQ(fServices.fTemplateControls.size(), writes) << "within 253333 µs";
    // 253 ms is 253000 µs, short of the limit; one more makes 254000 and passes it. Each refresh
    // makes one template write.
    AdvanceMillis(1.0);
    panel.Update();
    EXPECT_EQ(fServices.fTemplateControls.size(), writes + 1);

    tEntityShip* next = fWorld.AddShip(kShip + 2, {50, 0, 0});
    tShipSystems* nextOwn = tEntityShipTestAccess::Systems(*next);
    // The second ship borrows the kit's systems so that Refresh has a known set to read. Its own
    // pointer is kept and put back at the end.
    tEntityShipTestAccess::Systems(*next) = &fSet;
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kShip + 2));
    AdvanceMillis(1.0);
    panel.Update();
    EXPECT_EQ(panel.GetShipId(), kShip + 2);
    // Just 1 ms has passed since the last refresh, so this write comes from the ship change and
    // not from the schedule.
    EXPECT_EQ(fServices.fTemplateControls.size(), writes + 2) << "at once";
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kShip));
    tEntityShipTestAccess::Systems(*next) = nextOwn;
}

}  // namespace nDefensePanelTest
