#pragma once
// tEntity: the base of everything that lives in the battle world (ships, projectiles,
// seekers, mines, blasts, hazards, markers, and the AI's admirals and captains). It has
// an id in the entity manager, classification bits telling its class family, property
// bits, a team, a position, an optional controller, a list of traits and a set of
// script-notification bits. The entity manager owns it and drives it through the
// virtual operations; the grid and the teams refer to it by id.
//
// The entity owns its controller, its AI record and every trait whose DeleteWithOwner
// answers true. It reaches the layers around it (AI, teams, scripts, network queue)
// through the services of its manager (EntityServices.h): the one it is registered
// with, else the process's manager.
//
// Besides the base operations, a few are answered by the physical entity and the ship
// once they exist (velocities, heading, health, hull type); the base gives the answers
// of an entity that is neither.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/specs/EntityBits.h"
#include "network/msg/NetMsgHeader.h"

#include <array>
#include <cstdint>
#include <span>

class tETrait;
class tEntityControl;
class tEntityMgr;
class tEntityShip;
class tEntity_Mine;
class tEntity_Weapon;
class tFieldStream;
class tPhysicalEntity;
struct tGridNode;
class tView3D;
class tWorldHasher;

// Script events that stay armed once they have fired.
inline constexpr uint32_t kScriptEventsRearmed = 0x20002;

inline constexpr int32_t kTeamCount = 20;

// A point light an entity emits.
struct tEntityLight {
    int32_t fKind = 0;  // 1 blasts, 5 projectiles
    tVector3 fPosition{0, 0, 0};
    float fRed = 0, fGreen = 0, fBlue = 0;
    float fRange = 0;
};

class tEntity {
public:
    tEntity() = default;
    tEntity(const tEntity&) = delete;
    tEntity& operator=(const tEntity&) = delete;
    virtual ~tEntity();

