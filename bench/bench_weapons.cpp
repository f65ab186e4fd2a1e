// Fired weapons in the battle world, each against a plain loop in the same run (the
// ratio is what matters):
//   a simulation step of 300 seekers and 50 armed mines among 12 ships against the same
//   steering, moves, cell lists, contact tests, threat sorts and neighbour scans over
//   arrays (goal <= 3x); the heap allocations of a step in steady state are counted
//   (goal 0);
//   100 drones set up and registered in one frame against registering 100 plain
//   entities (goal <= 4x);
//   300 contact tests of seekers at 5000 u/s against the analytic segment-sphere
//   distance (reported).
#include "CORE/vxr3d/math/AngleTables.h"
#include "Ratio.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Seeker.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kShips = 12;
constexpr int32_t kSeekers = 300;
constexpr int32_t kMines = 50;
constexpr int32_t kDrones = 100;
constexpr int32_t kContacts = 300;
constexpr float kStep = 0.001f;

// Ships get plain test sets, which do nothing in their step.
struct tPlainSets {
    tShipSystemsMakerScope fScope{
        [](tEntityShip&, int32_t, tShipServices& services) -> tShipSystems* { return new tTestShipSystems(services); }};
};

// A ship on a test system set.
tEntityShip* MakeShip(tEntityMgr& manager, int32_t id)
{
    auto* ship = new tEntityShip(manager);
    ship->fID = id;
    ship->SetRadius(10.0f);
    return ship;
}

class tPlainBody : public tPhysicalEntity {
public:
    int32_t GetClassType() const override { return 16; }
};

// The distance of the sphere's centre from the segment, against the sum of the radii.
bool SegmentTouches(const tVector3& from, const tVector3& to, const tVector3& centre, float reach)
{
    const tVector3 d = to - from;
    const tVector3 f = centre - from;
    const float length2 = d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ;
    float t = length2 > 0.0f ? (f.fX * d.fX + f.fY * d.fY + f.fZ * d.fZ) / length2 : 0.0f;
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    const tVector3 nearest = from + d * t;
    const tVector3 gap = centre - nearest;
    return gap.fX * gap.fX + gap.fY * gap.fY + gap.fZ * gap.fZ <= reach * reach;
}

// The plain grid of the baseline: 256 x 256 cells of 100 units centred on the origin,
// each body listed (by index) in every cell its square touches, rebuilt every step.
class tPlainCells {
public:
    static constexpr int32_t kCells = 256;

    static int32_t Index(float coordinate)
    {
        return std::clamp(static_cast<int32_t>(std::lrint(coordinate / 100.0f)) + kCells / 2, 0, kCells - 1);
    }

    void Clear()
    {
        for (const int32_t cell : fTouched)
            fHeads[static_cast<std::size_t>(cell)] = -1;
        fTouched.clear();
        fBodies.clear();
        fNext.clear();
    }

    void Add(int32_t body, const tVector3& position, float radius)
    {
        const int32_t x0 = Index(position.fX - radius), x1 = Index(position.fX + radius);
        const int32_t y0 = Index(position.fY - radius), y1 = Index(position.fY + radius);
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y) {
                const auto cell = static_cast<std::size_t>(x + kCells * y);
                if (fHeads[cell] == -1)
                    fTouched.push_back(static_cast<int32_t>(cell));
                fNext.push_back(fHeads[cell]);
                fBodies.push_back(body);
                fHeads[cell] = static_cast<int32_t>(fBodies.size()) - 1;
            }
    }

    // The first node of the point's cell (-1 for none); Next and Body walk the list.
    int32_t First(int32_t x, int32_t y) const { return fHeads[static_cast<std::size_t>(x + kCells * y)]; }
    int32_t First(const tVector3& position) const { return First(Index(position.fX), Index(position.fY)); }
    int32_t Next(int32_t node) const { return fNext[static_cast<std::size_t>(node)]; }
    int32_t Body(int32_t node) const { return fBodies[static_cast<std::size_t>(node)]; }

private:
    std::vector<int32_t> fHeads = std::vector<int32_t>(std::size_t{kCells} * kCells, -1);
    std::vector<int32_t> fTouched, fBodies, fNext;
};

