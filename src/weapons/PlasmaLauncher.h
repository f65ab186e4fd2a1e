#pragma once
// The plasma launcher: one class for the R, S, G, F and I sizes (its weapon type), each
// able to hold its own warhead or a smaller one. A warhead charges, is held at a cost
// by load and mode, and leaves as a seeking torpedo through a create-seeker message;
// mode 8 envelopes it (twice the strength), mode 10 splits an R, S or G warhead over
// several hostile ships nearby. The special torpedo of strength 0 recharges over 9
// turns; a plasma I defends the ship by itself against small craft and PFs. After its
// destruction a launcher may still fire for a quarter turn.
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>

class tPlasmaLauncher : public tBaseWeapon {
public:
    // Sizes, as weapon type and as load.
    static constexpr int32_t kR = 0;
    static constexpr int32_t kS = 1;
    static constexpr int32_t kG = 2;
    static constexpr int32_t kF = 3;
    static constexpr int32_t kI = 4;
    static constexpr int32_t kD = 5;
    static constexpr uint8_t kModeNormal = 0;
    static constexpr uint8_t kModeEnveloping = 8;
    static constexpr uint8_t kModeShotgun = 10;
    static constexpr int32_t kShotgunEntries = 5;
    static constexpr float kSpecialRecharge = 9.0f;
    static constexpr float kGraceTime = 0.25f;

    tPlasmaLauncher(tShipSystems* owner, const tSpecRecord& record);
    ~tPlasmaLauncher() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    void SetMode(uint8_t mode) override;
    float TakeEnergy(float energy, float step) override;
    void ResetChargeFields() override;
    float GetExpectedDamage(uint8_t bracket, int32_t a, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    void SetReadyCount(int32_t count) override;
    void SetLoad(int32_t load) override;
    bool IsReady() const override;
    int32_t Fire(bool all) override;
    int32_t FireSpecial() override;
    uint8_t GetByteFlag() const override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;
    // Fire at that target instead of the weapon's own, without the lock, target and
    // plasma-I delay tests.
    virtual int32_t FireAtTarget(bool all, int32_t targetID);

    // The warhead strength of a load (0 for none).
    static int32_t WarheadStrength(int32_t load);
    int32_t GetShotgunTarget(int32_t entry) const;
    float GetGraceTimer() const { return fGraceTimer; }
    float GetReloadTimer() const { return fReloadTimer; }
    float GetShotDelay() const { return fShotDelay; }
    float GetSpecialTimer() const { return fSpecialTimer; }
    float GetSpecialReadiness() const { return fSpecialReadiness.GetFloatValue(); }
    int32_t GetSpecialShots() const { return fSpecialShots.Get(); }

protected:
    float LimitElementStep(int32_t element, float amount) const override;
    bool ChargesElement(int32_t element) const override;

private:
    bool IsPlasmaI() const { return fWeaponType == kI; }
    bool IsOnPF() const;
    bool IsErratic() const;
    // The sensor group's lock is clear: "NoLockOn" on the player's ship.
    bool LacksLock();
    // Whether the entity is a fighter, a shuttle or a PF.
    bool IsSmallTarget(int32_t id) const;
    int32_t TorpedoStrength() const;
    // One create-seeker message at the target after the angle's delay.
    void Launch(int32_t targetID, uint8_t kind, int16_t strength, float angle);
    void LaunchTorpedo(int32_t targetID, float angle);
    void LaunchShotgun(float angle);
    void ChooseShotgunTargets(int32_t count);
    // The last tests of a pass: the bearing on the target (-1: the own) and on line or
    // in the grace time; kClearToFire when the pass may shoot.
    int32_t CheckAim(int32_t targetID);
    // The shot delay restarted, the mode re-applied and the charges sorted.
    void AfterShot();
    // The charge spent by a shot, and the plasma-I delays and reload.
    void SpendShot(int32_t targetID, bool setDelays);
    void CheckDefence();

    std::array<int32_t, kShotgunEntries> fShotgunTargets{-1, -1, -1, -1, -1};
    float fGraceTimer = 0.0f;
    float fShotInterval = 0.4f;
    float fShotDelay = 0.4f;
    float fReloadTimer = 0.0f;
    double fNextDefenceTime = 0.0;
    int32_t fPreviousLoad = 0;
};

// Keeps the plasma launchers' creators in a program that calls it: answers how many of
// them the creator list holds.
int32_t PlasmaCreatorAnchor();
