// The vessel library's page step: 1,000 "NextHull" steps, through the screen's event loop,
// over an empire of 30 frigate classes of which every other one is first available after
// the game's year, against a plain loop making the same class steps, specification
// look-ups, year checks and text updates on a ship information panel of its own (the
// counter is ours over the baseline).
#include "Ratio.h"
#include "app/GameStateMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/VesselLibrary.h"
#include "states/testing/QuietScreenServices.h"
#include "ui/ShipUI.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

// Parses a made-up ship table into the shared spec manager, registers quiet screen services and
// times two ways of stepping through the classes. One side queues events and lets the library's
// Update handle them; the other drives a tShipUI directly and does the year check itself. Both
// rely on the same specs, so the table is parsed before the panel is set up and the library
// entered.
constexpr int32_t kClasses = 30;
constexpr int32_t kSteps = 1000;
constexpr int32_t kYear = 20;
// 25 divides 1,000, so 40 updates make exactly kSteps steps. A value that does not divide it
// overshoots: 30 would give 34 batches, 1,020 steps, while the plain loop still made 1,000 and the
// ratio would be skewed.
constexpr int32_t kStepsPerFrame = 25;
constexpr uint32_t kNextHull = 0x10002;
constexpr uint32_t kContinue = 0x10006;

std::string Table()
{
    std::string table = "Race\tHull Type\tClass\tClass Type\tBPV\tYear First Available\tEnd\t\n";
    // Even classes get year 0 and odd ones year 30, on either side of kYear (20): D-Frigate0
    // passes the year check, D-Frigate1 fails it, and 15 of the 30 pass.
    for (int32_t n = 0; n < kClasses; ++n)
        table += "Draketh\tFF\tD-Frigate" + std::to_string(n) + "\tFRIGATE\t60\t" + (n % 2 == 0 ? "0" : "30") + "\n";
    return table;
}

// The answers agree with each other as an empty list: no rows, no selection (-1) and empty row
// text.
class tNullControls : public tScreenControls {
public:
    void mClearList(int32_t) override {}
    void mPostListSelections(int32_t) override {}
    void mAddListRow(int32_t, const std::string&) override {}
    int32_t mGetListCount(int32_t) override { return 0; }
    void mSelectListRow(int32_t, int32_t) override {}
    int32_t mGetListSelection(int32_t) override { return -1; }
    std::string mGetListRowText(int32_t, int32_t) override { return {}; }
    void mSetControlDisabled(int32_t, bool) override {}
    void mSetControlValue(int32_t, int32_t) override {}
    void mSetNamedText(const char*, const std::string&) override {}
    void mBindValue(tNotifier*, const char*) override {}
    void mUnbindValue(const char*) override {}
};

void Queue(uint32_t code)
{
    tGameEvent event;
    event.fType = code;
    tGameStateMgr::QueueEvent(event);
}

void BM_VesselLibraryPage(benchmark::State& state)
{
    ShipSpecManager().Reset();
    ShipSpecManager().ParseTableText(Table(), "shiplist.txt", false);
    nScreenTest::tQuietUI ui;
    tNullControls controls;
    nScreenTest::tQuietPlayer player(1);
    nScreenTest::tQuietGame game(kYear, 0);
    SetScreenUI(&ui);
    SetScreenControls(&controls);
    SetFrontEndPlayer(&player);
    SetFrontEndGame(&game);
    auto& library = tState_Namespace_VesselLibrary::tState_VesselLibrary::Instance();
    {
        // The panel lives in this inner scope so that it is destroyed before the services and the
        // ship table are taken away below.
        tShipUI panel;
        panel.mSetLibraryMode(true);
        panel.mSetup(1, 0, tString(tState_Namespace_VesselLibrary::tState_VesselLibrary::kTemplate), nullptr);
        library.Enter();
        // Handled by the Update that follows, outside the timed part, so that a class should
        // already be shown when the steps begin.
        Queue(kContinue);
        library.Update();
        if (library.mGetShownClass().empty())
            state.SkipWithError("no class shown");
        nBench::Ratio(
            state,
            [&] {
                for (int32_t done = 0; done < kSteps; done += kStepsPerFrame) {
                    for (int32_t n = 0; n < kStepsPerFrame; ++n)
                        Queue(kNextHull);
                    library.Update();
                }
                benchmark::DoNotOptimize(library.mGetShownClass());
            },
            [&] {
                tShipSpecs spec;
                for (int32_t step = 0; step < kSteps; ++step) {
                    // The bound of count + 1 tries ends the search even if no class passes the
                    // year check.
                    for (int32_t n = 0; n <= panel.mGetCount(); ++n) {
                        panel.mNext();
                        // The look-up comes first because spec holds this class's year only once
                        // FindSpec has succeeded.
                        if (ShipSpecManager().FindSpec(panel.mClassName(panel.mGetIndex()).c_str(), spec) &&
                            spec.fFirstYearAvailable <= kYear)
                            break;
                    }
                    panel.mUpdateTexts();
                }
                benchmark::DoNotOptimize(panel.mGetIndex());
            },
            "page_over_plain");
        library.Exit();
    }
    // The registered services are locals of this function, so their addresses must be withdrawn
    // before it returns.
    SetScreenUI(nullptr);
    SetScreenControls(nullptr);
    SetFrontEndPlayer(nullptr);
    SetFrontEndGame(nullptr);
    ShipSpecManager().Reset();
}
BENCHMARK(BM_VesselLibraryPage)->Unit(benchmark::kMillisecond);

}  // namespace
