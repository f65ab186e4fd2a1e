#pragma once
// tPhysicalEntity: the entity with a body in space. It has a model (its radius follows
// the model's, at least 3), three engine angles and a world transform cached per
// simulation step, a velocity, a health in 1/128 points, tractor links to the entities
// it holds, the threats it watches and three names. Ships, fired weapons, hazards,
// asteroids, markers, wrecks and mines derive from it; every one has classification 0x1.
//
// Damage, kills, tractor links and deep scans travel as battle messages that every
// machine runs at their stamp (ids 14, 20, 16, 38): DealDamage, called only where the
// deciding entity is controlled, queues the damage; HandleMessage applies it. Whether a
// sender may send a message is checked before it reaches the entity (SenderMayRun).
//
// The id arrays grow in fixed steps (tractored 8, threats 32). A stream read checks
// every count against its capacity and 16384 before it touches an array: a block that
// breaks 0 <= count <= capacity <= 16384 is refused and the arrays stay as they were.
#include "CORE/vxr3d/math/Matrix4.h"
#include "entity/core/Entity.h"
#include "entity/core/PhysicalIdList.h"
#include "network/msg/NetEntityIds.h"

#include <cstdint>
#include <memory>
#include <vector>

class t3DVisual;
class tEntityMgr;

class tPhysicalEntity : public tEntity {
public:
    static constexpr int32_t kNameSize = 32;
    static constexpr int32_t kTractorStep = 8;
    static constexpr int32_t kThreatStep = 32;
    // No array of a stream holds more ids than the entity table.
    static constexpr int32_t kMaxStreamedIds = nEntityIds::kIdBound;
    // The damage field is 16-bit.
    static constexpr int32_t kMaxDamage = 0xFFFF;
    static constexpr int32_t kHealthUnits = 128;

    // The record of one tractor link: the beam entity drawn for it and the entity held.
    struct tTractorItem {
        int32_t fBeamID = -1;
        int32_t fTargetID = -1;
    };

    tPhysicalEntity();
    ~tPhysicalEntity() override;

    // The entity, when it is a physical entity of this class family; else null.
    static tPhysicalEntity* Of(tEntity* entity);
    tPhysicalEntity* AsPhysicalEntityObject() final { return this; }

