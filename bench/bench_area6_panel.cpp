// The shuttle-bay panel's tick over the sample cast: it reads the bay of the player's
// ship, rebuilds its bay and out rows, gives each of the 16 buttons of the slots radio
// its craft's picture (or none) and the game stage draws the buttons that changed into
// a 16-bit memory surface; against a full copy of the panel's 200 x 120 rectangle into
// the same surface, row by row. Goal: at most 2 times. In the second case craft move at
// every tick (one ordinary shuttle more or fewer), so three buttons are drawn again.
#include "AreaBlit.h"
#include "PanelCastStage.h"
#include "Ratio.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelOwners.h"
#include "battle/panels/ShuttlePanel.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "ui/UISceneHelpers.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

constexpr int32_t kWidth = 800;
// Control area 6 of the 800 x 600 layout.
constexpr int32_t kAreaX = 0, kAreaY = 320, kAreaWidth = 200, kAreaHeight = 120;

// changing: every tick one ordinary shuttle more or fewer, so that the weasels and the
// scatter pack move and their buttons are drawn again.
void RunShuttlePanelTick(benchmark::State& state, bool changing)
{
    nBench::tPanelCastStage<> stage;
    if (!stage.IsOpen()) {
        state.SkipWithError("the sample cast does not open");
        return;
    }
    tTestShipSystems& set = stage.fSet;
    const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 4 * tIndividualShipSystem::kHealthPerBox);
    set.fShuttleBay = set.Add(new tShuttleBaySystem(&set, nullptr, &whole, 1));
    tShuttleBaySystem& bay = *set.fShuttleBay;
    bay.SetKind(kKindShuttleBay);
    bay.GetBayReadiness(0)->mSetValue(1.0f);
    bay.SetShuttleCount(5);
    bay.SetWildWeaselCount(2);
    bay.SetScatterPackCount(1);
    stage.fSetServices.fPlayerShipID = stage.fShip->fID;

    // The tick's stamp lives on from the call before (a benchmark function runs more than
    // once): left there, every tick of this call would be too early to run.
    ResetArea6ForTesting();
    // The layout step hands the owner over and the types' templates are on the stage.
    const uint32_t area = static_cast<uint32_t>(UIGetSceneIndex(tString("A6_TEMPLATE")));
    UIShowSceneAtOwner(tString("A6_SHUTTLE"), tString(""), &stage.fStage, area, nullptr);
    TakePanelOwner(tString("A6_SHUTTLE"));
    UIShowScene(tString("mShuttleTypes"), nullptr);
    UIConcealScene(tString("mShuttleTypes"));
    ShowArea6PanelOfKind(kKindShuttleBay);
    if (dynamic_cast<tShuttlePanel*>(CurrentArea6Panel()) == nullptr) {
        state.SkipWithError("no shuttle panel");
        return;
    }
    stage.fStage.mDrawDirty(true);
    nBench::tAreaBlit baseline(stage.fPixels, kWidth, kAreaX, kAreaY, kAreaWidth, kAreaHeight);
    int32_t ticks = 0;
    auto ours = [&] {
        if (changing)
            bay.SetShuttleCount(++ticks % 2 == 0 ? 5 : 4);
        stage.fServices.fNowMicros += 300000.0;
        Area6Tick();
        stage.fStage.mDrawDirty(false);
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "tick_over_blit");
    const double stamp = Area6TickStamp();
    const double now = stage.fServices.fNowMicros;
    if (stamp < now || stamp > now + nArea6::kTickTurnFactor)
        state.SkipWithError("the panel's last tick did not run");
    ResetArea6ForTesting();
    UIHideScene(tString("mShuttleTypes"));
    ResetPanelOwnersForTesting();
}
void BM_ShuttlePanelTick(benchmark::State& state)
{
    RunShuttlePanelTick(state, false);
}
BENCHMARK(BM_ShuttlePanelTick);

void BM_ShuttlePanelTickWithMovingCraft(benchmark::State& state)
{
    RunShuttlePanelTick(state, true);
}
BENCHMARK(BM_ShuttlePanelTickWithMovingCraft);

}  // namespace
