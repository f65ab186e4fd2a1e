#pragma once
// The drone rack: one to four racks that each hold one drone ready and reload it from
// the mount's store after a fixed time. A launch sends one create-seeker message per
// drone to the own ship; the rack takes no energy, and its charge is each rack's
// reload progress.
#include "shipsys/set/GuardedCount.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>

class tDroneRack : public tBaseWeapon {
public:
    static constexpr int32_t kMaxRacks = 4;
    static constexpr int32_t kFighterOneType = 33;
    static constexpr int32_t kFighterFourType = 34;
    // A target closer than this is refused.
    static constexpr float kMinLaunchRange = 5.0f;

    tDroneRack(tShipSystems* owner, const tSpecRecord& record);
    ~tDroneRack() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void SetOffLine() override;
    void SetMode(uint8_t mode) override;
    float TakeEnergy(float energy, float step) override;
    float GetCharge() const override;
    void OnDestroyed() override;
    void OnElementsLost() override;
    float GetCharge2() const override;
    float GetCharge3() const override;
    float GetCharge4() const override;
    float GetExpectedDamage(uint8_t bracket, int32_t a, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    bool IsReady() const override;
    float GetTimeToCharge(uint8_t element) const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;
    bool GetDroneBytes(uint8_t& first, uint8_t& second) const override;
    // The endurance of the drones loaded.
    int32_t GetSeekerLimit() const override;
    virtual int32_t GetEndurance() const;

    // Racks 0 to 4 (clamped); one damage box each; then the store refilled.
    void SetNumberOfRacks(int32_t racks);
    int32_t GetNumberOfRacks() const { return fNumberOfRacks; }
    // At least 1; then the store refilled.
    void SetCapacity(int32_t capacity);
    int32_t GetCapacity() const { return fCapacity; }
    // Loads up to one drone a rack and stores the rest.
    void SetLoadout(int32_t drones);
    // Empties the racks, restarts every clock and fills the store; answers the store.
    int32_t FullReload();
    // Type 0 to 5 and speed class 0 to 2; other values are not stored.
    void SetAmmoType(uint8_t type, uint8_t speedClass);
    void GetAmmoType(uint8_t& type, uint8_t& speedClass) const;
    void SetReloadMultiple(uint8_t multiple);
    uint8_t GetReloadMultiple() const { return fReloadMultiple; }
    // After the store refill, up to one drone a rack stays loaded, those racks ready.
    void SetNumberLoaded(int32_t loaded);
    int32_t GetNumberLoaded() const { return fNumberLoaded.Get(); }
    // Not below 0.
    void SetReloads(int32_t reloads);
    int32_t GetReloads() const { return fReloads.Get(); }
    int32_t GetTotalDrones() const { return fReloads.Get() + fNumberLoaded.Get(); }
    void SetFireAllAtOnce(bool on) { fFireAllAtOnce = on; }
    bool GetFireAllAtOnce() const { return fFireAllAtOnce; }
    // Finite and above 0; the clocks are not touched.
    void SetDefaultReloadTime(float turns);
    float GetDefaultReloadTime() const { return fDefaultTurnTimeForReload; }
    float GetReloadClock(int32_t rack) const;

    // The launch: one drone, or one from every loaded rack with fire-all, each after
    // its own delay; delay is an angle in degrees.
    void Launch(float delay);

private:
    float LaunchDelay(float angle);
    bool IsErratic() const;

    uint8_t fDroneAmmoType = 0;
    uint8_t fAmmoTypeFlags = 0;
    int32_t fNumberOfRacks = 0;
    bool fFireAllAtOnce = false;
    tGuardedCount fNumberLoaded;
    tGuardedCount fReloads;
    std::array<float, kMaxRacks> fReloadClocks{};
    float fDefaultTurnTimeForReload = 1.0f;
    int32_t fCapacity = 4;
    uint8_t fReloadMultiple = 1;
};

// Keeps the drone racks' creators in a program that calls it: answers how many of them
// the creator list holds.
int32_t DroneRackCreatorAnchor();
