// The script managers' orders as messages: bodies of ids 82 to 88, 90 and 94 to 100 (89
// too) on the sample cruiser's full set of a fixture ship driven here or of one driven
// elsewhere, then 20 simulation steps, so that the triggers the bodies set are tested.
// Nothing may crash or read past a body; the answers queued are observed.
//
// Input: frames of an id byte (taken modulo the 16 ids), a target byte (even: the ship
// driven here), a body length byte and the body bytes.
#include "CruiserWorld.h"
#include "FuzzSupport.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetFrame.h"
#include "shipsys/set/IndividualShipSystem.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kHere = 3590;
constexpr int32_t kRemote = 1030;
constexpr int32_t kFrames = 32;
constexpr int32_t kSteps = 20;
constexpr std::array<uint8_t, 16> kIds{82, 83, 84, 85, 86, 87, 88, 89, 90, 94, 95, 96, 97, 98, 99, 100};

// Counts what the managers queue, by id and player.
class tCountingQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    void QueueMsg(const void*, const tNetField*, uint8_t id, int32_t target, double) override
    {
        nFuzz::Observe(static_cast<uint64_t>(id) << 32 | static_cast<uint32_t>(target));
    }
    void QueueMsgToPlayer(int32_t player, const void*, const tNetField*, uint8_t id, int32_t target, double) override
    {
        nFuzz::Observe(static_cast<uint64_t>(id) << 40 | static_cast<uint64_t>(static_cast<uint8_t>(player)) << 32 |
                       static_cast<uint32_t>(target));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const nFuzz::tCruiserSets cruisers;

    tEntityMgr manager;
    tCountingQueue queue;
    nFuzz::SetUpShipWorld(manager);
    manager.Services().fNet = &queue;
    nFuzz::AddFixtureShip(manager, kHere, {0, 0, 0});
    nFuzz::AddFixtureShip(manager, kRemote, {60, 0, 0});

    for (int32_t frames = 0; frames < kFrames && !reader.Empty(); ++frames) {
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(kIds[reader.U8() % kIds.size()]);
        frame.fHeader.fTarget = reader.U8() % 2 == 0 ? kHere : kRemote;
        const std::size_t length = reader.U8();
        const std::vector<uint8_t> body = reader.Bytes(length);
        frame.fBody = body;
        manager.DeliverMessage(frame);
    }
    for (int32_t step = 0; step < kSteps; ++step)
        manager.RunSimulationStep(0.05f);
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(entity->fID)));
    manager.RemoveAllEntities();
    return 0;
}
