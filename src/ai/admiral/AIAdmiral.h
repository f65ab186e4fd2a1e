#pragma once
// tAIAdmiral: the AI's side of one team: the captains serving it, the team's known enemy
// contacts, a stance towards each of the 20 teams, the events its captains post and the
// designation result of its side. It is a machine-local entity of the AI manager (class
// type 17, classification bit 2048), made on every machine for every team, and commands
// only the captains of this machine, which drive their ships here.
//
// Each frame it lets its side's fleet group update and now and then redraws the fleet's
// stances and formation, then answers its captains' events with orders. Every chance
// decision draws from the manager's machine-local generator; its diagnostic lines go
// nowhere.
#include "ai/admiral/AIContact.h"
#include "ai/designation/Designation.h"
#include "entity/core/Entity.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace nAI {

class tAICaptain;
class tAIManager;
class tAngleArc;
class tFleetGroup;
class tShipCommand;

// An event a captain posts to its admiral.
struct tAdmiralEvent {
    enum : uint32_t { kCaptainNeedsOrders = 0, kShipDetected = 1 };
    uint32_t fKind = kCaptainNeedsOrders;
    int32_t fShipID = -1;
    int32_t fCaptainID = -1;
    // kShipDetected only: the detected entity and the priority for the orders.
    int32_t fDetectedID = -1;
    int32_t fPriority = 0;
    bool operator==(const tAdmiralEvent&) const = default;
};

class tAIAdmiral : public tEntity, public tDesignationSink {
public:
    static constexpr int32_t kClassType = 17;
    static constexpr uint32_t kDefaultStance = 3;
    static constexpr std::size_t kReservedContacts = 10;

    tAIAdmiral(tAIManager& manager, int32_t team);
    ~tAIAdmiral() override;

    static constexpr int32_t kStrategyPeriod = 500;
    // The priority of the escort order and of designated contacts.
    static constexpr int32_t kEscortPriority = 3;
    static constexpr int32_t kAssignedPriority = 3;

    int32_t GetClassType() const override { return kClassType; }
    // The fleet group's update and the strategy, then the events.
    void Update(float dt) override;
    void UpdateStrategy();
    void ProcessOrders();
    int32_t UpdateCount() const { return fUpdateCount; }

    // The side's fleet group, set by the first captain that joins one; not owned.
    tFleetGroup* GetFleetGroup() const { return fFleetGroup; }
    void SetFleetGroup(tFleetGroup* group) { fFleetGroup = group; }

    int32_t GetTeam() const { return fTeamIndex; }
    const std::list<int32_t>& Captains() const { return fCaptains; }
    int32_t CaptainCount() const { return static_cast<int32_t>(fCaptains.size()); }

    // The captain entity of that id (one with the captain bit), else null.
    tAICaptain* GetCaptain(int32_t id) const;
    // The captain of a ship of this team; the manager makes one when the ship has none.
    // Null for a missing ship, one of another team, or one the manager may not command.
    tAICaptain* GetCaptainOfShip(tEntity* ship);
    // The order to the ship's captain; false without one.
    bool GiveOrder(int32_t shipID, const tShipCommand& order);
    bool GiveOrderToAll(const tShipCommand& order);
    // The orders the admiral gave of its own in answer to its captains' events.
    int32_t OrdersGiven() const { return fOrdersGiven; }

    // Takes the captain on: it learns its admiral and gets a clear-orders command that
    // empties its contacts.
    void AddCaptain(int32_t captainID);
    // Releases the captain (it learns it has none) and drops its queued events; false
    // when it did not serve here.
    bool RemoveCaptain(int32_t captainID);

    void PostEvent(const tAdmiralEvent& event) { fEvents.push_back(event); }
    const std::list<tAdmiralEvent>& Events() const { return fEvents; }

    // Stances: 0 never targeted, 1 targeted without a combat style, 2 capture preferred,
    // 3 kill preferred (others refused). Set only towards a team at war with this one.
    bool SetStance(int32_t team, uint32_t stance);
    uint32_t GetStance(int32_t team) const;
    bool IsTargetable(const tEntity* entity, bool includeNeutrals) const;

    // A ship as a contact; an existing contact of that id takes the new priority. False
    // only when no such ship exists.
    bool AddContact(int32_t id, int32_t priority);
    void AddTeamContacts(int32_t team, int32_t priority);
    bool RemoveContact(int32_t id);
    void RemoveTeamContacts(int32_t team);
    const std::vector<tAIContact>& Contacts() const { return fContacts; }

    // Keeps the side's assignment sets of the latest designation and chooses among them.
    void SetDesignation(const std::vector<tAIAssignmentSet>& sets) override;
    const std::vector<tAIAssignmentSet>& GetDesignation() const { return fDesignation; }
    // Draws one of the sets, ranked by difference and weighted by the square of its lead
    // over the best less 100, and hands each pair's target to its captain.
    void ChooseAssignment();
    // The index of the chosen set in the ranked order (-1 none), and the set.
    int32_t ChosenAssignment() const { return fChosenAssignment; }
    const tAIAssignmentSet* ChosenSet() const { return fChosenAssignment >= 0 ? &fChosen : nullptr; }
    // The target search over the side's contacts and the captain's own: the best (highest
    // priority, then nearest, of the targetable and not fully cloaked), or by random pick
    // the nearest when the best lies beyond a drawn distance; with the fighter hint a
    // fighter close by. arcFilter (null: none) keeps the contacts whose bearing it holds.
    tAIContact SelectTarget(int32_t captainID, bool randomPick, const tAngleArc* arcFilter, bool fighterHint);

private:
    // The event answered (true) or left queued (false).
    bool NeedsOrders(tAICaptain& captain, const tAdmiralEvent& event);
    bool ShipDetected(tAICaptain& captain, const tAdmiralEvent& event);
    // An answer to a captain, counted.
    void Command(tAICaptain& captain, const tShipCommand& order);

    tAIManager& fAI;
    int32_t fUpdateCount = 0;
    int32_t fOrdersGiven = 0;
    tFleetGroup* fFleetGroup = nullptr;
    int32_t fChosenAssignment = -1;
    tAIAssignmentSet fChosen;
    int32_t fTeamIndex;
    std::list<int32_t> fCaptains;
    std::vector<tAIContact> fContacts;
    std::vector<tAIAssignmentSet> fDesignation;
    std::list<tAdmiralEvent> fEvents;
    std::array<uint32_t, kTeamCount> fStances{};
};

}  // namespace nAI
