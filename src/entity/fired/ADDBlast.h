#pragma once
// tEntity_ADDBlast: the burst of an anti-drone shot. It fades over 2.5 s of real time
// and, a quarter of the way in, damages its target once where the target is
// controlled; a blast of more than 50 points adds a burst and its sound on every machine.
#include "entity/fired/Blast.h"

#include <cstdint>

class tEntity_ADDBlast : public tEntity_Blast {
public:
    static constexpr int32_t kClassType = 6;
    static constexpr double kDurationMicros = 2.5e6;
    static constexpr float kHitFraction = 0.25f;
    static constexpr int32_t kBurstPoints = 50;
    static constexpr int32_t kBurstSound = 210;

    static tEntity_ADDBlast* Allocate(tEntityMgr& manager);
    explicit tEntity_ADDBlast(tEntityMgr& manager);
    ~tEntity_ADDBlast() override;

    void PostUpdate() override;
    int32_t GetClassType() const override { return kClassType; }
    void GetLight(int32_t index, tEntityLight& light) const override;
    virtual void SetBlastTarget(int32_t id) { fBlastTargetID = id; }
    virtual void SetBlastShooter(int32_t id) { fBlastShooterID = id; }
    virtual void SetBlastDamage(int32_t points) { fBlastDamage = points; }

    int32_t GetBlastTarget() const { return fBlastTargetID; }
    tFx_Base* GetBurstEffect() const { return fBurstEffect; }

private:
    void Hit();

    tFx_Base* fBurstEffect = nullptr;
    int32_t fBlastTargetID = -1;
    int32_t fBlastShooterID = -1;
    int32_t fBlastDamage = 0;
};
