// The map's props, each against a plain loop doing the same work in the same run:
//   the hazard pass of the seven hazards (star, hypermass, wormhole, fissure, Ethranian
//   field, pulsar, map edge) over 200 bodies a step, against flat arrays with the same
//   distance arithmetic, the star's accumulation and the hypermass pull (the two end
//   alike, which the benchmark checks);
//   ten dust clouds at mixed distances (squares, points, nothing) drawn into the
//   counting view, against the same grains transformed in a plain loop with the same
//   state changes and vertex calls into the same view;
//   a plasma vent spawning at its steady pool (about 141 of 180 live) updated and drawn,
//   against a plain array of 180 particles with the same ageing, spawning, insertion
//   sort and quads.
#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CountingView3D.h"
#include "Ratio.h"
#include "entity/binding/EntityClocks.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/props/Astral.h"
#include "entity/props/DustCloud.h"
#include "entity/props/PlasmaVent.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Three benchmarks time the engine's map props against hand-written baselines. Each builds a small
// engine world on clocks it controls, then copies the starting state into a plain structure or
// starts that with the same values. The engine's work and the baseline's go to the ratio helper as
// callables. Afterwards the two results are compared, and a difference marks the run as failed, so
// a baseline has to keep the engine's arithmetic, spawn times and vertex counts as well as its
// workload. In the dust and vent runs the clock moves only in the preparation, so both sides of a
// round see the same time.
constexpr float kStep = 1.0f / 60.0f;

// The game clock's step and the application clock the benchmark advances.
class tBenchClocks final : public tEntityClocks {
public:
    // Derived from fAppSeconds, so the two real-time readings cannot drift apart: 100 s reads as
    // 1.0e8 microseconds.
    double RealMicros() const override { return fAppSeconds * 1.0e6; }
    double AppSeconds() const override { return fAppSeconds; }
    // Game time stands still while FrameStep goes on reporting a sixtieth of a second. The hazard
    // baseline adds that same kStep by hand.
    double GameSeconds() const override { return 0.0; }
    float FrameStep() const override { return kStep; }
    float TimeScale() const override { return 1.0f; }
    float TurnRate() const override { return 1.0f; }
    double TurnFraction() const override { return 0.0; }
    float ChargeRate() const override { return 1.0f; }
    bool FullStepCharging() const override { return false; }
    double AverageLag() const override { return 0.0; }
    std::optional<double> NetworkMillis() const override { return std::nullopt; }
    double NetTimeOffset() const override { return 0.0; }
    double fAppSeconds = 100.0;
};

class tBody : public tPhysicalEntity {
public:
    // The id is set here because the manager is handed the body straight after construction.
    explicit tBody(int32_t id) { fID = id; }
    int32_t GetClassType() const override { return 16; }
};

// ---- The hazard pass ----

constexpr int32_t kBodies = 200;
// Must equal the number of CreateHazard calls in tHazardWorld: it sizes the baseline's arrays and
// bounds its GetHazard loop.
constexpr int32_t kHazards = 7;
// The local player's block starts at 1024 (its ship, which the edge watches); the
// others are another player's, so the star's and the crush's damage is never dealt here.
constexpr int32_t kPlayerShip = 1024;
// Bodies 1 to 199 get this plus their index, so 3585 to 3783; body 0 takes kPlayerShip instead.
constexpr int32_t kOthers = 3584;

// What the baseline does for a hazard. kInert stands for the wormhole, fissure, Ethranian field
// and pulsar, which cost it a turn of the loop and nothing more.
enum class tKind : uint8_t { kSun, kHypermass, kEdge, kInert };

