#pragma once
// What the entity core asks of the layers around it, split by subsystem and held by
// pointer: the AI manager and its captains, the teams, the mission-script manager, the
// local player record, the campaign client's mission controller, network control's
// queue (network/msg/NetMsgQueue.h), the head-up texts, the clocks (EntityClocks.h), the
// lockstep sequences and the machine-local generator (EntityDraws.h), the mission and
// session (EntitySession.h), what this machine shows and plays
// (EntityLocalPresentation.h) and the neighbours of the physical entities
// (EntityNeighbours.h). The session controller binds the real ones, tests bind fakes.
//
// Each operation says what its answer is:
//   alike   - alike on every machine; it may feed a decision every machine runs;
//   driven  - asked only where the entity is driven (its answer differs between machines);
//   local   - machine-local presentation; it never feeds a shared decision.
// The clocks, draws, session, captains and presentation are never null: unbound, they
// are the process's binding (EntityProcessServices.h), which answers as a battle of this
// process does without a session. The other interfaces may be null: an unbound one is
// skipped (the call does nothing and asks nothing). Every operation a decision reads is
// pure: a binding that forgets one does not compile.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/binding/EntityClocks.h"
#include "entity/binding/EntityDraws.h"
#include "entity/binding/EntityLocalPresentation.h"
#include "entity/binding/EntityProcessServices.h"
#include "entity/binding/EntitySession.h"
#include "network/msg/NetField.h"
#include "network/msg/NetMsgQueue.h"

#include <cstdint>
#include <functional>
#include <memory>

class tEntity;
class tEntityShip;
class tEntityMakers;
class tShipCombatRecord;
class tTeamFleet;
class tEntityShipSystems;
class tEntityTractorClumps;
class tFxCreators;

// The AI manager. driven: every operation; a captain drives its entity only on the
// machine that drives it, whose messages tell the others.
class tEntityAI {
public:
    virtual ~tEntityAI() = default;
    // Creates a captain for the entity and starts driving it (sets its AI flag).
    virtual void AddEntity(tEntity& entity) = 0;
    // Drops the entity from its team's AI group and destroys its captain.
    virtual void RemoveEntity(tEntity& entity) = 0;
    // The existing captain drives the entity again (sets its AI flag).
    virtual void ResumeEntity(tEntity& entity) = 0;
    // The captain stops driving the entity (clears its AI flag).
    virtual void SuspendEntity(tEntity& entity) = 0;
    virtual void MoveEntityToTeam(tEntity& entity, int32_t newTeam) = 0;
    // A ship a mission script placed, kept under its script assignment.
    virtual void RecordScriptedShip(tEntity& ship, int32_t assignment) = 0;
    // A carrier's order to one of its craft (0 overrun, 1 defend the target, 2 defend the
    // ship, 3 snipe, 4 come back) against the entity it names (-1 none); the AI gives it to
    // the craft's captain, where this machine drives the craft. Nothing by default.
    virtual void OrderCraft(tEntity& carrier, int32_t order, int32_t craftID, int32_t targetID)
    {
        (void)carrier, (void)order, (void)craftID, (void)targetID;
    }
    // The ship's captain, where it has one, withdraws from the battle (true) or drops its
    // orders (false). Nothing by default.
    virtual void DisengageCaptain(tEntity& ship, bool disengage) { (void)ship, (void)disengage; }
    // The ship's combat record, made with the ship; null leaves it the plain record.
    virtual std::unique_ptr<tShipCombatRecord> MakeCombatRecord(tEntityShip& ship);
};

// What the entity core asks of the AI captains (driven: a captain runs only where its
// entity is driven). Every operation is pure; the AI hub binds them in the game, until
// then the process's binding answers that no captain has a command, a destination or a
// predicted path (EntityProcessCaptains()).
class tEntityCaptains {
public:
    virtual ~tEntityCaptains() = default;
    // driven: the AI's predicted flight path of kind from one ship to another, as the AI
    // keeps it (asking makes or rebuilds nothing): the time until they come closest and the
    // distance there; false (both 0) without such a path.
    virtual bool PredictedPath(int32_t kind, int32_t from, int32_t to, float& time, float& distance) const = 0;
    // driven: the kind of the current command of the entity's AI captain; -1 without one.
    virtual int32_t CaptainCommandKind(const tEntity& entity) const = 0;
    // driven: where the entity's AI captain is heading (its destination, else its
    // fallback point); false without a captain.
    virtual bool CaptainDestination(const tEntity& entity, tVector3& out) const = 0;
};