    virtual int32_t GetHealth() const { return fHealth; }
    // 0.0 for a maximum of 0 or less.
    float GetHealthFraction() const override;
    // The attacker's bearing as seen from here, the points, the deciding machine's key,
    // the damage kind and the attacker (-1 none): health falls by amount * 128 and the
    // entity is destroyed at 0 or below.
    virtual void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID);
    // Queues the damage for every machine (the deciding machine calls it): nothing for 0
    // points, at most 65535; an AI captain hit by a team of relation 5 is told to go to war
    // (id 50, on this machine's own queue: the captain is this machine's alone).
    virtual void DealDamage(int32_t sourceID, uint16_t facing, int32_t amount, uint32_t key, uint8_t kind);
    // The battle's transform, which the simulation reads (launch and hit points): rebuilt
    // when the manager's step count has moved on since the last build, or forced. Only
    // code that every machine runs alike reads it, so that it is built at the same moments
    // everywhere; drawing and effects read GetDrawTransform.
    virtual const tMatrix4& GetTransform(bool force);
    // The transform of the current position and rotation, built afresh; the kept one is
    // left alone.
    tMatrix4 CurrentTransform() const;
    // The transform the entity is drawn with (a ship adds its stacking height), built
    // afresh on every call and never kept as the battle's transform: what a machine draws,
    // and whether it draws at all, leaves what the battle reads unchanged. The matrix
    // lives until the next call.
    virtual const tMatrix4& GetDrawTransform();
    // The point of the entity's frame where it is drawn, and the drawn heading
    // (GetDrawTransform).
    tVector3 DrawnPoint(const tVector3& point);
    // DrawnPoint of the entity's own origin without building the draw transform: its
    // rotations leave the translation alone, so this is the translation (a ship's lifted by
    // its stacking height), as a float equal to what the transform gives.
    virtual tVector3 DrawnOrigin() const;
    tVector3 DrawnHeading();
    virtual void LocalToWorld(tVector3& out, const tVector3& point, bool force);
    void TransformPoint(tVector3& out, const tVector3& point) { LocalToWorld(out, point, false); }
    virtual bool IsMobile() const { return false; }
    virtual bool IsCloaked() const { return false; }
    virtual void AddTractored(int32_t id);
    virtual void RemoveTractored(int32_t id);
    virtual void SetTractoredBy(int32_t id, int32_t mode);
    virtual void ClearTractoredBy(int32_t id);
    // What a tractor group weighs it with: 1.0 for a body without a mass of its own.
    virtual float GetMass() const { return 1.0f; }
    // Whether a tractor beam may take it: false for plain physical entities.
    virtual bool CanBeTractored() const { return false; }
    const char* GetUIName() const { return fUIName; }
    void SetUIName(const char* text);
    const char* GetInstanceName() const { return fInstanceName; }
    void SetInstanceName(const char* text);
    const char* GetThirdName() const { return fThirdName; }
    // A null text is ignored.
    void SetThirdName(const char* text);
    virtual void AddThreat(tEntity* entity, int32_t id);
    virtual void RemoveThreat(int32_t id);
    // One bubble pass from the end by surface distance; vanished ids are dropped.
    virtual void SortThreats();
    virtual bool IsThreat(tEntity* entity);
    virtual void RebuildThreats();
    virtual void AnnounceAsThreat();
    // Takes the id out of the lists that hold it (the manager's index names them).
    void WithdrawAsThreat() override;
    // Tells the manager's index of every id in the threat list.
    void IndexThreats();
    virtual void DeepScan(int32_t value) { (void)value; }
    void SetMovementRatio(float ratio) { fMovementRaio = ratio; }
    float GetMovementRatio() const { return fMovementRaio; }
    void SetReferencePoint(float x, float y, float z) { fReferencePoint = {x, y, z}; }
    void GetReferencePoint(tVector3& out) const { out = fReferencePoint; }
    // What drawing adds to the position (the cameras too; its height is their look
    // plane's): (0, 0, 0) unless set. Presentation only: neither streamed nor hashed.
    tVector3 GetRenderOffset() const { return fRenderOffset; }
    void SetRenderOffset(const tVector3& offset) { fRenderOffset = offset; }
    int32_t GetWildWeasel() const { return fWildWeasel; }
    void SetWildWeasel(int32_t id);
    void VoidWildWeasels() { fVoidedWildWeasels = true; }
    void ClearVoidedWildWeasels() { fVoidedWildWeasels = false; }
    virtual float GetSpeed() const { return 0.0f; }
    virtual float GetMeasuredSpeed() const { return GetSpeed(); }
    virtual float GetYawRate() const { return 0.0f; }
    virtual int32_t GetControllerHeading(bool relative) const
    {
        (void)relative;
        return 0;
    }
    // A hazard's effect on an entity in its reach (astral hazards override it).
    virtual void AffectEntity(tPhysicalEntity& entity) { (void)entity; }
    // True for a hazard whose AffectEntity acts: only those are offered the entities
    // (tEntityMgr::OfferedHazards). A class overriding AffectEntity answers true.
    virtual bool AffectsEntities() const { return false; }

    void OnCollision(int32_t id) override { (void)id; }
    void PostUpdate() override;
    // Forwards to the entity presentation (EntityPresentation.h): entity/draw draws the
    // model at the transform when the entity is drawn.
    void Draw(tView3D* view) override;
    void Destroy() override;
    // Ends the entity on every machine in the same frame, for an end this machine decides
    // alone: where it drives the entity and a queue carries messages, the kill goes out and
    // the entity lives on until the kill runs, here as on every other machine; elsewhere, or
    // without a queue, it ends at once (Destroy).
    void EndEverywhere();
    void HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data) override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    // The entity block and the "Entity physical:" block; false (arrays kept) when a read
    // meets counts out of range.
    bool StreamPhysical(tFieldStream& stream, uint32_t mode);
    void SetVelocity(const tVector3& velocity) override;

    // Takes the model's reference; the radius becomes the model's, at least 3.0, or 0.
    void SetModel(t3DVisual* model);
    t3DVisual* GetModel() const { return fModel; }
    // The second model (a ship's break-up model); the one held before is let go.
    void SetAuxModel(t3DVisual* model);
    t3DVisual* GetAuxModel() const { return fAuxModel; }
    const tVector3& GetVelocity() const { return fVelocity; }
    const tVector3& GetPrevVelocity() const { return fPrevVelocity; }
    uint16_t GetRotX() const { return fRotX; }
    uint16_t GetRotY() const { return fRotY; }
    uint16_t GetRotZ() const { return fRotZ; }
    void SetRotation(uint16_t x, uint16_t y, uint16_t z);
    // The first column of the transform: the local x axis in world space.
    tVector3 GetHeadingVector();
    int32_t GetTractorClump() const { return fTractorClump; }
    void SetTractorClump(int32_t clump) { fTractorClump = clump; }
    // Both health and its maximum.
    void SetHealth(int32_t value);
    int32_t GetMaxHealth() const { return fMaxHealth; }

    const tPhysicalIdList& Tractored() const { return fTractored; }
    const tPhysicalIdList& Threats() const { return fThreats; }
    int32_t GetTractoredByID() const { return fEntityWeAreBeingTractoredByID; }
    bool IsBeingTractored() const { return fWeAreBeingTractored; }
    int32_t GetTractorMode() const { return fTractorMode; }
    // The entity at the other end of a tractor link: the one holding this entity, else the
    // first one it holds; -1 without a link.
    int32_t GetLinkedEntityID() const;
    const std::vector<tTractorItem>& TractorItems() const { return fTractorItems; }
    bool AreWildWeaselsVoided() const { return fVoidedWildWeasels; }

