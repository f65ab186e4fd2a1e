#pragma once
// What the defence benchmarks share: fake services of one ship whose entities are read
// from a world of arrays (positions, weapon types, life, relations; every id below the
// world's count a fired entity of team 1), and the run of a wave of every ship against
// a plain loop, with the shots the ships queued as a counter.
#include "Ratio.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace nBench {

// The arrays of a world of fired entities: each on a spiral at the distance its id
// gives, of the weapon type its id gives, alive, every eleventh allied (relation 3),
// the others enemies (5).
struct tSwarm {
    std::vector<tVector3> fPositions;
    std::vector<int32_t> fTypes;
    std::vector<uint8_t> fAlive;
    std::vector<int32_t> fRelations;

    template <class tDistance, class tType>
    void Fill(int32_t count, tDistance distance, tType type)
    {
        for (int32_t id = 0; id < count; ++id) {
            const float angle = static_cast<float>(id) * 0.37f;
            const float d = distance(id);
            fPositions.push_back(tVector3{d * std::cos(angle), d * std::sin(angle), 0.0f});
            fTypes.push_back(type(id));
            fAlive.push_back(1);
            fRelations.push_back(id % 11 == 0 ? 3 : 5);
        }
    }
};

template <class tWorld>
class tThreatWorldServices : public nShipSysTest::tFakeShipServices {
public:
    // The ship's threat list: listLength entities spread over the world.
    tThreatWorldServices(const tWorld& world, int32_t shipID, int32_t ship, int32_t listLength) : fWorld(world)
    {
        fShipID = shipID;
        fEngineTime = 1000000.0;
        for (int32_t i = 0; i < listLength; ++i)
            fShipThreats.push_back((ship * 37 + i * 9) % tWorld::kCount);
    }

    bool EntityExists(int32_t id) const override { return id >= 0 && id < tWorld::kCount; }
    tVector3 GetEntityPosition(int32_t id) const override
    {
        return EntityExists(id) ? fWorld.fPositions[static_cast<std::size_t>(id)] : tVector3{0, 0, 0};
    }
    int32_t GetEntityTeam(int32_t) const override { return 1; }
    int32_t GetEntityWeaponType(int32_t id) const override
    {
        return EntityExists(id) ? fWorld.fTypes[static_cast<std::size_t>(id)] : -1;
    }
    bool IsEntityAlive(int32_t id) const override
    {
        return EntityExists(id) && fWorld.fAlive[static_cast<std::size_t>(id)] != 0;
    }
    bool IsEntityWeapon(int32_t id) const override { return EntityExists(id); }
    bool IsEntityShip(int32_t) const override { return false; }
    float GetSurfaceDistance(int32_t a, int32_t b) const override
    {
        const tVector3 from = a == fShipID ? fPosition : GetEntityPosition(a);
        const tVector3 to = b == fShipID ? fPosition : GetEntityPosition(b);
        return (to - from).mLength();
    }
    int32_t GetRelationOfEntities(int32_t, int32_t b) const override
    {
        return EntityExists(b) ? fWorld.fRelations[static_cast<std::size_t>(b)] : 0;
    }
    bool WasThreatRemoved(int32_t, int32_t) const override { return false; }

protected:
    const tWorld& fWorld;
};

// The same services for a world that stands still through the run (no shot is sent,
// nothing dies): the game's world answers an entity's facts by one look-up in its id
// table, where the fake services put them together from a question each (most a
// search of a map). So each world entity's facts are put together once, on the first
// question, and answered from an array after.
template <class tWorld>
class tStillThreatWorldServices : public tThreatWorldServices<tWorld> {
public:
    using tThreatWorldServices<tWorld>::tThreatWorldServices;

    tShipEntityFacts Facts(int32_t id) const override
    {
        if (!this->EntityExists(id))
            return tThreatWorldServices<tWorld>::Facts(id);
        std::optional<tShipEntityFacts>& facts = fFacts[static_cast<std::size_t>(id)];
        if (!facts)
            facts = tThreatWorldServices<tWorld>::Facts(id);
        return *facts;
    }

private:
    mutable std::vector<std::optional<tShipEntityFacts>> fFacts =
        std::vector<std::optional<tShipEntityFacts>>(static_cast<std::size_t>(tWorld::kCount));
};

// Every ship's Wave against the plain loop, as the ratio "ratio_to_plain".
template <class tShip, class tPlain>
void RunShipWaves(benchmark::State& state, std::vector<std::unique_ptr<tShip>>& ships, tPlain plain)
{
    Ratio(
        state,
        [&] {
            for (auto& ship : ships)
                ship->Wave();
        },
        plain, "ratio_to_plain");
    std::size_t shots = 0;
    for (auto& ship : ships)
        shots += ship->fServices.fNet.fQueued.size();
    state.counters["shots"] = static_cast<double>(shots);
}

}  // namespace nBench
