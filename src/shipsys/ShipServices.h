#pragma once
// What a ship's systems and weapons ask of the world around them, one object per
// system set. The battle binds it to the entity manager, the teams, the spatial grid,
// the clocks and network control; tests bind tFakeShipServices. The systems include
// no entity header: the ship is an opaque pointer here, never dereferenced.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CORE/vxr3d/math/Vector3.h"
#include "network/msg/NetField.h"
#include "network/msg/NetMsgQueue.h"
#include "shipsys/MachineWeaponsState.h"

class tEntity;
class tEntityShip;
class tSequencePart;
class tShipSystems;
struct tCrtState;

class tShipServices {
public:
    virtual ~tShipServices() = default;

    // The ship that owns the set, or null; opaque below the entity layer.
    virtual tEntityShip* GetShip() const = 0;
    // Whether the set has a ship (the ship queries answer their neutral values without).
    virtual bool HasShip() const = 0;
    // The ship's entity id, -1 without ship.
    virtual int32_t GetShipID() const = 0;
    // The id of the entity the ship targets, -1 for none.
    virtual int32_t GetShipTargetID() const = 0;
    // The entity the ship targets, or null; opaque below the entity layer.
    virtual tEntity* GetShipTarget() const = 0;
    virtual tVector3 GetShipPosition() const = 0;
    // The ship's heading: 8192 units to the full turn.
    virtual uint16_t GetShipHeading() const = 0;
    // Team index 0 to 19, -1 for none.
    virtual int32_t GetShipTeam() const = 0;
    virtual int32_t GetShipRace() const = 0;
    // The class type (0 shuttle, 1 PF, 2 freighter, ...).
    virtual int32_t GetShipClassType() const = 0;
    // 1 to 4.
    virtual int32_t GetShipSizeClass() const = 0;
    virtual int32_t GetShipSpecialRole() const = 0;
    virtual bool IsShipCloaked() const = 0;
    // The ship is held in another's tractor beam.
    virtual bool IsShipHeldInTractor() const = 0;
    // The entity the ship's own tractor beam holds, -1 for none.
    virtual int32_t GetShipTractorLink() const = 0;
    // The ship is the one the local player controls.
    virtual bool IsPlayerShip() const = 0;
    // This machine drives the ship: only here does it allocate energy and decide.
    virtual bool IsShipDrivenHere() const = 0;
    // The ship's top speed: only a ship that can move gets power for speed.
    virtual float GetShipMaxSpeed() const = 0;
    // The energy one unit of the ship's speed costs; 0 means none.
    virtual float GetShipMoveCost() const = 0;
    // Sets the ship's top speed (a fighter's comes from its squadron row); nothing
    // without a ship.
    virtual void SetShipMaxSpeed(float) {}

    // Other entities by id (a missing entity: false, the origin, -1, -1).
    virtual bool EntityExists(int32_t id) const = 0;
    virtual tVector3 GetEntityPosition(int32_t id) const = 0;
    virtual int32_t GetEntityTeam(int32_t id) const = 0;
    // The weapon type a fired entity carries; -1 for an entity that is no weapon.
    virtual int32_t GetEntityWeaponType(int32_t id) const = 0;

    // The relation team a keeps towards team b: 0 unknown, 1 same team, 2 and 3 friendly.
    virtual int32_t GetRelation(int32_t teamA, int32_t teamB) const = 0;
    // Strict line of sight between two entities: no blocking entity on the line.
    virtual bool HasStrictLineOfSight(int32_t fromID, int32_t toID) const = 0;

    // The real-time engine clock in microseconds; paces the throttled updates.
    virtual double GetEngineTimeMicroseconds() const = 0;
    // The game clock: this frame's step and the accumulated time, both in turns.
    virtual float GetFrameStep() const = 0;
    virtual double GetGameTime() const = 0;
    // The charge-rate setting that multiplies every weapon charge step.
    virtual float GetChargeRate() const = 0;
    // Weapons charge with the whole frame step (a setting of the game clock).
    virtual bool GetFullStepCharging() const = 0;
    // Network control's average lag in milliseconds (0 in a game of one machine).
    virtual double GetAverageLag() const = 0;

