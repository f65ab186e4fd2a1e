#pragma once
// What the self-aiming defence racks (the anti-drone rack and the plasma D-rack) share:
// a magazine per rack refilled from the mount's store after a refill time, one shot at
// a time paced by a shot timer, readiness only at alert, a throttled scan of the ship's
// threat list, and the magazine fill shown as element charges. The racks take no
// energy and refuse every fire order: they pick their own targets in Update, which
// runs on the machine that drives the ship.
#include "weapons/BaseWeapon.h"

#include <cstdint>

class tDefenceRack : public tBaseWeapon {
public:
    static constexpr int32_t kMaxRacks = 4;
    // The largest magazine kept from a stream, far above any rack's: the racks' and
    // elements' products with it stay well inside the int range.
    static constexpr int32_t kMaxCapacity = 1 << 20;
    static constexpr float kShotInterval = 0.03125f;
    // Engine microseconds between scans, and the random part added to each mark.
    static constexpr double kScanInterval = 100000.0;
    static constexpr double kScanJitter = 20000.0;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    // Nothing: the racks have no modes.
    void SetMode(uint8_t mode) override;
    // Takes nothing of the offer.
    float TakeEnergy(float energy, float step) override;
    float GetCharge() const override;
    float GetCharge2() const override;
    float GetCharge3() const override;
    float GetCharge4() const override;
    void OnDestroyed() override;
    // The loaded shots trimmed to what the working racks hold.
    void OnElementsLost() override;
    // The base's, then racks = index + 1 with full magazines and a full store.
    void SetLastElementIndex(int32_t index) override;
    float GetMinDamage(uint8_t bracket) override;
    bool IsReady() const override;
    // The shot timer while shots are loaded, else the refill timer.
    float GetTimeToCharge(uint8_t element) const override;
    // Always kNotUsable: the rack fires only by itself.
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;

    // Racks 0 to 4 (clamped); one damage box each.
    void SetNumberOfRacks(int32_t racks);
    int32_t GetNumberOfRacks() const { return fNumberOfRacks; }
    int32_t GetCapacity() const { return fCapacity; }
    int32_t GetNumberLoaded() const { return fNumberLoaded; }
    int32_t GetReloads() const { return fReloads; }
    float GetRefillTime() const { return fDefaultTurnTimeForReload; }
    float GetRefillTimer() const { return fTurnTimeLeftForReload; }
    float GetShotTimer() const { return fShotTimer; }
    uint8_t GetReloadMultiple() const { return fReloadMultiple; }
    bool IsThreatNear() const { return fThreatNear; }
    double GetNextScanTime() const { return fNextScanTime; }

protected:
    tDefenceRack(tShipSystems* owner, const tSpecRecord& record, int32_t capacity, float refillTime, float shotTimer);

    // The magazine part of Update after the repairable one: false, the refill timer
    // back at the full time, when no element works; else the shot timer loses the step
    // and empty magazines refill from the store once the refill timer runs out (with
    // raiseShotTimer, the shot timer is first raised to -1.0 when below).
    bool StepMagazine(float step, bool raiseShotTimer);
    // The scan's preconditions: services with a ship that has no wild weasel out and is
    // not cloaked, the rack ready, and the set absent or not broken down.
    bool MayScan() const;
    // The throttle: a scan is due once kScanInterval has passed since the mark or when
    // a rescan was asked for; the mark then moves on by a random part of kScanJitter.
    bool ScanDue();
    // A listed threat the scan passes over: a friendly relation or a vanished entity.
    bool IsSkippedThreat(int32_t id) const;
    // A live fired entity of a drone type (25 to 37 but 28), or a live fighter or
    // shuttle; lastType is the last type of the drone types counted.
    bool IsDroneOrSmallCraft(int32_t id, int32_t lastType) const;
    // The surface distance of a candidate; one nearer than nearDistance marks a threat
    // near and asks for a scan at the next step.
    float MeasureThreat(int32_t id, float nearDistance);
    // One shot spent: a shot fewer, the shot timer at the interval over the working
    // racks, and the refill timer at the full time.
    void SpendShot();
    // The helm officer's erratic maneuvers are on.
    bool IsErratic() const;
    // The four element charges stored from the magazine state.
    void RefreshCharges();
    float ChargeOfElement(int32_t element) const;

    int32_t fNumberOfRacks = 1;
    int32_t fNumberLoaded = 0;
    int32_t fReloads = 0;
    float fTurnTimeLeftForReload = 0.0f;
    float fDefaultTurnTimeForReload = 1.0f;
    float fShotTimer = 0.0f;
    float fShotInterval = kShotInterval;
    int32_t fCapacity = 1;
    uint8_t fReloadMultiple = 2;
    bool fThreatNear = false;
    double fNextScanTime = 0.0;
    bool fRescan = false;
};