// The engine's side of the hazard pass. The pointers to the star, hypermass and edge are kept so
// that the baseline can tell those hazards apart and the benchmark can read their end state.
struct tHazardWorld {
    tHazardWorld()
    {
        // The clocks go in before the first hazard or body is made, so nothing in this world is
        // created without them.
        manager.Services().fClocks = &clocks;
        manager.SetPlayer(1);
        sun = CreateHazard<tEntity_Astral_Sun>(manager, 1, {0, 0, 0}, "");
        hypermass = CreateHazard<tEntity_Astral_Hypermass>(manager, 2, {800, 0, 0}, "");
        CreateHazard<tEntity_Astral_WormHole>(manager, 3, {-800, 0, 0}, "");
        CreateHazard<tEntity_Astral_Fissure>(manager, 4, {0, 800, 0}, "");
        CreateHazard<tEntity_Astral_Ethranian>(manager, 5, {0, -800, 0}, "");
        CreateHazard<tEntity_Astral_Pulsar>(manager, 6, {800, 800, 0}, "");
        edge = CreateHazard<tEntity_Astral_Edge_O_Space>(manager, 7, {-1000, -1000, 0}, "");
        for (int32_t i = 0; i < kBodies; ++i) {
            auto* body = new tBody(i == 0 ? kPlayerShip : kOthers + i);
            // Spread from the star out past its reach; none inside the crush.
            const float angle = static_cast<float>(i) * 0.7f;
            // 37 and 1400 share no factor, so the 200 radii all differ. They run from 30 to below
            // 1430: body 1 stands at 67, body 38 at 36 (1406 % 1400 = 6).
            const float r = 30.0f + static_cast<float>((i * 37) % 1400);
            tVector3 at{r * std::cos(angle), r * std::sin(angle), static_cast<float>(i % 7) - 3.0f};
            // Heights run from -3 to 3 before this, so a body lifted by 40 ends at least 37 units
            // from the hypermass, which lies at height 0.
            if ((at - hypermass->GetPosition()).mLength() < 20.0f)
                at.fZ += 40.0f;
            // The player's ship out of the star's reach, near two sides of the edge.
            if (i == 0)
                at = {-900.0f, -880.0f, 0.0f};
            body->SetPosition(at);
            manager.AddEntity(body);
            bodies.push_back(body);
        }
        manager.SetPlayersShip(kPlayerShip);
    }
    // Declared before the manager, which holds a pointer to it: members are destroyed in reverse
    // order, so the clocks outlive the manager.
    tBenchClocks clocks;
    tEntityMgr manager;
    tEntity_Astral_Sun* sun = nullptr;
    tEntity_Astral_Hypermass* hypermass = nullptr;
    tEntity_Astral_Edge_O_Space* edge = nullptr;
    // In creation order. The baseline copies the bodies in this order, and the final check pairs
    // the two by index.
    std::vector<tBody*> bodies;
};

// The baseline's world: the bodies and hazards in flat arrays.
struct tPlainHazards {
    // Takes its copies once, so the world has to be complete and not yet stepped. Afterwards only
    // the reference points and the counters change; positions stay as they were.
    explicit tPlainHazards(const tHazardWorld& world)
    {
        const tEntityMgr& manager = world.manager;
        for (int32_t i = 0; i < kHazards; ++i) {
            // The kind is found by comparing pointers, not from the index, so it holds whatever
            // order the manager lists its hazards in.
            const auto* hazard = tPhysicalEntity::Of(manager.GetHazard(i));
            position[i] = hazard->GetPosition();
            kind[i] = hazard == world.sun         ? tKind::kSun
                      : hazard == world.hypermass ? tKind::kHypermass
                      : hazard == world.edge      ? tKind::kEdge
                                                  : tKind::kInert;
        }
        for (const tBody* body : world.bodies) {
            at.push_back(body->GetPosition());
            tVector3 r;
            body->GetReferencePoint(r);
            reference.push_back(r);
            id.push_back(body->fID);
            alive.push_back(body->fIsAlive ? 1 : 0);
            onlyDraws.push_back(body->OnlyDraws() ? 1 : 0);
        }
        cornerA = manager.Props().fCornerA.fPosition;
        cornerB = manager.Props().fCornerB.fPosition;
    }

