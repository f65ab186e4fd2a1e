// The battle screen's 3D pass. Render3D over N ships (plus a sun and 50 light emitters)
// on a counting view, the star field and grid left out, against a plain loop that sets
// each ship's matrix and one light and draws it, in list order, on the same view: what
// the visible set, the depth sort, the per-entity lights, the screen boxes and the
// marker calls cost on top of drawing. Goal: at most 1.5 times the baseline at 100 ships;
// the 500 and 2000 figures show the scaling. BuildVisibleSet over 2000 bodies (about 15 in a
// hundred in view) against plain loops doing the same work: the candidate test and the
// sphere test of every body (the baseline did only the sphere test, less than the
// pass must do), the screen position and key of what is drawn and of ships off screen,
// the sort and the boxes' corners. Goal: at most 2 times.
#include "CORE/vxr3d/view3d/testing/CountingView3D.h"
#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "CubeShip.h"
#include "Ratio.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;

// An entity with one positional light.
class tEmitter : public nEntityTest::tProbeEntity {
public:
    tEmitter(int32_t id, const tVector3& at) : tProbeEntity(id) { fLight = {1, at, 1.0f, 0.5f, 0.2f, 40.0f}; }
    int32_t GetLightCount() const override { return 1; }
    void GetLight(int32_t, tEntityLight& light) const override { light = fLight; }
    tEntityLight fLight;
};

// The camera at (0, 0, 600) looking down the z axis, 800 by 600.
struct tRenderBench {
    explicit tRenderBench(nShipTest::tFlightWorld& world) : fServices(fLogs, world.fManager)
    {
        fLogs.fQuiet = true;
        fServices.fCamera.fView.mTranslateLocal(0.0f, 0.0f, -600.0f);
        fServices.fCamera.fEye = tVector3(0.0f, 0.0f, 600.0f);
        fView.mOpen(800, 600);
        fView.fCaps = 63;
        fPass.fFullArea = {0, 0, 800, 600};
        fPass.SetViewRect(fPass.fFullArea);
        fView.mSetCameraMatrix(&fServices.fCamera.fView);
    }
    nRenderKit::tPassView fLogs;
    nRenderKit::tKitRenderServices fServices;
    tQuietCountingView3D fView;
    tTacticalRenderPass fPass;
};

void BM_Render3D(benchmark::State& state)
{
    const auto ships = static_cast<int32_t>(state.range(0));
    nShipTest::tFlightWorld world;
    std::vector<tEntityShip*> list;
    for (int32_t i = 0; i < ships; ++i) {
        // 40 columns and as many rows as it takes across the middle of the view.
        const int32_t rows = (ships + 39) / 40;
        const tVector3 at(static_cast<float>(i % 40) * 9.0f - 180.0f,
                          static_cast<float>(i / 40) * (260.0f / static_cast<float>(rows)) - 130.0f,
                          static_cast<float>(i % 9) * -8.0f);
        tEntityShip* ship = world.AddShip(kOwn + i, at);
        ship->AddProperty(kPropertyDrawn);
        list.push_back(ship);
    }
    world.fManager.SetPlayersShip(kOwn);
    auto* sun = new nEntityTest::tProbeBody(9000, false, 21);
    sun->SetPosition({0, 0, -2000});
    sun->AddClassification(kEntityAsteroidOrSun);
    world.fManager.AddEntity(sun);
    for (int32_t i = 0; i < 50; ++i)
        world.fManager.AddEntity(new tEmitter(9100 + i, {static_cast<float>(i) * 16.0f - 400.0f, 0.0f, 0.0f}));
    tRenderBench bench(world);
    const tRenderInputs inputs{1, false, false, false, {}, {}};
    tViewLight light{};
    light.fColor = tVector3(1, 1, 1);
    light.fDirection = tVector3(0, 0, -1);
    light.fRange = 1.5f;
    const auto plain = [&] {
        for (tEntityShip* ship : list) {
            bench.fView.mSetObjectMatrix(&ship->GetTransform(false));
            bench.fView.mSetLight(0, &light);
            bench.fView.mSetLightOn(0, true);
            ship->Draw(&bench.fView);
        }
    };
    // The plain loop mended to the pass's required work: the sphere test, key and sort,
    // and for each ship drawn the choice of the entity lights that reach it.
    std::vector<tEmitter*> emitters;
    for (tEntity* e = world.fManager.FirstEntity(); e != nullptr; e = e->fNextEntity)
        if (e->GetLightCount() > 0)
            emitters.push_back(static_cast<tEmitter*>(e));
    std::vector<tViewLight> lights;
    for (tEmitter* emitter : emitters)
        lights.push_back(ViewLightOf(emitter->fLight));
    std::vector<tDepthEntry> keys;
    keys.reserve(list.size());
    const tRenderView& frame = bench.fPass.fFrame;
    const auto mended = [&] {
        keys.clear();
        for (tEntityShip* ship : list) {
            const tVector3& p = ship->GetPosition();
            if (!frame.fVolume.IsSphereVisible(p, ship->GetRadius()))
                continue;
            float q[4];
            frame.fScreenView.mTransformPoint4(q, &p);
            keys.push_back({ship, static_cast<int32_t>(std::nearbyint(double(q[2] / q[3]) * 1048576.0))});
        }
        std::sort(keys.begin(), keys.end(), [](const tDepthEntry& a, const tDepthEntry& b) { return b.fKey < a.fKey; });
        for (const tDepthEntry& entry : keys) {
            tEntity* ship = entry.fEntity;
            int32_t slot = 2;
            for (const tViewLight& l : lights)
                if (LightTouchesSphere(l.fPosition, l.fRange, ship->GetPosition(), ship->GetRadius())) {
                    bench.fView.mSetLight(slot, &l);
                    bench.fView.mSetLightOn(slot++, true);
                }
            bench.fView.mSetLightOn(slot, false);
            bench.fView.mSetObjectMatrix(&static_cast<tEntityShip*>(ship)->GetTransform(false));
            bench.fView.mSetLight(0, &light);
            ship->Draw(&bench.fView);
        }
    };
    const auto ours = [&] { bench.fPass.Render3D(&bench.fView, inputs); };
    if (state.range(1) == 0)
        nBench::Ratio(
            state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(plain); }, "render_over_plain");
    else
        nBench::Ratio(
            state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(mended); }, "render_over_mended");
    if (bench.fPass.fLists.fDepth.fCount < ships / 2)
        state.SkipWithError("most ships were culled");
}
// Second argument 0: against the plain loop; 1: against the mended one.
BENCHMARK(BM_Render3D)->ArgsProduct({{100, 500, 2000}, {0, 1}});