// The bodies of the battle as arrays: seekers first, then ships, then mines.
struct tPlainWorld {
    std::vector<tVector3> fPositions, fLast, fVelocities, fDirections;
    std::vector<float> fRadii;
    std::vector<uint8_t> fCollides;
    // Seekers: the body each chases, its launch time and life.
    std::vector<int32_t> fTargets;
    std::vector<double> fBirth, fMaxAge;
    std::vector<int16_t> fHeadings;
    // Ships: the bodies each watches as threats.
    std::vector<std::vector<int32_t>> fThreats;
    tPlainCells fCells;
    std::size_t fSeekers = 0;
};

// Ships far out on a ring, seekers near the centre flying at them, mines between.
struct tBattle {
    tBattle()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fGameSeconds = [] { return 0.0; };
        slots.fFrameStep = [] { return 0.01f; };
        for (int32_t i = 0; i < kShips; ++i) {
            tEntityShip* ship = MakeShip(manager, 1024 + i);
            const float angle = static_cast<float>(i) * 0.5236f;
            ship->SetPosition({50000.0f * std::cos(angle), 50000.0f * std::sin(angle), 0});
            manager.AddEntity(ship);
            ships.push_back(ship);
        }
        for (int32_t i = 0; i < kSeekers; ++i) {
            tEntity_Seeker* seeker = AllocateSeeker();
            seeker->fManager = &manager;
            seeker->Setup(1100 + i, 1024 + i % kShips, 1024 + (i + 5) % kShips, 40, 0, nullptr, 0, 10.0f);
            seeker->SetPosition({static_cast<float>(i % 20) * 30.0f, static_cast<float>(i / 20) * 30.0f, 0});
            manager.AddEntity(seeker);
            seekers.push_back(seeker);
        }
        for (int32_t i = 0; i < kMines; ++i) {
            tEntity_Mine* mine = AllocateMine(manager);
            mine->fID = 1500 + i;
            mine->Setup();
            mine->SetPosition({-2000.0f - static_cast<float>(i) * 40.0f, 0, 0});
            manager.AddEntity(mine);
            mines.push_back(mine);
        }
        for (int32_t i = 0; i < 10; ++i)
            manager.RunSimulationStep(kStep);
        // The plain world starts where ours is now.
        std::vector<tPhysicalEntity*> bodies(seekers.begin(), seekers.end());
        bodies.insert(bodies.end(), ships.begin(), ships.end());
        bodies.insert(bodies.end(), mines.begin(), mines.end());
        plain.fSeekers = seekers.size();
        for (tPhysicalEntity* body : bodies) {
            plain.fPositions.push_back(body->GetPosition());
            plain.fLast.push_back(body->fLastPos);
            plain.fVelocities.push_back(body->GetVelocity());
            plain.fRadii.push_back(body->GetRadius());
            plain.fCollides.push_back(body->HasPropertyFlag(kPropertyCollides) ? 1 : 0);
            plain.fHeadings.push_back(static_cast<int16_t>(body->GetRotY()));
        }
        plain.fDirections.resize(bodies.size());
        const auto bodyOf = [&bodies](int32_t id) {
            return static_cast<int32_t>(std::find_if(bodies.begin(), bodies.end(),
                                                     [id](const tPhysicalEntity* body) { return body->fID == id; }) -
                                        bodies.begin());
        };
        for (const tEntity_Seeker* seeker : seekers) {
            plain.fTargets.push_back(bodyOf(seeker->GetTargetID()));
            plain.fBirth.push_back(seeker->GetBirthTime());
            plain.fMaxAge.push_back(seeker->GetMaxAge());
        }
        for (const tEntityShip* ship : ships) {
            std::vector<int32_t> threats;
            for (int32_t i = 0; i < ship->Threats().Count(); ++i)
                threats.push_back(bodyOf(ship->Threats()[i]));
            plain.fThreats.push_back(threats);
        }
    }
    ~tBattle() { manager.RemoveAllEntities(); }

    // The same work as arrays: each seeker steers at its target ship's aim point (a
    // quarter unit ahead along its heading, plus its velocity), takes its heading and
    // moves, the ships move; the bodies are listed in the cells of their squares; each
    // seeker is tested for contact with its target over the step, and against the
    // bodies of its own cell (the grid's candidate pairs: a pair of which neither
    // collides is passed by its flags); each ship sorts its threats by one bubble pass
    // on their surface distance; each mine looks for bodies within its trigger reach in
    // the cells that reach covers.
    [[gnu::noinline]] int32_t PlainStep()
    {
        tPlainWorld& w = plain;
        const double now = 0.0;
        int32_t burnt = 0;
        for (std::size_t at = 0; at < w.fSeekers; ++at) {
            burnt += (now - w.fBirth[at]) / w.fMaxAge[at] >= 1.0 ? 1 : 0;
            const auto target = static_cast<std::size_t>(w.fTargets[at]);
            const tVector3& ship = w.fPositions[target];
            const tVector3& velocity = w.fVelocities[target];
            const int16_t heading = w.fHeadings[target];
            const tVector3 aim{ship.fX + 0.25f * CosTable(heading) + velocity.fX,
                               ship.fY + 0.25f * SinTable(heading) + velocity.fY, ship.fZ + velocity.fZ};
            tVector3 d = aim - w.fPositions[at];
            const float length = std::sqrt(d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ);
            if (length > 0.0f)
                w.fDirections[at] = {d.fX / length, d.fY / length, d.fZ / length};
            const tVector3 ahead = ship + velocity - w.fPositions[at];
            w.fHeadings[at] = static_cast<int16_t>(Angle16FromXY(ahead.fX, ahead.fY) & kAngleMask);
            w.fVelocities[at] = w.fDirections[at] * 100.0f;
            w.fLast[at] = w.fPositions[at];
            w.fPositions[at] = w.fPositions[at] + w.fVelocities[at] * kStep;
        }
        for (std::size_t i = w.fSeekers; i < w.fSeekers + w.fThreats.size(); ++i) {
            w.fLast[i] = w.fPositions[i];
            w.fPositions[i] = w.fPositions[i] + w.fVelocities[i] * kStep;
        }
        w.fCells.Clear();
        for (std::size_t i = 0; i < w.fPositions.size(); ++i)
            w.fCells.Add(static_cast<int32_t>(i), w.fPositions[i], w.fRadii[i]);
        int32_t contacts = 0;
        for (std::size_t at = 0; at < w.fSeekers; ++at) {
            const auto target = static_cast<std::size_t>(w.fTargets[at]);
            contacts += SweptTouch(w, at, target) ? 1 : 0;
            for (int32_t node = w.fCells.First(w.fPositions[at]); node != -1; node = w.fCells.Next(node)) {
                const auto other = static_cast<std::size_t>(w.fCells.Body(node));
                if (other != at && (w.fCollides[at] | w.fCollides[other]) != 0 && SweptTouch(w, other, at)) {
                    ++contacts;
                    break;
                }
            }
        }
        int32_t order = 0;
        for (std::size_t s = 0; s < w.fThreats.size(); ++s) {
            const tVector3& position = w.fPositions[w.fSeekers + s];
            const float radius = w.fRadii[w.fSeekers + s];
            const auto distanceTo = [&](int32_t body) {
                const auto at = static_cast<std::size_t>(body);
                return std::max(0.0f, (position - w.fPositions[at]).mLength() - radius - w.fRadii[at]);
            };
            std::vector<int32_t>& threats = w.fThreats[s];
            if (threats.size() < 2)
                continue;
            float nearDistance = distanceTo(threats.back());
            for (std::size_t i = threats.size() - 1; i > 0; --i) {
                const float farDistance = distanceTo(threats[i - 1]);
                if (farDistance > nearDistance)
                    std::swap(threats[i - 1], threats[i]);
                else
                    nearDistance = farDistance;
            }
            order += threats.front();
        }
        int32_t near = 0;
        for (std::size_t mine = w.fSeekers + w.fThreats.size(); mine < w.fPositions.size(); ++mine) {
            const tVector3& centre = w.fPositions[mine];
            const float reach = tEntity_Mine::GetTriggerRadius();
            const int32_t x1 = tPlainCells::Index(centre.fX + reach), y1 = tPlainCells::Index(centre.fY + reach);
            for (int32_t y = tPlainCells::Index(centre.fY - reach); y <= y1; ++y)
                for (int32_t x = tPlainCells::Index(centre.fX - reach); x <= x1; ++x)
                    for (int32_t node = w.fCells.First(x, y); node != -1; node = w.fCells.Next(node)) {
                        const auto body = static_cast<std::size_t>(w.fCells.Body(node));
                        const float gap = (w.fPositions[body] - centre).mLength() - w.fRadii[body];
                        near += body != mine && gap <= reach ? 1 : 0;
                    }
        }
        return near + contacts + order + burnt;
    }

    // Whether a and b came within the sum of their radii over the step: the segment of
    // a's movement relative to b against b's centre.
    static bool SweptTouch(const tPlainWorld& w, std::size_t a, std::size_t b)
    {
        return SegmentTouches(w.fLast[a] - w.fLast[b], w.fPositions[a] - w.fPositions[b], {0, 0, 0},
                              w.fRadii[a] + w.fRadii[b]);
    }

    tPlainSets sets;
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    std::vector<tEntityShip*> ships;
    std::vector<tEntity_Seeker*> seekers;
    std::vector<tEntity_Mine*> mines;
    tPlainWorld plain;
};