    // Runs each body past every hazard, bodies outside and hazards inside. The order matters: the
    // star's accumulator is shared by all bodies, so visiting them differently would move the
    // moments at which it empties.
    void Step(int32_t playerBase)
    {
        static constexpr int32_t kRates[5] = {8, 16, 32, 64, 128};
        for (std::size_t b = 0; b < at.size(); ++b) {
            const tVector3& p = at[b];
            for (int32_t h = 0; h < kHazards; ++h) {
                switch (kind[h]) {
                case tKind::kSun: {
                    // This leaves the switch only; the body still meets the remaining hazards.
                    if (alive[b] == 0 || onlyDraws[b] != 0)
                        break;
                    // The squared band limits are worked out once, by the first body to get here.
                    // The divisors make the outermost band the full reach and the innermost a
                    // third of it.
                    if (!bandsSet) {
                        const float reach = tEntity_Astral_Sun::kRadius + tEntity_Astral_Sun::kReach;
                        const float divisors[5] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
                        for (int32_t band = 0; band < 5; ++band) {
                            const float r = reach / divisors[band];
                            bands[band] = r * r;
                        }
                        bandsSet = true;
                    }
                    const tVector3 apart = p - position[h];
                    // Kept squared, to compare with the squared limits without a square root.
                    const float s = apart.fX * apart.fX + apart.fY * apart.fY + apart.fZ * apart.fZ;
                    // The bands shrink from first to last, so the last one that still holds the
                    // body decides. At 0.45 of the reach a body is inside the bands at 1, 0.67 and
                    // 0.5 but not 0.4, which gives 32. Outside them all the rate stays 0.
                    int32_t rate = 0;
                    for (int32_t band = 0; band < 5; ++band)
                        if (s < bands[band])
                            rate = kRates[band];
                    // Each body adds rate / 60 and empties the accumulator at rate / 4, so any one
                    // rate alone needs about 15 additions: rate 8 adds 0.133 towards 2. As the sum
                    // is shared, a body in an outer band, with its low threshold, can empty what
                    // bodies further in have built up.
                    accumulator += static_cast<double>(kStep) * rate;
                    if (rate == 0 || accumulator < rate / 4.0)
                        break;
                    // Only a body of the player's own block counts as struck, but the accumulator
                    // is emptied either way.
                    if (id[b] >= playerBase && id[b] < playerBase + tEntityMgr::kBlockSize)
                        ++struck;
                    accumulator = 0.0;
                    break;
                }
                case tKind::kHypermass: {
                    if (alive[b] == 0 || onlyDraws[b] != 0)
                        break;
                    tVector3 toward = position[h] - p;
                    const float d = toward.mLength();
                    if (d > 0.0f && d < tEntity_Astral_Hypermass::kCrushDistance && id[b] >= playerBase &&
                        id[b] < playerBase + tEntityMgr::kBlockSize)
                        ++struck;
                    // No pull below 10 units, a flat 320 from 10 to below 20, then 6000 / d: 300
                    // at 20 units, 60 at 100. The expression stays in this form because the
                    // results are compared exactly, and a rearranged one could round differently.
                    const float pull = d == 0.0f || d < 10.0f ? 0.0f : d < 20.0f ? 320.0f : (300.0f / d) * 20.0f;
                    // At distance zero there is no direction to normalise; the vector stays zero,
                    // and so does the pull.
                    if (d > 0.0f)
                        toward = toward * (1.0f / d);
                    // The pull shifts the reference point and not the position the distance is
                    // measured from, so a body gets the same shift every step. At 100 units that
                    // is 60 / 60 = 1 unit.
                    reference[b] = reference[b] + toward * (kStep * pull);
                    break;
                }
                case tKind::kEdge: {
                    if (id[b] != kPlayerShip)
                        break;
                    const float sides[4] = {std::fabs(p.fX - cornerB.fX), std::fabs(p.fX - cornerA.fX),
                                            std::fabs(p.fY - cornerB.fY), std::fabs(p.fY - cornerA.fY)};
                    // In the order of sides above: an entry moved in one array has to move in the
                    // other.
                    const uint8_t bits[4] = {4, 8, 2, 1};
                    // Cleared on every step, so what remains after the run describes the last step
                    // alone.
                    nearSides = 0;
                    for (int32_t i = 0; i < 4; ++i)
                        if (sides[i] < tEntity_Astral_Edge_O_Space::kNear)
                            nearSides = static_cast<uint8_t>(nearSides | bits[i]);
                    const float nearest = *std::min_element(std::begin(sides), std::end(sides));
                    // The comparisons are strict: a side exactly 100 units away gives 1, and only
                    // below 100 does it become 2.
                    warning = nearest < 50.0f ? 3 : nearest < 100.0f ? 2 : nearest < 200.0f ? 1 : 0;
                    break;
                }
                case tKind::kInert:
                    break;
                }
            }
        }
    }

    std::array<tVector3, kHazards> position{};
    std::array<tKind, kHazards> kind{};
    std::vector<tVector3> at, reference;
    std::vector<int32_t> id;
    std::vector<uint8_t> alive, onlyDraws;
    tVector3 cornerA{0, 0, 0}, cornerB{0, 0, 0};
    std::array<float, 5> bands{};
    bool bandsSet = false;
    // One sum for all bodies, in double, since the benchmark compares it for equality with the
    // star's own.
    double accumulator = 0.0;
    // Expected to stay 0. The benchmark fails if a body of the player's block was ever struck.
    int64_t struck = 0;
    uint8_t nearSides = 0;
    int32_t warning = 0;
};

