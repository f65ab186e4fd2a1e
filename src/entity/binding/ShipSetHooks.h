#pragma once
// tShipSetHooks: the entity core's calls into a ship's system set (tEntityShipSystems),
// answered from the ship's own set. The id-16 handler asks for the tractor's mode when
// it runs a release and stops the holder's tractor in mode 0. A release of the beam's
// own hold has ended that hold on every machine: the tractor drops its lock and goes off
// line without queueing a second release. Any other release (a seeker beam's) puts it
// off line as it stands, so the driver still releases the hold it has. One per entity
// manager, bound beside its tractor groups.
#include "entity/binding/EntityNeighbours.h"

#include <cstdint>

class tEntityMgr;

class tShipSetHooks final : public tEntityShipSystems {
public:
    explicit tShipSetHooks(tEntityMgr& manager) : fManager(manager) {}
    // Unbinds itself when bound.
    ~tShipSetHooks() override;
    tShipSetHooks(const tShipSetHooks&) = delete;
    tShipSetHooks& operator=(const tShipSetHooks&) = delete;

    void Bind();
    void Unbind();

    // The tractor's hold mode (0 hold, 1 break free); -1 without a set or tractor.
    int32_t TractorMode(tPhysicalEntity& ship) override;
    // After the release has unlinked: a locked tractor whose target the ship no longer
    // holds has had its hold released.
    void StopTractor(tPhysicalEntity& ship) override;
    // The officers keep no decoy of their own: nothing to tell.
    void DecoyChanged(tPhysicalEntity& ship, int32_t decoy) override;

private:
    tEntityMgr& fManager;
    bool fBound = false;
};