void BM_SeekerAndMineStep(benchmark::State& state)
{
    tBattle battle;
    int64_t plain = 0;
    int64_t steps = 0;
    long allocations = 0;
    nBench::Ratio(
        state,
        [&] {
            const nTesting::tCountAllocations count;
            battle.manager.RunSimulationStep(kStep);
            allocations += count.Count();
            ++steps;
        },
        [&] {
            plain += battle.PlainStep();
            benchmark::DoNotOptimize(plain);
        },
        "step_over_plain_loop");
    state.counters["allocations_per_step"] =
        steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
    state.SetItemsProcessed(state.iterations() * (kSeekers + kMines));
}

void BM_DroneLaunch(benchmark::State& state)
{
    tPlainSets sets;
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    nBench::RatioPrepared(
        state,
        [&] {
            manager.RemoveAllEntities();
            manager.AddEntity(MakeShip(manager, 1024));
            tEntityShip* target = MakeShip(manager, 1025);
            target->SetPosition({1000, 0, 0});
            manager.AddEntity(target);
        },
        [&] {
            for (int32_t i = 0; i < kDrones; ++i) {
                tEntity_Seeker* drone = AllocateSeeker();
                drone->fManager = &manager;
                drone->Setup(1100 + i, 1024, 1025, 25, 0, nullptr, 0, 12.0f);
                manager.AddEntity(drone);
            }
        },
        [&] {
            for (int32_t i = 0; i < kDrones; ++i) {
                auto* body = new tPlainBody();
                body->fID = 1200 + i;
                manager.AddEntity(body);
            }
        },
        "launch_over_plain_register");
    manager.RemoveAllEntities();
    state.SetItemsProcessed(state.iterations() * kDrones);
}