    // The battle's shared random sequence: every die of the driving machine.
    virtual tSequencePart& GetSharedSequence() = 0;
    virtual tNetMsgQueue& GetNetQueue() = 0;

    // The next value of the set-up sequence (C-runtime arithmetic, 0 to 32767): the only
    // draw of code that every machine runs when it builds a ship (officer names).
    virtual int32_t DrawSetupRandom() = 0;
    // The value of a rank (0 to 5) in the local player's rank-value table.
    virtual int32_t GetRankValue(int32_t rank) const = 0;
    // The team of the local player's ship, -1 without one.
    virtual int32_t GetPlayerShipTeam() const = 0;
    // Posts a mission-script event with its ten values.
    virtual void PostScriptEvent(uint32_t event, const std::array<int32_t, 10>& values) = 0;

    // Plays a sound tied to the ship (its id); nothing without a ship.
    virtual void PlayShipSound(int32_t soundId) = 0;
    // The battle takes place inside a map-wide nebula.
    virtual bool IsNebulaActive() const = 0;
    // Queues an event of that code for the battle screen's game state; false when its
    // queue is full.
    virtual bool QueueGameEvent(uint32_t code) = 0;
    // Red Alert presets: the ship's class name (empty without a ship), and a battle
    // screen control set by id (nothing where no screen shows it).
    virtual std::string GetShipClassName() const { return {}; }
    virtual void SetControlValue(int32_t /*id*/, int32_t /*value*/) {}

    // What a capture changes around the ship.
    // Tells the ship's mission script of an event with one value.
    virtual void NotifyShipScript(uint32_t event, int32_t value) = 0;
    // The communications officers of the local player's ships forget their hails of a ship.
    virtual void ClearLocalHailsFor(int32_t shipID) = 0;
    virtual void SetShipTeam(int32_t team) = 0;
    // The ship's AI captain, where it has one: disengage, or drop its orders (false).
    virtual void OrderShipCaptainDisengage(bool disengage) = 0;
    // A keyed scrolling message of the battle screen in one of its variants.
    virtual void ShowScrollingMessage(const char* key, int32_t variant, float duration) = 0;
    // Plays a sound tied to no entity.
    virtual void PlaySound(int32_t soundId) = 0;
    // The ship's value in its team's counters.
    virtual int32_t GetShipValue() const = 0;
    virtual void AddToTeamCounter(int32_t team, int32_t counter, int32_t value) = 0;
    // A voice cue of another ship (heard only on the local player's ship).
    virtual void PlayVoiceCue(int32_t shipID, int32_t cue) = 0;
    // The local player's game mode.
    virtual int32_t GetLocalGameMode() const = 0;
    // The team of that entity holds the local player's ship.
    virtual bool IsPlayerShipOnTeamOf(int32_t entityID) const = 0;
    // The local player's statistics count a capture of the ship's class.
    virtual void CountShipCaptured() = 0;

    // Damage allocation.
    // The C-runtime-style state bound to the shared sequence: seeding the sequence
    // restarts it, so draws from it are alike on every machine.
    virtual tCrtState& GetLockstepCrtState() = 0;
    // The damage chart's row positions of this machine: one table for all its ships.
    virtual std::array<int32_t, 11>& GetDamageRowPositions() = 0;
    // The ship's hull type (21 planet, 23 star), -1 without ship.
    virtual int32_t GetShipHullType() const = 0;
    virtual float GetShipRadius() const = 0;
    // The rules mode of the game ([UI] VQBMode).
    virtual bool IsRulesMode() const = 0;
    // A voice request of the voice-over manager for the local player's ship.
    virtual void SubmitVoiceRequest(int32_t request) = 0;
    // A HUD scroll text by key with its extra text, shown at that interval.
    virtual void ShowHudScrollText(const char* key, const char* extra, float interval) = 0;
    // Whether the ship has a model, and the position of the model's point of that name
    // (false, position untouched, without one).
    virtual bool HasShipModel() const = 0;
    virtual bool FindShipModelPoint(const char* name, tVector3& position) const = 0;
    // Adds the trait of that name to the ship, set up with its places and strength.
    virtual void AddShipTrait(const char* trait, const tVector3* places, int32_t count, float strength) = 0;

