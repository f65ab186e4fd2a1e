#pragma once
// The owner of every entity of the battle world: 16384 slots indexed by entity id, a
// doubly linked list of the live entities (newest at the head), the id scheme that
// lets every machine create entities without clashing, the local player's ship, up to
// 16 astral hazards, the spatial grid, and the geometry the game asks of the world
// (distances, bearings, the swept-sphere collision test, free positions).
//
// Ids follow the battle's id scheme (network/msg/NetEntityIds.h): 0 to 1023 are the
// host's; player p (1 to 6) owns [1024 + (p - 1) * 2560, 1024 + p * 2560); -1 means no
// entity. Ids arrive in peers' messages, so AddEntity
// refuses one outside the table or of an occupied slot (false and a trace line), and
// SetPlayer refuses a number outside 1 to 6.
//
// The simulation step (RunSimulationStep) runs the services' first step, then Update of
// every entity from the newest, PostUpdate likewise, then removes the dead ones;
// entities created during a pass are at the head and first run in the next frame.
//
// Machine-local entities (the AI's captains and admirals) have ids of the machine-local
// range (nEntityIds::IsMachineLocalID, 16384 to 17407) and a table and list of their
// own (AddLocalEntity): GetEntity answers them and each pass of the step runs them after
// the battle's entities, but they are in no grid, no threat list, no stream and no hash,
// and no peer's message reaches them (SenderMayRun).
//
// What a machine makes and draws by itself alone (blasts, beams, wrecks, pieces, markers)
// has ids of the drawn range (nEntityIds::IsDrawnID, NextFreeDrawnID): it is in the list
// and the grid like the battle's entities, but no peer names it and no hash counts it.
//
// Main thread only. The process has one (EntityMgr()); tests make their own, one per
// simulated peer.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/SpatialGrid.h"
#include "entity/core/ThreatHolders.h"
#include "entity/core/WorldProps.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetSenderRule.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class tCRandomSequence;
class tEntity;
class tFieldStream;
class tMachineWeaponsState;
class tPhysicalEntity;
class tSequencePart;
class tSndMgr_Base;
class tFxCreators;
class t3DVisual;
struct tNetFrame;

// Answers the sender check's questions (tSenderFacts) from its id scheme.
class tEntityMgr : public tSenderFacts {
public:
    static constexpr int32_t kSlots = nEntityIds::kIdBound;
    static constexpr int32_t kHostIds = nEntityIds::kHostIds;
    static constexpr int32_t kBlockSize = nEntityIds::kPlayerBlockSize;
    static constexpr int32_t kMaxPlayers = nEntityIds::kMaxPlayers;
    static constexpr int32_t kHazardSlots = 16;
    // FindFreePosition gives up at this distance.
    static constexpr int32_t kFreePositionReach = 75;

    tEntityMgr();
    // Deletes what is still registered.
    virtual ~tEntityMgr();
    tEntityMgr(const tEntityMgr&) = delete;
    tEntityMgr& operator=(const tEntityMgr&) = delete;

    tEntityServices& Services() { return fServices; }
    const tEntityServices& Services() const { return fServices; }
    tSpatialGrid& Grid() { return *fGrid; }
    const tSpatialGrid& Grid() const { return *fGrid; }
    // Which entities' threat lists may hold an id (ThreatHolders.h).
    tThreatHolders& ThreatHolders() { return fThreatHolders; }
    // The registered entities that may take a threat, in the entity list's order (newest
    // first): every physical entity that has had the ship classification while
    // registered (only a ship's AddThreat appends). It leaves the list when it leaves
    // the manager.
    const std::vector<tEntity*>& ThreatTakers() const { return fThreatTakers; }
    // A registered entity's classification grew (tEntity::AddClassification, a stream
    // read): one that has become a ship joins the threat takers at its place.
    void ClassificationChanged(tEntity* entity);

    static constexpr int32_t kLocalFirst = nEntityIds::kMachineLocalFirst;
    static constexpr int32_t kLocalIds = nEntityIds::kLocalIds;
    static constexpr int32_t kDrawnFirst = nEntityIds::kDrawnFirst;
    static constexpr int32_t kDrawnIds = nEntityIds::kDrawnIds;

