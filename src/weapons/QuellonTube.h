#pragma once
// The Quellon tube: a torpedo whose hit and damage one die decides at launch, in three
// modes (standard, overload, and long range only), sent to every machine as a seeker
// creation message; a close standard or overloaded hit also hurts the firing ship.
#include "weapons/BaseWeapon.h"

#include <cstdint>

class tQuellonTube : public tBaseWeapon {
public:
    static constexpr uint8_t kStandard = 0;
    static constexpr uint8_t kOverload = 1;
    static constexpr uint8_t kLongRange = 3;
    static constexpr int32_t kShipType = 11;
    static constexpr int32_t kFighterType = 12;
    static constexpr int32_t kBrackets = 7;
    static constexpr int32_t kFighterBrackets = 3;
    // Below this distance a hit hurts the firing ship.
    static constexpr float kFeedbackRange = 20.0f;

    tQuellonTube(tShipSystems* owner, const tSpecRecord& record);
    ~tQuellonTube() override = default;

    void SetMode(uint8_t mode) override;
    void SetOverload(bool on) override { SetMode(on ? kOverload : kStandard); }
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    float DefaultMinusOne() const override;
    float DefaultZero(int32_t bracket) const override;
    void SetReadyCount(int32_t count) override;
    int32_t CheckRange() override;
    bool IsReady() const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t mode) override;
    float GetArmEnergy(int8_t element, uint8_t mode) override;
    void BuildRangeTable() override;
    // 2.0 in standard and 4.0 in overload mode within the tube's brackets, else 0.
    float GetBracketPenalty(uint8_t bracket) override;

    // One torpedo at the target; angle is its off-centre angle in degrees.
    void FireTorpedo(float angle);
    // The die of one torpedo and its damage (0 a miss).
    int32_t RollDamage();
    // The hit table's damage for a die and a range; the long-range mode's two extra
    // cells hit only outside the rules mode at the time of the look-up.
    int32_t LookUpDamage(int32_t die, int32_t range) const;

    uint8_t GetFeedbackBracket() const { return fFeedbackBracket; }

private:
    // The entry at die row 1 to 6 and bracket column of the table the mode and type
    // use, 0 where there is none.
    int32_t Entry(int32_t die, int32_t column) const;
    bool IsRulesMode() const;

    uint8_t fFeedbackBracket = 0;
};

// Keeps the family's creators in a program that calls it: answers how many of them
// the creator list holds.
int32_t QuellonCreatorAnchor();
