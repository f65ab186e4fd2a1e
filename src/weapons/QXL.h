#pragma once
// The QXL pulse weapon: a shot queues a volley of 2, 4 or 6 pulses (by mode) that
// strike the target one after another, 0.034375 turn apart, each rolling two dice
// against the range and sending a direct-fire message when it hits. Up to four volleys
// are in flight; a fifth pushes the oldest out. While the volley at queue place k - 1
// is in flight, element k counts as charged and takes no charge.
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>

class tQXL : public tBaseWeapon {
public:
    static constexpr int32_t kWeaponType = 23;
    static constexpr int32_t kBrackets = 7;
    static constexpr int32_t kVolleys = 4;
    static constexpr double kPulseInterval = 0.034375;
    // Added to the damage of a volley's first and last pulse.
    static constexpr int32_t kFirstMarker = 1000;
    static constexpr int32_t kLastMarker = 2000;

    struct tVolley {
        // 0 empty; minus the pulses before the first, then the pulses still to come.
        int8_t fPulses = 0;
        double fPulseTime = 0.0;
        uint8_t fPulseHit = 0;
        int32_t fPulseStamp = 0;
        int32_t fPulseTarget = -1;
    };

    tQXL(tShipSystems* owner, const tSpecRecord& record);
    ~tQXL() override = default;

    void SetMode(uint8_t mode) override;
    float TakeEnergy(float energy, float step) override;
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    void SetReadyCount(int32_t count) override;
    int32_t CheckRange() override;
    bool IsReady() const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;

    void QueueVolley(float angle);
    // Every due pulse of the queue.
    void ProcessVolleys();
    bool IsPulseInRange(int32_t targetID);
    int32_t RollPulse(int32_t entry);

    const tVolley& GetVolley(int32_t entry) const { return fVolleys[static_cast<std::size_t>(entry)]; }

private:
    std::array<tVolley, kVolleys> fVolleys{};
};
