#pragma once
// tAICaptain: the mind of one computer-controlled ship, a machine-local entity of the AI
// manager (class type 18, classification bit 4096, properties 5) made only where the
// ship is driven. It takes orders from its admiral and from scripts (tShipOrders keeps
// the order book), and every time its timer rises it checks its command and the defend
// leash, picks a target and thinks; its helm, offence and defence sit in the seats the
// crew maker gave it.
//
// It acts on the battle only as the ship's driver does: the ship's target changes by a
// queued select-target message (id 28) when it differs, never by setting it here; a
// probe launch swaps the target locally for the launch and puts it back.
#include "ai/admiral/AIContact.h"
#include "ai/captain/AICaptainCrew.h"
#include "ai/captain/AIOfficerMaker.h"
#include "ai/captain/CaptainPlannerShip.h"
#include "ai/captain/CaptainTemper.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/ShipTargetRequest.h"
#include "ai/orders/ShipOrders.h"
#include "ai/planner/AIPowerPlanner.h"
#include "entity/core/Entity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nAI {

class tAIAdmiral;
class tAIManager;
class tFleetGroup;
class tCommandHelmMoveObject;

class tAICaptain : public tEntity, private tOrderHandler {
public:
    static constexpr int32_t kClassType = 18;
    static constexpr uint32_t kProperties = 5;
    // The captain waits until the real-time clock reads this many microseconds.
    static constexpr double kStartMicros = 5000000.0;
    // Within this of a point it counts as reached; a command target within kTakeTarget
    // becomes the target.
    static constexpr float kArrived = 10.0f;
    static constexpr float kTakeTarget = 200.0f;
    // The captain's own code while it holds a fleet target.
    static constexpr int32_t kFleetTargetCode = 45;
    // The tractor's level for an object moved (its strength is not told, at least 1).
    static constexpr int32_t kMoveTractorLevel = 1;

    tAICaptain(tAIManager& manager, float skill, int32_t shipID);
    ~tAICaptain() override;

    int32_t GetClassType() const override { return kClassType; }
    // After every entity's step.
    void PostUpdate() override;
    // The captain's debug overlay while its switch is on: its ship's predicted paths, as
    // the path switches and drawing settings choose. Nothing otherwise.
    void Draw(tView3D* view) override;
    void HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data) override;

    // Orders.
    void AddOrder(const tShipCommand& order);
    void ProcessOrders() { fOrders.Process(); }
    void FinishOrder();
    const tShipOrders& Orders() const { return fOrders; }
    int32_t CurrentCode() const { return fOrders.CurrentCode(); }

    // Combat orders of a fleet group.
    void SetCombatTarget(int32_t entity, bool capture);
    void DefendEntity(int32_t entity);
    // Code 45 with the entity as the fleet target (-1: none).
    void SetFleetTarget(int32_t entity);
    int32_t GetFleetTarget() const { return fFleetTarget; }
    // The fleet group the ship flies in (null: none): the admiral takes the first one it
    // hears of, and the helm and the officers fly and fight in it.
    void SetFleetGroup(tFleetGroup* group);
    tFleetGroup* FleetGroup() const { return fFleetGroup; }
    // Withdraws (flag set) or drops what it does.
    void Withdraw(bool flag);

    void SetAdmiral(int32_t admiral);
    int32_t GetAdmiralID() const { return fAdmiralID; }
    tAIAdmiral* Admiral() const;

    void SetHold(bool hold) { fHold = hold; }
    bool IsOnHold() const { return fHold; }
    int32_t GetShipID() const { return fShipID; }
    float GetSkill() const { return fSkill; }
    int32_t GetTarget() const { return fTarget; }
    int32_t GetCommandTarget() const { return fCommandTarget; }
    bool KeepsTarget() const { return fKeepTarget; }
    int32_t GetFocusEntity() const { return fCommandTarget != -1 ? fCommandTarget : fTarget; }
    const tVector3& GetDestination() const { return fDestination; }
    tVector3 GetAimPoint() const { return fCrew.fHelm->GetAimPoint(); }
    tVector3 GetTargetPosition() const { return fCrew.fHelm->GetTargetPosition(); }
    int32_t MoveObjectStage() const { return fMoveStage; }
    bool IsParked() const { return fParked; }
    double LastThinkTime() const { return fLastThink; }
    const tAIPlan& Plan() const { return fPlan; }
    tAIPowerPlanner& PowerPlanner() { return fPlanner; }
    // The officer of a slot of the table; null when absent.
    tAIOfficer* Officer(std::size_t slot) const { return slot < kOfficerSlots ? fOfficers[slot].get() : nullptr; }
    // Mission scripts' calls: the officer at the index enabled or not (an index outside
    // the table or an empty slot is ignored), and the cloak ordered on or off by the cloak
    // officer (nothing without one).
    void SetOfficerEnabled(int32_t index, bool enabled);
    void SetCloak(bool on);

    // Own contacts.
    bool AddContact(int32_t id, int32_t priority);
    bool RemoveContact(int32_t id);
    // Null before the first contact.
    const std::vector<tAIContact>* GetContacts() const { return fContacts.get(); }

    // The point just outside the mission map's nearest edge, straight out from the
    // ship's cell: the left edge unless top, right or bottom is strictly nearer.
    tVector3 WithdrawalPoint() const;
    // The withdrawal cell of a cell on a map of that size.
    static void WithdrawalCell(int32_t x, int32_t y, int32_t width, int32_t height, int32_t& outX, int32_t& outY);

    // The cycle's steps, run when the timer rises.
    void CheckCommand();
    void CheckLeash();
    void SelectTarget();
    void Think();
    // The offensive officer acts on the cycle's plan and target (its weapons spend what
    // the planner granted them and fire); run by Think once the energy is shared.
    void ActOffence();

    // The ship's target, as the captain wants it: queues id 28 to the ship when it
    // differs from the ship's, once while the ship's stays as it is.
    void SetShipTarget(int32_t target);

    // The weights and preferred range of the officers for the current command, from a
    // fresh draw, the races and the personality; after every command start. The range
    // goes to the helm.
    void SetAggressiveState();
    const tCaptainPersonality& Personality() const { return fPersonality; }
    const tCaptainWeights& Weights() const { return fWeights; }
    int32_t LastChosenOption() const { return fLastChosen; }
    bool Engaged() const { return fEngage; }

