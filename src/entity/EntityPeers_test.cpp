// Two entity managers as two peers of one battle: each creates entities from its own
// id block and announces them in framed battle messages; every frame goes to both,
// and both end with the same entities under the same ids.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "entity/EntityMgr.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgHandlers.h"

namespace {

using nEntityTest::tFakeNetQueue;
using nEntityTest::tProbeEntity;

constexpr uint8_t kCreatePhysicalEntity = 9;

// The receiving side of one peer: its own handler table runs id 9 by making a test
// entity of the announced id and position.
struct tPeer {
    tPeer(int32_t player, tFakeNetQueue& net)
    {
        fManager.Services().fNet = &net;
        EXPECT_TRUE(fManager.SetPlayer(player));
        EXPECT_TRUE(fHandlers.mRegister<kNetMsg_CreatePhysicalEntity>(
            kCreatePhysicalEntity, [this](const tNetMsg_Header&, kNetMsg_CreatePhysicalEntity& body) {
                auto* entity = new tProbeEntity(body.fWord2);
                entity->fClassType = body.fWord1;
                entity->SetPosition(body.fPosition);
                if (!fManager.AddEntity(entity))
                    delete entity;
            }));
    }
    // Announces a new entity of this peer's block to every peer.
    int32_t Create(const tVector3& at)
    {
        kNetMsg_CreatePhysicalEntity body;
        body.fWord1 = 16;
        body.fWord2 = fManager.NextFreeID();
        body.fPosition = at;
        fManager.Services().fNet->QueueMsg(body, kCreatePhysicalEntity, -1, 0.0);
        return body.fWord2;
    }
    tEntityMgr fManager;
    tNetMsgHandlers fHandlers;
};

std::map<int32_t, tVector3> World(const tEntityMgr& manager)
{
    std::map<int32_t, tVector3> world;
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        world[entity->fID] = entity->GetPosition();
    return world;
}

TEST(EntityPeers, FramedMessagesGiveBothPeersTheSameEntitiesAndIds)
{
    tFakeNetQueue net;
    net.fImmediate = false;
    tPeer host(1, net), guest(2, net);
    host.fManager.SetHost();
    net.fPeers = {&host.fManager, &guest.fManager};
    net.fUntargeted = [&](tEntityMgr& manager, const tNetFrame& frame) {
        tPeer& peer = &manager == &host.fManager ? host : guest;
        EXPECT_EQ(peer.fHandlers.mDispatch(frame), tNetMsgHandlers::tDispatch::kRan);
    };

    std::vector<int32_t> ids;
    ids.push_back(host.Create({1, 2, 3}));
    ids.push_back(guest.Create({-100, 50, 0}));
    net.Flush();
    ids.push_back(host.Create({400, 0, 0}));
    ids.push_back(guest.Create({0, 900, 0}));
    net.Flush();
    EXPECT_EQ(ids, (std::vector<int32_t>{1024, 3584, 1025, 3585}));

    const std::map<int32_t, tVector3> seen = World(host.fManager);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen, World(guest.fManager));
    EXPECT_EQ(seen.at(3585), tVector3(0, 900, 0));
    EXPECT_EQ(host.fManager.OwnerOfID(3585), 2);
    EXPECT_EQ(guest.fManager.OwnerOfID(1025), 1);
    EXPECT_TRUE(guest.fManager.IsControlledLocally(3585));
    EXPECT_FALSE(guest.fManager.IsControlledLocally(1025));

    // A message addressed to an entity reaches it on both peers.
    host.fManager.GetEntity(1024)->SendScriptNotifyMask(0x30);
    net.Flush();
    EXPECT_EQ(host.fManager.GetEntity(1024)->GetScriptNotify(), 0x30u);
    EXPECT_EQ(guest.fManager.GetEntity(1024)->GetScriptNotify(), 0x30u);

    // The same frames once more: the taken slots refuse them on both peers alike.
    std::vector<std::string> traces;
    for (tPeer* peer : {&host, &guest})
        peer->fManager.Services().fTrace = [&traces](const char* line) { traces.emplace_back(line); };
    kNetMsg_CreatePhysicalEntity again;
    again.fWord1 = 16;
    again.fWord2 = 1024;
    net.QueueMsg(again, kCreatePhysicalEntity, -1, 0.0);
    net.Flush();
    EXPECT_EQ(traces.size(), 2u);
    EXPECT_EQ(World(host.fManager), World(guest.fManager));
}

}  // namespace
