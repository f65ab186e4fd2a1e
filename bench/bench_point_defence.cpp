// The self-aiming defence racks: one scan wave of 40 mounts (ten ships, each with two
// anti-drone racks and two plasma D-racks), each over its ship's threat list of 50
// among 500 fired entities that lie beyond reach (every filter, bearing, distance and,
// for the D-racks, the walk for a plasma D torpedo already chasing the threat runs; no
// shot is sent), against a plain loop doing the same checks and the same walk over
// arrays. Goals: at most 0.5 ms per wave, at most four times the plain loop.
#include "ThreatWorld.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/AntiDroneRack.h"
#include "weapons/PlasmaDRackTube.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kEntities = 500;
constexpr int32_t kShips = 10;
constexpr int32_t kListLength = 50;
constexpr int32_t kFirstShipID = 1000;
constexpr int32_t kArcAllAround = 21;
constexpr int32_t kPlasmaD = 5;

struct tWorld : nBench::tSwarm {
    static constexpr int32_t kCount = kEntities;
    std::vector<int32_t> fTargets;

    tWorld()
    {
        // Drones and, now and then, plasma D torpedoes chasing some other entity.
        Fill(
            kEntities, [](int32_t id) { return 170.0f + static_cast<float>(id * 7 % 900); },
            [](int32_t id) { return id % 7 == 0 ? kPlasmaD : 25 + id % 3; });
        for (int32_t id = 0; id < kEntities; ++id)
            fTargets.push_back(id % 7 == 0 ? (id * 13) % kEntities : -1);
    }
    bool Exists(int32_t id) const { return id >= 0 && id < kEntities; }
    bool IsChased(int32_t id, int32_t type) const
    {
        for (std::size_t e = 0; e < fTypes.size(); ++e)
            if (fAlive[e] != 0 && fTypes[e] == type && fTargets[e] == id)
                return true;
        return false;
    }
};

// The fake services of one ship, with the walk for a chasing torpedo over the world.
class tWorldServices : public nBench::tThreatWorldServices<tWorld> {
public:
    tWorldServices(const tWorld& world, int32_t ship)
        : nBench::tThreatWorldServices<tWorld>(world, kFirstShipID + ship, ship, kListLength)
    {
    }

    bool IsEntityChasedByWeaponType(int32_t id, int32_t weaponType) const override
    {
        return fWorld.IsChased(id, weaponType);
    }
};

struct tShip {
    tWorldServices fServices;
    tTestShipSystems fSet{fServices};
    std::vector<tDefenceRack*> fRacks;

    tShip(const tWorld& world, int32_t ship) : fServices(world, ship)
    {
        fSet.SetAlertState(1);
        for (int32_t r = 0; r < 4; ++r) {
            tDefenceRack* rack = nullptr;
            if (r < 2)
                rack = fSet.AddWeapon(new tAntiDroneRack(&fSet, tBaseWeapon::tSpecRecord{43, 0, 0}), 49 + r);
            else
                rack = fSet.AddWeapon(new tPlasmaDRackTube(&fSet, tBaseWeapon::tSpecRecord{kPlasmaD, 0, 0}), 49 + r);
            rack->SetArcCode(kArcAllAround);
            // One step makes the shot timers ready.
            rack->Update(0.03125f);
            fRacks.push_back(rack);
        }
    }

    // Every rack scans: the engine clock has moved past the throttle.
    void Wave()
    {
        fServices.fEngineTime += 200000.0;
        for (tDefenceRack* rack : fRacks)
            rack->Update(0.0f);
    }
};

bool IsDroneType(int32_t type, int32_t last)
{
    return type >= 25 && type <= last && type != 28;
}

// The same checks, bearings, distances and walk over the arrays, for every mount.
int32_t PlainWave(const tWorld& world, const std::vector<std::vector<int32_t>>& lists)
{
    int32_t near = 0;
    for (int32_t ship = 0; ship < kShips; ++ship) {
        for (int32_t r = 0; r < 4; ++r) {
            const bool dRack = r >= 2;
            for (int32_t threat : lists[static_cast<std::size_t>(ship)]) {
                const auto id = static_cast<std::size_t>(threat);
                if (world.fRelations[id] == 3 || !world.Exists(threat))
                    continue;
                if (dRack && (world.IsChased(threat, kPlasmaD) || !world.fAlive[id]))
                    continue;
                const tVector3& p = world.fPositions[id];
                const float d = p.mLength();
                const float bearing = dRack ? std::atan2(p.fY / d, p.fX / d) : 0.0f;
                if (!world.fAlive[id] || !IsDroneType(world.fTypes[id], 37) || bearing < -4.0f)
                    continue;
                near += d < (dRack ? 160.0f : 80.0f) ? 1 : 0;
            }
        }
    }
    return near;
}

void BM_PointDefenceWave(benchmark::State& state)
{
    const tWorld world;
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<std::vector<int32_t>> lists;
    for (int32_t ship = 0; ship < kShips; ++ship) {
        ships.push_back(std::make_unique<tShip>(world, ship));
        lists.push_back(ships.back()->fServices.fShipThreats);
    }
    nBench::RunShipWaves(state, ships, [&] { benchmark::DoNotOptimize(PlainWave(world, lists)); });
}
BENCHMARK(BM_PointDefenceWave)->Unit(benchmark::kMicrosecond);

}  // namespace
