#pragma once
// Runs messages that a tRecordingNet kept, as the wire would run them on this machine.
// Not used by the programs.
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsgHeader.h"

#include <cstdint>

namespace nShipTest {

// Runs every message of that id sent so far on its target in the manager's world; how
// many found their target.
inline int32_t RunRecorded(const tRecordingNet& net, tEntityMgr& manager, uint8_t id)
{
    int32_t ran = 0;
    for (const tRecordingNet::tSent& sent : net.Of(id)) {
        tNetMsg_Header header;
        header.fMessageId = static_cast<int8_t>(sent.fId);
        header.fTarget = sent.fTarget;
        if (tEntity* entity = manager.GetEntity(sent.fTarget)) {
            entity->HandleMessage(header, sent.fBody);
            ++ran;
        }
    }
    return ran;
}

}  // namespace nShipTest
