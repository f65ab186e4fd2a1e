#pragma once
// What a ship's systems and weapons ask of the world around them, one object per
// system set: the own ship's state and orders here, and the world's subsystems by
// pointer: the clocks (ShipClocks.h), the random sequences (ShipDraws.h), the entities
// around the ship (ShipWorld.h, one facts record per entity), the teams and their threat
// lists (ShipTeamsThreats.h), the mission and session (ShipSession.h), presentation
// (ShipPresentation.h) and the message queue (network/msg/NetMsgQueue.h). The battle
// binds them to the entity manager, the teams, the spatial grid, the clocks and network
// control (tShipWorldServices); tests bind tFakeShipServices. The systems include no
// entity header: the ship is an opaque pointer here, never dereferenced.
//
// Each operation says what its answer is:
//   alike   - alike on every machine; it may feed a decision every machine runs;
//   driven  - asked only where the ship is driven (its answer differs between machines);
//   local   - machine-local presentation; it never feeds a shared decision.
// Every operation of the own ship is pure: a binding that forgets one does not compile.
#include "CORE/vxr3d/math/Vector3.h"
#include "network/msg/NetField.h"
#include "network/msg/NetMsgQueue.h"
#include "shipsys/seams/ShipClocks.h"
#include "shipsys/seams/ShipDraws.h"
#include "shipsys/seams/ShipPresentation.h"
#include "shipsys/seams/ShipSession.h"
#include "shipsys/seams/ShipTeamsThreats.h"
#include "shipsys/seams/ShipWorld.h"

#include <cstdint>
#include <string>

class tEntity;
class tEntityShip;
class tShipSystems;

// The subsystems a set's services hold; none may be null.
struct tShipServiceParts {
    tShipClocks* fClocks = nullptr;
    tShipDraws* fDraws = nullptr;
    tShipWorld* fWorld = nullptr;
    tShipTeamsThreats* fTeams = nullptr;
    tShipSession* fSession = nullptr;
    tShipPresentation* fPresentation = nullptr;
};

class tShipServices {
public:
    using tThreatPair = tShipTeamsThreats::tThreatPair;
    using tCraftOrder = tShipWorld::tCraftOrder;

    explicit tShipServices(const tShipServiceParts& parts) : fParts(parts) {}
    virtual ~tShipServices() = default;
    tShipServices(const tShipServices&) = delete;
    tShipServices& operator=(const tShipServices&) = delete;

    tShipClocks& Clocks() const { return *fParts.fClocks; }
    tShipDraws& Draws() const { return *fParts.fDraws; }
    tShipWorld& World() const { return *fParts.fWorld; }
    tShipTeamsThreats& Teams() const { return *fParts.fTeams; }
    tShipSession& Session() const { return *fParts.fSession; }
    tShipPresentation& Presentation() const { return *fParts.fPresentation; }
    // driven: the queue every message of the set goes out through.
    virtual tNetMsgQueue& GetNetQueue() = 0;

    // The ship that owns the set, or null; opaque below the entity layer.
    virtual tEntityShip* GetShip() const = 0;
    // alike: whether the set has a ship (the ship queries answer their neutral values
    // without).
    virtual bool HasShip() const = 0;
    // alike: the ship's entity id, -1 without ship.
    virtual int32_t GetShipID() const = 0;
    // alike: the id of the entity the ship targets, -1 for none; the entity itself, or
    // null (opaque below the entity layer).
    virtual int32_t GetShipTargetID() const = 0;
    virtual tEntity* GetShipTarget() const = 0;
    // alike: the ship's position and heading (8192 units to the full turn).
    virtual tVector3 GetShipPosition() const = 0;
    virtual uint16_t GetShipHeading() const = 0;
    // alike: team index 0 to 19, -1 for none.
    virtual int32_t GetShipTeam() const = 0;
    virtual int32_t GetShipRace() const = 0;
    // alike: the class type (0 shuttle, 1 PF, 2 freighter, ...).
    virtual int32_t GetShipClassType() const = 0;
    // alike: 1 to 4.
    virtual int32_t GetShipSizeClass() const = 0;
    virtual int32_t GetShipSpecialRole() const = 0;
    virtual bool IsShipCloaked() const = 0;
    // alike: the ship is held in another's tractor beam.
    virtual bool IsShipHeldInTractor() const = 0;
    // alike: the entity the ship's own tractor beam holds, -1 for none.
    virtual int32_t GetShipTractorLink() const = 0;
    // local: the ship is the one the local player controls.
    virtual bool IsPlayerShip() const = 0;
    // driven: this machine drives the ship: only here does it allocate energy and decide.
    virtual bool IsShipDrivenHere() const = 0;
    // driven: an AI captain drives the ship.
    virtual bool IsShipDrivenByAI() const = 0;
    // alike: the ship's top speed: only a ship that can move gets power for speed.
    virtual float GetShipMaxSpeed() const = 0;
    // alike: the energy one unit of the ship's speed costs; 0 means none.
    virtual float GetShipMoveCost() const = 0;
    // alike: sets the ship's top speed (a fighter's comes from its squadron row); nothing
    // without a ship.
    virtual void SetShipMaxSpeed(float speed) = 0;
    // alike: the ship's speed, its row's deck crews.
    virtual float GetShipSpeed() const = 0;
    virtual int32_t GetShipDeckCrews() const = 0;
    // alike: the ship's class name (empty without a ship).
    virtual std::string GetShipClassName() const = 0;
    // alike: the ship's value in its team's counters.
    virtual int32_t GetShipValue() const = 0;
    // alike: the ship's hull type (21 planet, 23 star), -1 without ship, and its radius.
    virtual int32_t GetShipHullType() const = 0;
    virtual float GetShipRadius() const = 0;
    // alike: the stealth value of the ship's specification.
    virtual float GetShipStealth() const = 0;
    // alike: the bearing of a point from the ship (8192 units to the turn, from its
    // heading).
    virtual uint16_t GetShipBearingToPoint(const tVector3& point) const = 0;
    // alike: whether the ship has a model, and the position of the model's point of that
    // name (false, position untouched, without one).
    virtual bool HasShipModel() const = 0;
    virtual bool FindShipModelPoint(const char* name, tVector3& position) const = 0;

