#pragma once
// The beam weapon: one system standing for one to four banks of one kind (Lumenar 1,
// 2, 3, 4 or G) behind one set of arcs. A bank keeps no charge: every bank of a ship
// draws on the set's Lumenar capacitor, which the bank's charge step fills. After a
// shot a bank recovers for 1.0 unit of update time (a G bank has four shots, each with
// a timer of its own). Damage is a six-sided die looked up with the range in the
// kind's table and sent with the shot as a direct-fire creation message.
//
// In firing mode 12 (the light kinds' start mode) each bank shoots by itself at
// seekers and fighters near the ship: the team's shared threat list first, then the
// ship's own. Everything here runs on the machine that drives the ship.
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>

class tShipServices;

class tLumenarBank : public tBaseWeapon {
public:
    static constexpr uint8_t kModeOrdered = 0;
    static constexpr uint8_t kModeDefence = 12;
    // A request that leaves the defence mode.
    static constexpr uint8_t kRequestLeaveDefence = 13;
    static constexpr float kDefenceScanLimit = 1000.0f;
    // A threat this near asks for the next look without waiting.
    static constexpr float kRetryDistance = 80.0f;
    // Engine microseconds between looks, and the random part added to the wait.
    static constexpr double kDefenceInterval = 100000.0;
    static constexpr double kDefenceJitter = 20000.0;

    tLumenarBank(tShipSystems* owner, const tSpecRecord& record);
    ~tLumenarBank() override;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    void SetMode(uint8_t mode) override;
    float GetPowerConsumption() override;
    float TakeEnergy(float energy, float step) override;
    float GetCharge() const override;
    void ResetChargeFields() override;
    void OnElementsLost() override;
    void SetLastElementIndex(int32_t index) override;
    float GetCharge2() const override;
    float GetCharge3() const override;
    float GetCharge4() const override;
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    int32_t CheckRange() override;
    bool IsReady() const override;
    float GetTimeToCharge(uint8_t bank) const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;

    // The kind's settings of the weapon type: mode, point value, banks, health, energy.
    void SetupForKind();
    // One shot of bank fCurrentBank at the weapon's target; angle: degrees off centre.
    void FireBank(float angle);
    // Rolls, spends and looks up one shot at targetID (negative: the weapon's target)
    // and starts the bank's recovery. defending changes nothing in the roll.
    int32_t RollDamage(int32_t targetID, bool defending);
    // The damage of the kind's table (0 for a type without one).
    int32_t LookUpDamage(int32_t die, int32_t range) const;
    // The distance within which the defence engages a threat; strength is not used.
    float GetDefenceRange(int32_t strength, bool plasma) const;
    float GetDefenceScanLimit() const { return kDefenceScanLimit; }
    // The two passes of the automatic defence; each fires at most one shot.
    void DefendTeamThreats(int32_t count);
    void DefendOwnThreats();
    // Keep the ready banks (or, for G, shots) first.
    void SortRecoverTimers();
    void SortShotTimers();

    int32_t GetNumberOfBanks() const { return fNumberofBanks; }
    int32_t GetCurrentBank() const { return fCurrentBank; }
    bool IsBankUsedThisTimeSlice() const { return fBankUsedthisTimeSlice; }
    float GetRecoverTimer(int32_t bank) const;
    float GetShotTimer(int32_t index) const;
    void SetRecoverTimer(int32_t bank, float value);
    void SetShotTimer(int32_t index, float value);
    double GetNextDefenceTime() const { return fNextDefenceTime; }
    bool GetDefenceRetry() const { return fDefenceRetry; }

    static constexpr int32_t kShotsPerGBank = 4;

private:
    // The energy of one shot: fMaxCharge, a quarter of it for G.
    float ShotEnergy() const;
    bool IsG() const { return fWeaponType == 10; }
    // What the panel shows of bank b: from 0 to the energy of a shot as it recovers.
    float ShownCharge(int32_t bank) const;
    // The working banks, 0 to 4.
    int32_t WorkingBanks() const;
    // The timer that tells whether bank b may fire (for G its first shot timer).
    float& BankTimer(int32_t bank);
    // The first working bank that has recovered (its timer then set to 0.0); -1 for none.
    int32_t FindDefenceBank();
    // The direct-fire creation message of a shot of that damage at the target, with the
    // shot entity's new ID.
    tNetMsg_kCreateDirect ShotMessage(tShipServices& services, int32_t targetID, int32_t damage) const;
    // Queues a defence shot at the threat, without delay.
    void QueueDefenceShot(int32_t targetID, int32_t damage);
    void RunDefenceLook();
    // The fixed-size place of the bank count and current bank; indexes stay in range.
    int32_t ClampedBank(int32_t bank) const;

    std::array<float, kMaxElements> fRecoverTimer{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, kMaxElements * kShotsPerGBank> fShotTimers{};
    bool fBankUsedthisTimeSlice = false;
    int32_t fNumberofBanks = 1;
    int32_t fCurrentBank = 0;
    double fNextDefenceTime = 0.0;
    bool fDefenceRetry = false;
};
