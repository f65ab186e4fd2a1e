#pragma once
// The base of every weapon a ship carries: a repairable system that stands for one to
// four identical elements mounted together, each one damage box with a charge of its
// own (element 1 keeps the system's charge), kept sorted largest first so that the
// first ready-count elements are the full ones. It adds the weapon's identity (system
// kind 0 to 40 and weapon type 0 to 45), firing arcs, the target and its bearing, the
// range brackets the AI judges the weapon by, limited shots, the damage priority the
// damage chart picks weapons by, charging from the power allocation, and the fire
// check and firing sequence every family runs.
//
// Shots are decided on the machine that drives the ship; every die comes from the
// battle's shared sequence through the set's services.
#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"
#include "weapons/ArcTable.h"
#include "weapons/RangeBracketTable.h"

#include <array>
#include <cstdint>

class tBaseWeapon : public tRepairableShipSystem {
public:
    static constexpr int32_t kMaxElements = 4;

    // Fire status codes of CheckFire and Fire.
    static constexpr int32_t kFired = 0;
    static constexpr int32_t kTooClose = 1;
    static constexpr int32_t kOutOfRange = 2;
    static constexpr int32_t kNotInArc = 4;
    static constexpr int32_t kNotReady = 8;
    static constexpr int32_t kNotUsable = 32;
    static constexpr int32_t kNotAllowed = 64;
    static constexpr int32_t kFriendly = 128;
    static constexpr int32_t kNoTarget = 256;
    static constexpr int32_t kClearToFire = 512;

    // GetByteFlag while the set shoots to disable.
    static constexpr uint8_t kShootToDisableFlag = 5;
    // Passes of Fire with all set.
    static constexpr int32_t kMaxShotsPerFire = 5;
    // Time to charge that an element answers when the weapon charges at no rate.
    static constexpr float kNeverCharges = 1000.0f;

    // What a creator hands the family constructor: weapon type, variant, last element.
    struct tSpecRecord {
        int32_t fWeaponType = -1;
        int32_t fVariant = 0;
        int32_t fLastElementIndex = 0;
    };

    // The times to charge of the working elements, as GetChargeTimes fills them.
    struct tChargeTimes {
        uint8_t fCount = 0;
        std::array<float, kMaxElements> fTimes{};
    };

    // owner: the set of the ship that will own the weapon (null for none).
    explicit tBaseWeapon(tShipSystems* owner);
    ~tBaseWeapon() override;

    // Overrides of the system base, in the order of its operations.
    void DamageHalfBox() override;
    void RepairHalfBox() override;
    void DamageHalfBoxes(int32_t count) override;
    void RepairHalfBoxes(int32_t count) override;
    // On line again, then the firing mode re-applied.
    void SetOnLine() override;
    // Off line and every charge cleared.
    void SetOffLine() override;
    void SetMode(uint8_t mode) override = 0;
    uint8_t GetMode() const override;
    // (working − ready) × charge rate while on line.
    float GetPowerConsumption() override;
    // Charges the elements from an offer of energy per turn for step turns; answers the
    // rate left for the systems after it.
    float TakeEnergy(float energy, float step) override;
    // A weapon that cannot hold its charge loses its ready count (the charges stay).
    float PayHolding(float energy, float step) override;
    void ResetChargeFields() override;
    float ResetRepair() override;