    // True: the manager deletes the entity once it has unlinked it.
    virtual bool CanBeRemoved() { return true; }
    // After every entity's Update: the traits in list order, then the controller.
    virtual void PostUpdate();
    // Draws the traits.
    virtual void Draw(tView3D* view);
    virtual void Destroy() { fIsAlive = false; }
    virtual void Update(float dt) { (void)dt; }
    // A battle message addressed to the entity: the base runs id 57 and ignores others.
    virtual void HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data);
    virtual tEntityControl* GetControl() { return fControl; }
    virtual uint8_t GetStateFlag() const { return fStateFlag; }
    // The spatial grid of a registered entity follows a change between 0 and not 0
    // (lines of sight are blocked by a flag other than 0).
    virtual void SetStateFlag(uint8_t flag);
    // The "Entity:" block of the named-field stream; derived classes call it first.
    virtual void Stream(tFieldStream& stream, uint32_t mode);
    virtual int32_t GetTargetID() const { return fTargetID; }
    virtual void SetTargetID(int32_t id) { fTargetID = id; }
    // A class whose answer changes with more than fRadius calls FollowInGrid after each
    // change.
    virtual float GetRadius() const { return fRadius; }
    virtual void SetRadius(float radius)
    {
        fRadius = radius;
        FollowInGrid();
    }
    // The local player releases the entity to the AI, or takes it back.
    virtual void ReleaseToAI();
    virtual void TakeFromAI();
    virtual int32_t GetClassType() const = 0;
    virtual bool AddTrait(tETrait* trait);
    virtual bool RemoveTrait(tETrait* trait);
    virtual int32_t GetLightCount() const { return 0; }
    virtual void GetLight(int32_t index, tEntityLight& light) const { (void)index, (void)light; }

    // The entity as a physical entity (itself for the physical entity and every class
    // derived from it, null for any other): what a dynamic_cast would answer, by one
    // virtual call.
    virtual tPhysicalEntity* AsPhysicalEntityObject() { return nullptr; }
    // The same for the ship, the fired weapon entity and the mine.
    virtual tEntityShip* AsShipObject() { return nullptr; }
    virtual tEntity_Weapon* AsWeaponObject() { return nullptr; }
    virtual const tEntity_Mine* AsMineObject() const { return nullptr; }
    // Answered by the physical entity and the ship; the base is neither.
    // The sweep velocities of the last frame (previous and current); false when the
    // entity has none (it then sweeps from its last to its current position).
    virtual bool GetSweepVelocities(tVector3& previous, tVector3& current) const
    {
        (void)previous, (void)current;
        return false;
    }
    virtual void SetVelocity(const tVector3& velocity) { (void)velocity; }
    virtual void WithdrawAsThreat() {}
    virtual void OnCollision(int32_t id) { (void)id; }
    // Heading in engine angle units (ships), else 0.
    virtual uint16_t GetHeading() const { return 0; }
    virtual float GetHealthFraction() const { return 1.0f; }
    virtual int32_t GetHullType() const { return -1; }
    // A ship's class type of the ship tables (0 for anything that is no ship).
    virtual int32_t GetShipClassType() const { return 0; }
    // The destroyed ship a placeholder stands for; -1 for anything else.
    virtual int32_t GetDeadShipID() const { return -1; }
    // True for what only draws and so may differ between machines (the placeholder, the
    // wreck pieces): the world-state hash leaves it out.
    virtual bool OnlyDraws() const { return false; }
    // The entity's own state that every machine keeps alike, for the world-state hash;
    // with kWorldHashMotion in parts also its own motion fields (a seeker's flight).
    virtual void HashState(tWorldHasher& hash, uint32_t parts) const { (void)hash, (void)parts; }

    // A registered entity that becomes a ship tells its manager (EntityMgr::ThreatTakers).
    void AddClassification(tEntityClassification bits);
    bool IsClassification(tEntityClassification mask) const { return (fClassification & mask) != 0; }
    bool IsPhysical() const { return IsClassification(kEntityPhysical); }
    bool IsShip() const { return IsClassification(kEntityShip); }
    bool IsWeapon() const { return IsClassification(kEntityWeapon); }
    // A planet or a special ship: the classes a created ship keeps the names of its row for.
    bool HasClassBits8Or512() const { return IsClassification(kEntityPlanet | kEntitySpecialShip); }
    void AddProperty(uint32_t bits) { SetProperties(fProperties | bits); }
    void RemoveProperty(uint32_t bits) { SetProperties(fProperties & ~bits); }
    // The property flags; the entity's grid nodes follow its colliding flag.
    void SetProperties(uint32_t properties);
    bool HasPropertyFlag(uint32_t mask) const { return (fProperties & mask) != 0; }

    const tVector3& GetPosition() const { return fCurrPos; }
    // The entity's grid nodes take its id, position and radius as they are now: called
    // after any change of them (the setters here do it).
    void FollowInGrid() const
    {
        if (fGridNodes != nullptr)
            FollowInGridNodes();
    }
    // Both the current and the last position: no sweep runs across a jump.
    void SetPosition(const tVector3& position);
    void SetPositionXYZ(float x, float y, float z) { SetPosition({x, y, z}); }
    // Moves to position, keeping the old one as the last (a sweep runs across it).
    void MoveTo(const tVector3& position);

    // The six influence parameters of an entity with kEntityInfluence; what one machine's
    // editor writes into them stays on that machine (neither hashed nor streamed).
    const std::array<int32_t, 6>& GetInfluence() const { return fInfluence; }
    void SetInfluence(const std::array<int32_t, 6>& values) { fInfluence = values; }

    bool BelongsToHumanFleet() const { return fBelongsToHumanFleet; }
    void SetBelongsToHumanFleet(bool belongs) { fBelongsToHumanFleet = belongs; }
    bool IsAIControlled() const { return fAIControlled; }
    // For the AI manager, which drives the entity.
    void SetAIControlled(bool controlled) { fAIControlled = controlled; }
    int32_t GetCaptainID() const { return fCaptainID; }
    void SetCaptainID(int32_t id) { fCaptainID = id; }
    int32_t TakeCaptainID();
    tETrait* GetAIData() const { return fAIData; }
    void SetAIData(tETrait* record) { fAIData = record; }
    uint32_t GetScriptNotify() const { return fScriptNotify; }
    // Moves the entity to team (0 to 19) with the team's flag; any other team, or one
    // whose team object does not exist, changes nothing.
    void SetTeam(int32_t team, int32_t flag);
    int32_t GetTeam() const { return fTeam; }
    // Tells the mission script about event when it armed one of its bits.
    void NotifyScript(uint32_t event, int32_t d1, int32_t d2, int32_t d3, int32_t d4);
    // Sets the notification bits to mask on every machine (a queued message, mode 1).
    void SendScriptNotifyMask(uint32_t mask);
    // Mode 0 ORs mask into the notification bits, any other mode replaces them.
    void ApplyScriptNotify(uint32_t mode, uint32_t mask);
    bool IsWarpingOut() const { return fWarpingOut; }
    void SetWarpingOut(bool warping) { fWarpingOut = warping; }
    float SurfaceDistanceToTarget() const;

    // The traits from the head (the newest) on.
    tETrait* FirstTrait() const { return fTraits; }
    // The manager the entity is registered with, else the process's.
    tEntityMgr& Manager() const;

    tEntity* fNextEntity = nullptr;
    tEntity* fPrevEntity = nullptr;
    tETrait* fTraits = nullptr;
    tEntityControl* fControl = nullptr;
    tEntityClassification fClassification = 0;
    int32_t fID = -1;
    uint32_t fProperties = 0;
    bool fIsAlive = true;
    int32_t fTargetID = -1;
    float fRadius = 0.0f;
    int32_t fSelectStatus = 0;
    tVector3 fCurrPos{0, 0, 0};
    tVector3 fLastPos{0, 0, 0};
    tVector3 fLastMapPos{0, 0, 0};
    float fLastMapRadius = 0.0f;
    bool fAIControlled = false;
    bool fBelongsToHumanFleet = false;
    std::array<int32_t, 6> fInfluence{};
    int32_t fTeam = -1;
    int32_t fCaptainID = -1;
    tETrait* fAIData = nullptr;
    uint32_t fScriptNotify = 0;
    uint8_t fStateFlag = 0;
    bool fWarpingOut = false;
    // Set by the manager that registers the entity.
    tEntityMgr* fManager = nullptr;
    // The entity's nodes in the spatial grid, newest first (SpatialGrid.h), and how many;
    // each carries fID, fCurrPos and GetRadius(), so a write of one of them is followed
    // by FollowInGrid.
    tGridNode* fGridNodes = nullptr;
    int32_t fGridNodeCount = 0;
    // Whether the manager lists the entity among those that may take a threat.
    bool fTakesThreats = false;
    // The goal indicator that the mission scripts set and the head-up display draws: a
    // presentation, so neither the stream nor the world-state hash carries it.
    uint8_t fGoalIndicatorShown = 0;
    tVector3 fGoalPoint{0, 0, 0};

private:
    void FollowInGridNodes() const;
};
