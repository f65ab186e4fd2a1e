// The 3D head-up display's markers of one frame: the shield rings of 100 ships (near and
// far, every width class), 20 mines, the player's QRB ring and turn arc, on a counting
// view, against a loop emitting the same recorded calls (texture, colour, coordinates,
// vertices, primitives, matrices) to the same view: what choosing the colours and bands
// and computing the points cost on top of drawing them. Goal: at most 1.5 times.
// Each empire's plain reticle Draw against emitting its own recorded call list in a loop
// on the same view. Goal: at most 2 times.
#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"
#include "CORE/vxr3d/view3d/testing/CountingView3D.h"
#include "Ratio.h"
#include "battle/screen/Hud3D.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TargetRedicle.h"
#include "battle/screen/testing/HudKit.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/FlightTestSupport.h"
#include "fx/VQXTexMgr.h"
#include "weapons/QRB2.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tState_Namespace_Tactical;

// Both benchmarks draw once on a recording view, turn the recorded calls into a compact list with
// OpsOf, and then time the real drawing against Replay of that list on a quiet counting view. The
// list is made once, so whatever the drawing depends on (clocks, texture handles, camera, ship
// state) is held fixed; otherwise the replay would stand for a different picture. BM_RedicleDraw
// also swaps in global services, a texture manager and a published frame, and puts these back
// before its locals go away.
constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;

// One recorded call, replayed without parsing its name.
struct tOp {
    enum tKind : uint8_t { kBegin, kEnd, kVertex, kColor, kTexCoord, kBind, kObject, kCamera } fKind;
    // Sixteen values hold a whole matrix, the largest argument replayed; shorter calls leave the
    // rest at zero.
    std::array<float, 16> fValues{};
};

// Keeps the recorded order, since colours, coordinates and matrices act on the vertices after
// them. A call whose name is not in the table is dropped, so the baseline does not pay for it.
std::vector<tOp> OpsOf(const tCallRecordingView3D& view)
{
    static const std::pair<const char*, tOp::tKind> kNames[] = {
        {"begin", tOp::kBegin},       {"end", tOp::kEnd},   {"vertex", tOp::kVertex}, {"color", tOp::kColor},
        {"texcoord", tOp::kTexCoord}, {"bind", tOp::kBind}, {"object", tOp::kObject}, {"camera", tOp::kCamera}};
    std::vector<tOp> ops;
    for (const tViewCall& call : view.fCalls)
        for (const auto& [name, kind] : kNames)
            if (call.fName == name) {
                tOp op{kind, {}};
                // Stops at 16 values so that a longer record cannot write past the array.
                for (size_t i = 0; i < call.fValues.size() && i < 16; ++i)
                    op.fValues[i] = call.fValues[i];
                ops.push_back(op);
            }
    return ops;
}

void Replay(const std::vector<tOp>& ops, tView3D& view)
{
    for (const tOp& op : ops) {
        const float* v = op.fValues.data();
        switch (op.fKind) {
        case tOp::kBegin:
            view.mBegin(static_cast<int32_t>(v[0]));
            break;
        case tOp::kEnd:
            view.mEnd();
            break;
        case tOp::kVertex:
            view.mVertex(v[0], v[1], v[2]);
            break;
        case tOp::kColor:
            view.mColor(v[0], v[1], v[2]);
            break;
        case tOp::kTexCoord:
            view.mTexCoord(v[0], v[1]);
            break;
        case tOp::kBind:
            // The handle went through a float, which is exact for whole numbers up to 2^24; the
            // handles used here are 3 and 5.
            view.mBindTexture(static_cast<uint32_t>(v[0]));
            break;
        case tOp::kObject:
        case tOp::kCamera: {
            float elements[16];
            for (int32_t i = 0; i < 16; ++i)
                elements[i] = v[i];
            // The matrix is rebuilt on each replay, so that small cost counts towards the
            // baseline.
            const tMatrix4 m(elements);
            if (op.fKind == tOp::kObject)
                view.mSetObjectMatrix(&m);
            else
                view.mSetCameraMatrix(&m);
            break;
        }
        }
    }
}

// Used on the recorder and the timed view alike, so that drawing which reads the view's projection
// or camera gives the same calls on both.
void OpenView(tView3D& view)
{
    view.mSetViewport(800, 600, 0, 0);
    view.mSetPerspective(30.0f, 1.0f, 30000.0f);
    tMatrix4 camera(1);
    camera.mTranslateLocal(0.0f, 0.0f, -600.0f);
    view.mSetCameraMatrix(&camera);
}

