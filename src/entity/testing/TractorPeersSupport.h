#pragma once
// Test support for tractor links on peers: the groups of a manager and the links of
// entities as plain values, so that two peers' can be compared at once. Not used by
// the programs.
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/tractor/TractorGroupMgr.h"

#include <cstdint>
#include <vector>

namespace nEntityTest {

// The members of each group record, in record order.
inline std::vector<std::vector<int32_t>> GroupsOf(const tTractorGroupMgr& groups)
{
    std::vector<std::vector<int32_t>> all;
    for (int32_t index = 0; index < groups.GroupCount(); ++index) {
        std::vector<int32_t>& ids = all.emplace_back();
        const tTractorGroup* group = groups.GetGroup(index);
        for (int32_t i = 0; group != nullptr && i < group->Count(); ++i)
            ids.push_back(group->Member(i));
    }
    return all;
}

// What one entity's links are: its group, its holder and the ids it holds.
struct tLinks {
    int32_t fClump = -1;
    int32_t fHeldBy = -1;
    std::vector<int32_t> fHeld;
    bool fExists = false;
    bool operator==(const tLinks&) const = default;
};

inline std::vector<tLinks> LinksOf(const tEntityMgr& manager, const std::vector<int32_t>& ids)
{
    std::vector<tLinks> all;
    for (int32_t id : ids) {
        tLinks& links = all.emplace_back();
        const tPhysicalEntity* entity = tPhysicalEntity::Of(manager.GetEntity(id));
        if (entity == nullptr)
            continue;
        links.fExists = true;
        links.fClump = entity->GetTractorClump();
        links.fHeldBy = entity->GetTractoredByID();
        for (int32_t i = 0; i < entity->Tractored().Count(); ++i)
            links.fHeld.push_back(entity->Tractored()[i]);
    }
    return all;
}

}  // namespace nEntityTest
