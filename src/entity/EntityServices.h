#pragma once
// What the entity core asks of the layers around it: the AI manager, the teams, the
// mission-script manager, network control's queue, the local player record, the
// campaign client's mission controller and the film recorder, the mission map, the
// captains' commands, voice cues and head-up texts, the world's clocks and
// random sequences, the sound manager, the visual factory and the neighbours of the
// physical entities (EntityNeighbours.h). Each is an interface here; the session
// controller binds the real ones, tests bind fakes. An unbound interface is skipped
// (the call does nothing and asks nothing); an unbound clock, sequence, sound manager or
// visual factory is the process's (tEntityMgr's accessors resolve them).
#include <cstdint>
#include <functional>

#include "CORE/vxr3d/math/Vector3.h"
#include "network/msg/NetField.h"
#include "network/msg/NetMsgQueue.h"

class tControlPresentation;
class tCRandomSequence;
class tEntity;
class tEntityMakers;
class tEntityShipSystems;
class tEntityTractorClumps;
class tSequencePart;
class tSndMgr_Base;
class t3DVisual;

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
};

class tEntityTeams {
public:
    virtual ~tEntityTeams() = default;
    // Whether the team object of index team (0 to 19) exists.
    virtual bool Exists(int32_t team) const = 0;
    virtual void AddMember(int32_t team, int32_t id, int32_t flag) = 0;
    virtual void DropMember(int32_t team, int32_t id) = 0;
    // The relation from one team to another (5 and 6 are the hostile ones).
    virtual int32_t Relation(int32_t from, int32_t to) const = 0;
};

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

// The battle screen's head-up text output.
class tEntityHudText {
public:
    virtual ~tEntityHudText() = default;
    // A text line of the string table's UI texts.
    virtual void ShowText(const char* key) = 0;
    // A message by key with a flag, an ARGB colour and a value.
    virtual void ShowMessage(const char* key, int32_t flag, uint32_t argb, float value) = 0;
};

class tEntityMissionCtrl {
public:
    virtual ~tEntityMissionCtrl() = default;
    // A ship leaves the battle: its final state is recorded when the controller knows it.
    virtual void ShipLeaves(tEntity& ship) = 0;
};

struct tEntityServices {
    tEntityAI* fAI = nullptr;
    tEntityTeams* fTeams = nullptr;
    tEntityScripts* fScripts = nullptr;
    tNetMsgQueue* fNet = nullptr;
    tEntityPlayerRecord* fPlayer = nullptr;
    tEntityMissionCtrl* fMissionCtrl = nullptr;
    // True while the film recorder plays a recorded battle back.
    std::function<bool()> fFilmPlayingBack;
    // The first step of every simulation pass: the music director and the tractor clumps.
    std::function<void(float dt)> fBeforeUpdate;
    // The trace line of a refused registration; the global trace channel when empty.
    std::function<void(const char* line)> fTrace;

    // Microseconds of the real-time clock, which runs on while the game is paused.
    std::function<double()> fRealMicros;
    // Seconds of the game clock, which stops while the game is paused.
    std::function<double()> fGameSeconds;
    // The game clock's step of this frame (seconds) and its time scale (1.0 normal).
    std::function<float()> fFrameStep;
    std::function<float()> fTimeScale;
    // The fraction [0, 1) of the turn timer's current turn: a draw every machine makes alike.
    std::function<double()> fTurnFraction;
    // The weapons' charge-rate setting and whether they charge with the whole frame step.
    std::function<float()> fChargeRate;
    std::function<bool()> fFullStepCharging;
    // Network control's average lag (ms), the local player's rank values and the
    // mission script's event post; unbound: 0, 0 and nothing.
    std::function<double()> fAverageLag;
    std::function<int32_t(int32_t rank)> fRankValue;
    std::function<void(uint32_t event, const int32_t* values, int32_t count)> fPostScriptEvent;
    // The AI's predicted flight path of kind from one ship to another: the time until
    // they come closest and the distance there; false (both 0) without such a path.
    std::function<bool(int32_t kind, int32_t from, int32_t to, float& time, float& distance)> fPredictedPath;
    // The mission map's region at a point: its kind (0 to 19; 9 and 10 dust clouds, 19
    // outside the arena) and density; unbound: kind 0.
    std::function<void(const tVector3& point, int32_t& kind, int32_t& density)> fMissionRegion;
    // The kind of the current command of the entity's AI captain; -1 without one.
    std::function<int32_t(const tEntity& entity)> fCaptainCommandKind;
    // Where the entity's AI captain is heading (its destination, else its fallback
    // point); false without a captain.
    std::function<bool(const tEntity& entity, tVector3& out)> fCaptainDestination;
    // A voice cue of the voice-over manager for the local player's ship.
    std::function<void(int32_t cue)> fVoiceCue;
    // The voice manager's ready-check post of the local player's ship; unbound: nothing.
    std::function<void(int32_t cue)> fReadyCheckPost;
    // Network control's time now (ms) and its optional offset (ms, 0 when unset).
    std::function<double()> fNetworkMillis;
    std::function<double()> fNetTimeOffset;
    tEntityHudText* fHudText = nullptr;
    // A plain text line in the battle screen's scrolling message text; unbound: nothing.
    std::function<void(const char* text)> fScrollText;
    // The mission's game type (0 and 1 keep the score of destroyed classes); unbound: 0.
    std::function<int32_t()> fGameType;
    // The player's side destroyed a ship of that class name; unbound: nothing.
    std::function<void(const char* className)> fClassDestroyed;
    // The player settings' planet collisions; unbound: off.
    std::function<bool()> fPlanetCollisionsOn;
    // The game session's kind word (2: the deep-scan handler runs every scan).
    std::function<int32_t()> fSessionKind;
    // Whether the battle takes place inside a map-wide nebula; unbound: false.
    std::function<bool()> fNebulaActive;
    // The local player record reports a network game; unbound: false.
    std::function<bool()> fNetworkGame;
    // The mission named "Pass the Purrlets" runs (items cannot be taken); unbound: false.
    std::function<bool()> fPassThePurrlets;
    // [Debug] TransportCaptain of the shell's settings; unbound: 0.
    std::function<int32_t()> fTransportCaptain;
    // Queues a game event of that code for the battle screen; unbound: refused.
    std::function<bool(uint32_t code)> fQueueGameEvent;
    // What the in-memory tamper check is shown (launches, damage keys); unbound: nothing.
    std::function<void(uint32_t value)> fTamperCheck;
    // The shared sequence, the entity code's sequence (on the shared one's state) and the
    // set-up sequence (seeded with the shared one); each peer of a test binds its own.
    tSequencePart* fShared = nullptr;
    tCRandomSequence* fEntityRandom = nullptr;
    tCRandomSequence* fSetupRandom = nullptr;
    // The machine-local uniform draw 0 to 1 of what only draws (hit-point offsets, the
    // shockwave's look); unbound: the engine's RandomUnitFloat.
    std::function<float()> fLocalUnitFloat;
    tSndMgr_Base* fSound = nullptr;
    // The screen's controls (machine-local presentation); unbound: nothing is shown.
    tControlPresentation* fControls = nullptr;
    // A visual of a model file (with one reference), or null when it does not load.
    std::function<t3DVisual*(const char* name)> fLoadModel;

    tEntityTractorClumps* fTractorClumps = nullptr;
    tEntityShipSystems* fShipSystems = nullptr;
    tEntityMakers* fMakers = nullptr;
};