void BM_BuildVisibleSet(benchmark::State& state)
{
    constexpr int32_t kBodies = 2000;
    nShipTest::tFlightWorld world;
    std::vector<tEntity*> bodies;
    for (int32_t i = 0; i < kBodies; ++i) {
        auto* body = new nEntityTest::tProbeBody(kOwn + i, i % 3 == 0, i % 7 == 0 ? 3 : 16);
        // Rows across 1600 units: the middle quarter lies in view.
        body->SetPosition(
            {static_cast<float>(i % 80) * 20.0f - 800.0f, static_cast<float>(i / 80) * 24.0f - 300.0f, 0.0f});
        body->SetRadius(4.0f);
        body->AddProperty(kPropertyDrawn);
        world.fManager.AddEntity(body);
        bodies.push_back(body);
    }
    tRenderBench bench(world);
    tTacticalRenderPass& pass = bench.fPass;
    pass.Render3D(&bench.fView, tRenderInputs{0, false, false, false, {}, {}});
    const tVector3 look(0.0f, 0.0f, 0.0f);
    const tRenderView& frame = pass.fFrame;
    std::vector<tDepthEntry> keys;
    std::vector<tOffscreenEntry> offscreen;
    int32_t boxes = 0;
    keys.reserve(kBodies);
    offscreen.reserve(kBodies);
    // The same work in plain loops: the candidate test, the sphere test, the screen
    // position and key of what is drawn, the screen position of ships off screen, the sort
    // of the keys and the two window corners of each drawn body's box.
    const auto plain = [&] {
        keys.clear();
        offscreen.clear();
        boxes = 0;
        for (tEntity* e = world.fManager.FirstEntity(); e != nullptr; e = e->fNextEntity) {
            if (!e->HasPropertyFlag(kPropertyDrawn))
                continue;
            const bool ship = e->IsShip();
            const tVector3 d = look - e->GetPosition();
            if (!ship && !e->IsClassification(kEntityAsteroidOrSun) && d.mDot(d) > kDrawCandidateLimit)
                continue;
            tVector3 p = e->GetPosition();
            if (ship)
                e->AsPhysicalEntityObject()->LocalToWorld(p, tVector3(0, 0, 0), false);
            float q[4];
            if (frame.fVolume.IsSphereVisible(p, e->GetRadius())) {
                frame.fScreenView.mTransformPoint4(q, &p);
                keys.push_back({e, static_cast<int32_t>(std::nearbyint(double(q[2] / q[3]) * 1048576.0))});
            } else if (ship) {
                frame.fScreenView.mTransformPoint4(q, &p);
                offscreen.push_back({e, q[0], q[1], q[2], q[3]});
            }
        }
        std::sort(keys.begin(), keys.end(), [](const tDepthEntry& a, const tDepthEntry& b) { return b.fKey < a.fKey; });
        for (const tDepthEntry& entry : keys) {
            tVector3 c(0, 0, 0);
            const tVector3 p = entry.fEntity->GetPosition();
            frame.fView.mTransformPointTo(&c, &p);
            const float r = entry.fEntity->GetRadius();
            const tVector3 a(c.fX - r, c.fY + r, c.fZ), b(c.fX + r, c.fY - r, c.fZ);
            float qa[4], qb[4];
            frame.fScreen.mTransformPoint4(qa, &a);
            frame.fScreen.mTransformPoint4(qb, &b);
            const float left = std::nearbyint(qa[0] / qa[3]), right = std::nearbyint(qb[0] / qb[3]);
            boxes += right > left ? 1 : 0;
        }
        benchmark::DoNotOptimize(boxes);
    };
    const auto ours = [&] { pass.fLists.BuildVisibleSet(world.fManager, &look, frame, false); };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(plain); }, "cull_over_plain");
    state.counters["drawn"] = pass.fLists.fDepth.fCount;
    if (pass.fLists.fDepth.fCount != static_cast<int32_t>(keys.size()) ||
        pass.fLists.fOffscreen.fCount != static_cast<int32_t>(offscreen.size()))
        state.SkipWithError("the two loops disagree on what is drawn");
}
BENCHMARK(BM_BuildVisibleSet);

