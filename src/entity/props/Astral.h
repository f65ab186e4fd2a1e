#pragma once
// The astral hazards, the fixed features of a battle map: a star that burns what comes
// near it, a hypermass that pulls ships in and crushes what comes within 10 units, a
// wormhole, a fissure, an Ethranian field, a pulsar and the two corners of the map edge,
// which warn the local player's ship with coloured walls. Each is made on every machine
// by its creation function (CreateHazard), which registers it and gives it one of the
// manager's 16 hazard slots; every physical entity's post-update offers itself to each
// hazard (AffectEntity).
//
// Who decides: the damage of the kill rule, the star's heat and the hypermass crush is
// dealt only on the machine that controls the struck entity, with a key drawn there;
// its damage message carries it to the others. What every machine keeps alike is
// updated on every machine: the star's accumulator (hashed with motion, as it gathers
// from where this machine holds the bodies near it), the hypermass pull on the
// reference point. Sizes are game state: the fissure, Ethranian field and pulsar answer
// their effect kind's constant size whether or not this machine made an effect, the
// hypermass 50 and the star the procedural star's 60. The star's bands and the edge's
// corners are the world's (tWorldProps). What follows the local player's ship (the edge
// warning) and the effects stay out of the hash.
//
// Hazards last the whole battle: they take no damage and ignore a kill, so no hazard
// slot ever holds an ended entity.
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <cstdint>
#include <new>

class tFx_Base;

class tEntity_Astral : public tPhysicalEntity {
public:
    static constexpr int32_t kKillPoints = 10000;
    static constexpr uint8_t kDamageKind = 12;
    static constexpr int32_t kKillSound = 212;

    // Called by the creation right after the hazard is registered.
    virtual void SetAppearance(const char* text) = 0;

    void Update(float dt) override { (void)dt; }
    void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID) override
    {
        (void)facing, (void)amount, (void)key, (void)kind, (void)sourceID;
    }
    void Destroy() override {}

protected:
    explicit tEntity_Astral(tEntityMgr& manager);

    // Whether the rules of this hazard act on the entity: not itself, alive, and part of
    // the shared world (what only draws is one machine's).
    bool Affects(const tPhysicalEntity& entity) const;
    // The entity that ran into the hazard: sound 212, then 10000 points of kind 12.
    void KillRule(int32_t id);
    // Points of kind 12 from the hazard's bearing, dealt only where the entity is
    // controlled, with a key drawn there.
    void Strike(tPhysicalEntity& victim, int32_t points);
};

// A hazard that acts only through its effect: it follows the hazard each step (phase
// 1.0), runs no traits and is offered to no hazard; the effect is finished with it.
class tEntity_AstralEffectHolder : public tEntity_Astral {
public:
    ~tEntity_AstralEffectHolder() override;
    void PostUpdate() override;
    void SetAppearance(const char* text) override { SetUIName(text); }
    tFx_Base* GetEffect() const { return fEffect; }

protected:
    // The effect (null where none was made) and the constant radius.
    tEntity_AstralEffectHolder(tEntityMgr& manager, tFx_Base* effect, float radius);

    tFx_Base* fEffect = nullptr;
};

class tEntity_Astral_Sun : public tEntity_Astral {
public:
    static constexpr int32_t kClassType = 21;
    static constexpr int32_t kHealth = 512000;
    // The radius of the procedural star, alike on every machine with or without its visual.
    static constexpr float kRadius = 60.0f;
    // The heat reaches this far beyond the radius.
    static constexpr float kReach = 600.0f;

    explicit tEntity_Astral_Sun(tEntityMgr& manager);

    // Points per second at squared distance s inside the world's bands; 0 outside.
    static int32_t RateAt(const tWorldProps& props, float s);

    int32_t GetClassType() const override { return kClassType; }
    void AffectEntity(tPhysicalEntity& entity) override;
    bool AffectsEntities() const override { return true; }
    void OnCollision(int32_t id) override { KillRule(id); }
    void Draw(tView3D* view) override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    void HashState(tWorldHasher& hash, uint32_t parts) const override;
    // "STAR", and the visual of the text ("yellowsun": the procedural star).
    void SetAppearance(const char* text) override;

    double GetDamageAccumulator() const { return fDamageAccumilator; }
    // The corona at effect-clock seconds t: the texture frame 0 to 3 ("Sun 1A" to "Sun
    // 1D", one cycle in 1.25 s) and the quadrant 0 to 3 of it.
    static void CoronaAt(double t, int32_t& frame, int32_t& quadrant);

private:
    double fLastCumTime = 0.0;
    double fDamageAccumilator = 0.0;
};

