// The rebuild of the five own predicted paths (manoeuvres 0 to 4) of 40 turning ships,
// one frame reading after another, against plain arithmetic that makes the same start
// turns, chords and 0.2 s pieces with the same angle tables into preallocated arrays
// from the ships' states copied out beforehand (no cache, no entity lookup; the helm's
// turn rate worked out from the class's yaw rate as the helm does), in the same
// run (the ratio is what matters). Both make the same segments, which are compared
// before timing; the rebuilds are counted: one per path per reading.
#include "AIPathFleet.h"
#include "CORE/vxr3d/math/AngleTables.h"
#include "Ratio.h"
#include "ai/angles/Angles.h"
#include "ai/paths/FlightPath.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

using nBench::tAIPathFleet;

// Times the path cache's rebuilds against a plain builder that repeats the same arithmetic. Ship
// states are copied out first, BuildPlain turns each state and manoeuvre into a turn rate and an
// amount, lays up to six chords along the turn and fills the rest of the horizon with a straight
// run, and Add cuts fast, long segments into short pieces. The results are compared with exact
// float equality, so the order of operations and each cast between float and double matter: a
// tidier formula that rounds differently ends the run. Angles are whole units, 8192 to a full
// circle, wrapped with & 8191.
constexpr int32_t kShips = tAIPathFleet::kShips;
constexpr int32_t kPaths = 5;
// Taken from the real path so that both builders stop adding at the same count.
constexpr int32_t kMaxSegments = nAI::tShipFlightPath::kMaxSegments;
constexpr float kHorizon = 1.0f;

// What the plain builder knows of a ship: its state as the entity holds it.
struct tPlainShip {
    float fX, fY, fZ;
    uint16_t fHeading;
    float fSpeed;
    float fYawRate;
    int32_t fOrderedTurn;  // the helm's ordered heading against the heading
    float fMaxSpeedYaw;    // the helm's rate, from the class's yaw rate by the speed
    float fRatio;
    float fTurnRate;  // the game clock's turning-rate setting
    float fTargetX, fTargetY;
};

struct tPlainSegment {
    float fX, fY, fZ;
    // fStartHeading is the ship's heading as the piece begins; fHeading is the direction of the
    // straight chord flown during it.
    uint16_t fStartHeading, fHeading;
    float fSpeed, fDuration;
};

struct tPlainPath {
    // Only the first fCount segments are valid. A rebuild resets the count and overwrites in
    // place, so nothing is allocated.
    int32_t fCount = 0;
    std::array<tPlainSegment, kMaxSegments> fSegments;
};

int16_t Clamp16(double value)
{
    // The limit comes before the cast, since casting an out-of-range double to int16_t is
    // undefined: 40000 becomes 32767, 1500.7 becomes 1500, and NaN or infinity becomes 0.
    return std::isfinite(value) ? static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)) : 0;
}

// The segment is taken by value because the cutting loop moves it along. Pieces beyond
// kMaxSegments are dropped silently.
void Add(tPlainPath& path, tPlainSegment segment, int32_t rate)
{
    const auto push = [&path](const tPlainSegment& s) {
        if (path.fCount < kMaxSegments)
            path.fSegments[static_cast<std::size_t>(path.fCount++)] = s;
    };
    // Slow or short segments stay whole. At speed 30, a segment of 0.25 s is kept and one of 0.3 s
    // becomes 0.2 s and 0.1 s.
    if (!(segment.fSpeed > 25.0f && segment.fDuration > 0.25f + 0.00001f)) {
        push(segment);
        return;
    }
    float remaining = segment.fDuration;
    while (path.fCount < kMaxSegments) {
        // The small tolerance keeps rounding left by the subtractions from adding a sliver at the
        // end: 1.0 s gives five pieces, not five and a remnant.
        const bool last = remaining <= 0.2f + 0.00001f;
        segment.fDuration = last ? remaining : 0.2f;
        push(segment);
        if (last)
            break;
        remaining -= segment.fDuration;
        const auto h = static_cast<int16_t>(segment.fHeading);
        const float length = static_cast<float>(static_cast<double>(segment.fSpeed) * segment.fDuration);
        segment.fX += CosTable(h) * length;
        segment.fY += SinTable(h) * length;
        // The position advances along the unchanged chord while the start heading follows the
        // turn. At rate -1500, 0.2 s turns by -300, so heading 100 becomes -200 and wraps to 7992.
        segment.fStartHeading = static_cast<uint16_t>(
            (segment.fStartHeading + static_cast<int64_t>(static_cast<double>(rate) * segment.fDuration)) & 8191);
    }
}

