// Ordered shots of ready Quellon and disruptor mounts (the fire check, the dice, the
// creation messages framed into a queue keeping each frame) against plain code making
// the same draws and writing the same frames (header, body) field by field, each kept
// the same way (goal: at most three times the plain code). 10^4 shots a run: each mount
// fires, is charged again and fires on.
#include "Ratio.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgQueue.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/DisruptorTube.h"
#include "weapons/QuellonTube.h"

#include <array>
#include <benchmark/benchmark.h>
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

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

// The fake services with the enemy's and the own ship's facts put together once, on the
// first question: the world stands still through the run (only the queued frames
// change), and the game's world answers an entity's facts by one look-up in its id
// table, where the fake asks a question each (most a search of a map). Each roll asks
// the own ship's.
class tStillServices : public nShipSysTest::tFakeShipServices {
public:
    tShipEntityFacts Facts(int32_t id) const override
    {
        std::optional<tShipEntityFacts>* kept = id == kEnemyID ? &fEnemy : (id == fShipID ? &fOwn : nullptr);
        if (kept == nullptr)
            return tFakeShipServices::Facts(id);
        if (!*kept)
            *kept = tFakeShipServices::Facts(id);
        return **kept;
    }

private:
    mutable std::optional<tShipEntityFacts> fEnemy;
    mutable std::optional<tShipEntityFacts> fOwn;
};

// The queue the messages go into: each framed (header stamped with its delay, body) in
// a scratch frame kept from message to message, and the frame copied out into a record
// of its own, as the plain code keeps its frames. The fake services' recording queue
// also clears a whole scratch frame a message and keeps a record beside each body.
class tFrameQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override
    {
        QueueMsgToPlayer(-1, body, table, id, target, delay);
    }
    void QueueMsgToPlayer(int32_t, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override
    {
        tNetMsg_Header header;
        header.fTimeStamp = delay == -1.0 ? 0.0 : delay;
        header.fMessageId = static_cast<int8_t>(id);
        header.fTarget = target;
        const int32_t written = NetWriteFrame(header, body, table, fScratch);
        if (written > 2)
            fFrames.emplace_back(fScratch.begin() + 2, fScratch.begin() + written);
    }

    std::array<uint8_t, kNetMaxFrameWithLength> fScratch;
    std::vector<std::vector<uint8_t>> fFrames;
};

struct tOurs {
    tFrameQueue fQueue;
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
        fServices.fBoundNet = &fQueue;
        fQueue.fFrames.reserve(kShots * 2);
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
        fQueue.fFrames.clear();
        for (int32_t shot = 0; shot < kShots; ++shot) {
            if (shot % 2 == 0) {
                fQuellon->Fill();
                benchmark::DoNotOptimize(fQuellon->Fire(false));
            } else {
                fDisruptor->Fill();
                benchmark::DoNotOptimize(fDisruptor->Fire(false));
            }
        }
        benchmark::DoNotOptimize(fQueue.fFrames.data());
    }
};

// The same draws and frames by hand: a die and a delay die a torpedo, a die and a
// spread die a disruptor shot, and each seeker's frame (the header with the delay as
// its stamp, the body) written little-endian into a record of its own.
struct tPlain {
    tCrtState fState;
    tCRandomSequence fSequence{uint8_t{31}, 1u, 0u, &fState};
    std::vector<std::vector<uint8_t>> fFrames;
    int32_t fNextID = 1000;

    tPlain() { fFrames.reserve(kShots * 2); }

    template <class T>
    static void Put(std::vector<uint8_t>& out, T value)
    {
        const auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Seeker(uint8_t type, int16_t damage, float delay)
    {
        std::vector<uint8_t> frame;
        frame.reserve(tNetMsg_Header::kWireSize + 14);
        Put(frame, std::bit_cast<uint64_t>(static_cast<double>(delay)));
        Put(frame, uint8_t{10});
        Put(frame, kEnemyID);
        Put(frame, kEnemyID);
        Put(frame, fNextID++);
        Put(frame, type);
        Put(frame, uint8_t{49});
        Put(frame, uint8_t{0});
        Put(frame, damage);
        Put(frame, uint8_t{0});
        fFrames.push_back(std::move(frame));
    }
    void Run()
    {
        fFrames.clear();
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
        benchmark::DoNotOptimize(fFrames.data());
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
