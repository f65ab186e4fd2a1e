// The battle screen state runs its 3D pass: Enter builds the star field, colours the grid
// and lays out the viewport; the state manager's view hooks reach the pass.
#include "app/GameStateMgr.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/TacticalRaceTables.h"
#include "battle/screen/testing/BattleKit.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/core/EntityMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nStateTacticalRenderTest {

using namespace tState_Namespace_Tactical;

class StateTacticalRender : public nBattleKit::tBattleKit {
protected:
    void SetUp() override
    {
        tBattleKit::SetUp();
        fView.mOpen(800, 600);
        fServices.fRace = 3;
    }
    nRenderKit::tPassView fView;
    nRenderKit::tKitRenderServices fRender{fView, EntityMgr()};
};

TEST_F(StateTacticalRender, EnterBuildsTheStarsColoursTheGridAndLaysOutTheViewport)
{
    fServices.fView = {0, 0, 640, 480};
    EnterBattle();
    tTacticalRenderPass& pass = State().mRender();
    EXPECT_EQ(pass.fStars.Count(), 1000);
    const std::array<float, 3> grid = RaceRow(3).fGrid;
    EXPECT_EQ(pass.fGrid.fColour.fX, grid[0]);
    EXPECT_EQ(pass.fGrid.fColour.fY, grid[1]);
    EXPECT_EQ(pass.fGrid.fColour.fZ, grid[2]);
    EXPECT_EQ(pass.fFullArea, (tGLRect{0, 0, 640, 480}));
    EXPECT_EQ(pass.fViewport, (tGLRect{0, 0, 640, 480}));
    const std::vector<tViewCall> viewports = fView.mCallsNamed("viewport");
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ(viewports.back().mText(), "viewport 640 480 0 0");
}

TEST_F(StateTacticalRender, TheStateManagersHooksRunThePass)
{
    EnterBattle();
    fView.mForgetCalls();
    tGameStateMgr::PreRender(&fView);
    EXPECT_EQ(fView.mCallTexts().at(2), "camera update");
    tGameStateMgr::Render3D(&fView);
    EXPECT_FALSE(fView.mCallsNamed("perspective").empty());
    EXPECT_EQ(fView.mCallsNamed("begin").front().mText(), "begin 0");
    // A new view gets the viewport again, and a narrower one moves the state's too.
    fView.mForgetCalls();
    tGameStateMgr::OnViewAttached(&fView);
    EXPECT_EQ(fView.mCallsNamed("viewport").at(0).mText(), "viewport 800 600 0 0");
    EXPECT_TRUE(State().SetViewRect({100, 0, 900, 600}));
    EXPECT_EQ(State().GetViewport(), (tWindowRect{100, 0, 800, 600}));
    EXPECT_FALSE(State().SetViewRect({900, 0, 1000, 600}));
    EXPECT_EQ(State().GetViewport(), (tWindowRect{100, 0, 800, 600}));
}

}  // namespace nStateTacticalRenderTest