    // Lookups: null outside 0 to 16383, the machine-local and the drawn range.
    tEntity* GetEntity(int32_t id) const;
    tEntity* GetShip(int32_t id) const { return AsShip(GetEntity(id)); }
    tEntity* GetPhysicalEntity(int32_t id) const { return AsPhysicalEntity(GetEntity(id)); }
    tEntity* GetWeapon(int32_t id) const { return AsWeapon(GetEntity(id)); }
    static tEntity* AsShip(tEntity* entity);
    static tEntity* AsPhysicalEntity(tEntity* entity);
    static tEntity* AsWeapon(tEntity* entity);
    // The entity, or the placeholder that stands for the destroyed ship of that id.
    tEntity* FindEntityOrWreck(int32_t id) const;
    tEntity* FirstEntity() const { return fFirstEntity; }
    tEntity* LastEntity() const { return fLastEntity; }
    int32_t GetPlayerIDBase() const { return fPlayerIDBase; }

    // Registers the entity under its id and lists it in the grid; the manager owns it
    // from then on. False (the entity stays the caller's) for a null entity, an id
    // outside 0 to 16383 and the drawn range, or an occupied slot.
    bool AddEntity(tEntity* entity);
    // Registers a machine-local entity under its id (of the machine-local range) at the
    // head of the local list; the manager owns it from then on. False (the entity stays
    // the caller's) for a null entity, an id outside the range or an occupied slot.
    bool AddLocalEntity(tEntity* entity);
    // The next free id of the machine-local range, from after the last one handed out,
    // wrapping; -1 when all 1024 are used.
    int32_t NextFreeLocalID();
    // The machine-local entities, newest first (through fNextEntity).
    tEntity* FirstLocalEntity() const { return fFirstLocal; }
    // Unlinks, takes out of the grid and deletes the entity of id (when CanBeRemoved); a
    // machine-local one leaves its own list.
    void RemoveEntity(int32_t id);
    // End of a battle: the machine-local entities go, then every other, and both ends of
    // each list are cleared.
    void RemoveAllEntities();

    // The local player number (1 to 6); false for any other, which changes nothing.
    bool SetPlayer(int32_t n);
    int32_t GetPlayer() const { return fPlayer; }
    // The local machine hosts the session: its player is the host player. ClearHost also
    // gives up a claimed host block.
    void SetHost() { fIsHost = true; }
    void ClearHost()
    {
        fIsHost = false;
        fHostBlockClaimed = false;
    }
    bool IsHost() const { return fIsHost; }
    // The host's player number as a guest learns it (1 to 6; any other is ignored).
    void SetHostPlayer(int32_t n)
    {
        if (n >= 1 && n <= kMaxPlayers)
            fHostPlayer = n;
    }

    // tSenderFacts. The owner of an id by the id scheme (nEntityIds::OwnerOfId) with the
    // host this machine knows: -1 outside the table, and for the host's block while no
    // host is known. Every question of an id's owner asks this: the sender check, the
    // messages a ship may make entities by, script orders and voice cues.
    // After ClaimHostBlock every id of the first block is the local player's.
    int32_t OwnerOfId(int32_t id) const override
    {
        if (fHostBlockClaimed && id >= 0 && IsFirstBlockID(id))
            return LocalPlayer();
        return nEntityIds::OwnerOfId(id, HostPlayer());
    }
    // The local machine hosts the session, or took over as its host: it is the host (as
    // SetHost), and from then on every id below 1024 + 2560 (the host's block and the
    // first player's) counts as the local player's.
    void ClaimHostBlock()
    {
        fIsHost = true;
        fHostBlockClaimed = true;
    }
    bool HostBlockClaimed() const { return fHostBlockClaimed; }
    int32_t HostPlayer() const override { return fIsHost ? fPlayer + 1 : fHostPlayer; }
    int32_t LocalPlayer() const override { return fPlayer + 1; }
    // A seeker's target decides what happens to the seeker; nothing else has a
    // deciding entity of its own.
    int32_t DecidingEntityOf(int32_t target) const override;
    // A free id of the local player's block (of the host's for NextFreeHostID); -1 when
    // the block is full.
    int32_t NextFreeID();
    int32_t NextFreeHostID();
    // A free id of the drawn range (nEntityIds::IsDrawnID), for what this machine makes
    // and draws by itself alone (tEntity::OnlyDraws); -1 when all are used.
    int32_t NextFreeDrawnID();
    bool IsControlledLocally(int32_t id) const;
    // While set (a film plays back), no id is controlled locally.
    void SetNoneControlledLocally(bool none) { fNoneLocal = none; }
    bool NoneControlledLocally() const { return fNoneLocal; }
    static bool IsFirstBlockID(int32_t id) { return id - kHostIds < kBlockSize; }

