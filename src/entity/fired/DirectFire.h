#pragma once
// tEntity_DirectFire: a beam from the shooter's mount to a point on its target, which
// delivers its damage once, early in its short life. It aims once: on a shield facing
// that holds, at a point of the shield sphere (the bearing jittered), else at a hull
// point. The hit is decided where the shooter is controlled; every machine adds the
// explosion trait of a hull hit. When the target goes after aiming, the beam draws on
// toward an extrapolated end until its age runs out.
#include "entity/fired/WeaponEntity.h"

#include <cstdint>

class tEntity_DirectFire : public tEntity_Weapon {
public:
    static constexpr int32_t kClassType = 8;
    // Age fraction at which the hit lands, and below which one light shines.
    static constexpr double kHitFraction = 0.165;
    static constexpr double kOneLightFraction = 0.12375;

    // A new beam, or null when memory is short.
    static tEntity_DirectFire* Allocate();
    ~tEntity_DirectFire() override;

    void PostUpdate() override;
    // The beam from the mount to the target's centre (it is aimed at its first step), as
    // at its hit: its growth to the target takes 0.165 of its 25 ms, less than any frame.
    void PlaceEffectsAtLaunch() override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    void HashState(tWorldHasher& hash, uint32_t parts) const override;
    int32_t GetClassType() const override { return kClassType; }
    int32_t GetLightCount() const override;
    void GetLight(int32_t index, tEntityLight& light) const override;

    bool HasHitShip() const { return fHitShip; }
    bool HasHitShields() const { return fHitShields; }
    bool IsAimed() const { return fAimed; }
    int16_t GetImpactBearing() const { return fImpactBearing; }
    const tVector3& GetLastEndPoint() const { return fLastEndPoint; }

protected:
    tEntity_DirectFire();

private:
    void Aim(tEntityShip& shooter, tPhysicalEntity& target);
    // A hull point of a target ship: the set's point for the bearing, or the mount of a
    // weapon that bears on the shooter.
    tVector3 HullPoint(tEntityShip& target);
    void AddExplosionTrait(tPhysicalEntity& target);
    void DrawBeam(tEntityShip& shooter, tPhysicalEntity* target);

    bool fHitShip = false;
    bool fHitShields = false;
    tVector3 fLastEndPoint{0, 0, 0};
    bool fAimed = false;
    int16_t fImpactBearing = 0;
    double fLastEndTime = 0.0;
};
