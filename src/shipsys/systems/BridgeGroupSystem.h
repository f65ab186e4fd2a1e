#pragma once
// The group of a ship's bridges and its marines: the own boarding parties and the
// hostile boarders aboard, in thirty-seconds of a party (32 units a party). While
// boarders are aboard the driving machine fights a bout about once an impulse; once the
// defenders are gone the boarders take the bridges, and with the last one lost the ship
// is captured by a message every machine runs.
#include "shipsys/set/IndividualShipSystem.h"

#include <array>
#include <cstdint>

class tBridgeTypeSystem;
class tBridgeSystem;
class tFlagBridgeSystem;
class tEmergencyBridgeSystem;
class tAuxilliaryControlSystem;
class tShipSystems;
struct tSystemDescriptor;

class tBridgeGroupSystem : public tIndividualShipSystem {
public:
    static constexpr int32_t kStrengthPerParty = 32;
    // Game time between bouts: one impulse.
    static constexpr double kBoutTurns = 0.03125;
    static constexpr uint8_t kCaptureShipId = 5;

    // Makes a member of each descriptor of a bridge kind; others are skipped.
    tBridgeGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    ~tBridgeGroupSystem() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    // The members' value plus the marines'.
    int32_t GetTotalBPV() const override;
    // Paced: a bout once an impulse of game time has gathered.
    void Update(float step) override;
    int32_t GetPowerCategory() const override;

    // count parties as the friendly or the hostile strength.
    void SetBoardingParties(int16_t count, bool friendly);
    int16_t GetBoardingPartiesMax() const { return fBoardingPartiesMax; }
    void SetBoardingPartiesMax(int16_t count) { fBoardingPartiesMax = count; }
    int16_t GetBoardingPartiesBase() const { return fBoardingPartiesBase; }
    void SetBoardingPartiesBase(int16_t count) { fBoardingPartiesBase = count; }
    // Parties of a team come aboard: the ship's friends add to its marines, others to the
    // boarders (the first of whom names the primary attacker). False without ship.
    bool AddBoardingParties(int16_t count, int32_t team, int32_t attacker);
    // False, and nothing changes, without ship or beyond the parties aboard.
    bool RemoveFriendlyParties(int16_t count, int32_t team);
    // Answers the whole parties left.
    int32_t KillFriendlyParties(int16_t count);
    int32_t GetBoardingParties(bool friendly) const;
    float GetControlRatio();
    void SetPrimaryAttacker(int32_t id) { fPrimaryAttacker = id; }
    int32_t GetPrimaryAttacker() const { return fPrimaryAttacker; }
    bool IsCaptured() const;
    int32_t GetHomeTeam() const { return fHomeTeam; }
    // The capture message's run: the boarders take the ship for the attacker's team. A
    // capture by the ship's own team changes nothing.
    void Capture(int32_t attackerShipId);
    // The boarders hit the bridges; answers whether every bridge is lost.
    bool DamageBridges(int32_t hits);
    bool AllBridgesLost() const;
    // One bout of the boarding fight.
    void Fight();

    float GetFriendlyStrength() const { return fFriendlyBParties; }
    float GetHostileStrength() const { return fUnFriendlyBParties; }
    double GetTurnsTillNextFight() const { return fTurnsTillNextFight; }
    float GetReferenceStrength() const { return fReferenceStrength; }
    bool IsCapturePending() const { return fCapturePending; }

    tBridgeSystem* GetBridge() const { return fBridge; }
    tFlagBridgeSystem* GetFlagBridge() const { return fFlagBridge; }
    tEmergencyBridgeSystem* GetEmergencyBridge() const { return fEmergencyBridge; }
    tAuxilliaryControlSystem* GetAuxilliaryControl() const { return fAuxilliaryControl; }

private:
    // The members in the order the boarders take them.
    std::array<tBridgeTypeSystem*, 4> Members() const;
    int32_t BridgeBoxes() const;
    void SendCaptureMessage();
    // A die of six faces from the shared sequence (0 without services).
    int32_t RollDie();
    void TakeHomeTeam();

    int32_t fNumberOfSubShips = 0;
    int32_t fBridgeCommandType = 0;
    int32_t fBridgeCommandAttitude = 0;
    std::array<int32_t, 8> fPrimaryAttackerArray{};
    std::array<float, 3> fTargetPosition{};
    bool fIsLosttoAttacker = false;
    float fFriendlyBParties = 0.0f;
    int16_t fBoardingPartiesMax = 0;
    int16_t fBoardingPartiesBase = 0;
    float fUnFriendlyBParties = 0.0f;
    int32_t fPrimaryAttacker = -1;
    int32_t fMarineBPV = 1;
    double fTurnsTillNextFight = 0.0;
    tBridgeSystem* fBridge = nullptr;
    tFlagBridgeSystem* fFlagBridge = nullptr;
    tEmergencyBridgeSystem* fEmergencyBridge = nullptr;
    tAuxilliaryControlSystem* fAuxilliaryControl = nullptr;
    float fReferenceStrength = -1.0f;
    int32_t fHomeTeam = -1;
    // A capture message is on its way: no second one until it has run.
    bool fCapturePending = false;
};
