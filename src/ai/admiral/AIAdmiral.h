#pragma once
// tAIAdmiral: the AI's side of one team: the captains serving it, the team's known enemy
// contacts, a stance towards each of the 20 teams, the events its captains post and the
// designation result of its side. It is a machine-local entity of the AI manager (class
// type 17, classification bit 2048), made on every machine for every team, and commands
// only the captains of this machine, which drive their ships here.
//
// The strategy (its per-frame processing of the events, the target search over its
// contacts, the choice among designations) is not built yet: the update does nothing,
// the events wait, SelectTarget answers an empty contact and SetDesignation only keeps
// its side's sets.
#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "ai/admiral/AIContact.h"
#include "ai/designation/Designation.h"
#include "entity/core/Entity.h"

namespace nAI {

class tAICaptain;
class tAIManager;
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

    int32_t GetClassType() const override { return kClassType; }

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

    // Takes the captain on: it learns its admiral and gets a clear-orders command that
    // empties its contacts.
    void AddCaptain(int32_t captainID);
    // Releases the captain (it learns it has none) and drops its queued events; false
    // when it did not serve here.
    bool RemoveCaptain(int32_t captainID);

    void PostEvent(const tAdmiralEvent& event) { fEvents.push_back(event); }
    const std::list<tAdmiralEvent>& Events() const { return fEvents; }

    // Stances: 0 never targeted, 1 targeted without a combat style, 2 capture preferred,
    // 3 kill preferred. Set only towards a team at war with this one.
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

    // Keeps the side's assignment sets of the latest designation.
    void SetDesignation(const std::vector<tAIAssignmentSet>& sets) override { fDesignation = sets; }
    const std::vector<tAIAssignmentSet>& GetDesignation() const { return fDesignation; }
    // The target search over the contacts; not built yet: an empty contact.
    tAIContact SelectTarget(int32_t captainID, bool randomPick, const void* arcFilter, bool fighterHint) const;

private:
    tAIManager& fAI;
    int32_t fTeamIndex;
    std::list<int32_t> fCaptains;
    std::vector<tAIContact> fContacts;
    std::vector<tAIAssignmentSet> fDesignation;
    std::list<tAdmiralEvent> fEvents;
    std::array<uint32_t, kTeamCount> fStances{};
};

}  // namespace nAI