void BM_HudMarkers(benchmark::State& state)
{
    nShipTest::tFlightWorld world;
    nRenderKit::tPassView logs;
    logs.fQuiet = true;
    nRenderKit::tKitRenderServices services(logs, world.fManager);
    services.fHudTexture = 3;
    // The clocks stand still, so anything that varies with time looks the same in the recorded
    // frame and the timed ones.
    services.fRealMicros = 1.3e6;
    services.fEffectTime = 7.0f;
    std::vector<tEntityShip*> ships;
    for (int32_t i = 0; i < 100; ++i) {
        // A ten by ten field 40 apart, at three depths: i = 58 gives x = 8 * 40 - 180 = 140, y = 5
        // * 40 - 180 = 20 and z = -200.
        const tVector3 at(static_cast<float>(i % 10) * 40.0f - 180.0f, static_cast<float>(i / 10) * 40.0f - 180.0f,
                          static_cast<float>(i % 3) * -200.0f);
        tEntityShip* ship = world.AddShip(kOwn + i, at);
        ship->SetIntelligenceLevel(0);
        ship->SetHeading(static_cast<uint16_t>(i * 97));
        // The first three levels run through 0 to 10 at different offsets, so ships differ from
        // one another and within themselves: i = 9 gives 9, 1 and 3. The last three are the same
        // on each ship.
        nHudKit::LevelShieldsOf(*ship).fLevels = {i % 11, (i + 3) % 11, (i + 5) % 11, 9, 4, 1};
        ships.push_back(ship);
    }
    // Ids start at kOwn, so this makes ships[0] the player's ship, the one used for the ring and
    // the arc below.
    world.fManager.SetPlayersShip(kOwn);
    // Gives DrawTurnArc an ordered turn to work from.
    ships[0]->GetHelm()->OrderTurn(3000, 0);
    std::vector<std::unique_ptr<nHudKit::tTestMine>> mines;
    for (int32_t i = 0; i < 20; ++i) {
        mines.push_back(std::make_unique<nHudKit::tTestMine>(world.fManager));
        mines.back()->SetPosition({static_cast<float>(i) * 15.0f, 30.0f, 0.0f});
        // Alternates the flag, leaving ten mines on and ten off.
        mines.back()->fOn = i % 2 == 0;
    }
    tQRB2 qrb(nullptr, tBaseWeapon::tSpecRecord{tQRB2::kWeaponType, 0, 0});
    qrb.SetKind(17);
    qrb.SetHealthAndMaximum(128);
    tMyHud3D hud;
    const auto frame = [&](tView3D& view) {
        for (tEntityShip* ship : ships)
            hud.DrawShields(*ship, &view);
        for (const auto& mine : mines)
            hud.DrawMine(*mine, &view);
        hud.DrawQRBField(*ships[0], qrb, &view);
        hud.DrawTurnArc(*ships[0], &view);
    };
    tCallRecordingView3D recorder;
    recorder.mOpen(800, 600);
    OpenView(recorder);
    // Drops the calls made by opening the view and setting its camera, which are not part of a
    // frame.
    recorder.mForgetCalls();
    frame(recorder);
    const std::vector<tOp> ops = OpsOf(recorder);
    tQuietCountingView3D view;
    view.mOpen(800, 600);
    OpenView(view);
    // A copy, because the view's own matrix can change while frames are drawn.
    tMatrix4 camera = *view.mGetCameraMatrix();
    auto ours = [&] { frame(view); };
    auto baseline = [&] {
        Replay(ops, view);
        // The replayed list can contain camera changes; this puts the opening camera back for the
        // next frame on the shared view.
        view.mSetCameraMatrix(&camera);
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "ours_over_replay");
    state.counters["calls"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_HudMarkers);

// The reticles' clocks at fixed values and every sheet loading to a handle.
class tBenchClocks : public tRedicleServices {
public:
    // A constant time keeps an animated reticle on the picture that was recorded.
    double mProcessSeconds() override { return 100.2; }
    float mEffectTime() override { return 2.0f; }
};
class tBenchTextures : public tVQXTexMgr {
public:
    int32_t mRelease(uint32_t) override { return 0; }
    // Each sheet gets the same handle and is never pending, so drawing does not wait for a load or
    // depend on image files.
    uint32_t mLoad(const char*, uint8_t, uint8_t, uint32_t) override { return 5; }
    void mUpload(uint32_t) override {}
    bool mIsPending(uint32_t) override { return false; }
};

void BM_RedicleDraw(benchmark::State& state)
{
    const auto race = static_cast<int32_t>(state.range(0));
    tBenchClocks clocks;
    SetRedicleServices(&clocks);
    tBenchTextures textures;
    // Kept so that the global can be restored; textures is a local and must not stay installed
    // after the return.
    tVQXTexMgr* kept = gVQXTexMgr;
    gVQXTexMgr = &textures;
    // A 100-pixel focal length about (400, 300); the target 100 ahead, radius 40.
    constexpr float kScreen[16] = {100, 0, -400, 0, 0, -100, -300, 0, 0, 0, 0, 1, 0, 0, -1, 0};
    tPublishedFrame published;
    // Read row by row, the matrix takes the target's centre (0, 0, -100) to 40000, 30000 and a
    // divisor of 100, which is pixel (400, 300). A point 40 higher lands at 26000 / 100 = 260, so
    // the radius covers 40 pixels.
    published.fScreen = tMatrix4(kScreen);
    published.fPreviousDrawTime = 1.9f;
    SetPublishedFrameForTesting(published);
    nEntityTest::tProbeBody target(77);
    target.SetPosition({0.0f, 0.0f, -100.0f});
    target.SetRadius(40.0f);
    tTargetRedicle& redicle = RedicleOfRace(race, false);
    tCallRecordingView3D recorder;
    recorder.mOpen(800, 600);
    // This first draw is thrown away, so any work done only once stays out of the list; the second
    // draw is the one replayed.
    redicle.Draw(&target, &recorder, 0);
    recorder.mForgetCalls();
    redicle.Draw(&target, &recorder, 0);
    const std::vector<tOp> ops = OpsOf(recorder);
    tQuietCountingView3D view;
    view.mOpen(800, 600);
    auto ours = [&] { redicle.Draw(&target, &view, 0); };
    auto baseline = [&] { Replay(ops, view); };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "ours_over_replay");
    state.counters["calls"] = static_cast<double>(ops.size());
    // The globals point at locals of this function, so they are reset before it returns and before
    // the next race's run.
    gVQXTexMgr = kept;
    SetRedicleServices(nullptr);
    ResetPublishedFrame();
}
// 0 Vehlani, 1 Draketh, 2 Sevrani, 3 Pardaxi, 4 Vessori, 5 Ruvash, 6 QEH, 7 Tovashi.
BENCHMARK(BM_RedicleDraw)->DenseRange(0, 7);

}  // namespace
