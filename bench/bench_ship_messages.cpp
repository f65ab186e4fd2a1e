// The ship's command messages, against plain work of the same size in the same run (the
// ratio is what matters):
//   10,000 mixed command frames on 10 ships through their own handler, against the same
//   frames dispatched by the handler table into executors that do nothing;
//   100 deaths with 40 neighbours each, against a plain loop doing the same work over
//   arrays: the neighbours whose surface (each its own radius) is within reach of the
//   blast found and put in id order, the targetable ones kept, for each a key drawn and
//   the bearing of the blast from it against its heading (normalised direction, table
//   angle) written with the points into a 13-byte damage body, the kill body, and two
//   records of the sizes of the entities a death makes (the wreck and its shockwave)
//   made and placed;
//   1,000 position corrections of a remote ship, against the flight step of a flight-only
//   ship given the same fields directly; the corrections count their heap allocations.
#include "CORE/vxr3d/math/AngleTables.h"
#include "Ratio.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/Shockwave.h"
#include "entity/props/Placeholder.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"
#include "entity/testing/ShipTestSupport.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgHandlers.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kShips = 10;
constexpr int32_t kFrames = 10000;
constexpr int32_t kDeaths = 100;
constexpr int32_t kNeighbours = 40;

// A message's body on the wire.
struct tFrameBytes {
    tNetMsg_Header fHeader;
    std::vector<uint8_t> fBody;
};

template <class T>
tFrameBytes Framed(uint8_t id, int32_t target, const T& message)
{
    tFrameBytes frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(id);
    frame.fHeader.fTarget = target;
    std::array<uint8_t, 256> bytes{};
    const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
    frame.fBody.assign(bytes.begin(), bytes.begin() + (written > 0 ? written : 0));
    return frame;
}

// Speed, orders, targets, mode changes, property switches and voices of other ships.
std::vector<tFrameBytes> MixedFrames()
{
    std::vector<tFrameBytes> frames;
    for (int32_t i = 0; i < kFrames; ++i) {
        const int32_t ship = 1024 + i % kShips;
        const int32_t other = 1024 + (i + 1) % kShips;
        switch (i % 8) {
        case 0: {
            tNetMsg_kAdjustSpeed speed;
            speed.fSpeed = static_cast<float>(i % 31);
            frames.push_back(Framed(1, ship, speed));
            break;
        }
        case 1: {
            tNetMsg_kSelectTarget target;
            target.fTarget = other;
            frames.push_back(Framed(28, ship, target));
            break;
        }
        case 2: {
            tNetMsg_kMoveTo move;
            move.fPosition = {static_cast<float>(i % 500), 100.0f, 0.0f};
            frames.push_back(Framed(24, ship, move));
            break;
        }
        case 3: {
            tNetMsg_kMoveInDirection turn;
            turn.fDirection = static_cast<int16_t>(i % 8192);
            frames.push_back(Framed(23, ship, turn));
            break;
        }
        case 4: {
            tNetMsg_kShipTargetable on;
            on.fOn = static_cast<uint8_t>(i % 2);
            frames.push_back(Framed(61, ship, on));
            break;
        }
        case 5: {
            tNetMsg_kEnableShipModeChange mode;
            mode.fValue = 3;
            frames.push_back(Framed(15, ship, mode));
            break;
        }
        case 6: {
            tNetMsg_kSendVoice voice;
            voice.fShipID = other;
            voice.fCue = 12;
            frames.push_back(Framed(101, ship, voice));
            break;
        }
        default: {
            tNetMsg_kAdjustSpeed speed;
            speed.fSpeed = 1.0f;
            frames.push_back(Framed(2, ship, speed));
            break;
        }
        }
    }
    return frames;
}

tEntityShip* AddShip(tEntityMgr& manager, int32_t id, const tVector3& at)
{
    auto* ship = new tEntityShip(manager);
    ship->fID = id;
    ship->LoadModel("");
    ship->SetRadius(10.0f);
    ship->SetPosition(at);
    manager.AddEntity(ship);
    return ship;
}

template <class T>
void Ignore(tNetMsgHandlers& handlers, uint8_t id)
{
    handlers.mRegister<T>(id, [](const tNetMsg_Header&, T& body) { benchmark::DoNotOptimize(&body); });
}

