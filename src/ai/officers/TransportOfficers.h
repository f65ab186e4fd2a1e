#pragma once
// The officers that use the ship's transporters against the current target.
// tAITransportOfficer judges whether a transport is possible now: range, a free
// transporter, the shields facing between the ships and the target's firepower over
// the next quarter second. tAIHitAndRunOfficer sends boarding parties to wreck the
// target's most important damaged system; tAITBombOfficer beams a transporter bomb into
// the target's predicted path. Both bid with zero-energy steps, one per transport, so
// the power planner's order among the extra requests decides who uses the transporters.
#include "CORE/vxr3d/math/Vector3.h"
#include "ai/officers/AIOfficer.h"
#include "ai/officers/EnergyRequests.h"

#include <cstdint>

class tEntityShip;
class tTransporterSystem;

namespace nAI {

class tAIManager;
class tFiringSolution;

class tAITransportOfficer : public tAIOfficer {
public:
    static constexpr float kThreatTime = 0.25f;
    static constexpr float kMinimumWeight = 0.5f;
    // Targets farther than this surface distance are left alone.
    static constexpr float kReach = 40.0f;

    tAITransportOfficer(tAIManager& manager, int32_t shipID) : tAIOfficer(shipID), fAI(manager) {}

    // The ship has transporters.
    bool CanAct() override;
    void Assess(int32_t targetId);

    float Range() const { return fRange; }
    bool Blocked() const { return fBlocked != 0; }
    bool TargetShieldUp() const { return fTargetShieldUp != 0; }
    bool OwnShieldUp() const { return fOwnShieldUp != 0; }
    float TargetThreat() const { return fTargetThreat; }
    // The target's firing solution to weigh its threat with (null: its own); not owned.
    void SetThreatSolution(const tFiringSolution* solution) { fThreatSolution = solution; }

protected:
    tEntityShip* ShipOf(int32_t id) const;
    tTransporterSystem* Transporters() const;
    // The ready transporter units, one after another, until more() answers false.
    template <class tMore>
    int32_t CountReadyUnits(const tTransporterSystem& transporters, tMore more) const;

    tAIManager& fAI;

private:
    float fRange = 0.0f;
    int32_t fBlocked = 1;
    uint8_t fTargetShieldUp = 1;
    uint8_t fOwnShieldUp = 1;
    float fTargetThreat = 0.0f;
    const tFiringSolution* fThreatSolution = nullptr;
};

// The bid both transport officers make: zero-energy steps at their priority.
class tAITransportBid : public tAITransportOfficer, public tExtraEnergyRequest {
public:
    using tAITransportOfficer::tAITransportOfficer;

    float GetMinimumEnergy() override { return fEnergyPerStep; }
    float GetEnergyWanted() override { return fEnergyPerStep; }
    float GetPriority() override { return fPriority; }
    float GetPriorityBonus() override { return 0.0f; }
    tRating Rating() override { return RatingOf(*this); }

protected:
    // Before the officer's assessment: no steps.
    void ClearBid()
    {
        fEnergyPerStep = 0.0f;
        fPriority = 0.0f;
    }

    float fEnergyPerStep = 0.0f;
    float fPriority = 0.0f;
};

class tAIHitAndRunOfficer final : public tAITransportBid {
public:
    static constexpr float kPriorityPerTransport = 0.6f;
    // Parties kept aboard: kLeastReserve + a draw below kReserveDraws, per unit.
    static constexpr int32_t kLeastReserve = 2;
    static constexpr int32_t kReserveDraws = 4;
    // Raids need more parties aboard than this.
    static constexpr int32_t kFewestParties = 3;

    using tAITransportBid::tAITransportBid;

    void Act(const tAIPlan& plan, int32_t targetId) override;
    bool AddEnergy(float amount) override;
    void OnEnergyDistributed() override;

    int32_t Wanted() const { return fWanted; }
    int32_t Granted() const { return fGranted; }

private:
    uint8_t fWanted = 0;
    uint8_t fGranted = 0;
    int32_t fTargetID = -1;
};

class tAITBombOfficer final : public tAITransportBid {
public:
    static constexpr float kPriorityPerBomb = 50.0f;
    // The target's speed (ten times its speed value) must exceed this.
    static constexpr float kLeastTargetSpeed = 39.0f;
    static constexpr float kDropTime = 0.1f;
    static constexpr float kBystanderTime = 0.15f;
    // The danger radius beyond the world's scale.
    static constexpr float kDangerBeyondScale = 5.0f;
    static constexpr int32_t kFirstStationClass = 14;
    static constexpr int32_t kLastStationClass = 16;

    using tAITransportBid::tAITransportBid;

    void Act(const tAIPlan& plan, int32_t targetId) override;
    void SetFleetGroup(tFleetGroup* group) override { fBombFleetGroup = group; }
    bool AddEnergy(float amount) override;
    void OnEnergyDistributed() override;

    float Wanted() const { return fWanted; }
    const tVector3& DropPoint() const { return fDropPoint; }
    static float DangerRadius();

private:
    // The entity's position forecast along its present manoeuvre (its position now
    // without a forecast).
    tVector3 Predicted(const tEntityShip& entity, float time) const;
    // A ship not at war with the bomber, the bomber too, comes within the danger radius.
    bool EndangersOthers(const tEntityShip& ship) const;

    float fWanted = 0.0f;
    int32_t fTargetID = -1;
    tVector3 fDropPoint{0.0f, 0.0f, 0.0f};
    tFleetGroup* fBombFleetGroup = nullptr;
};

}  // namespace nAI
