// The QRB field generator's damage: one step of four active banks on each of 20 ships
// in a swarm of 200 seekers, each ship's threat list (and the neighbours the grid finds)
// ten of them, half inside the widest field; against a plain loop over arrays doing the
// same distances, tests and pool subtractions. The swarm's seekers are not targetable:
// every check runs, no hit is sent and the pools keep, so each step repeats the last.
// Goals: at most 0.2 ms per step, at most four times the plain loop.
#include "ThreatWorld.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/QRB2.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kSeekers = 200;
constexpr int32_t kShips = 20;
constexpr int32_t kListLength = 10;
constexpr int32_t kFirstShipID = 1000;
constexpr int32_t kEnemyID = 999;
constexpr int32_t kBanks = tQRB2::kBanks;
constexpr int32_t kWidestSetting = 3;
constexpr float kShipRadius = 10.0f;
constexpr float kWidestRadius = 40.0f + kShipRadius;
constexpr std::array<int32_t, 4> kNearbyKinds = {37, 13, 16, 17};

struct tWorld : nBench::tSwarm {
    static constexpr int32_t kCount = kSeekers;
    std::vector<uint8_t> fTargetable = std::vector<uint8_t>(kSeekers, 0);
    std::vector<int32_t> fStrengths = std::vector<int32_t>(kSeekers, 10);
    std::vector<uint8_t> fWeapons = std::vector<uint8_t>(kSeekers, 1);
    std::vector<uint8_t> fDealtWith = std::vector<uint8_t>(kSeekers, 0);

    tWorld()
    {
        // Every other seeker inside the widest field, the rest beyond it.
        Fill(
            kSeekers,
            [](int32_t id) {
                return id % 2 == 0 ? 15.0f + static_cast<float>(id % 30) : 60.0f + static_cast<float>(id);
            },
            [](int32_t id) { return 25 + id % 3; });
    }
};

struct tShip {
    nBench::tStillThreatWorldServices<tWorld> fServices;
    tTestShipSystems fSet{fServices};
    tQRB2* fField = nullptr;

    tShip(const tWorld& world, int32_t ship) : fServices(world, kFirstShipID + ship, ship, kListLength)
    {
        fServices.fRadius = kShipRadius;
        fServices.fNeighbours = fServices.fShipThreats;
        fSet.SetMaxQRBCapacity(20.0f);
        fSet.SetQRBCharge(20.0f);
        fField = fSet.AddWeapon(new tQRB2(&fSet, tBaseWeapon::tSpecRecord{tQRB2::kWeaponType, 0, kBanks - 1}), 49);
        fField->SetRadiusSetting(kWidestSetting);
        fField->Update(0.0f);
        fField->FireAt(kEnemyID, true);
        // Past the forming time: the four fields are active.
        fField->Update(0.25f);
    }

    // The banks' damage steps as the generator's energy pass runs them.
    void Step() { fField->DamageBanks(); }
};

bool IsNearbyKind(int32_t type)
{
    for (int32_t kind : kNearbyKinds)
        if (kind == type)
            return true;
    return false;
}

// The same sweeps over the arrays: the threat list, then the neighbours that are weapons
// of a nearby kind; each walks a copy of its list (hits change the lists) and passes over
// the entities the team has dealt with already.
int32_t PlainStep(const tWorld& world, const std::vector<std::vector<int32_t>>& lists,
                  std::vector<std::array<int32_t, kBanks>>& pools, std::vector<int32_t>& copy)
{
    int32_t checked = 0;
    for (std::size_t ship = 0; ship < lists.size(); ++ship) {
        for (int32_t bank = 0; bank < kBanks; ++bank) {
            int32_t& pool = pools[ship][static_cast<std::size_t>(bank)];
            for (int32_t pass = 0; pass < 2; ++pass) {
                copy.assign(lists[ship].begin(), lists[ship].end());
                for (int32_t threat : copy) {
                    const auto id = static_cast<std::size_t>(threat);
                    if (threat < 0 || threat >= tWorld::kCount || pool <= 0)
                        continue;
                    if (pass == 1 && !(world.fWeapons[id] != 0 && IsNearbyKind(world.fTypes[id])))
                        continue;
                    if (world.fDealtWith[id] != 0)
                        continue;
                    const float distance = world.fPositions[id].mLength();
                    if (!(distance <= kWidestRadius))
                        continue;
                    ++checked;
                    const int32_t relation = world.fRelations[id];
                    const bool hostile = relation != 1 && relation != 2 && relation != 3;
                    if (world.fTargetable[id] != 0 && hostile && world.fAlive[id] != 0)
                        pool -= std::min(pool, world.fStrengths[id]);
                }
            }
        }
    }
    return checked;
}

void BM_QRBFieldStep(benchmark::State& state)
{
    const tWorld world;
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<std::vector<int32_t>> lists;
    for (int32_t ship = 0; ship < kShips; ++ship) {
        ships.push_back(std::make_unique<tShip>(world, ship));
        lists.push_back(ships.back()->fServices.fShipThreats);
    }
    std::vector<std::array<int32_t, kBanks>> pools(kShips);
    std::vector<int32_t> copy;
    for (std::size_t ship = 0; ship < pools.size(); ++ship)
        for (int32_t bank = 0; bank < kBanks; ++bank)
            pools[ship][static_cast<std::size_t>(bank)] = ships[ship]->fField->GetDamageRemaining(bank);
    nBench::Ratio(
        state,
        [&] {
            for (auto& ship : ships)
                ship->Step();
        },
        [&] { benchmark::DoNotOptimize(PlainStep(world, lists, pools, copy)); }, "ratio_to_plain");
    int32_t strength = 0;
    std::size_t shots = 0;
    for (auto& ship : ships) {
        strength += ship->fField->GetActiveFieldStrength();
        shots += ship->fServices.fNet.fQueued.size();
    }
    // Four fields a ship stand, and only their raising was sent.
    state.counters["field_strength"] = static_cast<double>(strength);
    state.counters["messages"] = static_cast<double>(shots);
}
BENCHMARK(BM_QRBFieldStep)->Unit(benchmark::kMicrosecond);

}  // namespace