protected:
    // The kill message that ends the entity's copies elsewhere (only where controlled,
    // once).
    void QueueKill();
    // Its end is decided (EndEverywhere) and waits for the kill to run here: it acts no more.
    bool AwaitsItsKill() const { return fKillSent && fIsAlive; }
    void RunTractorChange(int32_t targetID, uint8_t engage, uint8_t mode);
    void EndTractorItem(int32_t targetID);

    t3DVisual* fModel = nullptr;
    t3DVisual* fAuxModel = nullptr;
    uint16_t fRotY = 0;
    uint16_t fRotX = 0;
    uint16_t fRotZ = 0;
    tMatrix4 fTransform;
    int32_t fTransformFrame = -1;
    tMatrix4 fDrawTransform;
    tVector3 fVelocity{0, 0, 0};
    tVector3 fPrevVelocity{0, 0, 0};
    tPhysicalIdList fTractored{kTractorStep};
    int32_t fEntityWeAreBeingTractoredByID = -1;
    int32_t fTractorMode = -1;
    bool fWeAreBeingTractored = false;
    int32_t fMaxNumberWeAreBeingTractoredBy = 0;
    char fUIName[kNameSize] = {};
    char fInstanceName[kNameSize] = {};
    char fThirdName[kNameSize] = {};
    float fMovementRaio = 0.0f;
    tPhysicalIdList fThreats{kThreatStep};
    // Whether the list may hold an id twice: only a stream read can make it so (an
    // append never repeats an id), and a withdrawal then checks what is left.
    bool fThreatsMayRepeat = false;
    int32_t fWildWeasel = -1;
    bool fVoidedWildWeasels = false;
    int32_t fTractorClump = -1;
    tVector3 fReferencePoint{0, 0, 0};
    tVector3 fRenderOffset{0, 0, 0};
    std::vector<tTractorItem> fTractorItems;
    int32_t fHealth = 0;
    int32_t fMaxHealth = 0;

private:
    // The kill went out (QueueKill); an entity still alive then waits for it (EndEverywhere).
    bool fKillSent = false;
};