// The teams. alike: every operation (membership and relations are the same on every
// machine, which runs the same messages).
class tEntityTeams {
public:
    virtual ~tEntityTeams() = default;
    // Whether the team object of index team (0 to 19) exists.
    virtual bool Exists(int32_t team) const = 0;
    virtual void AddMember(int32_t team, int32_t id, int32_t flag) = 0;
    virtual void DropMember(int32_t team, int32_t id) = 0;
    // The relation from one team to another (5 and 6 are the hostile ones).
    virtual int32_t Relation(int32_t from, int32_t to) const = 0;
    // driven: the AI's fleet group of an existing team, made on first request for the
    // local player's team (the machine of that team alone has one); null otherwise.
    virtual tTeamFleet* Fleet(int32_t team) = 0;
    // The team of index team (0 to 19), made when missing, takes race when its own is
    // still unset (-2).
    virtual void TakeRaceIfUnset(int32_t team, int32_t race) = 0;
};

// The mission-script manager. alike: Notify and AnnounceShip (the script runs on every
// machine); local: CrippledShipValue (for the local player record).
class tEntityScripts {
public:
    virtual ~tEntityScripts() = default;
    // Delivers an entity event to the mission script.
    virtual void Notify(int32_t team, int32_t id, uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4,
                        int32_t word, float f1, float f2, float f3, float f4, float f5) = 0;
    // The value a crippled enemy ship is noted with in the player record.
    virtual int32_t CrippledShipValue(const tEntity& ship) = 0;
    // A new ship of a script assignment: its team, the assignment, its id and the
    // companion value the assignment came with.
    virtual void AnnounceShip(int32_t team, int32_t assignment, int32_t id, int32_t companion) = 0;
};

// The local player record. local: every operation; it records, and no shared decision
// reads it, except that RegisterPlayerShip is driven (made where the ship is driven).
class tEntityPlayerRecord {
public:
    virtual ~tEntityPlayerRecord() = default;
    virtual int32_t GetTeam() const = 0;
    // 0 or 1 in battle.
    virtual int32_t GetMode() const = 0;
    // The index of the ship among the player's ships, or -1.
    virtual int32_t ShipIndex(int32_t id) const = 0;
    virtual void ShipGone(int32_t index) = 0;
    virtual void RecordDamage(int32_t percent, int32_t index) = 0;
    virtual void NoteCrippledEnemy(int32_t kind, int32_t value) = 0;
    // A player's ship made on the machine that drives it.
    virtual void RegisterPlayerShip(int32_t id) = 0;
};

// The battle screen's head-up text output. local: every operation.
class tEntityHudText {
public:
    virtual ~tEntityHudText() = default;
    // A text line of the string table's UI texts.
    virtual void ShowText(const char* key) = 0;
    // A message by key with a flag, an ARGB colour and a value.
    virtual void ShowMessage(const char* key, int32_t flag, uint32_t argb, float value) = 0;
    // A keyed message of the ship systems in the default colour: the key's variant (-1:
    // the key's own text), dropped when the same message came last within the seconds.
    virtual void ShowKeyed(const char* key, int32_t variant, float seconds) = 0;
    // A plain text line.
    virtual void ShowLine(const char* text) = 0;
    // The same with one text tag of the message's template (tag "Name" set to text).
    virtual void ShowTaggedMessage(const char* key, const char* tag, const char* text, int32_t flag, uint32_t argb,
                                   float value) = 0;
};

// The campaign client's mission controller. local: it records what leaves the battle.
class tEntityMissionCtrl {
public:
    virtual ~tEntityMissionCtrl() = default;
    // A ship leaves the battle: its final state is recorded when the controller knows it.
    virtual void ShipLeaves(tEntity& ship) = 0;
};

struct tEntityServices {
    tEntityAI* fAI = nullptr;
    tEntityCaptains* fCaptains = &EntityProcessCaptains();
    tEntityTeams* fTeams = nullptr;
    tEntityScripts* fScripts = nullptr;
    tNetMsgQueue* fNet = nullptr;
    tEntityPlayerRecord* fPlayer = nullptr;
    tEntityMissionCtrl* fMissionCtrl = nullptr;
    tEntityHudText* fHudText = nullptr;

    tEntityClocks* fClocks = &EntityProcessServices();
    tEntityDraws* fDraws = &EntityProcessServices();
    tEntityLocalRandom* fLocalRandom = &EntityProcessServices();
    tEntitySession* fSession = &EntityProcessServices();
    tEntityLocalPresentation* fPresentation = &EntityProcessServices();
    // local: the effect creators; null: the process's (FxCreators()).
    tFxCreators* fEffects = nullptr;

    // The first step of every simulation pass, a hook rather than a question: the music
    // director and the tractor clumps chain themselves in.
    std::function<void(float dt)> fBeforeUpdate;

    tEntityTractorClumps* fTractorClumps = nullptr;
    tEntityShipSystems* fShipSystems = nullptr;
    tEntityMakers* fMakers = nullptr;
};