using nBench::tCubeShip;

// A whole battle frame on the software view at 800 x 600 on a memory surface: the set-up,
// then the pass with the star field, the grid around the look point and two ships,
// against the same view drawing the same star points and ship meshes in plain loops and
// the grid through the grid's own drawing (its line cutting is timed on its own in
// bench_battle_draw_lists). Goal: at most 1.5 times, and the frame at 30 or more a second.
void BM_BattleFrame(benchmark::State& state)
{
    nShipTest::tFlightWorld world;
    tEntityShip* own = world.AddShip(kOwn, {0, 0, 0});
    world.fManager.SetPlayersShip(own->fID);
    std::vector<tCubeShip*> ships{new tCubeShip(2001, {-40, 10, 0}), new tCubeShip(2002, {50, -20, 0})};
    for (tCubeShip* ship : ships)
        world.fManager.AddEntity(ship);
    nRenderKit::tPassView logs;
    logs.fQuiet = true;
    tTacticalRenderPass pass;
    pass.fFullArea = {0, 0, 800, 600};
    pass.fStars.Build(500.0f, 1000);
    pass.fGrid.SetColor(0.2f, 0.5f, 0.2f);
    const tRenderInputs inputs{1, true, false, false, {}, {}};
    nSWViewTest::tSoftwareViewOnMemory software(800, 600, true);
    if (!software.mOpened()) {
        state.SkipWithError("no software view");
        return;
    }
    tSWView3D& view = *software;
    // The pass lays its viewport out on the view it draws on.
    struct tSoftwareServices : nRenderKit::tKitRenderServices {
        using tKitRenderServices::tKitRenderServices;
        tView3D* mView() override { return fDrawView; }
        tView3D* fDrawView = nullptr;
    };
    tSoftwareServices drawing(logs, world.fManager);
    // Looking down at the battle plane from 300 above and 300 behind.
    drawing.fCamera.fView.mRotateXRad(-0.785398f);
    drawing.fCamera.fView.mTranslateLocal(0.0f, 300.0f, -300.0f);
    drawing.fCamera.fEye = tVector3(0.0f, -300.0f, 300.0f);
    drawing.fDrawView = &view;
    pass.SetViewRect(pass.fFullArea);
    const tMatrix4 identity(1);
    const auto plain = [&] {
        view.mBeginFrame();
        view.mSetClearColor(0, 0, 0);
        view.mClear(true, true);
        view.mSetCameraMatrix(&drawing.fCamera.fView);
        tMatrix4 stars = drawing.fCamera.fView;
        float* e = stars.mGetElements();
        e[3] *= tTacticalStarField::kParallax;
        e[7] *= tTacticalStarField::kParallax;
        e[11] *= tTacticalStarField::kParallax;
        view.mSetCameraMatrix(&stars);
        view.mSetObjectMatrix(&identity);
        const int32_t cull = view.mSetCullMode(0);
        const int32_t shade = view.mSetShadeMode(3);
        view.mBindTexture(0);
        view.mBegin(0);
        for (int32_t i = 0; i < pass.fStars.Count(); ++i) {
            view.mColorRGB(pass.fStars.Colours()[i] & 0x00FFFFFFu);
            view.mVertexV(&pass.fStars.Positions()[i]);
        }
        view.mEnd();
        view.mSetCameraMatrix(&drawing.fCamera.fView);
        view.mColor(0.2f, 0.5f, 0.2f);
        pass.fGrid.Draw(&view, tVector3(0, 0, 0), world.fManager);
        view.mSetShadeMode(shade);
        view.mSetCullMode(cull);
        for (tCubeShip* ship : ships)
            tCubeShip::DrawCube(view, ship->GetTransform(false), ship->GetRadius());
        view.mEndFrame();
    };
    std::chrono::steady_clock::duration oursTime{};
    const auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        view.mBeginFrame();
        pass.PrepareView(&view);
        pass.Render3D(&view, inputs);
        view.mEndFrame();
        oursTime += std::chrono::steady_clock::now() - start;
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(plain); }, "frame_over_plain");
    state.counters["drawn"] = pass.fLists.fDepth.fCount;
    // The pass's own frames per second.
    const double seconds = std::chrono::duration<double>(oursTime).count();
    state.counters["frames_per_second"] = seconds > 0.0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
