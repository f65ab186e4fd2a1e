// The fleet panel on the kit's ship over a fake fleet of the player's team: the members
// counted in the fleet's order (ids of no live member skipped, all of them counted past
// six rows), "ActiveShip" keeping its positions when no member is found, the target
// followed, the formation column's spacing and scene names, the view restored, and the
// message windows' hold scale.
#include "battle/panels/FleetPanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "entity/binding/EntityServices.h"
#include "entity/teams/TeamMgr.h"
#include "fx/hud/ScrollText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nFleetPanelTest {
namespace {

// Fleet whose id list the test writes directly. GetShipIds still lists the id in fStranger but
// IsMember denies it, which lets a listed ship be refused without removing it.
class tListFleet : public tTeamFleet {
public:
    void AddShip(int32_t, int32_t) override {}
    void DropShip(int32_t) override {}
    bool AddSeeker(int32_t) override { return false; }
    std::vector<int32_t> GetShipIds() const override { return fIds; }
    bool IsMember(int32_t id) const override { return id != fStranger; }
    std::vector<int32_t> fIds;
    int32_t fStranger = -1;
};

// Returns the same fleet for any team number, so the tests need not know the player's team.
class tListTeams : public tEntityTeams {
public:
    bool Exists(int32_t) const override { return true; }
    void AddMember(int32_t, int32_t, int32_t) override {}
    void DropMember(int32_t, int32_t) override {}
    int32_t Relation(int32_t, int32_t) const override { return 0; }
    tTeamFleet* Fleet(int32_t) override { return &fFleet; }
    void TakeRaceIfUnset(int32_t, int32_t) override {}
    tListFleet fFleet;
};

class FleetPanelTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        fSaved = fWorld.fManager.Services().fTeams;
        // Swapped in before any panel exists, since the panel's constructor already looks up the
        // fleet.
        fWorld.fManager.Services().fTeams = &fTeams;
    }
    void TearDown() override
    {
        // The world gets its own teams back before the kit is torn down.
        fWorld.fManager.Services().fTeams = fSaved;
        tPanelKit::TearDown();
    }
    // Seven more ships after the player's, the player's fourth in the fleet's order.
    void EightShips()
    {
        for (int32_t n = 1; n <= 7; ++n)
            fWorld.AddShip(kShip + n, {50.0f * static_cast<float>(n), 0, 0});
        // The player's ship is deliberately not first, and the list runs two past the six rows.
        fTeams.fFleet.fIds = {kShip + 1, kShip + 2, kShip + 3, kShip, kShip + 4, kShip + 5, kShip + 6, kShip + 7};
    }

    tListTeams fTeams;
    tEntityTeams* fSaved = nullptr;
};

}  // namespace

// Worked numbers: (360 - 6 * 40) / 5 + 40 is 24 + 40, or 64. The 80-character resolution shows the
// cut, which applies to stem and resolution together.
TEST(FleetPanelLayout, TheFormationScenesAreSpacedBetweenTheFirstAndTheRowsBottom)
{
    EXPECT_EQ(tFleetPanel::FormationStep(100, 40, 460), 64);
    EXPECT_EQ(tFleetPanel::FormationStep(0, 0, 0), 0);
    EXPECT_EQ(tFleetPanel::SceneNameOf("fleet", "1024x768"), "fleet1024x768");
    EXPECT_EQ(tFleetPanel::SceneNameOf("form", std::string(80, 'x')).size(), 63u);
}

TEST_F(FleetPanelTest, AFleetOfEightCountsEveryMemberAndSkipsIdsOfNoLiveMember)
{
    EightShips();
    {
        // The inner block ends this panel before the next is built, because the loose scenes are
        // shared through globals that the destructor clears.
        tFleetPanel panel(nullptr);
        EXPECT_EQ(panel.GetPanelNumber(), 8);
        EXPECT_EQ(panel.GetSceneName(), "A3_FLEET");
        EXPECT_EQ(panel.GetMemberCount(), 8);
        EXPECT_EQ(panel.GetActivePositions(), 8);
        EXPECT_TRUE(panel.HasFormationControl());
    }
    fTeams.fFleet.fIds.push_back(9999);
    // Nine ids are now listed. 9999 names no ship and kShip + 2 is denied by IsMember, which
    // leaves seven.
    fTeams.fFleet.fStranger = kShip + 2;
    tFleetPanel panel(nullptr);
    EXPECT_EQ(panel.GetMemberCount(), 7) << "a gone ship and a stranger are skipped";

    fTeams.fFleet.fIds = {9999};
    // One listed id against seven counted members makes the due update refill the rows, and the
    // refill finds nobody.
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_EQ(panel.GetMemberCount(), 0);
    EXPECT_EQ(panel.GetActivePositions(), 7) << "no member found keeps the positions";
}

TEST_F(FleetPanelTest, TheTargetIsFollowedAndTheViewComesBack)
{
    fTeams.fFleet.fIds = {kShip};
    const tState_Namespace_Tactical::tWindowRect before = State().GetViewport();
    {
        tFleetPanel panel(&State());
        EXPECT_EQ(panel.GetLastTargetId(), -1);
        // The ship targets itself, which is enough to change the id that the panel compares.
        fShip->SetTargetID(kShip);
        AdvanceMillis(400.0);
        panel.Update();
        EXPECT_EQ(panel.GetLastTargetId(), kShip);
        // No row has been armed here; the calls run the order and slide paths over the one filled
        // row and the five empty ones.
        panel.OrderToPoint({10, 20, 0});
        panel.SlideRows(5, 0, 0.5f);
    }
    EXPECT_EQ(State().GetViewport(), before);
}

TEST_F(FleetPanelTest, TheMessageWindowsTakeTheBattlesHoldScaleWithThePanelAndAfterIt)
{
    tScrollText_VQX upper;
    tScrollText_VQX lower;
    // The globals are about to point at this test's local windows, so the former pointers are kept
    // and put back at the end.
    tScrollText_Base* const saved[] = {gScrollTextTop, gScrollTextBottom};
    gScrollTextTop = &upper;
    gScrollTextBottom = &lower;
    upper.mSetHoldScale(50.0f);
    lower.mSetHoldScale(50.0f);
    // The hold time expected at the panel's scale of 25. At scale 50 it is twice this, so a window
    // the panel has not touched is recognised by the doubled value.
    const float single = 50.0f - gScrollTextSpeed;
    {
        tFleetPanel panel(nullptr);
        EXPECT_FLOAT_EQ(upper.mHoldTime(), single);
        EXPECT_FLOAT_EQ(lower.mHoldTime(), 2 * single) << "the lower window is not the panel's";
        // Both windows are moved off the panel's scale again, so the checks after the block can
        // pass only if the destructor sets it.
        lower.mSetHoldScale(50.0f);
        upper.mSetHoldScale(50.0f);
    }
    EXPECT_FLOAT_EQ(upper.mHoldTime(), single);
    EXPECT_FLOAT_EQ(lower.mHoldTime(), single);
    gScrollTextTop = saved[0];
    gScrollTextBottom = saved[1];
}

}  // namespace nFleetPanelTest