// The timed parts stand in functions of their own, for the instruction counts.
[[gnu::noinline]] void HazardsOurs(tHazardWorld& world)
{
    // A body's PostUpdate is where it is run against the hazards, so this loop is the whole engine
    // side.
    for (tBody* body : world.bodies)
        body->PostUpdate();
}

[[gnu::noinline]] void HazardsPlain(tPlainHazards& plain)
{
    plain.Step(tEntityMgr::kHostIds);
    // Makes the compiler assume memory is read here, so the baseline's stores cannot be dropped as
    // unused.
    benchmark::ClobberMemory();
}

void BM_HazardPass(benchmark::State& state)
{
    tHazardWorld world;
    // Copied before the first timed step, so both sides start from the same state. They must also
    // be run equally often, or the accumulators and reference points would part.
    tPlainHazards plain(world);
    nBench::Ratio(
        state, [&] { HazardsOurs(world); }, [&] { HazardsPlain(plain); }, "hazard_pass_over_plain_loop");
    // Both did the same steps: the same accumulator, pulls and warning.
    bool same = world.sun->GetDamageAccumulator() == plain.accumulator && plain.struck == 0 &&
                world.edge->GetWarning() == plain.warning && world.edge->GetNearSides() == plain.nearSides;
    // Exact float comparison, with no tolerance: the pulls have to be added in the same order and
    // with the same rounding on both sides.
    for (std::size_t b = 0; b < world.bodies.size(); ++b) {
        tVector3 r;
        world.bodies[b]->GetReferencePoint(r);
        same = same && r.fX == plain.reference[b].fX && r.fY == plain.reference[b].fY && r.fZ == plain.reference[b].fZ;
    }
    if (!same)
        state.SkipWithError("the hazard pass and its plain loop ended differently");
    state.SetItemsProcessed(state.iterations() * kBodies * kHazards);
}

// ---- Dust clouds ----

constexpr int32_t kClouds = 10;
// Distances from the eye: four clouds of squares, four of points, two too far.
constexpr float kCloudDistances[kClouds] = {60, 120, 180, 230, 280, 330, 400, 480, 550, 700};
constexpr int32_t kShadeUnlit = 3;
// The kinds passed to mBegin: a grain gives one vertex as a point and four as a square.
constexpr int32_t kPointsKind = 0;
constexpr int32_t kQuadsKind = 7;

// Also opens the view for the plasma vent.
void OpenDustView(tCountingView3D& view)
{
    view.mOpen(640, 480);
    view.mSetPerspective(45.0f, 1.0f, 1000.0f);
    // Sets the six lowest capability bits. Among them is 16, which the vent's baseline asks for
    // before it turns the depth test on.
    view.fCaps = 63;
    const tMatrix4 camera{1};
    view.mSetCameraMatrix(&camera);
}

// The baseline's clouds: every grain in one flat array, ten to a cloud's block.
struct tPlainClouds {
    std::array<tVector3, kClouds> position{};
    // Offsets from the cloud's position, not world points. Cloud c owns the kGrains entries from c
    // * kGrains on.
    std::vector<tVector3> grains;
    std::array<std::array<float, 2>, 4> corners{};
    // The time the corners were made for. The clock starts at 100, so -1 matches no real time and
    // the first call fills them.
    double cornersAt = -1.0;

