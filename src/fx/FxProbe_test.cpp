// The probe effect on the call view: its trail of pooled cells, their fading on the
// effect clock and drift at the game's rate, the head drawn last, and the pool.
#include "fx/FxProbe.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/testing/FxEffectFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

class FxProbeTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        tFxSystem::fTextures[0] = 50;
        tFxSystem::SetGameRate([this] { return fRate; });
        // Frame time 0: the cells stay where they are born until the clock moves.
        fClock.Set(5.0);
        // The repeat makes the step zero, whatever time the clock held before the first call.
        fClock.Set(5.0);
    }
    void TearDown() override
    {
        // The fixture ends first, then Shutdown frees the pooled blocks, so the next test counts
        // from an empty pool.
        nFxTest::FxEffectTest::TearDown();
        tFxSystem::Shutdown();
    }
    // Frames of the effect clock until the probe has at least n cells.
    void GrowTo(tFx_Probe& probe, int32_t n)
    {
        // Needs an attached probe: a stopped one gains no cells and the loop would not end. The
        // number of updates varies, since each adds a cell with chance 0.8.
        while (probe.CellCount() < n)
            probe.Update();
    }
    float fRate = 1.0f;
};

TEST_F(FxProbeTest, AStoppedProbeWithoutCellsFinishesAtItsNextUpdate)
{
    tFx_Probe* probe = tFx_Probe::Create();
    ASSERT_NE(probe, nullptr);
    probe->Setup({0, 0, 0}, {10, 0, 0}, 0.0f);
    // No update has run, so the trail is empty and there is nothing to play out.
    probe->Stop();
    EXPECT_FALSE(probe->IsActive());
    probe->Update();
    EXPECT_TRUE(probe->IsFinished());
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxProbeTest, CellsAreBornAtTheProbeDriftBackAndExpireAfterThreeQuartersOfASecond)
{
    tFx_Probe* probe = tFx_Probe::Create();
    probe->Setup({1, 2, 3}, {10, 0, 0}, 0.0f);
    // Of 100 updates, those whose draw is below 0.8 add a cell.
    ResetRandomUnitFloat();
    // A dry run over the generator counts the hits. It matches because an update of an attached
    // probe draws exactly one number and no Draw, which would take more for the flicker, comes
    // between.
    int32_t expected = 0;
    for (int32_t i = 0; i < 100; ++i)
        expected += RandomUnitFloat() < 0.8f ? 1 : 0;
    ResetRandomUnitFloat();
    for (int32_t i = 0; i < 100; ++i)
        probe->Update();
    EXPECT_EQ(probe->CellCount(), expected);
    ASSERT_NE(probe->Cells(), nullptr);
    EXPECT_EQ(probe->Cells()->GetPosition(), tVector3(1, 2, 3));
    // A frame of 0.1 s moves each cell back by a tenth of the probe's speed.
    fClock.Set(5.1);
    tProbeCell* newest = probe->Cells();
    // Updates this one cell alone, so the rest of the trail keeps its place. The cell moves at its
    // full speed of 1 before slowing, to 0.9, and its colour falls to about 0.867.
    newest->Update();
    EXPECT_NEAR(newest->GetPosition().fX, 1.0f - 0.1f, 1e-5f);
    EXPECT_NEAR(newest->Colour().fX, 1.0f - 0.1f / 0.75f, 1e-5f);
    // Age 0.75 divided by the life is exactly 1, the last moment a cell is kept; at 5.76 it is
    // about 1.013 and all go.
    fClock.Set(5.75);
    // Stopped first, so the update cannot add a cell and upset the count.
    probe->Stop();
    probe->Update();
    EXPECT_EQ(probe->CellCount(), expected);
    EXPECT_FALSE(probe->IsFinished());
    fClock.Set(5.76);
    probe->Update();
    EXPECT_EQ(probe->CellCount(), 0);
    EXPECT_TRUE(probe->IsFinished());
    EXPECT_EQ(nProbeCellPool::PooledCount(), expected);
}

TEST_F(FxProbeTest, AtGameRateZeroCellsStayPutAndStillFade)
{
    tFx_Probe* probe = tFx_Probe::Create();
    probe->Setup({0, 0, 0}, {10, 0, 0}, 0.0f);
    GrowTo(*probe, 1);
    // The rate function reads this field when called, so the change holds from the next update.
    fRate = 0.0f;
    // Half the life: 0.375 of 0.75 s leaves colour 0.5.
    fClock.Set(5.375);
    tProbeCell* cell = probe->Cells();
    cell->Update();
    EXPECT_EQ(cell->GetPosition(), tVector3(0, 0, 0));
    EXPECT_NEAR(cell->Colour().fX, 0.5f, 1e-5f);
}

