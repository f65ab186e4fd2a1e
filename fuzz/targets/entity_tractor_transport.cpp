// Tractor changes (16), lay-mine (22), tractor rotation (27) and transport (35) messages
// with any body, executed on a world of two cruisers with full sets (one driven here,
// one a copy) and the tractor groups bound, then 50 simulation steps. Nothing may crash
// or read past a body or a table; after every step each member of a group carries that
// group's index, no entity is in two groups, and every entity sits in its own slot.
//
// Input: a flags byte (bit 0 the sender check first, bit 1 the copy is the player's
// ship), then frames of a selector byte (bits 0 and 1 the id, bit 2 the copy as
// target), a sender byte, a body length byte and the body bytes.
#include "FuzzSupport.h"
#include "ShipWorld.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetSenderRule.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr int32_t kHere = 3590;
constexpr int32_t kCopy = 1030;
constexpr uint8_t kIds[] = {16, 22, 27, 35};
constexpr int32_t kFrames = 16;
constexpr int32_t kSteps = 50;
constexpr float kStep = 1.0f / 30.0f;

// Every group member carries its group's index and is in no other group; every entity
// with an index is a member of that group.
void CheckGroups(tEntityMgr& manager, const tTractorGroupMgr& groups)
{
    std::set<int32_t> seen;
    for (int32_t index = 0; index < groups.GroupCount(); ++index) {
        const tTractorGroup* group = groups.GetGroup(index);
        if (group == nullptr)
            __builtin_trap();
        for (int32_t i = 0; i < group->Count(); ++i) {
            const int32_t id = group->Member(i);
            const tPhysicalEntity* member = tPhysicalEntity::Of(manager.GetEntity(id));
            if (!seen.insert(id).second || (member != nullptr && member->GetTractorClump() != index))
                __builtin_trap();
        }
    }
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        // Drawing-only entities (beams, blasts) take ids of their own range here.
        const int32_t id = entity->fID;
        if (id < 0 || (id > nEntityIds::kLastId && !nEntityIds::IsDrawnID(id)) || manager.GetEntity(id) != entity)
            __builtin_trap();
        const tPhysicalEntity* physical = tPhysicalEntity::Of(entity);
        if (physical == nullptr || physical->GetTractorClump() < 0)
            continue;
        const tTractorGroup* group = groups.GetGroup(physical->GetTractorClump());
        if (group == nullptr || !group->Contains(entity->fID))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const uint8_t flags = reader.U8();
    tShipSystemsMakerScope scope(
        [](tEntityShip& ship, int32_t, tShipServices& services) { return nFuzz::MakeCruiserSet(ship, services); });
    SetSystemIDCounter(2);

    tEntityMgr manager;
    nFuzz::SetUpShipWorld(manager);
    tTractorGroupMgr groups(manager);
    groups.Bind();
    nFuzz::AddFixtureShip(manager, kHere, {0, 0, 0});
    nFuzz::AddFixtureShip(manager, kCopy, {40, 0, 0});
    manager.SetPlayersShip((flags & 2) != 0 ? kCopy : kHere);

    for (int32_t round = 0; round < kFrames && !reader.Empty(); ++round) {
        const uint8_t selector = reader.U8();
        tNetFrame frame;
        frame.fHeader.fMessageId = static_cast<int8_t>(kIds[selector & 3]);
        frame.fHeader.fTarget = (selector & 4) != 0 ? kCopy : kHere;
        const int32_t sender = static_cast<int8_t>(reader.U8());
        const std::size_t length = reader.U8();
        const std::vector<uint8_t> body = reader.Bytes(length);
        frame.fBody = body;
        if ((flags & 1) != 0 && !SenderMayRun(manager, sender, frame))
            continue;
        if (manager.GetEntity(frame.fHeader.fTarget) == nullptr)
            continue;
        manager.DeliverMessage(frame);
        CheckGroups(manager, groups);
    }
    for (int32_t step = 0; step < kSteps; ++step) {
        manager.RunSimulationStep(kStep);
        CheckGroups(manager, groups);
    }
    for (const tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(entity->fID)));
    nFuzz::Observe(static_cast<uint64_t>(groups.GroupCount()));
    manager.RemoveAllEntities();
    groups.Unbind();
    return 0;
}