    void Corners(double t)
    {
        // All clouds of a frame are drawn at one time, so the sine and cosine are needed once a
        // frame and not once a cloud.
        if (cornersAt == t)
            return;
        cornersAt = t;
        // The angle grows by 682 units a second and wraps at 16 bits: at 100 s, 68200 becomes
        // 2664.
        const auto angle = static_cast<int16_t>(static_cast<uint16_t>(std::lround(t * 682.0)));
        const float c = CosTable(angle), s = SinTable(angle);
        constexpr float h = tEntity_DustCloud::kHalfGrain;
        // Corner i goes with entry i of kUV in Draw, so the two tables have to keep the same
        // order.
        constexpr float kUnit[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
        for (std::size_t i = 0; i < 4; ++i)
            corners[i] = {kUnit[i][0] * c - kUnit[i][1] * s, kUnit[i][0] * s + kUnit[i][1] * c};
    }

    // For each cloud: measure, choose squares or points, set the state, transform the grains by
    // hand, then put the state back. The state calls are repeated for every cloud because they are
    // part of the work being compared.
    void Draw(tView3D& view, double t)
    {
        constexpr float kUV[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        for (std::size_t c = 0; c < kClouds; ++c) {
            tVector3 eye{0, 0, 0};
            view.mGetEyePosition(&eye);
            const tVector3 apart = position[c] - eye;
            // kPointsReach and kSquaresReach are compared with this directly, so they are squared
            // distances. A cloud beyond the first is left before any state is touched.
            const float squared = apart.fX * apart.fX + apart.fY * apart.fY + apart.fZ * apart.fZ;
            if (squared > tEntity_DustCloud::kPointsReach)
                continue;
            const bool squares = squared <= tEntity_DustCloud::kSquaresReach;
            // A copy, not the pointer: the view's camera is replaced by the identity just below,
            // while the grains still need the real one and it has to be restored at the end.
            const tMatrix4 camera = *view.mGetCameraMatrix();
            view.mSetAdditive(false);
            // The setters hand back the former modes, which are restored after the cloud.
            const int32_t shade = view.mSetShadeMode(kShadeUnlit);
            const int32_t cull = view.mSetCullMode(0);
            // The vertices are already in view space when they are sent; any other matrix here
            // would transform them twice.
            view.mSetCameraMatrix(&nFxSprite::Identity());
            view.mSetObjectMatrix(&nFxSprite::Identity());
            if (squares) {
                view.mSetAlphaTest(true);
                view.mColor(1.0f, 1.0f, 1.0f);
                view.mBindTexture(tFxSystem::fTextures[5]);
                Corners(t);
            } else {
                view.mColorRGB(0x7F7977);
                view.mBindTexture(0);
            }
            // If the view refuses to begin, no vertices are sent and mEnd is not called, but the
            // state below is still restored.
            if (view.mBegin(squares ? kQuadsKind : kPointsKind)) {
                const tVector3* grain = &grains[c * tEntity_DustCloud::kGrains];
                for (int32_t g = 0; g < tEntity_DustCloud::kGrains; ++g) {
                    const tVector3 world = position[c] + grain[g];
                    tVector3 p;
                    camera.mTransformPointTo(&p, &world);
                    // Drops grains level with the eye or behind it, as the view looks down -z.
                    // Written as a negation, it also drops a depth that is not a number.
                    if (!(p.fZ < 0.0f))
                        continue;
                    if (!squares) {
                        view.mVertexV(&p);
                        continue;
                    }
                    // The corners are added in view space, so each square faces the eye whatever
                    // way the camera is turned.
                    for (std::size_t i = 0; i < 4; ++i)
                        nFxSprite::Corner(view, kUV[i][0], kUV[i][1], p.fX + corners[i][0], p.fY + corners[i][1], p.fZ);
                }
                view.mEnd();
            }
            // Only the squares turned the alpha test on and bound a real texture; the points
            // already drew with texture 0.
            if (squares) {
                view.mSetAlphaTest(false);
                view.mBindTexture(0);
            }
            view.mSetCullMode(cull);
            view.mSetShadeMode(shade);
            view.mSetCameraMatrix(&camera);
        }
    }
};

[[gnu::noinline]] void DustOurs(const std::vector<tEntity_DustCloud*>& clouds, tView3D& view)
{
    for (tEntity_DustCloud* cloud : clouds)
        cloud->Draw(&view);
}

[[gnu::noinline]] void DustPlain(tPlainClouds& plain, tView3D& view, double t)
{
    plain.Draw(view, t);
}

void BM_DustClouds(benchmark::State& state)
{
    tBenchClocks clocks;
    tEntityMgr manager;
    manager.Services().fClocks = &clocks;
    tQuietCountingView3D view;
    OpenDustView(view);
    std::vector<tEntity_DustCloud*> clouds;
    tPlainClouds plain;
    for (int32_t i = 0; i < kClouds; ++i) {
        // Straight ahead of the eye (down -z) and a little aside, so some grains of the
        // nearest cloud are behind it.
        const float d = kCloudDistances[i];
        // The sideways steps add a little to the nominal distance: the first cloud, at -20, 0,
        // -60, is 63.2 units from the eye.
        const tVector3 at{static_cast<float>(i % 3) * 20.0f - 20.0f, static_cast<float>(i % 2) * 15.0f, -d};
        tEntity_DustCloud::CreateDustCloud(manager, at, 1024 + i);
        auto* cloud = static_cast<tEntity_DustCloud*>(manager.GetEntity(1024 + i));
        clouds.push_back(cloud);
        plain.position[static_cast<std::size_t>(i)] = at;
        // The engine's own grains are copied, not drawn afresh, so both sides drop the same ones
        // behind the eye.
        plain.grains.insert(plain.grains.end(), cloud->Grains().begin(), cloud->Grains().end());
    }
    uint64_t ours = 0, theirs = 0;
    // Moving the clock before each round gives a new time, so the baseline has to turn its corners
    // again and cannot live off its cache.
    nBench::RatioPrepared(
        state, [&] { clocks.fAppSeconds += kStep; },
        [&] {
            // Both sides draw into one view, so each counts only the growth of fDrawn across its
            // own call.
            const uint64_t before = view.fDrawn;
            DustOurs(clouds, view);
            ours += view.fDrawn - before;
        },
        [&] {
            const uint64_t before = view.fDrawn;
            DustPlain(plain, view, clocks.fAppSeconds);
            theirs += view.fDrawn - before;
        },
        "dust_over_plain_loop");
    // Equal counts are not enough: two sides that both drew nothing would agree, so zero fails as
    // well.
    if (ours != theirs || ours == 0)
        state.SkipWithError("the clouds and their plain loop gave different vertices");
    state.SetItemsProcessed(state.iterations() * kClouds * tEntity_DustCloud::kGrains);
}

// ---- The plasma vent ----

struct tPlainParticle {
    tVector3 fPos{0, 0, 0};
    // The position in camera space, written by Draw for sorting and for the quads; stale at any
    // other time.
    tVector3 fViewPos{0, 0, 0};
    // A dead particle is a free slot that spawning may take.
    bool fDead = true;
    float fAge = 0.0f;
    int32_t fFrame = 0;
};

// The baseline's vent: the same pool, ageing, spawning, sort and quads over plain arrays.
struct tPlainVent {
    static constexpr int32_t kCount = tETrait_PlasmaVent::kParticles;

    void Start(double now, const tVector3& origin, const tVector3& direction, float width)
    {
        particles = {};
        live = {};
        numLive = 0;
        fOrigin = origin;
        fDirection = direction;
        halfSize = width * 0.5f;
        // The inverse of the vent's life, so Update can test for its end with a multiplication.
        rate = 1.0 / (5.0 + 5.0 * static_cast<double>(RandomUnitFloat()));
        start = lastSpawn = lastUpdate = now;
    }

    // Ages and moves one particle, both for the yearly round of the pool and for a newborn
    // catching up within its first frame. One that reaches its last frame dies where it is and
    // does not move.
    static void Advance(tPlainParticle& particle, float dt, const tVector3& v)
    {
        if (particle.fDead)
            return;
        particle.fAge += dt;
        // Ten frames a second, rounded to the nearest and not down: an age of 0.26 s shows frame
        // 3. An exact half goes to the even frame, so 0.25 s shows 2.
        particle.fFrame = static_cast<int32_t>(std::nearbyint(particle.fAge * 10.0f));
        if (particle.fFrame >= tETrait_PlasmaVent::kFrames)
            particle.fDead = true;
        else
            particle.fPos += v * dt;
    }

    // Ages the pool first and spawns afterwards, so slots freed in this update can be taken again
    // at once and a newborn is not aged twice.
    void Update(double now, const tMatrix4& placement)
    {
        placement.mRotateVectorTo(&velocity, &fDirection);
        // Subtracted in double and only then narrowed, so the step keeps its precision as the
        // clock grows.
        const auto dt = static_cast<float>(now - lastUpdate);
        lastUpdate = now;
        numLive = 0;
        for (tPlainParticle& particle : particles) {
            Advance(particle, dt, velocity);
            if (!particle.fDead)
                live[static_cast<std::size_t>(numLive++)] = &particle;
        }
        // Past its life the vent stops spawning, while the particles already out go on ageing
        // above.
        if ((now - start) * rate >= 1.0)
            return;
        // Spawns once for every step that has fallen due, which may be none or several in a frame.
        // lastSpawn moves by whole steps, so the remainder carries over to the next update.
        for (double t = lastSpawn + tETrait_PlasmaVent::kSpawnStep; t <= now; t += tETrait_PlasmaVent::kSpawnStep) {
            auto free =
                std::find_if(particles.begin(), particles.end(), [](const tPlainParticle& p) { return p.fDead; });
            // With the pool full, lastSpawn stays where it was, so the births still due are tried
            // again in the next update.
            if (free == particles.end())
                return;
            const float spread = halfSize * 0.65f;
            const float r1 = RandomUnitFloat(), r2 = RandomUnitFloat(), r3 = RandomUnitFloat();
            const tVector3 local = fOrigin + tVector3{r1, r2, r3} * spread;
            // Placed in the world at birth: a later move of the body would not carry the particle
            // along.
            placement.mTransformPointTo(&free->fPos, &local);
            free->fDead = false;
            free->fAge = 0.0f;
            free->fFrame = 0;
            // The newborn is aged from the moment it was due, not from the frame's time, so
            // several births in one frame come out spaced along the stream.
            Advance(*free, static_cast<float>(now - t), velocity);
            if (!free->fDead)
                live[static_cast<std::size_t>(numLive++)] = &*free;
            lastSpawn = t;
        }
    }

    void Draw(tView3D& view)
    {
        // With nothing live, the view's state is left untouched.
        if (numLive == 0)
            return;
        view.mSetDepthTest((view.mGetCaps() & 16) != 0);
        // The particles overlap, so they test depth but do not write it, and rely on the sort
        // below for their order.
        view.mSetDepthWrite(false);
        const tMatrix4 camera = *view.mGetCameraMatrix();
        view.mSetCameraMatrix(&nFxSprite::Identity());
        view.mSetObjectMatrix(&nFxSprite::Identity());
        {
            nFxSprite::tSpriteSettings settings(view, kShadeUnlit);
            view.mColor(1.0f, 1.0f, 1.0f);
            view.mBindTexture(tFxSystem::fTextures[0]);
            if (view.mBegin(kQuadsKind)) {
                for (int32_t i = 0; i < numLive; ++i)
                    camera.mTransformPointTo(&live[static_cast<std::size_t>(i)]->fViewPos,
                                             &live[static_cast<std::size_t>(i)]->fPos);
                // Insertion sort by rising z, which puts the farthest first, as the view looks
                // down -z. Update rebuilds the list in pool order, so each frame sorts anew: 141
                // particles take at most 141 * 140 / 2 = 9870 swaps.
                for (int32_t i = 1; i < numLive; ++i)
                    for (int32_t j = i; j > 0 && live[static_cast<std::size_t>(j - 1)]->fViewPos.fZ >
                                                     live[static_cast<std::size_t>(j)]->fViewPos.fZ;
                         --j)
                        std::swap(live[static_cast<std::size_t>(j - 1)], live[static_cast<std::size_t>(j)]);
                constexpr float c = (16.0f - 2.0f * 0.251f) / 256.0f;
                const float h = halfSize;
                for (int32_t i = 0; i < numLive; ++i) {
                    const tPlainParticle& particle = *live[static_cast<std::size_t>(i)];
                    const float s = 0.251f + static_cast<float>((particle.fFrame * 16) % 256) / 255.0f;
                    // Frames 0 to 15 lie in one row of the texture and later ones in the next,
                    // where the column starts again: frame 18 has the column offset 288 % 256 =
                    // 32.
                    const float t = (particle.fFrame < 16 ? 48.0f : 33.0f) / 255.0f;
                    // Brightness falls evenly with age: 1 at birth, 0.5 at 1.2 s, 0 at 2.4 s.
                    const float g = (2.4f - particle.fAge) / 2.4f;
                    const tVector3& v = particle.fViewPos;
                    view.mColor(g, g, g);
                    nFxSprite::Corner(view, s, t + c, v.fX - h, v.fY + h, v.fZ);
                    nFxSprite::Corner(view, s, t, v.fX - h, v.fY - h, v.fZ);
                    nFxSprite::Corner(view, s + c, t, v.fX + h, v.fY - h, v.fZ);
                    nFxSprite::Corner(view, s + c, t + c, v.fX + h, v.fY + h, v.fZ);
                }
                view.mEnd();
            }
            view.mBindTexture(0);
        }
        view.mSetCameraMatrix(&camera);
        view.mSetDepthTest(true);
        view.mSetDepthWrite(true);
    }

    std::array<tPlainParticle, kCount> particles{};
    // Pointers into particles, the first numLive of them valid. A copied vent would point into the
    // original's pool, so it must not be copied while in use.
    std::array<tPlainParticle*, kCount> live{};
    int32_t numLive = 0;
    tVector3 fOrigin{0, 0, 0}, fDirection{0, 0, 1}, velocity{0, 0, 0};
    float halfSize = 0.5f;
    double rate = 0.1, start = 0.0, lastSpawn = 0.0, lastUpdate = 0.0;
};

// A vent lives 5 to 10 s of the application clock: both are made again every 140 frames
// (under 5 s in all) after 2.5 s (untimed) into their steady pool.
constexpr int32_t kVentFrames = 140;
// With kVentFrames this makes 290 frames, or 4.83 s, just short of the shortest life. Raising
// either count could let a vent stop spawning while it is being timed.
constexpr int32_t kWarmFrames = 150;

[[gnu::noinline]] void VentOurs(tETrait_PlasmaVent& vent, tView3D& view)
{
    vent.Update();
    vent.Draw(&view);
}

[[gnu::noinline]] void VentPlain(tPlainVent& plain, double now, const tMatrix4& placement, tView3D& view)
{
    plain.Update(now, placement);
    plain.Draw(view);
}

void BM_PlasmaVent(benchmark::State& state)
{
    tBenchClocks clocks;
    tEntityMgr manager;
    manager.Services().fClocks = &clocks;
    auto* body = new tBody(1024);
    body->SetPosition({0.0f, 0.0f, -40.0f});
    manager.AddEntity(body);
    tQuietCountingView3D view;
    OpenDustView(view);
    // The vent's origin and then its direction, handed to the trait as one array and to the
    // baseline one by one.
    const tVector3 setup[2] = {{0, 0, 0}, {0.3f, 0.4f, 1.0f}};
    float width = 1.0f;
    tETrait_PlasmaVent* vent = nullptr;
    tPlainVent plain;
    // Read anew on every update. The body stays where it is, so both sides work from one
    // unchanging placement.
    const tMatrix4* placement = &body->GetTransform(false);
    int32_t frame = 0;
    int64_t live = 0;
    // Replaces both vents and runs them in step up to their steady pool. Their random draws
    // differ, and so do positions and lives, but while both are spawning the number of live
    // particles depends on the clock alone, which is what the check relies on.
    auto remake = [&] {
        if (vent != nullptr) {
            // Detached before it is deleted, so the body is not left holding a dead trait.
            body->RemoveTrait(vent);
            delete vent;
        }
        vent = new tETrait_PlasmaVent;
        body->AddTrait(vent);
        vent->HandleMessage(tETrait::kTraitSetup, const_cast<tVector3*>(setup), &width);
        plain.Start(clocks.fAppSeconds, setup[0], setup[1], width);
        for (int32_t i = 0; i < kWarmFrames; ++i) {
            clocks.fAppSeconds += kStep;
            vent->Update();
            plain.Update(clocks.fAppSeconds, *placement);
        }
    };
    nBench::RatioPrepared(
        state,
        [&] {
            // True on frames 0, 140, 280 and so on. The first round therefore makes the vent, and
            // the timed parts never see a null pointer.
            if (frame++ % kVentFrames == 0)
                remake();
            clocks.fAppSeconds += kStep;
        },
        [&] {
            VentOurs(*vent, view);
            // The engine's count is added and the baseline's taken away, so equal pools leave a
            // sum of 0.
            live += vent->LiveCount();
        },
        [&] {
            VentPlain(plain, clocks.fAppSeconds, *placement, view);
            live -= plain.numLive;
        },
        "vent_over_plain_loop");
    // A run without a vent fails too, as does one whose last pool is under 100, since that would
    // not be the steady load meant to be timed.
    if (live != 0 || vent == nullptr || vent->LiveCount() < 100)
        state.SkipWithError("the vent and its plain loop kept different pools");
    state.counters["live"] = vent != nullptr ? vent->LiveCount() : 0;
    state.SetItemsProcessed(state.iterations() * tETrait_PlasmaVent::kParticles);
    // The trait was made here and is deleted here, while the body it hangs on still exists.
    if (vent != nullptr) {
        body->RemoveTrait(vent);
        delete vent;
    }
}

}  // namespace

BENCHMARK(BM_HazardPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DustClouds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlasmaVent)->Unit(benchmark::kMicrosecond);
