#pragma once
// Test, fuzz and benchmark support of the mission map: a world over a real entity
// manager whose queue keeps the bodies (id 9) and ships (id 12) the map asks for, with
// a selected description the test fills and a nebula switch it can read.
#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecs.h"
#include "missions/MissionMap.h"
#include "missions/records/MissionDescription.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nMissionMapTest {

struct tQueuedBody {
    int32_t fPlayer = 0;  // 0: every machine
    int32_t fId = 0;
    int32_t fKind = 0;
    tVector3 fAt{};
};

class tMapQueue : public tNetMsgQueue {
public:
    void QueueMsg(const void* body, const tNetField*, uint8_t id, int32_t, double delay) override
    {
        Keep(0, body, id, delay);
    }
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField*, uint8_t id, int32_t,
                          double delay) override
    {
        Keep(player, body, id, delay);
    }

    std::vector<tQueuedBody> fBodies;
    std::vector<tNetMsg_kCreateShipFromSpec> fShips;
    std::vector<int32_t> fShipPlayers;
    // The delays the bodies and the ships were queued with.
    std::vector<double> fBodyDelays;
    std::vector<double> fShipDelays;

private:
    void Keep(int32_t player, const void* body, uint8_t id, double delay)
    {
        if (id == tNetMsgId::kCreatePhysicalEntity) {
            const auto& b = *static_cast<const kNetMsg_CreatePhysicalEntity*>(body);
            fBodies.push_back({player, b.fWord1, b.fWord2, b.fPosition});
            fBodyDelays.push_back(delay);
        } else if (id == tNetMsgId::kCreateShipFromSpec) {
            fShips.push_back(*static_cast<const tNetMsg_kCreateShipFromSpec*>(body));
            fShipPlayers.push_back(player);
            fShipDelays.push_back(delay);
        }
    }
};

class tMapWorld : public tMissionMapWorld {
public:
    tEntityMgr* Entities() override { return fNoEntities ? nullptr : &fEntities; }
    tNetMsgQueue& Queue() override { return fQueue; }
    bool IsHost() override { return fHost; }
    const tMissionDescription* SelectedDescription() override { return fSelected ? &fDescription : nullptr; }
    bool NebulaOn() override { return fNebula; }
    void SetNebula(bool on) override
    {
        fNebula = on;
        ++fNebulaSwitches;
    }
    bool FindShipClass(const std::string& className, tShipSpecs& spec, std::string& shipName) override
    {
        if (className != fKnownClass)
            return false;
        spec = tShipSpecs();
        shipName = fShipName;
        return true;
    }

    tEntityMgr fEntities;
    tMapQueue fQueue;
    tMissionDescription fDescription;
    bool fSelected = true;
    bool fHost = true;
    bool fNebula = false;
    bool fNoEntities = false;
    int32_t fNebulaSwitches = 0;
    std::string fKnownClass = "CA";
    std::string fShipName = "Endeavour";
};

}  // namespace nMissionMapTest