    // All elements lost: health 0, off line, charges cleared.
    virtual void OnDestroyed();
    // Some lost: the charges of the elements beyond the working ones are dropped, and
    // each full one among them leaves the ready count.
    virtual void OnElementsLost();
    // After a shot: element 1 emptied, one shot fewer while they are limited.
    virtual void ResetCharge();
    virtual int32_t GetLastElementIndex() const;
    // Maximum health and health become (index + 1) boxes.
    virtual void SetLastElementIndex(int32_t index);
    // Boxes at least half intact.
    virtual int8_t GetWorkingElements() const;
    virtual int32_t GetUnreadyElements() const;
    virtual int32_t GetElementCount() const;
    virtual float GetCharge2() const;
    virtual float GetCharge3() const;
    virtual float GetCharge4() const;
    // The bracket of the own table holding the range, kNoBracket for none.
    virtual uint8_t GetRangeBracket(float range) const;
    virtual float GetExpectedDamageAtRange(float range, int32_t a, int32_t b);
    virtual float GetExpectedDamage(uint8_t bracket, int32_t a, int32_t dieShift) = 0;
    virtual float GetMinDamageAtRange(float range);
    virtual float GetMinDamage(uint8_t bracket) = 0;
    virtual float GetMaxDamageAtRange(float range);
    virtual float GetMaxDamage(uint8_t bracket) = 0;
    // The distance below which a shot hurts the firing ship; -1.0 for none.
    virtual float DefaultMinusOne() const;
    // The damage such a shot into that bracket does to the firing ship.
    virtual float DefaultZero(int32_t bracket) const;
    virtual tRangeBracketTable* GetRangeTable();
    // The penalty of a bracket of the weapon's own table (0 here).
    virtual float GetBracketPenalty(uint8_t bracket);
    // Fills the damage of each bracket of the table from the family's damage
    // operations; nothing for a null table.
    virtual void FillRangeTable(tRangeBracketTable* table, int32_t a, int32_t b);
    // The expected damage alone of FillRangeTable (the families' least and most damage
    // draw nothing and change nothing, so a table that reads only the expected damage
    // gets the same values and the same draws).
    void FillExpectedDamage(tRangeBracketTable* table, int32_t a, int32_t b);
    // Nothing for a null list.
    virtual void GetChargeTimes(tChargeTimes* list) const;
    virtual void SetReadyCount(int32_t count);
    virtual void SetLoad(int32_t load);
    // Only for 0 < factor < 1: every working element's charge scaled.
    virtual void ScaleCharge(float factor);
    // Stores the code and, while fewer than six arcs are in use, appends its arcs and
    // takes its centre and priority and rescales the point value; false with six.
    virtual bool SetArcCode(int32_t code);
    // False with six arcs in use.
    virtual bool AddArc(int16_t start, int16_t end);
    virtual int32_t GetArcCode() const;
    virtual bool IsTargetInArc() const;
    virtual bool IsBearingInArc(int16_t bearing) const;
    // Recomputes the target bearing for the entity (-1: the weapon's own target) from
    // the ship's position and heading; false, the bearing unchanged, without ship or
    // target; else whether the target is inside an arc.
    virtual bool UpdateTargetBearing(int32_t entityID);
    // The same for a target whose position the caller has asked the world already.
    bool UpdateTargetBearingTo(const tVector3& targetPosition);
    // 0 in range, negative too close, positive too far; the base answers 0.
    virtual int32_t CheckRange();
    virtual bool IsReady() const = 0;
    // Turns until that element (0 to 3) is full; 0.0 for other numbers.
    virtual float GetTimeToCharge(uint8_t element) const;
    virtual int32_t Fire(bool all) = 0;
    virtual int32_t FireSpecial();
    virtual bool HasAny() const;
    virtual tValue<int32_t>* GetSpecialShotsValue();
    virtual uint8_t GetByteFlag() const;
    virtual void SetByteFlag(uint8_t flag);
    virtual float GetHoldEnergy(int8_t element, uint8_t option) = 0;
    virtual float GetArmEnergy(int8_t element, uint8_t option) = 0;
    virtual int32_t GetShotsLeft() const;
    virtual void SetShotsLeft(int32_t shots);
    // Multiplies element 1's charge step while shots are limited.
    virtual int32_t GetLimitedChargeFactor() const;
    // The four charges, largest first.
    virtual void SortCharges();
    virtual void BuildRangeTable() = 0;
    // Whether the weapon bears on the entity from where the ship stands (its target
    // bearing stays as it was).
    virtual bool BearsOn(int32_t entityID);
    // The QRB family's sphere: its radius for a shooter of that AI-control flag, its
    // duration and its build-up time (game seconds).
    virtual float GetSphereRadius(bool aiControlled) const;
    virtual float GetSphereDuration() const;
    virtual float GetSphereBuildUp(bool aiControlled) const;
    // A drone rack's two drone bytes; false for any other weapon.
    virtual bool GetDroneBytes(uint8_t& first, uint8_t& second) const;
    // The longest flight, in whole game seconds, of what a seeker launcher launches;
    // 0 for a weapon that launches none.
    virtual int32_t GetSeekerLimit() const;
    // The family's load: overload on, or the normal load; a family that has no overload
    // load keeps its firing mode.
    virtual void SetOverload(bool on);

    // Not virtual.

    // The creator's record: weapon type, variant and last element index.
    void SetSpec(const tSpecRecord& record);
    // Adds the weapon type's damage-priority offset; after SetArcCode, which replaces
    // the priority.
    void AddKindOffset();
    // The fire check every family runs first: a status code, kClearToFire when clear.
    // The argument is not used.
    int32_t CheckFire(int32_t unused);
    // Whether the set shoots to disable (false without a set).
    bool IsShootToDisable() const;
    // The firing-mode byte, set through the family's SetMode.
    void SetFiringMode(uint8_t mode) { SetMode(mode); }
    uint8_t GetFiringMode() const { return GetMode(); }
    // Degrees between the target bearing and the arc centre.
    float GetOffCentreAngle() const;
    // Both read as signed, above 4096 less 8192; the difference not wrapped again.
    static float OffCentreDegrees(int16_t bearing, uint16_t centre);

