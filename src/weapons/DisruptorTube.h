#pragma once
// The disruptor tube: a direct-fire bolt weapon of four reaches and a fighter form, in
// a normal and an overload mode. One die per shot against the hit table of its type and
// mode decides the damage; the shot goes to every machine as three bolt messages, the
// first carrying the damage. A hit from closer than 10 also hurts the firing ship.
#include "weapons/BaseWeapon.h"

#include <cstdint>

class tDisruptorTube : public tBaseWeapon {
public:
    static constexpr uint8_t kNormal = 0;
    static constexpr uint8_t kOverload = 1;
    static constexpr int32_t kFirstType = 18;  // Disruptor 1; 19 to 21 Disruptor 2 to 4
    static constexpr int32_t kLastShipType = 21;
    static constexpr int32_t kFighterType = 22;
    static constexpr int32_t kBrackets = 9;
    static constexpr int32_t kBoltsPerShot = 3;
    // Below this distance a hit hurts the firing ship.
    static constexpr float kFeedbackRange = 10.0f;

    tDisruptorTube(tShipSystems* owner, const tSpecRecord& record);
    ~tDisruptorTube() override = default;

    void SetMode(uint8_t mode) override;
    void SetOverload(bool on) override { SetMode(on ? kOverload : kNormal); }
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    float DefaultMinusOne() const override;
    float DefaultZero(int32_t bracket) const override;
    void SetReadyCount(int32_t count) override;
    int32_t CheckRange() override;
    bool IsReady() const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;

    // The three bolts of one shot; angle is the target's off-centre angle in degrees.
    void FireBolts(float angle);
    int32_t RollDamage();
    int32_t LookUpDamage(int32_t die, float range) const;

    uint8_t GetFeedbackBracket() const { return fFeedbackBracket; }

private:
    // The hit table's entry at die row 1 to 6 and column for the type and mode; 0 where
    // there is none.
    int32_t Entry(int32_t die, int32_t column) const;
    bool HasTable() const;

    uint8_t fFeedbackBracket = 0;
};

// Keeps the family's creators in a program that calls it: answers how many of them
// the creator list holds.
int32_t DisruptorCreatorAnchor();
