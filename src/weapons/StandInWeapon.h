#pragma once
// The weapon a creator builds until its family's own class is there: it carries the
// variant's settings, charges and holds as the weapon base does, is ready when element
// 1 is full, at least one element works and it is on line, is always in range, and
// records each shot instead of building one. The families replace it one by one and
// keep their creators' rows. Its shot rolls one six-sided die, as a family's shot
// rolls its damage.
#include "weapons/BaseWeapon.h"

#include <cstdint>

class tStandInWeapon : public tBaseWeapon {
public:
    // The charge an element gains a turn at a charge-rate setting of 1.0.
    static constexpr float kStandInChargeRate = 1.0f;

    struct tShot {
        int32_t fTargetID = -1;
        int16_t fBearing = 0;
        float fOffCentreDegrees = 0.0f;
        uint8_t fFiringMode = 0;
        int32_t fDie = 0;  // 0 to 5
    };

    tStandInWeapon(tShipSystems* owner, const tSpecRecord& record);

    void SetMode(uint8_t mode) override;
    float TakeEnergy(float energy, float step) override;
    float GetExpectedDamage(uint8_t bracket, int32_t a, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    bool IsReady() const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;

    // The drone rack's settings of its variant: the reload factor and the drone count.
    void SetDroneValues(float factor, int32_t count);
    float GetDroneFactor() const { return fDroneFactor; }
    int32_t GetDroneCount() const { return fDroneCount; }

    // Every offer of energy so far, and the last one.
    int32_t GetEnergyOffers() const { return fEnergyOffers; }
    float GetLastOfferedEnergy() const { return fLastOfferedEnergy; }
    float GetLastOfferedStep() const { return fLastOfferedStep; }

    int32_t GetShotCount() const { return fShotCount; }
    const tShot& GetLastShot() const { return fLastShot; }

protected:
    void Shoot() override;

private:
    float fDroneFactor = 0.0f;
    int32_t fDroneCount = 0;
    int32_t fEnergyOffers = 0;
    float fLastOfferedEnergy = 0.0f;
    float fLastOfferedStep = 0.0f;
    int32_t fShotCount = 0;
    tShot fLastShot;
};
