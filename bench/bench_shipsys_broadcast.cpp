// The driver's broadcasts of the sample cruiser with every system changed, written by its
// set and applied on a second set that does not drive the ship, against copying the same
// message bytes (goal: at most twenty times the copy).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Ratio.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

namespace {

constexpr int32_t kRounds = 200;
// Past both broadcast periods.
constexpr double kRoundMicroseconds = 1.0e7;

// Hands every internals message to the receiving set as it is queued, and keeps the
// bodies of the first round.
class tApplyQueue : public tNetMsgQueue {
public:
    explicit tApplyQueue(tShipSystemsExt& receiver) : fReceiver(receiver) {}

    using tNetMsgQueue::QueueMsg;
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override {}
    void QueueMsg(const void* body, const tNetField*, uint8_t id, int32_t, double) override
    {
        if (id != 37)
            return;
        const auto& message = *static_cast<const tNetMsg_kUpdateInternals*>(body);
        fReceiver.ApplyInternalsUpdate(message);
        if (fKeep)
            fBodies.emplace_back(message.fInternals.fBytes, message.fInternals.fBytes + message.fInternals.fSize);
    }

    bool fKeep = false;
    std::vector<std::vector<uint8_t>> fBodies;

private:
    tShipSystemsExt& fReceiver;
};

void MarkAllChanged(tIndividualShipSystemList& list)
{
    for (tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        system->MarkChanged();
        if (system->GetSubSystems() != nullptr)
            MarkAllChanged(*system->GetSubSystems());
    }
}

// One round: the changes broadcast, then the health broadcast, each of every system.
void Broadcast(tShipSystemsExt& driver, nShipSysTest::tFakeShipServices& services)
{
    services.fEngineTime += kRoundMicroseconds;
    MarkAllChanged(*driver.GetSystemList());
    driver.SendInternalsUpdate();
    MarkAllChanged(*driver.GetSystemList());
    driver.SendHealthUpdate();
}

}  // namespace

static void BM_BroadcastsVsCopy(benchmark::State& state)
{
    nShipSysTest::tFakeShipServices receiverServices;
    receiverServices.fDrivenHere = false;
    tShipSystemsExt receiver(nullptr, receiverServices);
    SetSystemIDCounter(2);
    BuildShipSystems(receiver, nShipRows::Cruiser());

    nShipSysTest::tFakeShipServices services;
    tApplyQueue queue(receiver);
    services.fBoundNet = &queue;
    tShipSystemsExt driver(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(driver, nShipRows::Cruiser());
    driver.DestroyBoxes(tShipSystemsExt::kArmorIndex, 2);
    driver.ComputeHealth();

    queue.fKeep = true;
    Broadcast(driver, services);
    queue.fKeep = false;
    std::size_t bytes = 0;
    for (const std::vector<uint8_t>& body : queue.fBodies)
        bytes += body.size();
    std::vector<uint8_t> copy(bytes);

    nBench::Ratio(
        state,
        [&] {
            for (int32_t round = 0; round < kRounds; ++round)
                Broadcast(driver, services);
            benchmark::DoNotOptimize(receiver.HealthValue()->GetFloatValue());
        },
        [&] {
            for (int32_t round = 0; round < kRounds; ++round) {
                uint8_t* at = copy.data();
                for (const std::vector<uint8_t>& body : queue.fBodies) {
                    std::memcpy(at, body.data(), body.size());
                    at += body.size();
                }
                benchmark::DoNotOptimize(copy.data());
                benchmark::ClobberMemory();
            }
        },
        "broadcast_over_copy");
    state.counters["messages"] = static_cast<double>(queue.fBodies.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BroadcastsVsCopy)->Unit(benchmark::kMillisecond);
