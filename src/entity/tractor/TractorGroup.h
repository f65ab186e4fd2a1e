#pragma once
// tTractorGroup: one connected set of physical entities that tractor links join, and
// the common velocity its members move by this step. The member ids grow in steps of
// 16; every member carries the group's index as its tractor clump.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <vector>

class tEntityMgr;

class tTractorGroup {
public:
    static constexpr int32_t kIdStep = 16;

    tTractorGroup(tEntityMgr& manager, int32_t index) : fManager(manager), fIndex(index) {}
    ~tTractorGroup() { Clear(); }
    tTractorGroup(const tTractorGroup&) = delete;
    tTractorGroup& operator=(const tTractorGroup&) = delete;

    // Appends an existing physical entity that is not yet a member; it takes the index.
    void Add(int32_t id);
    // Removes the last occurrence; the entity, when it still exists, leaves every group.
    void Remove(int32_t id);
    bool Contains(int32_t id) const;
    // Every member that still exists leaves (last to first); the storage is freed.
    void Clear();
    // The mass-weighted mean of the ships' own motion of the step; a ship in movement
    // mode 7 or 8 holds the whole group still.
    void ComputeVelocity(float step);

    int32_t GetIndex() const { return fIndex; }
    int32_t Count() const { return static_cast<int32_t>(fMembers.size()); }
    int32_t Capacity() const { return static_cast<int32_t>(fMembers.capacity()); }
    int32_t Member(int32_t i) const { return fMembers[static_cast<std::size_t>(i)]; }
    const tVector3& GetVelocity() const { return fVelocity; }

private:
    tEntityMgr& fManager;
    int32_t fIndex;
    std::vector<int32_t> fMembers;
    tVector3 fVelocity{0, 0, 0};
};
