#pragma once
// tEntityAsteroid: a tumbling rock or ice body of a battle map, in six sizes, that deals
// 100 points to whatever hits it. Every machine builds it from the host's creation
// message, which carries no seed: its angles and spins come from the set-up sequence,
// which no machine's own decisions draw, so every copy tumbles alike.
#include "entity/core/PhysicalEntity.h"

#include <cstdint>

class tEntityMgr;

class tEntityAsteroid : public tPhysicalEntity {
public:
    static constexpr int32_t kClassType = 3;
    static constexpr int32_t kSizes = 6;
    static constexpr int32_t kCollisionSound = 205;
    static constexpr int32_t kCollisionPoints = 100;
    static constexpr uint8_t kCollisionKind = 12;

    // Draws its angles and spins from the manager's set-up sequence; registered later.
    explicit tEntityAsteroid(tEntityMgr& manager);

    // The model file of a size (0 to 5), or null.
    static const char* ModelOfSize(int32_t kind);
    // Size 0 to 5: that model and movement ratio; any other sets no model. Then the
    // radius is scaled by 3/4 and the body moves to the origin.
    void SetSize(int32_t kind);

    int32_t GetClassType() const override { return kClassType; }
    void Update(float dt) override;
    // The collision sound wherever the collision is seen; the 100 points only where the
    // entity that ran in is driven, as a damage message.
    void OnCollision(int32_t id) override;
    // Only the "EntityAsteroid:" block.
    void Stream(tFieldStream& stream, uint32_t mode) override;

    int16_t GetSpinX() const { return fSpinX; }
    int16_t GetSpinY() const { return fSpinY; }
    int16_t GetSpinZ() const { return fSpinZ; }
    void SetSpin(int16_t x, int16_t y, int16_t z);

private:
    int16_t fSpinX = 0;
    int16_t fSpinY = 0;
    int16_t fSpinZ = 0;
};