void BuildPlain(const tPlainShip& ship, int32_t manoeuvre, tPlainPath& path)
{
    path.fCount = 0;
    int32_t rate = 0;
    int32_t amount = 0;
    // The helm's rate at the ship's speed, as the helm works it out.
    const auto index = static_cast<int32_t>(ship.fSpeed / (10.0f * (ship.fRatio == 0.0f ? 1.0f : ship.fRatio)));
    const float factor = index < 0 || index > 32 ? 0.0f : tEntityControlShip::SpeedFactor(index);
    const auto maxTurn =
        static_cast<float>(tEntityControlShip::DegreesToUnits(ship.fMaxSpeedYaw * factor * ship.fTurnRate));
    const int32_t most = std::abs(static_cast<int32_t>(Clamp16(maxTurn)));
    // Manoeuvre 4 goes on with the present yaw rate and ordered turn. Manoeuvres 1 and 3 are half
    // turns to either side at the full rate, 0 turns towards the target, and 2 leaves both values
    // at 0, which means straight ahead. So does a ship that cannot turn.
    if (manoeuvre == 4) {
        rate = Clamp16(ship.fYawRate);
        amount = Clamp16(ship.fOrderedTurn);
    } else if (manoeuvre != 2 && most != 0) {
        if (manoeuvre == 1 || manoeuvre == 3) {
            rate = manoeuvre == 1 ? most : -most;
            amount = manoeuvre == 1 ? 4096 : -4096;
        } else {
            float dx = ship.fTargetX - ship.fX;
            float dy = ship.fTargetY - ship.fY;
            const float norm = std::sqrt(dx * dx + dy * dy);
            // A target at the ship's own place has no direction; the zero vector is passed on
            // undivided.
            if (norm > 0.0f) {
                dx /= norm;
                dy /= norm;
            }
            const int16_t turn = nAI::TurnDirection(ship.fHeading, nAI::AngleOfDirection(dx, dy));
            if (turn != 0) {
                rate = turn < 0 ? -most : most;
                // Radius of the turning circle: time for a full circle times speed, over two pi.
                // Rate 1024 at speed 100 takes 8 s and 800 units of way, a radius of about 127.
                const double radius =
                    (8192.0 / std::abs(static_cast<double>(rate))) * ship.fSpeed / (2.0 * std::numbers::pi);
                // The circle's centre lies a quarter turn, 2048 units, to the side the ship turns
                // to.
                const auto side = static_cast<int16_t>((ship.fHeading + (rate > 0 ? 2048 : -2048)) & 8191);
                const double cx = ship.fX + CosTable(side) * radius;
                const double cy = ship.fY + SinTable(side) * radius;
                const double ex = ship.fTargetX - cx;
                const double ey = ship.fTargetY - cy;
                const double length = std::sqrt(ex * ex + ey * ey);
                // From outside the circle the ship can leave along the tangent through the target.
                // That heading is the bearing from the centre to the target plus the angle whose
                // sine is radius over distance, or minus it for a negative rate. The length test
                // keeps a zero distance out of the divisions.
                if (radius <= length && length > 0.0) {
                    int32_t tangent = nAI::RadiansToAngle(static_cast<float>(std::asin(radius / length)));
                    if (rate < 0)
                        tangent = -tangent;
                    const int16_t bearing =
                        nAI::AngleOfDirection(static_cast<float>(ex / length), static_cast<float>(ey / length));
                    amount = nAI::TurnDirection(ship.fHeading, bearing + tangent);
                } else {
                    // A target inside the circle has no tangent, so a three-quarter turn is taken.
                    amount = rate > 0 ? 6144 : -6144;
                }
            }
        }
    }
    const float speed = ship.fSpeed;
    float t = 0.0f;
    float x = ship.fX, y = ship.fY;
    int64_t heading = ship.fHeading;
    if (rate != 0 && amount != 0 && speed > 0.0f) {
        const float turnTime = std::fabs(static_cast<float>(amount) / static_cast<float>(rate));
        const double radius = (8192.0 / std::abs(static_cast<double>(rate))) * speed / (2.0 * std::numbers::pi);
        const float pieceTime = turnTime / 6.0f;
        // theta is the angle swept in one sixth of the turn. The radii to its ends and the chord
        // form a triangle with two equal base angles; the chord leaves the start heading by half
        // of theta. For theta 682, base is 1707 and half is 341. The sine rule then gives the
        // chord's length.
        const int32_t theta = nAI::RadiansToAngle(static_cast<float>(pieceTime * speed / radius));
        const int32_t base = (4096 - theta) / 2;
        const int32_t half = rate < 0 ? -(2048 - base) : 2048 - base;
        const float sinBase = SinTable(static_cast<int16_t>(base));
        const float chord =
            sinBase != 0.0f ? static_cast<float>(SinTable(static_cast<int16_t>(theta)) * radius / sinBase) : 0.0f;
        for (int32_t i = 0; i < 6 && t < kHorizon; ++i) {
            // The last piece is cut at the horizon: a turn of 4 s has pieces of 0.667 s, so the
            // second gets 0.333 s and the loop ends.
            const float dt = std::min(pieceTime, kHorizon - t);
            tPlainSegment segment{x,
                                  y,
                                  ship.fZ,
                                  static_cast<uint16_t>(heading & 8191),
                                  static_cast<uint16_t>((heading + half) & 8191),
                                  dt > 0.0f ? chord / dt : 0.0f,
                                  dt};
            const auto h = static_cast<int16_t>(segment.fHeading);
            const float length = static_cast<float>(static_cast<double>(segment.fSpeed) * dt);
            // Add works on a copy, so the next start point is worked out here from the uncut chord
            // and not from the pieces.
            Add(path, segment, rate);
            t += dt;
            x += CosTable(h) * length;
            y += SinTable(h) * length;
            heading = (heading + static_cast<int64_t>(static_cast<double>(rate) * dt)) & 8191;
        }
    }
    // Without a turn, t is still 0 and this covers the whole horizon; after a short turn it covers
    // what is left. Rate 0 keeps the start heading fixed if Add cuts it.
    if (rate == 0 || amount == 0 || t < kHorizon)
        Add(path,
            {x, y, ship.fZ, static_cast<uint16_t>(heading & 8191), static_cast<uint16_t>(heading & 8191), speed,
             kHorizon - t},
            0);
}