    // The helm.
    // The game clock's rate in turns per real second.
    virtual float GetClockRate() const = 0;
    // The ship's move-in-direction order (id 23, repeats suppressed) to that 13-bit
    // heading; the ship's visual stops any turn in progress.
    virtual void OrderShipMoveInDirection(int16_t heading) = 0;
    // The ship's turn permission (the mode-change of kind 0) and deceleration rate.
    virtual void SetShipTurnPermission(bool on) = 0;
    virtual void SetShipDecelerationRate(float rate) = 0;
    // The ship's wild weasel out (-1 none), and marking it spent.
    virtual int32_t GetShipWildWeasel() const = 0;
    virtual void SpendShipWildWeasel() = 0;
    // A plain scrolling text line, and one of the user-interface text of that key.
    virtual void ShowPlainScrollText(const char* text) = 0;
    virtual void ShowPlainScrollUiText(const char* key, int32_t index) = 0;

    // Electronic warfare; the neutral answers stand where the world gives no more.
    // The entity of that id is a ship (fighters and shuttles included).
    virtual bool IsEntityShip(int32_t) const { return false; }
    // A fighter or a shuttle.
    virtual bool IsEntitySmallCraft(int32_t) const { return false; }
    virtual int32_t GetEntityHullType(int32_t) const { return -1; }
    // The ship of that id has a wild weasel out.
    virtual bool HasEntityWildWeasel(int32_t) const { return false; }
    // The system set of the ship of that id, null for none.
    virtual tShipSystems* GetEntityShipSystems(int32_t) const { return nullptr; }
    virtual bool IsShipDrivenByAI() const { return false; }
    // Seeker guidance: the target of an entity (-1 for none), damage dealt to one with
    // the ship as the source, and the fleet group of the ship's team that can take over
    // its seekers (false: the team has none).
    virtual int32_t GetEntityTargetID(int32_t) const { return -1; }
    virtual void DamageEntityFromShip(int32_t, int32_t) {}
    virtual bool HandSeekerToFleetGroup(int32_t) { return false; }
    virtual bool HasTeamFleetGroup() const { return false; }
    // The stealth value of the ship's specification.
    virtual float GetShipStealth() const { return 0.0f; }
    // The mission map's cell of a position; false without a map.
    virtual bool GetMapCellOf(const tVector3&, int32_t&, int32_t&) const { return false; }
    // The terrain kind and density of a cell (the map's default cell outside it).
    virtual void GetMapCell(int32_t, int32_t, int32_t& terrain, int32_t& density) const
    {
        terrain = 0;
        density = 0;
    }

    // Fire decisions: what a weapon asks when its shot is decided on the driving machine.
    // A fresh entity ID from the sender's block (-1 for none).
    virtual int32_t NextFreeID() { return -1; }
    // The distance between the hulls of two entities (-1.0 when either is missing).
    virtual float GetSurfaceDistance(int32_t, int32_t) const { return -1.0f; }
    // Damage dealt to the own ship (its driver sends it to every machine): the attacker,
    // the direction it comes from (8192 units to the turn), the points, the seed the
    // deciding machine drew and the damage kind.
    virtual void SendDamageToShip(int32_t, uint16_t, int32_t, uint32_t, uint8_t) {}
    // The next value of the entity code's own sequence (0 to 32767), the source of
    // damage seeds.
    virtual uint32_t EntityRandom() { return 0; }

