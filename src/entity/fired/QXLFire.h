#pragma once
// tEntity_QXLFire: the pulse of the QXL weapon between the shooter and its target. Its
// damage value packs a stage (thousands) and the damage; when its age runs out the
// shooter's controller delivers one main hit and, for more than 2 points, two side
// hits 60 degrees to either side. A pulse of 0 points is a ranging wave that wobbles
// and only sounds. The wobble only draws: it is drawn from the machine's own generator.
#include "entity/fired/WeaponEntity.h"

#include <cstdint>

class tEntity_QXLFire : public tEntity_Weapon {
public:
    static constexpr int32_t kClassType = 9;
    static constexpr int32_t kSideBearing = 1365;  // 60 degrees
    static constexpr int32_t kRangingSound = 34;
    // The age fraction at which every stage's wave is at its brightest.
    static constexpr float kSwellMiddle = 0.5f;
    static constexpr int32_t kShooterPulseSound = 35;
    static constexpr int32_t kTargetPulseSound = 36;

    static tEntity_QXLFire* Allocate();
    // Finishes its effects and stops its six sounds.
    ~tEntity_QXLFire() override;

    // The base's launch, then the wobble.
    bool Launch(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode, tBaseWeapon* launcher,
                uint8_t specialDamageFlags, float maxDamage) override;
    void PostUpdate() override;
    // The wave between the two ships at the middle of its swell, where every stage draws
    // its brightest (a ranging wave unmoved by its wobble there), and the pulse with its
    // sounds, or the ranging sounds: a shot of 31.25 ms can end at the first step.
    void PlaceEffectsAtLaunch() override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    int32_t GetClassType() const override { return kClassType; }
    int32_t GetLightCount() const override { return 2; }
    void GetLight(int32_t index, tEntityLight& light) const override;

    // The drawing scale of a stage at age fraction t: 0.5, min(t, 0.5), max(t, 0.5);
    // stages above 2 draw as 2, negative ones as 0.
    static float StageScale(int32_t stage, float t);
    float GetWobbleX() const { return fWobbleX; }
    float GetWobbleY() const { return fWobbleY; }
    tFx_Base* GetPulseEffect() const { return fPulseEffect; }

protected:
    tEntity_QXLFire() { AddClassification(kEntityDirectFire), AddProperty(kPropertyDrawn | kPropertyDirectFire); }

private:
    enum : int32_t { kShooterRanging, kTargetRanging, kShooterPulse, kSpare1, kSpare2, kTargetPulse, kSounds };

    // The stage (thousands of the damage value) and the damage it packs.
    void StageAndDamage(int32_t& stage, float& damage) const;
    void Deliver(tPhysicalEntity& target, tEntityShip& shooter, float damage);
    void DrawPulse(tEntityShip& shooter, tPhysicalEntity& target, float damage, float scale);
    // Once: the pulse effect of a shot with damage; the ranging sounds of a wave without.
    void StartPulse(float damage);
    // The pulse between the points, its two sounds kept playing.
    void PlacePulse(const tVector3& start, const tVector3& end);
    // Restarts a pulse sound whose last play has stopped.
    void KeepPlaying(int32_t slot, int32_t sound, int32_t entityID);

    bool fPulseStarted = false;
    float fWobbleX = 0.0f;
    float fWobbleY = 0.0f;
    tFx_Base* fPulseEffect = nullptr;
    uint32_t fSounds[kSounds] = {};
};
