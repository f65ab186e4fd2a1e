// The physical entity's battle messages (ids 14, 16, 20, 38, 50) with any body and any
// sender, run on a two-machine world after the sender check: nothing may read past a
// body, crash, or leave a list beyond its capacity.
#include "BattleBodies.h"
#include "FuzzSupport.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetSenderRule.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kIds[] = {14, 16, 20, 38, 50};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tEntityMgr manager;
    manager.SetPlayer(2);
    manager.SetHostPlayer(1);
    const int32_t ids[] = {5, 1024, 3584, 3585, 6144};
    for (const int32_t id : ids)
        manager.AddEntity(nFuzz::NewBodyOrShip(manager, id));
    for (int32_t round = 0; round < 8 && !reader.Empty(); ++round) {
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(kIds[reader.U8() % std::size(kIds)]);
        frame.fHeader.fTarget = ids[reader.U8() % std::size(ids)];
        const int32_t sender = static_cast<int8_t>(reader.U8());
        const std::vector<uint8_t> body = [&reader] {
            const std::string text = reader.Text(32);
            return std::vector<uint8_t>(text.begin(), text.end());
        }();
        frame.fBody = body;
        if (SenderMayRun(manager, sender, frame))
            manager.DeliverMessage(frame);
    }
    for (const int32_t id : ids)
        if (const tPhysicalEntity* body = tPhysicalEntity::Of(manager.GetEntity(id))) {
            if (body->Tractored().Count() > body->Tractored().Capacity())
                __builtin_trap();
            nFuzz::Observe(static_cast<uint32_t>(body->GetHealth()));
        }
    manager.RunSimulationStep(0.1f);
    return 0;
}