TEST_F(FxProbeTest, TheTrailDrawsNewestFirstAtSizeTwoAndTheGreenHeadLastAtSizeSix)
{
    tFx_Probe* probe = tFx_Probe::Create();
    probe->Setup({0, 0, 0}, {10, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*probe, fView);
    ASSERT_EQ(fView.fVertices.size(), 4u);
    GrowTo(*probe, 2);
    const int32_t cells = probe->CellCount();
    nFxTest::ExpectDrawRestores(*probe, fView);
    ASSERT_EQ(fView.fVertices.size(), 4u * static_cast<size_t>(cells + 1));
    tVector3 centre(0, 0, 0);
    // Nothing has moved, so the cells and the head share one centre and the half size shows which
    // is which.
    tFxSystem::fCameraMatrix.mTransformPoint(&centre);
    for (int32_t q = 0; q <= cells; ++q) {
        const tVertex* v = &fView.fVertices[4 * static_cast<size_t>(q)];
        const float h = q < cells ? 2.0f : 6.0f;
        EXPECT_NEAR(v[0].fAt.fX, centre.fX - h, 1e-4f) << q;
        EXPECT_NEAR(v[0].fAt.fY, centre.fY + h, 1e-4f) << q;
        EXPECT_NEAR(v[2].fAt.fX, centre.fX + h, 1e-4f) << q;
        EXPECT_EQ(v[0].fU, tFxCell_Base::kCell.fU0);
        EXPECT_EQ(v[1].fU, tFxCell_Base::kCell.fU1);
        EXPECT_EQ(v[0].fTexture, 50u);
        if (q < cells) {
            EXPECT_EQ(v[0].fColour.fX, v[0].fColour.fY);
            // The cells have just been born and are full white, so the flicker floor of 0.2 is
            // their least brightness.
            EXPECT_GE(v[0].fColour.fX, 0.2f);
        } else {
            // Green, flickering between 0.6 and 1.
            EXPECT_EQ(v[0].fColour.fX, 0.0f);
            EXPECT_GE(v[0].fColour.fY, 0.6f);
            EXPECT_LE(v[0].fColour.fY, 1.0f);
            EXPECT_EQ(v[0].fColour.fZ, 0.0f);
        }
    }
    // Stopped: the trail only.
    probe->Stop();
    nFxTest::ExpectDrawRestores(*probe, fView);
    EXPECT_EQ(fView.fVertices.size(), 4u * static_cast<size_t>(cells));
}

TEST_F(FxProbeTest, TheReleasedBlockIsTheNextTakenAndShutdownEmptiesThePool)
{
    tFxSystem::Shutdown();
    EXPECT_EQ(nProbeCellPool::PooledCount(), 0);
    tProbeCell* a = nProbeCellPool::Take({1, 1, 1}, {0, 0, 0});
    tProbeCell* b = nProbeCellPool::Take({2, 2, 2}, {0, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    nProbeCellPool::Release(a);
    nProbeCellPool::Release(nullptr);
    EXPECT_EQ(nProbeCellPool::PooledCount(), 1);
    tProbeCell* again = nProbeCellPool::Take({3, 3, 3}, {0, 0, 0});
    // The last block released is handed out first; the null release before it added nothing.
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->GetPosition(), tVector3(3, 3, 3));
    EXPECT_TRUE(again->IsActive());
    nProbeCellPool::Release(again);
    nProbeCellPool::Release(b);
    // A deleted probe gives its cells back.
    tFx_Probe* probe = tFx_Probe::Create();
    probe->Setup({0, 0, 0}, {1, 0, 0}, 0.0f);
    GrowTo(*probe, 5);
    const int32_t cells = probe->CellCount();
    probe->Finish();
    tFxSystem::DrawEffects(fView);
    // The two pooled blocks went into the trail and the rest were allocated, so deleting the probe
    // leaves as many as it had cells: 2 + 5 - 2 = 5.
    EXPECT_EQ(nProbeCellPool::PooledCount(), 2 + cells - 2);
    tFxSystem::Shutdown();
    EXPECT_EQ(nProbeCellPool::PooledCount(), 0);
}

}  // namespace
