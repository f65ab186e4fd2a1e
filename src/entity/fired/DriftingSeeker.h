#pragma once
// tEntity_DriftingSeeker: a drone dropped or launched at a point. During its first 0.05
// game seconds its direction swerves along a drift drawn at set-up from the set-up
// sequence, which every machine draws alike; it chases decoys whatever its kind.
#include "entity/fired/Seeker.h"

#include <cstdint>

class tEntity_DriftingSeeker : public tEntity_Seeker {
public:
    static constexpr int32_t kClassType = 13;
    static constexpr double kDriftTime = 0.05;

    tEntity_DriftingSeeker();

    void Update(float dt) override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    int32_t GetClassType() const override { return kClassType; }
    void GetLight(int32_t index, tEntityLight& light) const override;
    bool Setup(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode, tBaseWeapon* launcher,
               uint8_t specialDamageFlags, float maxDamage) override;
    // Turns the direction by the part of the drift left at this age.
    virtual void Drift();

    void HashState(tWorldHasher& hash, uint32_t parts) const override;

    float GetDriftX() const { return fDriftVector[0]; }
    float GetDriftY() const { return fDriftVector[1]; }
    void SetDrift(float x, float y) { fDriftVector[0] = x, fDriftVector[1] = y; }

private:
    float fDriftVector[2] = {0.0f, 0.0f};
};

// A new drifting seeker, or null when memory is short.
tEntity_DriftingSeeker* AllocateDriftingSeeker();