void BM_ContactTests(benchmark::State& state)
{
    tPlainSets sets;
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    tEntityShip* ship = MakeShip(manager, 1024);
    manager.AddEntity(ship);
    std::vector<tPlainBody*> shots;
    for (int32_t i = 0; i < kContacts; ++i) {
        auto* shot = new tPlainBody();
        shot->fID = 1100 + i;
        shot->SetRadius(1.0f);
        const float y = static_cast<float>(i % 30) - 15.0f;
        shot->SetPosition({-100.0f, y, 0});
        shot->MoveTo({-100.0f + 5000.0f / 30.0f, y, 0});
        manager.AddEntity(shot);
        shots.push_back(shot);
    }
    int64_t hits = 0;
    nBench::RatioPrepared(
        state,
        [&] {
            ship->SetPosition({0, 0, 0});
            for (tPlainBody* shot : shots) {
                const float y = shot->fLastPos.fY;
                shot->SetPosition({-100.0f, y, 0});
                shot->MoveTo({-100.0f + 5000.0f / 30.0f, y, 0});
            }
        },
        [&] {
            for (tPlainBody* shot : shots)
                hits += manager.Collide(shot, ship, true) ? 1 : 0;
        },
        [&] {
            for (const tPlainBody* shot : shots)
                hits += SegmentTouches(shot->fLastPos, shot->GetPosition(), {0, 0, 0}, 11.0f) ? 1 : 0;
            benchmark::DoNotOptimize(hits);
        },
        "collide_over_analytic");
    manager.RemoveAllEntities();
    state.SetItemsProcessed(state.iterations() * kContacts);
}

}  // namespace

BENCHMARK(BM_SeekerAndMineStep);
BENCHMARK(BM_DroneLaunch);
BENCHMARK(BM_ContactTests);