void BM_CommandFramesOverEmptyExecutors(benchmark::State& state)
{
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
    // Each pass starts from fresh ships: else their move-to chains (and waypoint
    // markers) would grow from pass to pass without bound. So would the recording
    // sets' shared log (a line for each target message).
    const auto addShips = [&] {
        manager.RemoveAllEntities();
        maker.fLog.clear();
        for (int32_t i = 0; i < kShips; ++i)
            AddShip(manager, 1024 + i, {static_cast<float>(i) * 50.0f, 0.0f, 0.0f});
    };
    tNetMsgHandlers handlers;
    Ignore<tNetMsg_kAdjustSpeed>(handlers, 1);
    Ignore<tNetMsg_kAdjustSpeed>(handlers, 2);
    Ignore<tNetMsg_kEnableShipModeChange>(handlers, 15);
    Ignore<tNetMsg_kMoveInDirection>(handlers, 23);
    Ignore<tNetMsg_kMoveTo>(handlers, 24);
    Ignore<tNetMsg_kSelectTarget>(handlers, 28);
    Ignore<tNetMsg_kShipTargetable>(handlers, 61);
    Ignore<tNetMsg_kSendVoice>(handlers, 101);
    const std::vector<tFrameBytes> frames = MixedFrames();
    nBench::RatioPrepared(
        state, addShips,
        [&] {
            for (const tFrameBytes& bytes : frames)
                manager.DeliverMessage(tNetFrame{bytes.fHeader, bytes.fBody});
        },
        [&] {
            for (const tFrameBytes& bytes : frames)
                handlers.mDispatch(tNetFrame{bytes.fHeader, bytes.fBody});
        },
        "ship_handler_over_empty_executors");
    state.SetItemsProcessed(state.iterations() * kFrames);
    manager.RemoveAllEntities();
}

// 100 dying ships, out of each other's reach, each among 40 targetable neighbours, half
// of them within its blast.
void BM_DeathsOverDistanceLoop(benchmark::State& state)
{
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
    std::vector<tVector3> offsets;
    for (int32_t i = 0; i < kNeighbours; ++i) {
        const float angle = static_cast<float>(i) * 0.157f;
        const float reach = i % 2 == 0 ? 12.0f : 80.0f;
        offsets.push_back({reach * std::cos(angle), reach * std::sin(angle), 0.0f});
    }
    std::vector<tEntityShip*> dying;
    // The plain side: per neighbour what a blast reads of it (id, position, radius,
    // heading, whether it may be hit), the found ones, the bodies queued and the records
    // made.
    struct tPlainNeighbour {
        int32_t fID = 0;
        tVector3 fAt{0, 0, 0};
        float fRadius = 0.0f;
        uint16_t fHeading = 0;
        bool fTargetable = false;
    };
    struct tWreckRecord {
        alignas(tEntity_Placeholder) uint8_t fBytes[sizeof(tEntity_Placeholder)];
    };
    struct tShockwaveRecord {
        alignas(tEntity_Shockwave) uint8_t fBytes[sizeof(tEntity_Shockwave)];
    };
    std::vector<tPlainNeighbour> neighbours;
    std::vector<tPlainNeighbour> found;
    std::vector<uint8_t> bodies;
    std::vector<std::unique_ptr<tWreckRecord>> wrecks;
    std::vector<std::unique_ptr<tShockwaveRecord>> shockwaves;
    uint32_t seed = 1;
    nBench::RatioPrepared(
        state,
        [&] {
            manager.RemoveAllEntities();
            dying.clear();
            neighbours.clear();
            bodies.clear();
            wrecks.clear();
            shockwaves.clear();
            // The dying ships stand in the spatial grid (25,600 units across, centred
            // on the origin), ten by ten 1,000 units apart, and are the local player's
            // (ids 1024 on), so that each blasts its neighbours. The neighbours are
            // other players' (ids from 3584, the second player's block, on): the local
            // block keeps room for the wrecks' and shock waves' ids.
            int32_t neighbourID = tEntityMgr::kHostIds + tEntityMgr::kBlockSize;
            for (int32_t i = 0; i < kDeaths; ++i) {
                const tVector3 at{static_cast<float>(i % 10 - 5) * 1000.0f, static_cast<float>(i / 10 - 5) * 1000.0f,
                                  0.0f};
                dying.push_back(AddShip(manager, 1024 + i, at));
                for (const tVector3& offset : offsets) {
                    const tEntityShip* neighbour = AddShip(manager, neighbourID, at + offset);
                    neighbours.push_back({neighbourID++, at + offset, neighbour->GetRadius(), neighbour->GetHeading(),
                                          neighbour->HasPropertyFlag(kPropertyTargetable)});
                }
            }
        },
        [&] {
            for (tEntityShip* ship : dying)
                ship->Destroy();
        },
        [&] {
            constexpr float kRadius = 10.0f;
            constexpr float kReach = kRadius + 10.0f * 0.999f;
            for (int32_t i = 0; i < kDeaths; ++i) {
                const tVector3 centre = dying[static_cast<std::size_t>(i)]->GetPosition();
                found.clear();
                for (std::size_t n = 0; n < offsets.size(); ++n) {
                    const tPlainNeighbour& neighbour = neighbours[static_cast<std::size_t>(i) * offsets.size() + n];
                    if (std::max(0.0f, (neighbour.fAt - centre).mLength() - neighbour.fRadius) <= kReach)
                        found.push_back(neighbour);
                }
                std::sort(found.begin(), found.end(),
                          [](const tPlainNeighbour& a, const tPlainNeighbour& b) { return a.fID < b.fID; });
                for (const tPlainNeighbour& neighbour : found) {
                    if (!neighbour.fTargetable)
                        continue;
                    seed = seed * 1103515245u + 12345u;
                    tVector3 direction = centre - neighbour.fAt;
                    direction.mNormalize();
                    const auto bearing = static_cast<uint16_t>(
                        (kAngleTurn - (Angle16FromXY(direction.fX, direction.fY) & kAngleMask) + neighbour.fHeading) &
                        kAngleMask);
                    std::array<uint8_t, 13> body{};
                    std::memcpy(body.data(), &neighbour.fID, 4);
                    std::memcpy(body.data() + 4, &bearing, 2);
                    std::memcpy(body.data() + 6, &seed, 4);
                    bodies.insert(bodies.end(), body.begin(), body.end());
                }
                const std::array<uint8_t, 5> kill{1, 0, 0, 0, 1};
                bodies.insert(bodies.end(), kill.begin(), kill.end());
                auto& wreck = wrecks.emplace_back(std::make_unique<tWreckRecord>());
                std::memcpy(wreck->fBytes, &centre, sizeof(centre));
                benchmark::DoNotOptimize(wreck->fBytes);
                auto& shockwave = shockwaves.emplace_back(std::make_unique<tShockwaveRecord>());
                std::memcpy(shockwave->fBytes, &centre, sizeof(centre));
                benchmark::DoNotOptimize(shockwave->fBytes);
            }
            benchmark::DoNotOptimize(bodies.data());
        },
        "deaths_over_distance_loop");
    state.SetItemsProcessed(state.iterations() * kDeaths);
    manager.RemoveAllEntities();
}