    int32_t GetPlayerShipID() const { return fPlayersControledShip; }
    tEntity* GetPlayerShip() const { return GetEntity(fPlayersControledShip); }
    bool SetPlayersShip(int32_t id);

    // -1 once all 16 slots are taken.
    int32_t GetHazardCount() const { return fHazardCount; }
    void RegisterHazard(tEntity* hazard, int32_t index);
    tEntity* GetHazard(int32_t index) const;
    // The hazards a physical entity's post-update offers itself to, in slot order up to
    // the first free slot: the physical ones whose AffectEntity acts on entities.
    std::span<tPhysicalEntity* const> OfferedHazards() const { return {fOffered.data(), fOfferedCount}; }
    // The props' world-wide state (WorldProps.h), cleared by RemoveAllEntities.
    tWorldProps& Props() { return fProps; }
    const tWorldProps& Props() const { return fProps; }

    // -1.0 when an entity is missing; never below 0.0.
    float SurfaceDistance(const tEntity* a, const tEntity* b) const;
    float SurfaceDistanceByID(int32_t a, int32_t b) const;
    float SurfaceDistanceToPoint(const tEntity* a, const tVector3& point) const;
    float SurfaceDistanceToPointByID(int32_t id, const tVector3& point) const;
    // The distance of point from the surface of a sphere, never below 0.0.
    static float SurfaceDistanceOfSphere(const tVector3& centre, float radius, const tVector3& point);
    // The bearing of b seen from a, 0 to 8191.
    uint16_t RelativeBearing(const tEntity* a, const tEntity* b) const;
    uint16_t RelativeBearingByID(int32_t a, int32_t b) const;
    uint16_t RelativeBearingToPoint(const tEntity* a, float x, float y, float z) const;
    // The heading a bearing from the entity is taken against: a ship's, else 0.
    static int32_t BearingHeading(const tEntity& a);
    // RelativeBearingToPoint of an entity at from with that heading.
    static uint16_t BearingToPoint(int32_t heading, const tVector3& from, const tVector3& point);
    // The swept-sphere test over both entities' movement of the last frame; on a hit
    // both are moved to their contact points.
    bool Collide(tEntity* a, tEntity* b, bool force);
    bool CollideByID(int32_t a, int32_t b, bool force);
    // The first entity of the point's cell that a test sphere there collides with.
    tEntity* FindCollider(float x, float y, float z, float radius);
    void CheckCollision(int32_t id);
    // pos when it is free, else the nearest free point found around it, else pos. The
    // start direction is drawn from the entity code's random sequence (the services').
    tVector3 FindFreePosition(const tVector3& pos, float radius);
    uint16_t GetLastCollisionDir() const { return fLastCollisionDir; }

    // One frame of the battle: first step, update, post-update and removal passes.
    void RunSimulationStep(float dt);
    // Simulation steps run so far: the frame counter of the entities' cached transforms.
    int32_t StepCount() const { return fStepCount; }
    // The wall time the machine-local entities' passes took so far, in microseconds: the
    // AI's share of the steps, as the benchmarks report it. Never part of the battle.
    int64_t LocalPassMicros() const { return fLocalPassMicros; }

    // The world services (the process's binding where the session binds none).
    tSequencePart& SharedRandom() const;
    tCRandomSequence& EntityRandomSequence() const;
    tCRandomSequence& SetupRandomSequence() const;
    // The key of a hit, (a << 16) + b of two draws below 32768 of the entity sequence,
    // its low 31 bits; drawn only by the machine that decides the hit.
    uint32_t DrawDamageKey() const;
    double RealMicros() const;
    // local: seconds of the application's pause clock.
    double AppSeconds() const;
    double GameSeconds() const;
    // A machine-local uniform draw 0 to 1, and an integer below n from it (0 for n < 1).
    float LocalUnitFloat() const;
    int32_t LocalRandomBelow(int32_t n) const;
    float FrameStep() const;
    float TimeScale() const;
    float TurnRate() const;
    double TurnFraction() const;
    // The current impulse of a turn of n impulses: trunc(n x the turn fraction), alike on
    // every peer where a draw would part them.
    int32_t ImpulseOfTurn(int32_t n) const;
    float ChargeRate() const;
    bool FullStepCharging() const;
    int32_t SessionKind() const;
    tSndMgr_Base& Sound() const;
    // local: the effect creators of this world (the process's unless its services bind some).
    tFxCreators& Effects() const;
    t3DVisual* LoadModel(const char* name) const;
    // Runs a frame addressed to an entity on its HandleMessage; false when the target
    // is missing.
    bool DeliverMessage(const tNetFrame& frame);

