#pragma once
// tEntity_QRB: the expanding sphere of the QRB weapon around its shooter. It grows over
// the weapon's sphere duration plus its build-up time and arms (its sound starts) once
// the build-up is over; the weapon system deals the sphere's damage. It cannot be
// damaged, ends with its shooter, and its controller's kill ends it everywhere.
#include "entity/fired/WeaponEntity.h"

#include <cstdint>

class tEntity_QRB : public tEntity_Weapon {
public:
    static constexpr int32_t kClassType = 10;
    static constexpr int32_t kLaunchSound = 37;

    static tEntity_QRB* Allocate();
    // Finishes both effects, then stops the sphere sound.
    ~tEntity_QRB() override;

    void PostUpdate() override;
    // Stops the sphere sound; where controlled, the kill message ends the copies.
    void Destroy() override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    void HashState(tWorldHasher& hash, uint32_t parts) const override;
    int32_t GetClassType() const override { return kClassType; }
    int32_t GetLightCount() const override { return 1; }
    void GetLight(int32_t index, tEntityLight& light) const override;
    void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID) override;

    // Launches kind 24 at damage 0, greys the sphere's effect, takes the arming point from
    // the launcher's timings and plays the launch sound; size is the caller's for the
    // effect. Without a launcher the timings are the defaults.
    virtual bool SetupQRB(int32_t id, int32_t fromID, int32_t targetID, uint8_t mode, tBaseWeapon* launcher,
                          uint8_t specialDamageFlags, float size);
    // By mode: 1, 2, 4, 0 start sphere sounds 0, 1, 2, 3; other modes none.
    virtual void StartSphereSound();
    virtual void StopSphereSound();

    float GetGrowth() const { return fGrowth; }
    bool IsArmed() const { return fArmed; }
    float GetArmFraction() const { return fArmFraction; }
    uint32_t GetSoundHandle() const { return fSoundHandle; }

protected:
    tEntity_QRB() { AddClassification(kEntityDirectFire), AddProperty(kPropertyDrawn | kPropertyDirectFire); }

private:
    // The sphere sound variant of a mode; -1 for none.
    static int32_t SoundVariant(uint8_t mode);

    float fGrowth = 0.0f;
    uint32_t fSoundHandle = 0;
    bool fArmed = false;
    float fArmFraction = 0.0f;
    // The cycle: sphere duration plus build-up time.
    float fCycle = 1.125f;
};