constexpr int32_t kCorrections = 1000;
constexpr int32_t kRemoteShip = 4000;

// A remote cruiser's flight state at correction i.
tNetMsg_kCorrectPos Correction(int32_t i)
{
    tNetMsg_kCorrectPos message;
    message.fPosition = {static_cast<float>(i % 7), static_cast<float>(i % 5), 0.0f};
    message.fRotY = static_cast<int16_t>((i * 37) % 8192);
    message.fYawRate = 100.0f;
    message.fRollRate = 20.0f;
    message.fDesiredThrust = 150.0f;
    message.fCurrentThrust = 120.0f;
    message.fMaxSpeed = 310.0f;
    message.fAccelerationRate = 15.0f;
    return message;
}

void BM_CorrectionsOverFlightStep(benchmark::State& state)
{
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
    // Every stamp is 200 ms old.
    slots.fNetworkMillis = [] { return 1200.0; };
    tEntityShip* remote = AddShip(manager, kRemoteShip, {0, 0, 0});
    std::vector<tFrameBytes> frames;
    for (int32_t i = 0; i < kCorrections; ++i) {
        frames.push_back(Framed(4, kRemoteShip, Correction(i)));
        frames.back().fHeader.fTimeStamp = 1000.0;
    }
    std::vector<tNetMsg_kCorrectPos> plain;
    for (int32_t i = 0; i < kCorrections; ++i)
        plain.push_back(Correction(i));
    tEntityShip copy(manager, tEntityShip::tFlightOnly{});
    // The first correction makes the ship's flight-only copy; the rest reuse it.
    manager.DeliverMessage(tNetFrame{frames[0].fHeader, frames[0].fBody});
    int64_t allocations = 0;
    nBench::Ratio(
        state,
        [&] {
            const int64_t before = nTesting::ProcessAllocationCount();
            for (const tFrameBytes& bytes : frames)
                remote->HandleMessage(bytes.fHeader, bytes.fBody);
            allocations += nTesting::ProcessAllocationCount() - before;
        },
        [&] {
            for (const tNetMsg_kCorrectPos& m : plain) {
                copy.fCurrPos = m.fPosition;
                copy.SetAngles(static_cast<uint16_t>(m.fRotX), static_cast<uint16_t>(m.fRotY),
                               static_cast<uint16_t>(m.fRotZ));
                copy.SetRollRate(m.fRollRate);
                copy.SetYawRate(m.fYawRate);
                copy.SetPitchRate(m.fPitchRate);
                copy.SetDesiredThrust(m.fDesiredThrust);
                copy.SetCurrentThrust(m.fCurrentThrust);
                copy.SetMaxSpeed(m.fMaxSpeed);
                copy.SetAcclRate(m.fAccelerationRate);
                tVector3 delta{0, 0, 0};
                copy.FlightStep(delta, 0.2f);
                benchmark::DoNotOptimize(delta);
            }
        },
        "corrections_over_flight_step");
    state.counters["allocations_per_correction"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * kCorrections);
    state.SetItemsProcessed(state.iterations() * kCorrections);
    manager.RemoveAllEntities();
}

}  // namespace

BENCHMARK(BM_CommandFramesOverEmptyExecutors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeathsOverDistanceLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CorrectionsOverFlightStep)->Unit(benchmark::kMicrosecond);