private:
    // tOrderHandler.
    void RunAction(const tShipAction& action) override;
    void StartCommand(const tShipCommand& command) override;
    int32_t Aggression() const override { return fPersonality.fAggression; }
    tSequencePart& Random() override;
    void Trace(const char* line) override;

    tEntity* Ship() const;
    void GoTo(const tVector3& point);
    void SetCommandTarget(int32_t entity, bool keep);
    void StopCommand();
    void CheckMoveObject(const tCommandHelmMoveObject& command);
    void FireProbe(int32_t target);
    void ClearContacts();
    // Drops the officers that cannot act, once at construction: the planner keeps the
    // bids of those left for the captain's life.
    void DropIdleOfficers();
    void WeighOfficers(float weight);
    // The energy bids of the officers left, in the planner's order: tractor, ECM, ECCM,
    // hit-and-run, T-bomb, shield reinforcement.
    void RegisterOfficerBids();
    // The first ship within range of the point the admiral can target (not counting
    // neutrals), other than skip; -1 none.
    int32_t DetectShip(const tVector3& around, float range, int32_t skip) const;
    bool IsSmallCraft(const tEntity& ship) const;

    tAIManager& fAI;
    int32_t fShipID;
    int32_t fAdmiralID = -1;
    tShipOrders fOrders{*this};
    double fLastThink = 0.0;
    double fLastTactic = 0.0;
    tVector3 fDestination{0, 0, 0};
    int32_t fCommandTarget = -1;
    int32_t fTarget = -1;
    int32_t fFleetTarget = -1;
    tFleetGroup* fFleetGroup = nullptr;
    bool fKeepTarget = false;
    tCaptainPlannerShip fPlannerShip;
    tAIPowerPlanner fPlanner;
    int32_t fMoveStage = 0;
    tAIPlan fPlan;
    bool fHold = false;
    uint8_t* fTimer = nullptr;
    bool fParked = false;
    tAICaptainCrew fCrew;
    tOfficerTable fOfficers;
    float fAlertRange = 0.0f;
    uint8_t fWaypointCount = 0;
    uint8_t fWaypoint = 0;
    std::array<tVector3, 10> fWaypoints{};
    // The thinking cycle's steps (CaptainThink.cpp).
    float PredictedRange(const tEntity* target);
    bool IsCraft(const tEntityShip* ship) const;
    // An active member of a fleet group led by another ship.
    bool KeepsFormation() const;
    // The helm's tactic mode for the range and the own facing toward the threat.
    void ChooseTactic(const tEntityShip* ship, float range, int32_t facing);
    void RateOptions(const tEntityShip* ship, const tEntityShip* target, float range, int32_t facing);
    void ActOfficers();

    tCaptainPersonality fPersonality;
    int16_t fLastChosen = -1;
    bool fEngage = false;
    tCaptainWeights fWeights;
    float fSkill;
    std::unique_ptr<std::vector<tAIContact>> fContacts;
    // The target the last select-target message asked for, and the ship's target then:
    // asked once until the ship's target changes.
    tShipTargetRequest fShipTarget;
};

}  // namespace nAI