    int32_t GetWeaponType() const { return fWeaponType; }
    int32_t GetVariant() const { return fVariant; }
    int32_t GetMountID() const { return fMountID; }
    void SetMountID(int32_t mount) { fMountID = mount; }
    int32_t GetSystemTableIndex() const { return fSystemTableIndex; }
    void SetSystemTableIndex(int32_t index) { fSystemTableIndex = index; }
    uint8_t GetReadyCount() const { return static_cast<uint8_t>(fReadyCount); }
    bool IsSelected() const { return fSelected != 0; }
    void SetSelected(bool selected) { fSelected = selected ? 1 : 0; }
    int32_t GetDamagePriority() const { return fDamagePriority; }
    int32_t GetTargetID() const { return fTargetID; }
    void SetTargetID(int32_t id) { fTargetID = id; }
    int16_t GetTargetBearing() const { return fTargetBearing; }
    void SetTargetBearing(int16_t bearing) { fTargetBearing = bearing; }
    int32_t GetArcCount() const { return fArcCount; }
    nWeapons::tArc GetArc(int32_t index) const;
    uint16_t GetArcCentre() const { return fArcCentre; }
    float GetChargeRate() const { return fChargeRate; }
    float GetStepCharge() const { return fStepCharge; }
    int32_t GetShipIDAtConstruction() const { return fShipID; }
    int32_t GetLoad() const { return fLoad; }
    // The hard point the weapon is mounted at, in the ship's model coordinates.
    const tVector3& GetMountPoint() const { return fMountPoint; }
    void SetMountPoint(const tVector3& point) { fMountPoint = point; }
    float GetRangeToTarget() const { return fRangeToTarget; }

    // Weapon types 6 to 10 (the Lumenar banks).
    static bool IsLumenarWeaponType(int32_t weaponType) { return weaponType >= 6 && weaponType <= 10; }

    // The readiness of the special shot as the panels watch it.
    tMinMaxFloat& SpecialReadinessValue() { return fSpecialReadiness; }

protected:
    // The common firing sequence: one pass, or up to five with all; each pass runs the
    // fire check, the ready test, the arc and range tests and Shoot, then re-applies
    // the firing mode and sorts the charges. kFired when a pass fired, else the status
    // of the pass that stopped.
    int32_t RunFiringSequence(bool all);
    // One pass's tests of the firing sequence, in order: the fire check, ready, a
    // target, the arcs, on line, the range. kClearToFire when the pass may shoot.
    int32_t CheckPass();
    // The family's shot at the current target (it empties what it fired with).
    virtual void Shoot() {}
    // TakeEnergy's charge of element 1 to 4 in a step: element 1's follows the limited
    // shots (multiplied while they are limited, none with none left), the others' as
    // given; and whether the element charges at all (one that does not decays).
    virtual float LimitElementStep(int32_t element, float amount) const;
    virtual bool ChargesElement(int32_t element) const;
    // The amount under the limited shots' rule.
    float LimitedByShots(float amount) const;
    // The weapon's dice, drawn from the battle's shared sequence (shots are decided on
    // the machine that drives the ship): a die of faces faces, 0 to faces - 1, and a
    // fraction in [0, 1). Without a set, 0.
    int32_t RollBelow(int32_t faces);
    double RollFraction();

    // The charge of element 1 to 4.
    float& ElementCharge(int32_t element);
    float ElementCharge(int32_t element) const;

    tValue<int32_t> fSpecialShots;
    tMinMaxFloat fSpecialReadiness;
    float fSpecialTimer = 0.0f;
    int32_t fMountID = -1;
    int16_t fTargetBearing = 0;
    int32_t fDamagePriority = 12;
    int32_t fShotsLeft = -1;
    float fChargeRate = 0.0f;
    float fStepCharge = 0.0f;
    float fCharge2 = 0.0f;
    float fCharge3 = 0.0f;
    float fCharge4 = 0.0f;
    int32_t fReadyCount = 0;
    int32_t fTargetID = -1;
    int32_t fSystemTableIndex = -1;
    float fRangeToTarget = -1.0f;
    int32_t fWeaponType = -1;
    uint8_t fFiringMode = 0;
    int32_t fVariant = 0;
    int32_t fLastElementIndex = 0;
    int32_t fLoad = 0;
    uint8_t fFireFlag = 0;
    int32_t fArcCode = -1;
    std::array<nWeapons::tArc, nWeapons::kMaxArcs> fArcs{};
    int32_t fArcCount = 0;
    uint16_t fArcCentre = 0;
    uint8_t fSelected = 1;
    int32_t fShipID = -1;
    tRangeBracketTable fRangeTable;
    tVector3 fMountPoint{0, 0, 0};
};
