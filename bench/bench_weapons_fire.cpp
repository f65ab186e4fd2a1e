// Ordered shots of ready Quellon and disruptor mounts (the fire check, the dice, the
// creation messages queued into a recording queue) against plain code making the same
// draws and writing the same bodies field by field (goal: at most three times the plain
// code). 10^4 shots a run: each mount fires, is charged again and fires on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Ratio.h"
#include "engine/sound/RandomSequence.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/DisruptorTube.h"
#include "weapons/QuellonTube.h"

namespace {

constexpr int32_t kShots = 10000;
constexpr int32_t kEnemyID = 20;
constexpr float kRange = 100.0f;

// A mount charged again by hand after each shot.
template <class tFamily>
class tRecharged : public tFamily {
public:
    using tFamily::tFamily;
    void Fill() { this->fCharge = this->fMaxCharge; }
};

// The fake services with the enemy's facts put together once, on the first question:
// the world stands still through the run (only the queued bodies change), and the
// game's world answers an entity's facts by one look-up in its id table, where the fake
// asks a question each (most a search of a map).
class tStillServices : public nShipSysTest::tFakeShipServices {
public:
    tShipEntityFacts Facts(int32_t id) const override
    {
        if (id != kEnemyID)
            return tFakeShipServices::Facts(id);
        if (!fEnemy)
            fEnemy = tFakeShipServices::Facts(id);
        return *fEnemy;
    }

private:
    mutable std::optional<tShipEntityFacts> fEnemy;
};

struct tOurs {
    tStillServices fServices;
    tTestShipSystems fSet{fServices};
    tRecharged<tQuellonTube>* fQuellon = nullptr;
    tRecharged<tDisruptorTube>* fDisruptor = nullptr;

    tOurs()
    {
        fServices.fTargetID = kEnemyID;
        fServices.fOthers[kEnemyID] = nShipSysTest::tFakeShipServices::tOther{tVector3{10, 0, 0}, 1, -1};
        fServices.fSurfaceDistances[kEnemyID] = kRange;
        fSet.SetEffectiveRange(1.0f, 0.0f);
        fQuellon = Mount<tQuellonTube>(tQuellonTube::kShipType, 49);
        fDisruptor = Mount<tDisruptorTube>(18, 50);
        fServices.fNet.fQueued.reserve(kShots * 2);
    }
    template <class tFamily>
    tRecharged<tFamily>* Mount(int32_t type, int32_t mount)
    {
        auto* weapon = fSet.AddWeapon(new tRecharged<tFamily>(&fSet, tBaseWeapon::tSpecRecord{type, 0, 0}), mount);
        weapon->SetMountID(mount);
        weapon->SetArcCode(8);
        weapon->SetTargetID(kEnemyID);
        return weapon;
    }
    void Run()
    {
        fServices.fNet.fQueued.clear();
        for (int32_t shot = 0; shot < kShots; ++shot) {
            if (shot % 2 == 0) {
                fQuellon->Fill();
                benchmark::DoNotOptimize(fQuellon->Fire(false));
            } else {
                fDisruptor->Fill();
                benchmark::DoNotOptimize(fDisruptor->Fire(false));
            }
        }
        benchmark::DoNotOptimize(fServices.fNet.fQueued.data());
    }
};

// The same draws and bodies by hand: a die and a delay die a torpedo, a die and a
// spread die a disruptor shot, and the seeker bodies written little-endian.
struct tPlain {
    tCrtState fState;
    tCRandomSequence fSequence{uint8_t{31}, 1u, 0u, &fState};
    std::vector<std::vector<uint8_t>> fBodies;
    std::vector<double> fDelays;
    int32_t fNextID = 1000;

    tPlain()
    {
        fBodies.reserve(kShots * 2);
        fDelays.reserve(kShots * 2);
    }

    static void Put32(std::vector<uint8_t>& out, int32_t value)
    {
        for (int32_t i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    void Seeker(uint8_t type, int16_t damage, float delay)
    {
        std::vector<uint8_t> body;
        body.reserve(16);
        Put32(body, kEnemyID);
        Put32(body, fNextID++);
        body.push_back(type);
        body.push_back(49);
        body.push_back(0);
        body.push_back(static_cast<uint8_t>(damage & 0xFF));
        body.push_back(static_cast<uint8_t>((damage >> 8) & 0xFF));
        body.push_back(0);
        fBodies.push_back(std::move(body));
        fDelays.push_back(static_cast<double>(delay));
    }
    void Run()
    {
        fBodies.clear();
        fDelays.clear();
        for (int32_t shot = 0; shot < kShots; ++shot) {
            const int32_t die = fSequence.mRandomBelow(6) + 1;
            const int32_t second = fSequence.mRandomBelow(6) + 1;
            if (shot % 2 == 0) {
                Seeker(11, static_cast<int16_t>(die <= 3 ? 8 : 0), static_cast<float>(second) * 50.0f);
            } else {
                const int16_t damage = static_cast<int16_t>(die <= 4 ? 3 : 0);
                for (int32_t bolt = 0; bolt < 3; ++bolt)
                    Seeker(18, bolt == 0 ? damage : (damage > 0 ? -1 : 0),
                           static_cast<float>(second) * 50.0f + static_cast<float>(bolt) * 75.0f);
            }
        }
        benchmark::DoNotOptimize(fBodies.data());
    }
};

void BM_WeaponsFire(benchmark::State& state)
{
    tOurs ours;
    tPlain plain;
    nBench::Ratio(
        state, [&] { ours.Run(); }, [&] { plain.Run(); }, "ratio_vs_plain");
}
BENCHMARK(BM_WeaponsFire)->Unit(benchmark::kMillisecond);

}  // namespace
