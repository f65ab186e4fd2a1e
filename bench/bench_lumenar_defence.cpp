// The Lumenar banks' automatic defence: one wave of looks of 40 light banks (ten ships
// of four) in mode 12, each over the team's threat list of 50 and its ship's own list of
// 50, among 500 fired entities that the banks see but cannot reach (every filter and
// distance runs, no shot ends a pass early), against a plain loop running the same
// filters, distances and bearings over arrays. Goals: at most 0.5 ms per wave, at most
// four times the plain loop.
#include "ThreatWorld.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/LumenarBank.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kEntities = 500;
constexpr int32_t kShips = 10;
constexpr int32_t kBanksPerShip = 4;
constexpr int32_t kListLength = 50;
constexpr int32_t kFirstShipID = 1000;

struct tWorld {
    static constexpr int32_t kCount = kEntities;
    std::vector<tVector3> fPositions;
    std::vector<int32_t> fTypes;
    std::vector<int32_t> fHealth;
    std::vector<uint8_t> fAlive;
    std::vector<uint8_t> fFlags;
    std::vector<int32_t> fRelations;
    std::vector<tShipServices::tThreatPair> fTeamThreats;

    tWorld()
    {
        for (int32_t id = 0; id < kEntities; ++id) {
            const float angle = static_cast<float>(id) * 0.37f;
            const float distance = 30.0f + static_cast<float>(id * 7 % 900);
            fPositions.push_back(tVector3{distance * std::cos(angle), distance * std::sin(angle), 0.0f});
            // Drones, plasma and, now and then, a type no bank engages.
            fTypes.push_back(id % 9 == 0 ? 11 : (id % 3 == 0 ? 0 : 25));
            fHealth.push_back(640);
            fAlive.push_back(1);
            fFlags.push_back(2);
            fRelations.push_back(5);
        }
        for (int32_t i = 0; i < kListLength; ++i)
            fTeamThreats.push_back({i * 10 % kEntities, 10});
    }
};

// The fake services of one ship, with the traits and team list the banks read.
class tWorldServices : public nBench::tStillThreatWorldServices<tWorld> {
public:
    tWorldServices(const tWorld& world, int32_t ship)
        : nBench::tStillThreatWorldServices<tWorld>(world, kFirstShipID + ship, ship, kListLength)
    {
    }

    bool HasEntityPropertyFlag(int32_t id, uint32_t flag) const override
    {
        return EntityExists(id) && (fWorld.fFlags[static_cast<std::size_t>(id)] & flag) != 0;
    }
    int32_t GetEntityCurrentHealth(int32_t id) const override
    {
        return EntityExists(id) ? fWorld.fHealth[static_cast<std::size_t>(id)] : 0;
    }
    int32_t GetThreatCount(int32_t) const override { return static_cast<int32_t>(fWorld.fTeamThreats.size()); }
    tThreatPair GetThreat(int32_t, int32_t index) const override
    {
        return fWorld.fTeamThreats[static_cast<std::size_t>(index)];
    }
};

struct tShip {
    tWorldServices fServices;
    tTestShipSystems fSet{fServices};
    std::vector<tLumenarBank*> fBanks;

    tShip(const tWorld& world, int32_t ship) : fServices(world, ship)
    {
        fSet.SetMaxLumenarCapacity(10.0f);
        fSet.SetLumenarCharge(10.0f);
        for (int32_t b = 0; b < kBanksPerShip; ++b) {
            auto* bank = fSet.AddWeapon(new tLumenarBank(&fSet, tBaseWeapon::tSpecRecord{8, 0, 0}), 59 + b);
            bank->SetKind(35);
            bank->SetArcCode(21);
            bank->SetRecoverTimer(0, 0.0f);
            fBanks.push_back(bank);
        }
    }

    // Every bank looks: the engine clock has moved past the throttle.
    void Wave()
    {
        fServices.fEngineTime += 200000.0;
        for (tLumenarBank* bank : fBanks)
            bank->Update(0.0f);
    }
};

bool Excluded(int32_t type)
{
    return type == 5 || type == 11 || type == 12 || type == 13 || type == 16 || type == 17 || type == 28;
}

// The same filters and distances over the arrays, for every bank.
int32_t PlainWave(const tWorld& world, const std::vector<std::vector<int32_t>>& ownLists)
{
    int32_t engageable = 0;
    for (int32_t ship = 0; ship < kShips; ++ship) {
        for (int32_t b = 0; b < kBanksPerShip; ++b) {
            for (const tShipServices::tThreatPair& pair : world.fTeamThreats) {
                const auto id = static_cast<std::size_t>(pair.fID);
                if (!world.fAlive[id])
                    continue;
                const float d = world.fPositions[id].mLength();
                const int32_t type = world.fTypes[id];
                const float range = type >= 0 && type <= 5 ? 10.0f : 20.0f;
                engageable += d < range && !Excluded(type) ? 1 : 0;
            }
            for (int32_t threat : ownLists[static_cast<std::size_t>(ship)]) {
                const auto id = static_cast<std::size_t>(threat);
                if (world.fRelations[id] == 3 || !world.fAlive[id])
                    continue;
                const tVector3& p = world.fPositions[id];
                const float d = p.mLength();
                if (d >= 1000.0f)
                    break;
                const float bearing = std::atan2(p.fY / d, p.fX / d);
                const int32_t type = world.fTypes[id];
                const int32_t strength = world.fHealth[id] >> 6;
                const float range = type >= 0 && type <= 5 ? 10.0f : 20.0f;
                engageable +=
                    bearing > -4.0f && world.fFlags[id] != 0 && d < range && !Excluded(type) && strength > 0 ? 1 : 0;
            }
        }
    }
    return engageable;
}

void BM_LumenarDefenceWave(benchmark::State& state)
{
    const tWorld world;
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<std::vector<int32_t>> ownLists;
    for (int32_t ship = 0; ship < kShips; ++ship) {
        ships.push_back(std::make_unique<tShip>(world, ship));
        ownLists.push_back(ships.back()->fServices.fShipThreats);
    }
    nBench::RunShipWaves(state, ships, [&] { benchmark::DoNotOptimize(PlainWave(world, ownLists)); });
}
BENCHMARK(BM_LumenarDefenceWave)->Unit(benchmark::kMicrosecond);

}  // namespace