tPlainShip PlainOf(tEntityShip& ship, const tEntityMgr& manager)
{
    const tVector3 at = ship.GetPosition();
    // The ship's target must be an entity the manager holds, as the result is used at once.
    const tVector3 target = manager.GetEntity(ship.GetTargetID())->GetPosition();
    // The values follow the field order of tPlainShip. Most are floats, so a field moved there
    // without changing this list would mix them up unnoticed.
    return {at.fX,
            at.fY,
            at.fZ,
            static_cast<uint16_t>(ship.GetHeading() & 8191),
            ship.GetSpeed(),
            ship.GetYawRate(),
            ship.GetControllerHeading(true),
            ship.GetMaxSpeedYaw(),
            ship.GetMovementRatio(),
            manager.TurnRate(),
            target.fX,
            target.fY};
}

void BM_AIFlightPathRebuild(benchmark::State& state)
{
    tAIPathFleet fleet;
    std::array<tPlainShip, kShips> ships{};
    for (int32_t i = 0; i < kShips; ++i)
        ships[static_cast<std::size_t>(i)] = PlainOf(fleet.Ship(i), fleet.manager);
    // One path per ship and manoeuvre, kept until the end so that the timed side only overwrites.
    auto* plain = new std::array<std::array<tPlainPath, kPaths>, kShips>();
    std::array<std::array<nAI::tShipFlightPath*, kPaths>, kShips> paths{};
    // This first reading builds the paths before timing. The pointers are used again for the
    // counts afterwards, so the cache must keep the same objects across frames.
    for (int32_t i = 0; i < kShips; ++i)
        for (int32_t m = 0; m < kPaths; ++m)
            paths[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)] =
                fleet.cache.GetShipFlightPath(tAIPathFleet::kFirst + i, 0, static_cast<uint32_t>(m), true);
    // Both make the same segments.
    for (int32_t i = 0; i < kShips; ++i) {
        for (int32_t m = 0; m < kPaths; ++m) {
            const nAI::tShipFlightPath& ours = *paths[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
            tPlainPath& theirs = (*plain)[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
            BuildPlain(ships[static_cast<std::size_t>(i)], m, theirs);
            bool same = ours.GetSegmentCount() == theirs.fCount;
            // The counts are compared first, so the index stays valid in both paths. The height is
            // not compared.
            for (int32_t k = 0; same && k < theirs.fCount; ++k) {
                const nAI::tFlightPathSegment& a = ours.Segment(k);
                const tPlainSegment& b = theirs.fSegments[static_cast<std::size_t>(k)];
                same = a.fStart.fX == b.fX && a.fStart.fY == b.fY && a.fHeading == b.fHeading &&
                       a.fStartHeading == b.fStartHeading && a.fSpeed == b.fSpeed && a.fDuration == b.fDuration;
            }
            if (!same) {
                std::fprintf(stderr, "ship %d manoeuvre %d: the plain path differs\n", static_cast<int>(i),
                             static_cast<int>(m));
                std::abort();
            }
        }
    }
    // The counts so far include the first build, so they are taken off later.
    uint32_t before = 0;
    for (const auto& row : paths)
        for (const nAI::tShipFlightPath* path : row)
            before += path->GetRebuildCount();
    int64_t readings = 0;
    nBench::Ratio(
        state,
        [&] {
            // The new frame comes before the readings; without it the cache could answer from the
            // paths it already has.
            fleet.NextFrame();
            ++readings;
            for (int32_t i = 0; i < kShips; ++i)
                for (int32_t m = 0; m < kPaths; ++m)
                    benchmark::DoNotOptimize(
                        fleet.cache.GetShipFlightPath(tAIPathFleet::kFirst + i, 0, static_cast<uint32_t>(m), true));
        },
        [&] {
            for (int32_t i = 0; i < kShips; ++i)
                for (int32_t m = 0; m < kPaths; ++m) {
                    tPlainPath& path = (*plain)[static_cast<std::size_t>(i)][static_cast<std::size_t>(m)];
                    BuildPlain(ships[static_cast<std::size_t>(i)], m, path);
                    benchmark::DoNotOptimize(path.fCount);
                }
        },
        "ratio");
    uint32_t after = 0;
    for (const auto& row : paths)
        for (const nAI::tShipFlightPath* path : row)
            after += path->GetRebuildCount();
    // 10 readings of 200 paths with 2000 rebuilds give 1.0. A lower value means that some readings
    // were answered without a rebuild.
    state.counters["rebuilds_per_path_per_reading"] =
        readings > 0 ? static_cast<double>(after - before) / (static_cast<double>(readings) * kShips * kPaths) : 0.0;
    delete plain;
}
BENCHMARK(BM_AIFlightPathRebuild);

}  // namespace