    // Lumenar defence and capacitor: what the beam banks ask when they shoot and when
    // they pick threats by themselves; the neutral answers find no threat.
    // A pair of a team's threat list: the entity and the damage still needed to destroy it.
    struct tThreatPair {
        int32_t fID = -1;
        int32_t fStrength = 0;
    };
    // The relation between the teams of two entities.
    virtual int32_t GetRelationOfEntities(int32_t /*a*/, int32_t /*b*/) const { return 0; }
    virtual bool IsEntityAlive(int32_t) const { return false; }
    // A fired weapon entity (a seeker, a bolt, a torpedo).
    virtual bool IsEntityWeapon(int32_t) const { return false; }
    virtual bool HasEntityPropertyFlag(int32_t /*id*/, uint32_t /*flag*/) const { return false; }
    // Health units of the entity (128 to a ship's box); 0 for a missing one.
    virtual int32_t GetEntityCurrentHealth(int32_t) const { return 0; }
    // The ship's own threat list: whether it has one, its length and its IDs in order.
    virtual bool HasShipThreatList() const { return false; }
    virtual int32_t GetShipThreatCount() const { return 0; }
    virtual int32_t GetShipThreat(int32_t /*index*/) const { return -1; }
    // The threat list a team shares; a pair out of the list is {-1, 0} and is not written.
    virtual int32_t GetThreatCount(int32_t /*team*/) const { return 0; }
    virtual tThreatPair GetThreat(int32_t /*team*/, int32_t /*index*/) const { return {}; }
    virtual void SetThreatStrength(int32_t /*team*/, int32_t /*index*/, int32_t /*strength*/) {}
    // Adds the entity to the team's list with that strength, or sets its strength there.
    virtual void AddThreat(int32_t /*team*/, int32_t /*id*/, int32_t /*strength*/) {}
    // Takes the entity off the team's list and remembers that the team dealt with it.
    virtual void RemoveThreat(int32_t /*id*/, int32_t /*team*/) {}
    virtual bool WasThreatRemoved(int32_t /*id*/, int32_t /*team*/) const { return false; }

    // Racks: what the drone and defence racks ask.
    // The game's difficulty level (0 easiest).
    virtual int32_t GetDifficulty() const { return 0; }

    // Plasma, QXL and QRB: what the seeker launchers, the pulse weapon and the field
    // generator ask beyond the answers above.
    // The weapons state of this machine (the process's unless the binding keeps its own).
    virtual tMachineWeaponsState& GetMachineWeaponsState() { return ProcessWeaponsState(); }
    // The state of an entity's cloak (6: hidden) and whether the cloak is down for a
    // moment; 0 and false for an entity without one.
    virtual int32_t GetEntityCloakState(int32_t) const { return 0; }
    virtual bool IsEntityCloakTemporarilyDown(int32_t) const { return false; }
    // Tractor beams: what the beam asks of its target, the ship's links and the hold
    // sounds; the neutral answers hold nothing.
    virtual bool IsEntityPhysical(int32_t) const { return false; }
    virtual bool HasEntityClassification(int32_t /*id*/, uint32_t /*bits*/) const { return false; }
    virtual bool CanEntityBeTractored(int32_t) const { return false; }
    // The entity is held in some tractor beam.
    virtual bool IsEntityHeld(int32_t) const { return false; }
    // The ids the ship's beams hold, in order.
    virtual int32_t GetShipLinkCount() const { return 0; }
    virtual int32_t GetShipLink(int32_t /*index*/) const { return -1; }
    // The ship's hold sound (a handle, 0 none) and its stop; a sound of the ship with a
    // handle; whether a handle still plays; a handle's stop.
    virtual uint32_t StartShipHoldSound() { return 0; }
    virtual void StopShipHoldSound(uint32_t) {}
    virtual uint32_t PlayShipSoundHandle(int32_t) { return 0; }
    virtual bool IsSoundPlaying(uint32_t) const { return false; }
    virtual void StopSound(uint32_t) {}

    // Transporters: bearings (8192 units to the turn, from the first entity's heading),
    // the target's race and role, where a ship is driven, the game's kind, the mission
    // and debug switches, and the ship's script event with its four words.
    virtual uint16_t GetRelativeBearing(int32_t /*from*/, int32_t /*to*/) const { return 0; }
    virtual uint16_t GetShipBearingToPoint(const tVector3&) const { return 0; }
    virtual int32_t GetEntityRace(int32_t) const { return -1; }
    virtual int32_t GetEntitySpecialRole(int32_t) const { return -1; }
    virtual bool IsEntityControlledLocally(int32_t) const { return false; }
    virtual bool IsNetworkGame() const { return false; }
    // The mission named "Pass the Purrlets" runs.
    virtual bool IsPassThePurrletsRunning() const { return false; }
    // [Debug] TransportCaptain, 0 when unset.
    virtual int32_t GetDebugTransportCaptain() const { return 0; }
    virtual void NotifyShipScriptWords(uint32_t /*event*/, int32_t, int32_t, int32_t, int32_t) {}

