#pragma once
// tTractorGroupMgr: the tractor groups of one entity manager. The id-16 handler links
// and unlinks through it (tEntityTractorClumps); its velocity pass runs as the
// manager's first step of every simulation pass, before the entities move, and the
// members of a group move by the group's velocity. Records are added 16 at a time and
// kept: an empty one is reused before new ones are made.
#include "entity/binding/EntityNeighbours.h"
#include "entity/tractor/TractorGroup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class tEntityMgr;

class tTractorGroupMgr final : public tEntityTractorClumps {
public:
    static constexpr int32_t kGroupStep = 16;

    explicit tTractorGroupMgr(tEntityMgr& manager) : fManager(manager) {}
    // Unbinds itself when bound.
    ~tTractorGroupMgr() override;
    tTractorGroupMgr(const tTractorGroupMgr&) = delete;
    tTractorGroupMgr& operator=(const tTractorGroupMgr&) = delete;

    // Becomes the manager's tractor clumps and adds its velocity pass to the manager's
    // first step (after what was bound there).
    void Bind();
    void Unbind();

    // Null outside 0 .. count - 1.
    tTractorGroup* GetGroup(int32_t index) const;
    int32_t GroupCount() const { return static_cast<int32_t>(fGroups.size()); }

    void Link(int32_t a, int32_t b) override;
    // The groups holding a are cleared; then a and b form theirs again. clump is the
    // holder's group when the caller knew it.
    void Unlink(int32_t a, int32_t b, int32_t clump) override;
    bool Displacement(int32_t clump, tVector3& out) override;
    // Each group's index and members, in order.
    void AddToHash(tWorldHasher& hash) const override;

    // Every physical entity leaves its group; then every entity forms its own again.
    void RebuildAll();
    // A loose physical entity with a link or a holder starts a group of its set.
    void FormGroup(int32_t id);
    // ComputeVelocity of every group with members.
    void ComputeVelocities(float step);

private:
    // Clears the group and notes its members in former.
    void ClearGroup(tTractorGroup& group, std::vector<int32_t>& former);
    void ClearGroupOf(int32_t id, std::vector<int32_t>& former);
    // The members of cleared groups that still have links or holds form theirs again.
    void Regroup(const std::vector<int32_t>& former);
    tTractorGroup& FreeGroup();
    void FloodFill(tTractorGroup& group, int32_t id);

    tEntityMgr& fManager;
    std::vector<std::unique_ptr<tTractorGroup>> fGroups;
    std::vector<int32_t> fWork;
    bool fBound = false;
    std::function<void(float)> fPreviousFirstStep;
};
