#pragma once
// tAIHETOfficer: decides when a high-energy turn would bring much more firepower to bear
// on a target off the ship's forward aspects; the captain then has its helm execute the
// turn and notes its time, and no turn is wanted again within the helm officer
// system's turn delay.
#include "ai/officers/AIOfficer.h"

#include <cstdint>

class tEntityShip;

namespace nAI {

class tAIManager;
class tFiringSolution;

class tAIHETOfficer final : public tAIOfficer {
public:
    static constexpr float kMinimumWeight = 0.3f;
    static constexpr float kMinimumSuccess = 0.9f;
    // Forward damage beyond the target's facing shield by more than this.
    static constexpr float kShieldMargin = 25.0f;
    // The ready share of the forward damage, weighed by the success chance, above this.
    static constexpr float kReadyShare = 0.7f;

    tAIHETOfficer(tAIManager& manager, int32_t shipID) : tAIOfficer(shipID), fAI(manager) {}

    void Act(const tAIPlan& plan, int32_t targetId) override;
    bool WantsTurn() const { return fTurnWanted != 0; }
    float TurnValue() const { return fTurnValue; }
    // The captain executed a turn at this game time.
    void NoteTurn(double gameTime)
    {
        fLastTurn = gameTime;
        NotePanelOperation();
    }
    // The firing solution to weigh with (null: the ship's own); not owned.
    void SetSolution(const tFiringSolution* solution) { fSolution = solution; }

    // Aspects of the target from the ship that are already ahead.
    static bool IsAhead(int32_t aspect);

private:
    tAIManager& fAI;
    float fTurnValue = 0.0f;
    uint8_t fTurnWanted = 0;
    double fLastTurn = 0.0;
    const tFiringSolution* fSolution = nullptr;
};

}  // namespace nAI
