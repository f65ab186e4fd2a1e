#pragma once
// The sensor group: sensors, scanners and special sensors. It turns the members' boxes
// into the sensor and scanner ratings, runs the ship's ECM and ECCM (points bought with
// energy that rise and fall slowly, fitted into the sensor rating), weighs them against
// the target's, the terrain's and what comes from outside, and decides lock-on.
#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"

#include <array>
#include <cstdint>

class tSensorSystem;
class tScannerSystem;
class tSpecialSensorSystem;
class tSequencePart;
class tShipServices;
class tShipSystems;
struct tSystemDescriptor;

namespace nSensorMath {

// The nearest whole number (halves to even); below 1, or not finite, 0; otherwise the
// largest n with n × n not above it.
int32_t IntegerSquareRoot(float value);
// n × n for n of 1 or more, else 0 (in a width that holds the square of every int).
int64_t SquareOf(int32_t n);
// 5, 8 or 10 for a dust cloud (terrain 9) of density 0, 1 or 2; 0 otherwise.
int32_t TerrainECM(int32_t terrain, int32_t density);
// The terrain ECM summed over the map cells on the line between two positions, each
// cell once; 0 without a map.
float EnvironmentalECM(const tShipServices& services, const tVector3& from, const tVector3& to);
// 1.0, 0.5 or 0.25 for a fire-effect deficit x and a die of 1 to 6.
float FireEffectOf(int32_t deficit, int32_t die);

}  // namespace nSensorMath

class tSensorGroupSystem final : public tRepairableShipSystem {
public:
    static constexpr int32_t kMaxPoints = 6;
    static constexpr int32_t kGuidedSeekerPlaces = 12;

    // A member per descriptor of kind 77, 78 or 79; others skipped.
    tSensorGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    // Releases the guided seekers.
    ~tSensorGroupSystem() override;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    void RemoveHealth(int32_t amount) override;
    void DamageHalfBox() override;
    float GetPowerConsumption() override;
    float Charge(float fraction, float step) override;
    float TakeEnergy(float offered, float step) override;
    int32_t GetPowerCategory() const override;
    float ApplyRepairPoints(float points, int32_t spare) override;
    void SetRepairOrder(uint32_t mode, uint32_t id) override;

    tSensorSystem* GetSensors() const { return fSensorSystem; }
    tScannerSystem* GetScanners() const { return fScannerSystem; }
    tSpecialSensorSystem* GetSpecialSensors() const { return fSpecialSensorSystem; }

    // 0 to 12.
    int32_t GetDroneControl() const { return fMaxGuidedSeekers; }
    void SetDroneControl(int32_t count);

    float GetECM() const { return fECM; }
    float GetECCM() const { return fECCM; }
    float GetTargetECM() const { return fTargetECM; }
    float GetTargetECCM() const { return fTargetECCM; }
    float GetExternalECM() const { return fExternalECM; }
    float GetExternalECCM() const { return fExternalECCM; }
    float GetEnvironmentalECM() const { return fEnviromentalECM; }
    void SetTargetECM(float value);
    void SetTargetECCM(float value);
    void SetExternalECM(float value);
    void SetExternalECCM(float value);
    int32_t GetDesiredECM() const { return fDesiredECM; }
    int32_t GetDesiredECCM() const { return fDesiredECCM; }
    const tMinMaxInt& DesiredECMStatus() const { return fDesiredECMStatus; }
    const tMinMaxInt& DesiredECCMStatus() const { return fDesiredECCMStatus; }
    const tMinMaxFloat& ECMStatus() const { return fECMStatus; }
    const tMinMaxFloat& ECCMStatus() const { return fECCMStatus; }
    // The same four, for the panels that watch them.
    tMinMaxInt& DesiredECMStatus() { return fDesiredECMStatus; }
    tMinMaxInt& DesiredECCMStatus() { return fDesiredECCMStatus; }
    tMinMaxFloat& ECMStatus() { return fECMStatus; }
    tMinMaxFloat& ECCMStatus() { return fECCMStatus; }
    const tMinMaxFloat& TargetLock() const { return fTargetLock; }
    const tMinMaxFloat& SensorEffectiveness() const { return fSensorEffectiveness; }
    float GetTotalSensorHealthMultiplier() const { return fTotalSensorHealthMultiplier; }
    bool IsLockOn() const { return fLockOn; }

