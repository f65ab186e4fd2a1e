// An arbitrary create-ship body through the executor, as a peer's message reaches every
// machine: on a host world that drives the message's ids, whatever the body holds, no
// read passes the body or the row's buffer, at most one entity is made, at most one
// message is queued again (an id asked for), the new ship's names are terminated, its
// flags are 0 or 1 and its team's race is set from its row when the team had none.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/CreateShipExecutor.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/Team.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityServiceSlots.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class tCountingQueue : public tNetMsgQueue {
public:
    using tNetMsgQueue::QueueMsg;
    void QueueMsg(const void*, const tNetField*, uint8_t, int32_t, double) override { ++fQueued; }
    void QueueMsgToPlayer(int32_t, const void*, const tNetField*, uint8_t, int32_t, double) override { ++fQueued; }
    int32_t fQueued = 0;
};

bool Terminated(const char* text, std::size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

int32_t CountEntities(const tEntityMgr& manager)
{
    int32_t count = 0;
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnchorFactoryWeaponMaker();
    static const bool sRooted = (SetCRTFileRootForTesting(nFuzz::Folder()), true);
    (void)sRooted;
    tNetMsg_kCreateShipFromSpec message;
    if (tNetMsg::mStreamIn(message, data, size) < 0)
        return 0;
    if (!Terminated(message.fShipName, sizeof message.fShipName) ||
        message.fSpecification.fSize > tNetMsg_kCreateShipFromSpec::kSpecBytes)
        std::abort();

    tEntityMgr manager;
    if (!manager.SetPlayer(1))
        std::abort();
    manager.SetHost();
    tCountingQueue queue;
    manager.Services().fNet = &queue;
    tTeamMgr teams(manager);
    manager.Services().fTeams = &teams;
    // The ship joins its team; the teams go before the manager ends the ship, so the
    // manager forgets them first.
    struct tForgetTeams {
        tEntityMgr& fManager;
        ~tForgetTeams() { fManager.Services().fTeams = nullptr; }
    } forgetTeams{manager};
    nEntityTest::tServiceSlots slots{manager};
    slots.fLoadModel = [](const char* name) -> t3DVisual* {
        nFuzz::Observe(name);
        return nullptr;
    };
    tEntityShip* ship = ExecuteCreateShip(manager, message);
    const int32_t made = CountEntities(manager);
    if (made > 1 || queue.fQueued > 1 || (ship == nullptr) != (made == 0))
        std::abort();
    if (ship != nullptr) {
        if (manager.GetEntity(ship->fID) != ship || !Terminated(ship->GetClassName(), tEntityShip::kClassNameSize) ||
            !Terminated(ship->GetInstanceName(), tPhysicalEntity::kNameSize) ||
            !Terminated(ship->GetUIName(), tPhysicalEntity::kNameSize) ||
            !Terminated(ship->GetThirdName(), tPhysicalEntity::kNameSize))
            std::abort();
        if (ship->GetSpecFlag() > 1 || ship->GetStateFlag() > 1)
            std::abort();
        const tTeam* team = teams.FindTeam(message.fTeam);
        if (message.fTeam != -1 && (team == nullptr || team->GetRace() != ship->GetSpecs()->fRaceType))
            std::abort();
        nFuzz::Observe(ship->GetInstanceName());
    }
    return 0;
}
