#pragma once
// The tractor beam. On line it charges towards the cost of the chosen power level and,
// once charged, holds the ship's target within surface distance 25 (mode 0), or spends
// the charge to break an enemy's hold on the own ship (mode 1). Spare beams catch
// hostile seekers on their own energy. The system only decides: engages and releases
// go out as tractor-change messages (id 16) to the own ship, whose handler links the
// entities on every machine; the held ship's side of an engage is AcceptHold.
#include "network/msg/NetMsgId.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <cstdint>

class tShipServices;
class tShipSystems;
struct tSystemDescriptor;

class tTractorSystem final : public tRepairableShipSystem {
public:
    static constexpr int32_t kLevelCount = 6;
    static constexpr double kTickMicroseconds = 25000.0;
    static constexpr double kLockStep = 0.025;
    static constexpr float kChargePerTurn = 4.0f;
    static constexpr float kHoldDistance = 25.0f;
    static constexpr float kSeekerDistance = 5.0f;
    static constexpr int32_t kSoundEngage = 112;
    static constexpr int32_t kSoundRotate = 123;

    // Reads the first descriptor's health (a group descriptor of the tractors).
    tTractorSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                   int32_t count);
    ~tTractorSystem() override;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    void SetOnLine() override;
    void SetOffLine() override;
    float GetPowerConsumption() override;
    float GetHoldingCost() override;
    float TakeEnergy(float amount, float step) override;
    float PayHolding(float amount, float step) override;
    int32_t GetPowerCategory() const override;
    float ResetRepair() override;

    // The energy cost of a level 0 to 5; 0 outside.
    static float LevelCost(int32_t level);

    // Ignored for mode 0 while cloaked; a change releases a hold and restarts the charge.
    void SetTractorMode(int32_t mode);
    int32_t GetTractorMode() const { return fTractorMode; }
    // n + 0.5 beams wanted, then kept between 0 and the working beams.
    void SetSeekerBeams(float n);
    int32_t GetBeamCount() const;
    int32_t GetWorkingBeams() const;
    // The held ship's side of an engage, on every machine; a refusal or a cancelled hold
    // is queued only where the ship is driven. False: the ship does not count itself held.
    bool AcceptHold(int32_t holderID, int8_t level);
    void DropHold();
    int32_t GetHeldByID() const { return fHeldByID; }
    int8_t GetHeldByLevel() const { return fHeldByLevel; }
    // 0 turn one way, 1 hold still, 2 turn the other way; other values are ignored.
    void SetRotateMode(int32_t mode);
    int32_t GetRotateMode() const { return fRotateMode; }
    // The own release has been executed: the hold ends (no second release), then the
    // tractor goes off line.
    void HoldReleased();

    // A hold of the ship's target as the AI asks it, driven here. The hold mode is the
    // tractor mode (0 hold the target, 1 break another's hold on the own ship). Engage
    // puts the tractor on line unless it is (the engage goes out once the level's charge
    // is in and the target within reach); IsEngaged while it holds; Release lets go (the
    // release goes out when it held) and puts it off line.
    void SetHoldMode(int32_t mode) { SetTractorMode(mode); }
    void Engage();
    bool IsEngaged() const { return fLocked; }
    void Release() { SetOffLine(); }

    void SetPowerLevel(int32_t level);
    // The level a panel stored, kept to 0 .. 5.
    int32_t GetPowerLevel() const
    {
        const long level = fPowerLevel.Get();
        return level < 0 ? 0 : level >= kLevelCount ? kLevelCount - 1 : static_cast<int32_t>(level);
    }
    tValue<long>& PowerLevelValue() { return fPowerLevel; }
    tMinMaxFloat& SeekerBeamsWanted() { return fSeekerBeamsWanted; }
    tMinMaxFloat& StrengthRatio() { return fStrengthRatio; }
    tValue<float>& ChargeValue() { return fChargeValue; }
    float GetSeekerBeamPower() const { return fSeekerBeamPower.Get(); }
    int32_t GetLockTarget() const { return fLockTarget; }
    bool IsLocked() const { return fLocked; }
    int32_t GetSentLevel() const { return fSentLevel; }
    bool IsUpdateSeen() const { return fUpdateSeen; }
    uint32_t GetLockSound() const { return fLockSound; }
    uint32_t GetRotateSound() const { return fRotateSound; }

private:
    bool MayWork() const;
    bool IsErratic() const;
    bool IsCloaked() const;
    bool TargetCheckPasses(int32_t target);
    void LockLogic();
    void SeekerBeamPass(bool forced);
    void ClampSeekerBeams();
    void RotationSound();
    void StopHoldSound();
    void SendEngage();
    void SendRelease();
    void Send(int32_t to, int32_t other, uint8_t engage, uint8_t level, uint8_t refused);

    bool fUpdateSeen = false;
    tValue<float> fChargeValue{0.0f};
    tMinMaxFloat fStrengthRatio;
    tValue<long> fPowerLevel{1};
    int32_t fSentLevel = 1;
    tMinMaxFloat fSeekerBeamsWanted;
    tValue<float> fSeekerBeamPower{0.0f};
    int32_t fLockTarget = -1;
    bool fLocked = false;
    double fNextLockTime = 0.0;
    int32_t fTractorMode = 0;
    uint32_t fLockSound = 0;
    uint32_t fRotateSound = 0;
    int32_t fHeldByID = -1;
    int8_t fHeldByLevel = -1;
    int32_t fRotateMode = 1;
};