    // Officers: the ship destroys itself (the local player's control passes on first),
    // and a count the ship guards was found changed behind its back.
    virtual void SelfDestructShip(int32_t /*mode*/) {}
    virtual void ReportShipTampered() {}
    // Real seconds of one turn of game time (0.0 when the clock stands).
    virtual float GetSecondsPerTurn() const
    {
        const float rate = GetClockRate();
        return rate > 0.0f ? 1.0f / rate : 0.0f;
    }
    // The class type of the ship of that id (1: PF); -1 for an entity that is no ship.
    virtual int32_t GetEntityClassType(int32_t) const { return -1; }
    // Some live fired entity of that weapon type has the entity as its target.
    virtual bool IsEntityChasedByWeaponType(int32_t /*id*/, int32_t /*weaponType*/) const { return false; }

    // Seeker launchers and the field generator: entities around the ship and what the
    // shots carry; the neutral answers find nothing.
    // The classification bits of an entity (1 physical, 2 ship, 4 weapon, 16384 mine).
    virtual uint32_t GetEntityClassification(int32_t) const { return 0; }
    // Ends an entity from this machine; its kill ends the copies.
    virtual void DestroyEntity(int32_t) {}
    // The entities the spatial grid finds within radius of a position, in its order.
    virtual void QueryNeighbours(const tVector3&, float, std::vector<int32_t>& found) const { found.clear(); }
    // A fired shot's firing ship (-1 for none) and damage value; a mine's strength byte.
    virtual int32_t GetShotFiringShip(int32_t) const { return -1; }
    virtual int32_t GetShotDamage(int32_t) const { return 0; }
    virtual int32_t GetMineStrength(int32_t) const { return 0; }
    // Damage sent to any entity, as SendDamageToShip does to the own ship.
    virtual void SendDamageToEntity(int32_t /*targetID*/, int32_t /*attackerID*/, uint16_t /*direction*/,
                                    int32_t /*amount*/, uint32_t /*seed*/, uint8_t /*kind*/)
    {
    }
    // The ship's plasma-I delays in turns, each lowered by the ship's step: after a
    // launch, and after a defence launch (started at one impulse).
    virtual float GetPlasmaILaunchDelay() const { return 0.0f; }
    virtual void SetPlasmaILaunchDelay(float) {}
    virtual float GetPlasmaIDefenceDelay() const { return 0.0f; }
    virtual void StartPlasmaIDefenceDelay() {}

    // Script managers: the player whose machine controls an id and the session host's
    // player (-1 when unknown), the ship's destruction by its driver, and the C
    // runtime's generator (0 to 32767) that the system manager's random spread draws
    // on the driving machine alone.
    virtual int32_t GetOwnerOfId(int32_t) const { return -1; }
    virtual int32_t GetHostPlayer() const { return -1; }
    virtual void DestroyShip() {}
    virtual int32_t CrtRand();
    // The shuttle bay: the ship's speed, its row's deck crews, its craft's class names,
    // the local player's ship and that ship's target (-1 for none), the orders the AI
    // turns into a craft's commands, and a craft's end.
    virtual float GetShipSpeed() const { return 0.0f; }
    virtual int32_t GetShipDeckCrews() const { return 0; }
    // The ship may launch a wild weasel again after firing voided the last one.
    virtual void ClearShipVoidedWildWeasels() {}
    virtual std::string GetEntityClassName(int32_t) const { return {}; }
    virtual int32_t GetPlayerShipID() const { return -1; }
    virtual int32_t GetPlayerShipTargetID() const { return -1; }
    // An order of a carrier to one of its craft: 0 overrun, 1 defend the target, 2 defend
    // the ship, 3 snipe, 4 come back; the target is the entity the order names (-1 none).
    struct tCraftOrder {
        int32_t fOrder = 0;
        int32_t fCraftID = -1;
        int32_t fTargetID = -1;
        bool operator==(const tCraftOrder&) const = default;
    };
    virtual void OrderCraft(const tCraftOrder&) {}
    // The craft leaves the battle through its ship's death (quiet: no explosion); only its
    // driving machine ends it, the others learn it from the kill.
    virtual void EndCraft(int32_t /*id*/, bool /*quiet*/) {}
};

// The services of the set that owns a system (defined with the system set).
tShipServices& OwnerServices(const tShipSystems& owner);
