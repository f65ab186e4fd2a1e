#pragma once
// Test support of battle maps with props: the harness' handler of the entity-creation
// message (id 9), which makes the prop its first word names under the id of its second
// at its position, and the message that asks for each prop of a map, queued from the
// host for every peer. Not used by the programs.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgEntity.h"

#include <cstdint>
#include <vector>

namespace nEntityTest {

// The kinds of the harness' creation message (its first word; the second is the id).
enum tPropKind : int32_t {
    kPropSun,
    kPropHypermass,
    kPropWormHole,
    kPropFissure,
    kPropEthranian,
    kPropPulsar,
    kPropCornerA,
    kPropCornerB,
    kPropWreck,
    kPropDust,
};

struct tPropPlace {
    int32_t fKind;
    tVector3 fAt;
};

// The message id of the harness' prop creation.
inline constexpr uint8_t kCreatePropMessage = 9;

// Makes the prop of the message's kind in the manager (nothing for an unknown kind).
void MakeProp(tEntityMgr& manager, const kNetMsg_CreatePhysicalEntity& body);
// The peer makes the props of creation messages from its handler table; false when the
// table has a handler for the id already.
bool RunCreateProps(tPeer& peer);
// The map of every prop: the star at the origin, the hypermass 2000 along x, the other
// hazards, both edge corners 5000 out, a wreck and a dust cloud.
std::vector<tPropPlace> EveryProp();
// Queues a creation message for each prop from the host, with the host's next free ids
// in turn.
void QueueProps(tPeer& host, const std::vector<tPropPlace>& props);

}  // namespace nEntityTest