class tEntity_Astral_Hypermass : public tEntity_AstralEffectHolder {
public:
    static constexpr int32_t kClassType = 22;
    static constexpr float kRadius = 50.0f;
    static constexpr float kCrushDistance = 10.0f;

    explicit tEntity_Astral_Hypermass(tEntityMgr& manager);

    // The pull toward the hypermass in units per second at distance d (0 inside the crush).
    static float PullAt(float d);

    int32_t GetClassType() const override { return kClassType; }
    void AffectEntity(tPhysicalEntity& entity) override;
    bool AffectsEntities() const override { return true; }
    void OnCollision(int32_t id) override { KillRule(id); }
};

class tEntity_Astral_WormHole : public tEntity_Astral {
public:
    static constexpr int32_t kClassType = 25;
    static constexpr const char* kModel = "assets/models/Wormhole/Wormhole.mod";

    explicit tEntity_Astral_WormHole(tEntityMgr& manager);

    // The spin angle (radians) at effect-clock seconds t: one turn every 5 seconds.
    static float SpinAt(double t);

    int32_t GetClassType() const override { return kClassType; }
    void PostUpdate() override {}
    void Draw(tView3D* view) override;
    void SetAppearance(const char* text) override { SetUIName(text); }
};

class tEntity_Astral_Fissure : public tEntity_AstralEffectHolder {
public:
    static constexpr int32_t kClassType = 26;
    explicit tEntity_Astral_Fissure(tEntityMgr& manager);
    int32_t GetClassType() const override { return kClassType; }
};

class tEntity_Astral_Ethranian : public tEntity_AstralEffectHolder {
public:
    static constexpr int32_t kClassType = 27;
    explicit tEntity_Astral_Ethranian(tEntityMgr& manager);
    int32_t GetClassType() const override { return kClassType; }
};

class tEntity_Astral_Pulsar : public tEntity_AstralEffectHolder {
public:
    static constexpr int32_t kClassType = 28;
    explicit tEntity_Astral_Pulsar(tEntityMgr& manager);
    int32_t GetClassType() const override { return kClassType; }
};

class tEntity_Astral_Edge_O_Space : public tEntity_Astral {
public:
    static constexpr int32_t kClassType = 24;
    static constexpr float kNear = 200.0f;
    static constexpr float kHalfWidth = 20.3f;
    static constexpr float kDepth = -1.0f;

    // One wall of the edge: from a corner to a point and the colour of the warning.
    struct tWall {
        tVector3 fFrom;
        tVector3 fTo;
    };

    // Frees a corner whose edge entity is no longer in the world.
    explicit tEntity_Astral_Edge_O_Space(tEntityMgr& manager);

    // The wall colour of a warning 1 to 3 (red, green, blue); black for any other.
    static tVector3 ColourOf(int32_t warning);

    int32_t GetClassType() const override { return kClassType; }
    // Only the local player's ship: the sides it is near and the warning.
    void AffectEntity(tPhysicalEntity& entity) override;
    bool AffectsEntities() const override { return true; }
    void Draw(tView3D* view) override;
    // The first byte of the text: 0 corner A, any other corner B; the corner is taken
    // when it is free.
    void SetAppearance(const char* text) override;
    // The walls to draw now (none unless this is corner A, both corners are known and
    // the warning is on); fills up to four, answers how many.
    int32_t Walls(tWall (&walls)[4]) const;

    uint8_t GetNearSides() const { return fNearSides; }
    uint8_t GetWarning() const { return fWarning; }
    uint8_t GetCorner() const { return fCorner; }

private:
    uint8_t fNearSides = 0;
    uint8_t fWarning = 0;
    uint8_t fCorner = 255;
};

// Makes a hazard of class T with the id at the position, registers it, gives it the next
// hazard slot and its appearance. Null (nothing made) when every slot is taken or it
// cannot be registered.
template <class T>
T* CreateHazard(tEntityMgr& manager, int32_t id, const tVector3& at, const char* appearance)
{
    const int32_t slot = manager.GetHazardCount();
    if (slot < 0)
        return nullptr;
    T* hazard = new (std::nothrow) T(manager);
    if (hazard == nullptr)
        return nullptr;
    hazard->fID = id;
    hazard->SetPosition(at);
    if (!manager.AddEntity(hazard)) {
        delete hazard;
        return nullptr;
    }
    manager.RegisterHazard(hazard, slot);
    hazard->SetAppearance(appearance != nullptr ? appearance : "");
    return hazard;
}