    // What a capture changes around the ship (alike).
    // Tells the ship's mission script of an event with one value, or with four words.
    virtual void NotifyShipScript(uint32_t event, int32_t value) = 0;
    virtual void NotifyShipScriptWords(uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4) = 0;
    virtual void SetShipTeam(int32_t team) = 0;
    // The ship's AI captain, where it has one: disengage, or drop its orders (false).
    virtual void OrderShipCaptainDisengage(bool disengage) = 0;
    // Adds the trait of that name to the ship, set up with its places and strength.
    virtual void AddShipTrait(const char* trait, const tVector3* places, int32_t count, float strength) = 0;

    // The helm (alike).
    // The ship's move-in-direction order (id 23, repeats suppressed) to that 13-bit
    // heading; the ship's visual stops any turn in progress.
    virtual void OrderShipMoveInDirection(int16_t heading) = 0;
    // The ship's turn permission (the mode-change of kind 0) and deceleration rate.
    virtual void SetShipTurnPermission(bool on) = 0;
    virtual void SetShipDecelerationRate(float rate) = 0;
    // The ship's wild weasel out (-1 none), and marking it spent; the ship may launch a
    // wild weasel again after firing voided the last one.
    virtual int32_t GetShipWildWeasel() const = 0;
    virtual void SpendShipWildWeasel() = 0;
    virtual void ClearShipVoidedWildWeasels() = 0;

    // driven: damage dealt to the own ship (its driver sends it to every machine): the
    // attacker, the direction it comes from (8192 units to the turn), the points, the
    // seed the deciding machine drew and the damage kind.
    virtual void SendDamageToShip(int32_t attackerID, uint16_t direction, int32_t amount, uint32_t seed,
                                  uint8_t kind) = 0;
    // driven: damage dealt to an entity with the ship as the source.
    virtual void DamageEntityFromShip(int32_t id, int32_t amount) = 0;
    // driven: the ship destroys itself (the local player's control passes on first), and
    // the ship's destruction by its driver.
    virtual void SelfDestructShip(int32_t mode) = 0;
    virtual void DestroyShip() = 0;

    // driven: the ship's own threat list: whether it has one, its length and its IDs in
    // order.
    virtual bool HasShipThreatList() const = 0;
    virtual int32_t GetShipThreatCount() const = 0;
    virtual int32_t GetShipThreat(int32_t index) const = 0;
    // alike: the ids the ship's tractor beams hold, in order.
    virtual int32_t GetShipLinkCount() const = 0;
    virtual int32_t GetShipLink(int32_t index) const = 0;
    // driven: the ship's plasma-I delays in turns, each lowered by the ship's step: after
    // a launch, and after a defence launch (started at one impulse).
    virtual float GetPlasmaILaunchDelay() const = 0;
    virtual void SetPlasmaILaunchDelay(float turns) = 0;
    virtual float GetPlasmaIDefenceDelay() const = 0;
    virtual void StartPlasmaIDefenceDelay() = 0;

private:
    tShipServiceParts fParts;
};

// The services of the set that owns a system (defined with the system set).
tShipServices& OwnerServices(const tShipSystems& owner);
