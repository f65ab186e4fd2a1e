#pragma once
// tEntity_Tractor: the visible tractor beam from a ship to the entity it holds. Besides
// drawing, it turns the held entity about the ship at a quarter turn per game second
// while the ship's tractor system is set to turn (mode 0 one way, 2 the other) and its
// state word is 0; it turns with or without an effect. It ends in the frame its ship or
// the held entity goes. It emits no light.
#include "entity/fired/Blast.h"

#include <cstdint>

class tPhysicalEntity;

class tEntity_Tractor : public tEntity_Blast {
public:
    static constexpr int32_t kClassType = 15;
    // Steps of less game time count as none.
    static constexpr double kMinStep = 0.003;

    static tEntity_Tractor* Allocate(tEntityMgr& manager, int32_t shooterID, int32_t targetID);
    tEntity_Tractor(tEntityMgr& manager, int32_t shooterID, int32_t targetID);

    void PostUpdate() override;
    float GetRadius() const override { return 0.0f; }
    int32_t GetClassType() const override { return kClassType; }
    int32_t GetLightCount() const override { return 0; }
    void GetLight(int32_t, tEntityLight&) const override {}

    int32_t GetBeamTarget() const { return fBeamTargetID; }
    int32_t GetBeamShooter() const { return fBeamShooterID; }
    double GetLastTurnTime() const { return fLastTurnTime; }

private:
    void Turn(tPhysicalEntity& shooter, tPhysicalEntity& held, int32_t mode, double dt);

    int32_t fBeamTargetID = -1;
    int32_t fBeamShooterID = -1;
    double fLastTurnTime = -1.0;
};
