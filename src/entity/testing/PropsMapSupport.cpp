/*
 * Turns a list of prop places into entities on the peers of a battle. The host queues one creation
 * message per place, and a peer whose handler table has the creation handler builds the prop from
 * that message alone, so the handler has to be registered before the messages run.
 */
#include "entity/testing/PropsMapSupport.h"

#include "entity/props/Astral.h"
#include "entity/props/Corpses.h"
#include "entity/props/DustCloud.h"
#include "network/msg/NetMsgHandlers.h"

namespace nEntityTest {

void MakeProp(tEntityMgr& manager, const kNetMsg_CreatePhysicalEntity& body)
{
    const int32_t id = body.fWord2;
    const tVector3& at = body.fPosition;
    switch (body.fWord1) {
    case kPropSun:
        CreateHazard<tEntity_Astral_Sun>(manager, id, at, "yellowsun");
        break;
    case kPropHypermass:
        CreateHazard<tEntity_Astral_Hypermass>(manager, id, at, "");
        break;
    case kPropWormHole:
        CreateHazard<tEntity_Astral_WormHole>(manager, id, at, "");
        break;
    case kPropFissure:
        CreateHazard<tEntity_Astral_Fissure>(manager, id, at, "");
        break;
    case kPropEthranian:
        CreateHazard<tEntity_Astral_Ethranian>(manager, id, at, "");
        break;
    case kPropPulsar:
        CreateHazard<tEntity_Astral_Pulsar>(manager, id, at, "");
        break;
    case kPropCornerA:
        CreateHazard<tEntity_Astral_Edge_O_Space>(manager, id, at, "");
        break;
    // Both corners are the same class, and only this last argument tells B from A.
    case kPropCornerB:
        CreateHazard<tEntity_Astral_Edge_O_Space>(manager, id, at, "\x01");
        break;
    case kPropWreck:
        tEntity_Corpses::Create(manager, id, at, "");
        break;
    case kPropDust:
        tEntity_DustCloud::CreateDustCloud(manager, at, id);
        break;
    // The kind is a plain integer from the message, so a value outside the enum makes nothing and
    // reports nothing.
    default:
        break;
    }
}

bool RunCreateProps(tPeer& peer)
{
    // The handler keeps a reference to the peer, so the peer must stay in place for as long as its
    // table can run it.
    return peer.fHandlers.mRegister<kNetMsg_CreatePhysicalEntity>(
        kCreatePropMessage,
        [&peer](const tNetMsg_Header&, kNetMsg_CreatePhysicalEntity& body) { MakeProp(peer.fManager, body); });
}

std::vector<tPropPlace> EveryProp()
{
    // Ids are asked for in list order, so reordering the rows changes which prop gets which id.
    return {
        {kPropSun, {0, 0, 0}},
        {kPropHypermass, {2000, 0, 0}},
        {kPropWormHole, {-2000, 0, 0}},
        {kPropFissure, {0, 2000, 0}},
        {kPropEthranian, {0, -2000, 0}},
        {kPropPulsar, {2000, 2000, 0}},
        {kPropCornerA, {-5000, -5000, 0}},
        {kPropCornerB, {5000, 5000, 0}},
        {kPropWreck, {-1000, 1000, 0}},
        {kPropDust, {1000, -1000, 0}},
    };
}

void QueueProps(tPeer& host, const std::vector<tPropPlace>& props)
{
    for (const tPropPlace& prop : props) {
        kNetMsg_CreatePhysicalEntity message;
        message.fWord1 = prop.fKind;
        // The host picks the id and sends it along, so each receiving peer makes the prop under
        // the same one. The hypermass row, for example, travels as kind 1, this id and position
        // (2000, 0, 0).
        message.fWord2 = host.fManager.NextFreeHostID();
        message.fPosition = prop.fAt;
        host.fNet.QueueMsg(message, kCreatePropMessage, -1, 0.0);
    }
}

}  // namespace nEntityTest
