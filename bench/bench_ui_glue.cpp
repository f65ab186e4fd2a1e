// The game stage's control lookup by scene and control name: 10,000 lookups in 10
// scenes of 20 controls each, against a plain map lookup of the same keys (the counter
// is ours over the baseline).
#include "BenchFileSystem.h"
#include "Ratio.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "ui/UIStage.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes a cast of scenes and controls, opens it, then builds a tree of plain objects that carry
// asset ids but no names, so the stage has to get from a pair of names to an object through the
// cast. The tree's ids are worked out from the order in which the cast was written, so the writing
// loops and the building loops must stay in step. Both timed sides walk the same key sequence, and
// the objects are torn down before the cast is closed.
constexpr int kScenes = 10;
constexpr int kControls = 20;
constexpr int kLookups = 10000;

std::string SceneName(int scene)
{
    return "Scene" + std::to_string(scene);
}
std::string ControlName(int scene, int control)
{
    // The number runs on across scenes, so no two controls share a name: control 4 of scene 3 is
    // Control64.
    return "Control" + std::to_string(scene * kControls + control);
}

struct tBench : tBenchFileSystem {
    tBench() : tBenchFileSystem(true)
    {
        // Scene s has the id s * (kControls + 1) + 1, its controls the ids after it.
        tCastWriter writer;
        for (int s = 0; s < kScenes; ++s) {
            auto scene = std::make_unique<tVisGroupAsset>(3, 1);
            scene->fName = SceneName(s);
            writer.mAdd(std::move(scene));
            for (int c = 0; c < kControls; ++c) {
                auto control = std::make_unique<tBoundAsset>(13, 1);
                control->fName = ControlName(s, c);
                writer.mAdd(std::move(control));
            }
        }
        mWrite("glue.x5", writer.mCastBytes());
    }
};

void BM_FindControl(benchmark::State& state)
{
    // Static, so the cast is written once even though the library may call this function several
    // times while it settles the iteration count.
    static tBench bench;
    if (!gCastMgr.mOpen("glue.x5")) {
        state.SkipWithError("cannot open the cast");
        return;
    }
    tUIStage stage;
    // Holds plain pointers; the objects are deleted through the stage's tree at the end.
    std::map<std::pair<std::string, std::string>, tObjBase*> plain;
    std::vector<std::pair<tString, tString>> keys;
    std::vector<std::pair<std::string, std::string>> plainKeys;
    for (int s = 0; s < kScenes; ++s) {
        auto* scene = new tVisGroup;
        // Must give the id that the writing order gave: scene 2 gets 43 and its controls 44 to 63.
        const int sceneId = s * (kControls + 1) + 1;
        scene->mSetAssetId(sceneId);
        stage.mAddChild(scene);
        for (int c = 0; c < kControls; ++c) {
            auto* control = new tVisObject;
            control->mSetAssetId(sceneId + 1 + c);
            scene->mAddChild(control);
            plain[{SceneName(s), ControlName(s, c)}] = control;
        }
    }
    // The scene changes at every lookup and the control after every ten, so i = 37 asks for
    // control 3 of scene 7. The 200 keys come round 50 times, and they are built here to keep
    // string construction out of the timing.
    for (int i = 0; i < kLookups; ++i) {
        const int s = i % kScenes;
        const int c = (i / kScenes) % kControls;
        keys.emplace_back(SceneName(s), ControlName(s, c));
        plainKeys.emplace_back(SceneName(s), ControlName(s, c));
    }
    nBench::Ratio(
        state,
        [&] {
            for (const auto& [scene, control] : keys)
                benchmark::DoNotOptimize(stage.mFindControl(scene, control));
        },
        [&] {
            // Each key was put into the map above, so find never returns end and the result can be
            // dereferenced.
            for (const auto& key : plainKeys)
                benchmark::DoNotOptimize(plain.find(key)->second);
        },
        "find_over_map");
    // Asks for the first child again each time because the removal changes the list. A scene
    // leaves the stage before it is deleted, so the stage keeps no pointer to it.
    for (tObjBase* scene = stage.mGetFirstChild(); scene != nullptr; scene = stage.mGetFirstChild()) {
        DeleteChildren(scene);
        stage.mRemoveChild(scene, false);
        delete scene;
    }
    gCastMgr.mClose();
}
BENCHMARK(BM_FindControl)->Unit(benchmark::kMillisecond);

}  // namespace
