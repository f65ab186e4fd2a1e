// The live list over many shots: stopped seekers and bolts play out and leave it, so its
// length comes back to the effects their owners still hold.
#include "fx/FxGameCreators.h"
#include "fx/FxProbe.h"
#include "fx/testing/FxEffectFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class FxLiveListTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        tFxSystem::SetGameTime([this] { return fGameTime; });
    }
    void TearDown() override
    {
        nFxTest::FxEffectTest::TearDown();
        tFxSystem::Shutdown();
    }
    // One frame: the clocks move on by dt and the effects pass runs.
    void Frame(double dt)
    {
        fNow += dt;
        fGameTime += dt;
        fClock.Set(fNow);
        tFxSystem::DrawEffects(fView);
        fView.mForgetCalls();
    }
    double fNow = 1.0;
    double fGameTime = 50.0;
};

TEST_F(FxLiveListTest, StoppedSeekersAndBoltsLeaveTheListOncePlayedOut)
{
    tFxGameCreators creators;
    fClock.Set(fNow);
    std::vector<tFx_Base*> held;
    for (int32_t i = 0; i < 5; ++i)
        held.push_back(creators.Drone(1));
    struct tShot {
        tFx_Base* fEffect;
        tVector3 fFrom, fStep;
    };
    std::vector<tShot> shots;
    for (int32_t i = 0; i < 1000; ++i) {
        const tVector3 from(static_cast<float>(i % 50), static_cast<float>(i / 50), 0);
        for (tFx_Base* effect : {creators.Drone(i % 6), creators.Plasma(i % 5), creators.Quellon(), creators.Probe(),
                                 creators.Disruptor(), creators.Vortane()}) {
            ASSERT_NE(effect, nullptr);
            shots.push_back({effect, from, {0.5f, 0, 0}});
        }
    }
    const int32_t owned = static_cast<int32_t>(held.size());
    EXPECT_EQ(tFxSystem::LiveCount(), owned + 6000);
    // A few frames of flight: the plasma sheds sparks, the probes grow trails, the drones
    // sample theirs.
    for (int32_t f = 1; f <= 4; ++f) {
        for (const tShot& shot : shots)
            shot.fEffect->Setup(shot.fFrom + shot.fStep * static_cast<float>(f), shot.fStep, 0.1f);
        for (tFx_Base* effect : held)
            effect->Setup({0, 0, 0}, {1, 0, 0}, 0.0f);
        Frame(0.04);
    }
    // A probe whose four chances all missed has no trail and goes at once.
    int32_t trailing = 0;
    for (size_t i = 3; i < shots.size(); i += 6)
        trailing += static_cast<tFx_Probe*>(shots[i].fEffect)->CellCount() > 0 ? 1 : 0;
    EXPECT_GT(trailing, 900);
    for (const tShot& shot : shots)
        shot.fEffect->Stop();
    shots.clear();
    // Quellons and bolts go at the next pass; plasma once its last spark has expired;
    // probes after their last cell; drones once their trails have faded.
    Frame(0.0);
    EXPECT_EQ(tFxSystem::LiveCount(), owned + 2000 + trailing);
    Frame(0.05);
    Frame(0.0);
    EXPECT_EQ(tFxSystem::LiveCount(), owned + 1000 + trailing);
    for (int32_t f = 0; f < 8; ++f)
        Frame(0.1);
    EXPECT_EQ(tFxSystem::LiveCount(), owned + 1000);
    Frame(0.2);
    EXPECT_EQ(tFxSystem::LiveCount(), owned);
    EXPECT_GT(nProbeCellPool::PooledCount(), 0);
    for (tFx_Base* effect : held)
        effect->Finish();
    Frame(0.0);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
    tFxSystem::Shutdown();
    EXPECT_EQ(nProbeCellPool::PooledCount(), 0);
}

}  // namespace
