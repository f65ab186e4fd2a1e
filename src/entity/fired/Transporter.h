#pragma once
// tEntity_Transporter: the flash of a transporter beam from a ship to another entity or
// to a point, 2.5 s of real time. When the far entity goes, the beam keeps its last
// drawn end. It emits no light.
#include "entity/fired/Blast.h"

#include <cstdint>

class tEntity_Transporter : public tEntity_Blast {
public:
    static constexpr int32_t kClassType = 14;
    static constexpr double kDurationMicros = 2.5e6;

    static tEntity_Transporter* Allocate(tEntityMgr& manager, int32_t shooterID, int32_t targetID);
    static tEntity_Transporter* Allocate(tEntityMgr& manager, int32_t shooterID, const tVector3& point);
    tEntity_Transporter(tEntityMgr& manager, int32_t shooterID, int32_t targetID);
    tEntity_Transporter(tEntityMgr& manager, int32_t shooterID, const tVector3& point);

    void PostUpdate() override;
    float GetRadius() const override { return 0.0f; }
    int32_t GetClassType() const override { return kClassType; }
    int32_t GetLightCount() const override { return 0; }
    void GetLight(int32_t, tEntityLight&) const override {}

    bool EndsOnEntity() const { return fToEntity; }

private:
    explicit tEntity_Transporter(tEntityMgr& manager, int32_t shooterID);

    bool fToEntity = false;
    int32_t fBeamTargetID = -1;
    tVector3 fBeamPoint{0, 0, 0};
    int32_t fBeamShooterID = -1;
};
