// The ship's command messages with any id, body and sender: frames of up to 1024 body
// bytes run on a fixture ship driven here or on a remote copy, on a recording set or on
// the sample cruiser's full set. Nothing may crash or read past a body, every entity
// made sits in its own slot, and one made by a message carries an id of the ship's
// owner or a fresh one of this machine's (a blast, a beam).
//
// Input: a flags byte (bit 0 the full set, bit 1 the sender check first), then frames
// of an id byte, a target byte (0 the ship driven here, else the remote one), a sender
// byte, a 16-bit body length and the body bytes.
#include "FuzzSupport.h"
#include "ShipWorld.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipTestSupport.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetSenderRule.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr int32_t kHere = 3590;
constexpr int32_t kRemote = 1030;
constexpr std::size_t kMaxBody = 1024;
constexpr int32_t kRounds = 16;

std::set<const tEntity*> Entities(const tEntityMgr& manager)
{
    std::set<const tEntity*> all;
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        all.insert(entity);
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnchorFactoryWeaponMaker();
    nFuzz::tReader reader(data, size);
    const uint8_t flags = reader.U8();
    std::vector<std::string> log;
    tShipSystemsMakerScope scope([&log, flags](tEntityShip& ship, int32_t, tShipServices& services) -> tShipSystems* {
        if ((flags & 1) == 0)
            return new nShipTest::tRecordingShipSystems(services, log);
        return nFuzz::MakeCruiserSet(ship, services);
    });
    SetSystemIDCounter(2);

    tEntityMgr manager;
    nFuzz::SetUpShipWorld(manager);
    nFuzz::AddFixtureShip(manager, kHere, {0, 0, 0});
    nFuzz::AddFixtureShip(manager, kRemote, {60, 0, 0});
    manager.SetPlayersShip(kHere);

    for (int32_t round = 0; round < kRounds && !reader.Empty(); ++round) {
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(reader.U8());
        const int32_t target = reader.U8() == 0 ? kHere : kRemote;
        frame.fHeader.fTarget = target;
        const int32_t sender = static_cast<int8_t>(reader.U8());
        const std::size_t length = std::min<std::size_t>(reader.U16(), kMaxBody);
        const std::vector<uint8_t> body = reader.Bytes(length);
        frame.fBody = body;
        if ((flags & 2) != 0 && !SenderMayRun(manager, sender, frame))
            continue;
        if (manager.GetEntity(target) == nullptr)
            continue;
        const std::set<const tEntity*> before = Entities(manager);
        const int32_t owner = manager.OwnerOfId(target);
        manager.DeliverMessage(frame);
        for (const tEntity* entity : Entities(manager)) {
            const int32_t id = entity->fID;
            // Drawing-only entities (blasts, beams, pieces) take ids of their own range here.
            const bool drawn = nEntityIds::IsDrawnID(id);
            if (id < 0 || (id > nEntityIds::kLastId && !drawn) || manager.GetEntity(id) != entity)
                __builtin_trap();
            if (!drawn && before.count(entity) == 0 && manager.OwnerOfId(id) != owner &&
                !manager.IsControlledLocally(id))
                __builtin_trap();
        }
    }
    manager.RunSimulationStep(0.05f);
    for (const tEntity* entity : Entities(manager))
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(entity->fID)));
    nFuzz::Observe(static_cast<uint64_t>(log.size()));
    manager.RemoveAllEntities();
    return 0;
}