    // The sensor rating of the members' current boxes (0 without sensors).
    int32_t GetSensorRating() const;
    int32_t GetScannerRating() const;
    // The rating the fitting uses, taken at the last update.
    int32_t GetStoredSensorRating() const { return fSensorRating; }

    // The points asked for, fitted into the sensor rating.
    void SetDesiredECM(int32_t points);
    void SetDesiredECCM(int32_t points);

    float GetLockMargin(int32_t selector) const;
    int32_t GetOwnShifts(int32_t selector);
    int32_t GetShiftsAgainst(tShipSystems* firer, int32_t targetID);
    // Draws a die of the shared sequence when the margin falls short.
    float GetFireEffect(float bonus);
    float GetEffectiveRange(float range, float ignored) const;
    int32_t GetECMLevel();
    // Draws a die of the shared sequence unless the target is fully cloaked.
    bool CanHoldLockOn(int32_t targetID);
    // The same roll with a die of the sequence given (the AI's machine-local generator).
    bool CanHoldLockOn(int32_t targetID, tSequencePart& draws);
    void RefreshLockOn();
    // Reads the target's ECM and ECCM and the terrain between the ships.
    void RefreshTargetEW();

    // Seekers launched by the ship, guided while lock-on holds, up to the drone control;
    // kept only where the ship is driven.
    void AddGuidedSeeker(int32_t seekerID);
    void UpdateGuidedSeekers(float step);
    // Destroys every guided seeker that still exists; the list stays.
    void ReleaseAllGuidedSeekers();
    int32_t GetGuidedSeeker(int32_t place) const;

private:
    // A desired count and its observable.
    struct tFitted {
        int32_t& fPoints;
        tMinMaxInt& fStatus;
    };
    // Sets kept to points; yielding gives way where both exceed the sensor rating.
    void Fit(tFitted kept, tFitted yielding, int32_t points) const;
    // The members, each possibly null.
    std::array<tRepairableShipSystem*, 3> Members() const;
    float ErraticLockPenalty() const;
    float ErraticECMBonus() const;
    void FitAfterDamage();
    void RefreshStatus();
    void DestroySeeker(int32_t seekerID);
    // Closes the gap at place i: the next place moves up and is freed.
    void CloseUp(int32_t place);
    bool IsGuided(int32_t seekerID);

    tSensorSystem* fSensorSystem = nullptr;
    tScannerSystem* fScannerSystem = nullptr;
    tSpecialSensorSystem* fSpecialSensorSystem = nullptr;
    tMinMaxFloat fECMStatus;
    tMinMaxFloat fECCMStatus;
    tMinMaxInt fDesiredECMStatus;
    tMinMaxInt fDesiredECCMStatus;
    tMinMaxFloat fSensorEffectiveness;
    tMinMaxFloat fTargetLock;
    int32_t fSensorRating = 0;
    float fECM = 0.0f;
    float fECCM = 0.0f;
    float fTargetECM = 0.0f;
    float fTargetECCM = 0.0f;
    float fEnviromentalECM = 0.0f;
    float fExternalECM = 0.0f;
    float fExternalECCM = 0.0f;
    int32_t fDesiredECM = 0;
    int32_t fDesiredECCM = 0;
    bool fLockOn = false;
    float fTotalSensorHealthMultiplier = 0.0f;
    double fLockRefreshTime = 0.0;
    int32_t fLastTargetID = -1;
    int32_t fMaxGuidedSeekers = 0;
    float fGuidanceTimer = 0.0f;
    std::array<int32_t, kGuidedSeekerPlaces> fGuidedSeekerIDs{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
