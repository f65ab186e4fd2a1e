// Arbitrary body-creation messages (id 9) from arbitrary senders, as the session's
// dispatch runs them: each frame is checked against the id's sender rule (the host or the
// local machine), then made in a host world's entity manager. Whatever the bodies hold,
// a body makes at most one entity, only under its own free id, and the hazard table
// never takes more than its 16 slots.
#include "FuzzSupport.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetSenderRule.h"
#include "network/session/SessionBodies.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tEntityMgr manager;
    if (!manager.SetPlayer(reader.U8() % 6))
        return 0;
    if ((reader.U8() & 1) != 0)
        manager.SetHost();
    else
        manager.SetHostPlayer(1 + reader.U8() % 6);
    while (!reader.Empty()) {
        const int32_t sender = int32_t(reader.U8() % 8);
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(tNetMsgId::kCreatePhysicalEntity);
        frame.fHeader.fTarget = -1;
        const std::vector<uint8_t> bytes = reader.Bytes(reader.U8() % 24);
        frame.fBody = bytes;
        if (!SenderMayRun(manager, sender, frame))
            continue;
        kNetMsg_CreatePhysicalEntity body;
        if (tNetMsg::mStreamIn(body, frame.fBody.data(), frame.fBody.size()) < 0)
            continue;
        const bool wasFree =
            body.fWord1 >= 0 && body.fWord1 < tEntityMgr::kSlots && manager.GetEntity(body.fWord1) == nullptr;
        const tEntity* made = CreatePhysicalEntity(manager, body);
        if (made != nullptr && (!wasFree || made->fID != body.fWord1 || manager.GetEntity(body.fWord1) != made))
            nFuzz::Fail("a body was made under an id that was not its own free one");
        if (manager.GetHazardCount() > tEntityMgr::kHazardSlots)
            nFuzz::Fail("the hazard table passed its slots");
        nFuzz::Observe(made != nullptr ? std::bit_cast<uint32_t>(made->GetPosition().fX) : 0u);
    }
    return 0;
}
