// The formation column over a fake fleet of the player's team: the lead row's highlight
// steps the formation round, another row's highlight moves the lead, a formation chosen on
// the lead row sets it, refused settings and a ship not driven here change nothing.
#include "battle/panels/FormationControl.h"

#include "battle/panels/testing/PanelKit.h"
#include "entity/binding/EntityServices.h"
#include "entity/teams/TeamMgr.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nFormationControlTest {
namespace {

// Accepts leads 0 to 5 and formations 0 to 3 and records each accepted pair in fSets. Refused
// calls leave both the settings and the record alone, so an empty fSets proves that nothing was
// stored.
class tFakeFleet : public tTeamFleet {
public:
    void AddShip(int32_t, int32_t) override {}
    void DropShip(int32_t) override {}
    bool AddSeeker(int32_t) override { return false; }
    void GetLeadAndFormation(int32_t& lead, int32_t& formation) const override
    {
        lead = fLead;
        formation = fFormation;
    }
    bool SetLeadAndFormation(int32_t lead, int32_t formation) override
    {
        if (lead < 0 || lead > 5 || formation < 0 || formation > 3)
            return false;
        fLead = lead;
        fFormation = formation;
        fSets.emplace_back(lead, formation);
        return true;
    }
    int32_t fLead = 0;
    int32_t fFormation = 0;
    std::vector<std::pair<int32_t, int32_t>> fSets;
};

class tFakeTeams : public tEntityTeams {
public:
    bool Exists(int32_t) const override { return true; }
    void AddMember(int32_t, int32_t, int32_t) override {}
    void DropMember(int32_t, int32_t) override {}
    int32_t Relation(int32_t, int32_t) const override { return 0; }
    tTeamFleet* Fleet(int32_t) override { return fFleet; }
    void TakeRaceIfUnset(int32_t, int32_t) override {}
    // A pointer rather than a member, so that a test can take the fleet away while the control
    // lives.
    tTeamFleet* fFleet = nullptr;
};

class FormationControlTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        fSavedTeams = fWorld.fManager.Services().fTeams;
        fWorld.fManager.Services().fTeams = &fTeams;
        fTeams.fFleet = &fFleet;
        // Neither setting is 0, the number the control's values start with, so seeing them proves
        // they were read from the fleet.
        fFleet.fLead = 2;
        fFleet.fFormation = 1;
    }
    void TearDown() override
    {
        fWorld.fManager.Services().fTeams = fSavedTeams;
        tPanelKit::TearDown();
    }
    // Moves the clock far enough for the control's throttle to let the update through.
    void Tick(tFormationControl& control)
    {
        AdvanceMillis(400.0);
        control.Update();
    }
    // Reads the column back as (lead, formation), checking on the way that all rows show one
    // formation and at most one is highlighted. A lead of -1 means no row was.
    std::pair<int32_t, int32_t> Shown(tFormationControl& control)
    {
        int32_t lead = -1;
        for (int32_t row = 0; row < tFormationControl::kRows; ++row) {
            EXPECT_EQ(control.FormationValue(row).Get(), control.FormationValue(0).Get()) << row;
            if (control.HighlightValue(row).Get() == 1) {
                EXPECT_EQ(lead, -1) << "one lead";
                lead = row;
            }
        }
        return {lead, control.FormationValue(0).Get()};
    }

    tFakeFleet fFleet;
    tFakeTeams fTeams;
    tEntityTeams* fSavedTeams = nullptr;
};

}  // namespace

TEST_F(FormationControlTest, TheColumnShowsTheFleetAndFollowsTheClicks)
{
    tFormationControl control;
    EXPECT_EQ(Shown(control), (std::pair{2, 1}));
    // Four clicks on the lead row's highlight step the formation back to its start.
    for (const int32_t expected : {2, 3, 0, 1}) {
        // Clearing the lead's highlight is what a click on it does to the value. Starting from
        // formation 1, the four passes store 2, 3, 0 and 1.
        control.HighlightValue(2).Set(0);
        Tick(control);
        EXPECT_EQ(Shown(control), (std::pair{2, expected}));
    }
    control.HighlightValue(4).Set(1);
    Tick(control);
    EXPECT_EQ(Shown(control), (std::pair{4, 1})) << "another row's highlight moves the lead";
    control.FormationValue(4).Set(3);
    Tick(control);
    EXPECT_EQ(Shown(control), (std::pair{4, 3})) << "a formation chosen on the lead row";
    // The lead is row 4 here, so the 2 set on row 0 moves the lead and is itself discarded;
    // formation 3 stays.
    control.FormationValue(0).Set(2);
    Tick(control);
    EXPECT_EQ(Shown(control), (std::pair{0, 3})) << "a formation on another row moves the lead";
    // Four formation steps, two lead moves and one chosen formation, each stored exactly once.
    EXPECT_EQ(fFleet.fSets.size(), 7u);
}

TEST_F(FormationControlTest, RefusedValuesAndAShipNotDrivenHereChangeNothing)
{
    tFormationControl control;
    // Row 2 is the lead, so 9 is offered as the new formation. The fleet refuses it and the column
    // returns to (2, 1).
    control.FormationValue(2).Set(9);
    Tick(control);
    EXPECT_EQ(Shown(control), (std::pair{2, 1})) << "the fleet's own settings shown again";
    // From here on the ship is not driven on this machine, so the highlight on row 5 never reaches
    // the fleet and the column is restored from its settings.
    fServices.fObserverMode = true;
    control.HighlightValue(5).Set(1);
    Tick(control);
    EXPECT_TRUE(fFleet.fSets.empty());
    EXPECT_EQ(Shown(control), (std::pair{2, 1}));
    // Without a fleet, Update returns before comparing anything, so there are no settings to
    // restore from and the highlight keeps its 1.
    fTeams.fFleet = nullptr;
    control.HighlightValue(5).Set(1);
    Tick(control);
    EXPECT_EQ(control.HighlightValue(5).Get(), 1) << "without a fleet the values stay";
}

}  // namespace nFormationControlTest