    virtual void Stream(tFieldStream& stream, uint32_t mode);

    // What this machine keeps for all its ships' sets: the damage chart's row positions
    // of the current volley window and the weapons' lists of engaged entities. Kept by
    // the manager, so that each simulated peer of a test has its own.
    std::array<int32_t, 11>& DamageRowPositions() { return fDamageRowPositions; }
    tMachineWeaponsState& WeaponsState() { return *fWeaponsState; }

    // A trace line through the services, or the global trace channel.
    void Trace(const char* line) const;
    // The in-memory tamper check's hand-over of a launch (the new id) or a damage key.
    // No report slot is filled, so it checks nothing; the caller goes on in any case.
    void ShowToTamperCheck(uint32_t value) const { fServices.fSession->ShowToTamperCheck(value); }

private:
    // The trace line of a refused add ("tEntityMgr::<operation>(): id <id> <why>"); false.
    bool RefuseAdd(const char* operation, int32_t id, const char* why) const;
    static void LinkAtHead(tEntity* entity, tEntity*& first, tEntity*& last);
    void Unlink(tEntity* entity);
    void RemovalPass();
    // Ends every machine-local entity, one by one from the head (an ending one may end
    // others).
    void RemoveLocalEntities();
    static bool MayTakeThreats(tEntity* entity);
    void LeaveThreatTakers(tEntity* entity);
    static int32_t NextFree(int32_t& next, int32_t base, int32_t size, const tEntityMgr& manager);

    int32_t fPlayerIDBase = 0;
    int32_t fPlayer = -1;
    tEntity* fFirstEntity = nullptr;
    tEntity* fLastEntity = nullptr;
    bool fIsHost = false;
    bool fHostBlockClaimed = false;
    bool fNoneLocal = false;
    int32_t fHazardCount = 0;
    int32_t fNextPlayerID = kHostIds;
    int32_t fNextHostID = 0;
    int32_t fPlayersControledShip = -1;
    int32_t fHostPlayer = -1;
    int32_t fStepCount = 0;
    int64_t fLocalPassMicros = 0;
    uint16_t fLastCollisionDir = 0;
    // The battle's ids 0 to kSlots - 1, then the drawn range (SlotOf).
    static constexpr int32_t kTableSlots = kSlots + kDrawnIds;
    static bool IsTableID(int32_t id) { return (id >= 0 && id < kSlots) || nEntityIds::IsDrawnID(id); }
    static std::size_t SlotOf(int32_t id)
    {
        return static_cast<std::size_t>(id < kSlots ? id : kSlots + (id - kDrawnFirst));
    }
    std::unique_ptr<std::array<tEntity*, kTableSlots>> fEntities;
    std::array<tEntity*, kLocalIds> fLocalEntities{};
    tEntity* fFirstLocal = nullptr;
    tEntity* fLastLocal = nullptr;
    int32_t fNextLocalID = kLocalFirst;
    int32_t fNextDrawnID = kDrawnFirst;
    std::array<tEntity*, kHazardSlots> fHazards{};
    // What OfferedHazards answers, made again at each registration.
    std::array<tPhysicalEntity*, kHazardSlots> fOffered{};
    std::size_t fOfferedCount = 0;
    tWorldProps fProps;
    std::unique_ptr<tSpatialGrid> fGrid;
    tThreatHolders fThreatHolders;
    std::vector<tEntity*> fThreatTakers;
    // The entities in the table.
    std::size_t fRegistered = 0;
    tEntityServices fServices;
    std::array<int32_t, 11> fDamageRowPositions{};
    std::unique_ptr<tMachineWeaponsState> fWeaponsState;
};

// The process's manager, made on first use and never destroyed.
tEntityMgr& EntityMgr();
