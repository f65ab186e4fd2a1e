#pragma once
// The tactical map's world over a battle world: the player's ship, the entities in the
// manager's list order and the map edge's corners. The orders for the player's ship go
// as battle messages (28 select target, 24 move to, 23 move in a direction, with the
// ship-order delay) that every machine runs, and only from the machine that drives the
// ship: the ship's target is part of the world's hash.
// Main thread only.
#include "ui/MapWorld.h"

#include <cstdint>
#include <span>
#include <vector>

class tEntityMgr;
struct tNetField;

// Queues a battle order for the ship with the ship-order delay, only where this machine
// drives the ship and has a message queue; false when it was not queued.
bool QueueShipOrder(tEntityMgr& world, int32_t ship, const void* body, const tNetField* table, uint8_t id);

class tEntityMapWorld : public tMapWorld {
public:
    explicit tEntityMapWorld(tEntityMgr& world) : fWorld(world) {}

    bool PlayerShip(int32_t& id, tVector3& position) const override;
    std::span<const tMapEntity> Entities() override;
    tVector3 EdgeCornerA() const override;
    tVector3 EdgeCornerB() const override;
    void SelectTarget(int32_t target) override;
    void MoveTo(const tVector3& point) override;
    void MoveInDirection(int16_t heading) override;

private:
    // Queues the order for the player's ship, where this machine drives it.
    void Queue(const void* body, const tNetField* table, uint8_t id);

    tEntityMgr& fWorld;
    std::vector<tMapEntity> fRecords;
};
