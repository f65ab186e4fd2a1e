#pragma once
// The effect base of the battle world and the creators the entities make effects with.
//
// Every visual effect derives from tFx_Base. Its constructor links it at the head of the
// process's list of live effects (newest first) and its destructor unlinks it; only the
// effects pass and tFxSystem::Cleanup delete effects. An owner places its effect each
// step (Setup, Update), and when it goes away either finishes it (Finish: the next pass
// deletes it) or stops it (Stop: the effect plays out what is left on its own). Owners
// hold plain pointers and drop them after Finish or Stop.
//
// Game state never reads a live effect: what an entity needs of an effect's size is the
// constant of its kind (FxScaleOf), the same whether or not this machine made an effect.
//
// This part links no view: the slots only declare tView3D; the drawing of every effect
// class, the effects pass and the shared textures are the drawing part's (fx/FxSystem.h).
// One process-wide set of creators answers null for everything until the program
// installs its own (InstallFxCreators); a world may bind its own set instead. Main
// thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <functional>

class tView3D;

class tFx_Base {
public:
    // Links the effect at the head of the live list.
    tFx_Base();
    tFx_Base(const tFx_Base&) = delete;
    tFx_Base& operator=(const tFx_Base&) = delete;
    // Unlinks it.
    virtual ~tFx_Base();

    // This frame's drawing; the base draws nothing. Every Draw leaves each render setting
    // it changed as it found it and the camera matrix equal to tFxSystem::fCameraMatrix.
    virtual void Draw(tView3D& view);
    // The bounding circle in white (a line loop of 32 vertices in camera space).
    virtual void DrawBase(tView3D& view);
    virtual bool CanDelete() { return true; }
    virtual void Start() { fStarted = true; }
    virtual bool IsStarted() { return fStarted; }
    virtual void SetRadius(float radius) { fRadius = radius; }
    virtual float GetRadius() { return fRadius; }
    virtual bool IsActive() { return !fFinished; }
    // The next effects pass deletes the effect.
    virtual void Finish() { fFinished = true; }
    // The owner is gone.
    virtual void Stop() {}
    // The owner's placement: two points and a value, each class's own meaning; the base
    // starts the effect.
    virtual void Setup(const tVector3& a, const tVector3& b, float scale);
    // Per-frame preparation before drawing.
    virtual void Update() {}
    // The constant size of the class (FxScaleOf).
    virtual float GetScale() { return 1.0f; }
    virtual void SetVector(tVector3 v) { (void)v; }

    tFx_Base* Next() const { return fNext; }
    tFx_Base* Prev() const { return fPrev; }
    bool IsFinished() const { return fFinished; }
    bool Culls() const { return fCull; }
    // The bounding sphere the effects pass tests.
    const tVector3& Position() const { return fPosition; }
    float Radius() const { return fRadius; }

protected:
    tFx_Base* fNext = nullptr;  // next older
    tFx_Base* fPrev = nullptr;  // next newer; null for the head
    bool fFinished = false;
    bool fStarted = false;
    bool fCull = false;
    float fRadius = 1.0f;
    tVector3 fPosition{0, 0, 0};
};

// Point setup: keeps the first point as the anchor and the value as the scale.
class tFx_PointSetup : public tFx_Base {
public:
    void Setup(const tVector3& a, const tVector3& b, float scale) override;

protected:
    tVector3 fAnchor{0, 0, 0};
    float fScale = 0.0f;
};

// Segment setup: keeps both points and the value; the head point is the position.
class tFx_SegmentSetup : public tFx_Base {
public:
    void Setup(const tVector3& a, const tVector3& b, float scale) override;

protected:
    tVector3 fHead{0, 0, 0};
    tVector3 fTail{0, 0, 0};
    float fScale = 0.0f;
};

// Attached flag: active while the owner has not stopped it.
template <class tBase>
class tFx_Attached : public tBase {
public:
    bool IsActive() override { return fAttached; }
    void Stop() override { fAttached = false; }

protected:
    bool fAttached = true;
};

// The creators' kinds, one per creator.
enum class tFxKind : int32_t {
    kPlasma,
    kLumenar,
    kQuellon,
    kProbe,
    kFusionCannon,
    kQXLWave,
    kQXLPulse,
    kQRB,
    kQRBImpact,
    kDrone,
    kShockwave,
    kShockwave2,
    kYorlExplosion,
    kADDBlast,
    kMineBlast,
    kVortaneBlast,
    kTractor,
    kTransporter,
    kCorpses,
    kFissure,
    kPulsar,
    kEthranian,
    kExplosion,
    kDisruptor,
    kDisruptorMuzzleFlash,
    kVortane,
};

// The size game state takes of an effect of that kind (each class's GetScale).
constexpr float FxScaleOf(tFxKind kind)
{
    switch (kind) {
    case tFxKind::kCorpses:
        return 25.0f;
    case tFxKind::kFissure:
        return 50.0f;
    case tFxKind::kPulsar:
        return 35.0f;
    case tFxKind::kEthranian:
        return 3.5f;
    default:
        return 1.0f;
    }
}

// What an effect may ask of a ship: its radius and a point of its own frame in world
// space; false when no ship has the id. Read-only: drawing never changes the world.
using tFxShipLookup = std::function<bool(int32_t shipID, const tVector3& local, float& radius, tVector3& world)>;

class tFxCreators {
public:
    virtual ~tFxCreators() = default;
    // sizeClass 0 to 4.
    virtual tFx_Base* Plasma(int32_t sizeClass) { return (void)sizeClass, nullptr; }
    virtual tFx_Base* Lumenar(const tVector3& colour) { return (void)colour, nullptr; }
    virtual tFx_Base* Quellon() { return nullptr; }
    virtual tFx_Base* Probe() { return nullptr; }
    virtual tFx_Base* Disruptor() { return nullptr; }
    // duration in seconds.
    virtual tFx_Base* DisruptorMuzzleFlash(float duration) { return (void)duration, nullptr; }
    virtual tFx_Base* Vortane() { return nullptr; }
    virtual tFx_Base* FusionCannon(float size) { return (void)size, nullptr; }
    virtual tFx_Base* QXLWave() { return nullptr; }
    virtual tFx_Base* QXLPulse() { return nullptr; }
    virtual tFx_Base* QRB(float radius) { return (void)radius, nullptr; }
    virtual tFx_Base* QRBImpact(float radius) { return (void)radius, nullptr; }
    // style 1, 2, 3 or 5.
    virtual tFx_Base* Drone(int32_t style) { return (void)style, nullptr; }
    virtual tFx_Base* Shockwave() { return nullptr; }
    virtual tFx_Base* Shockwave2() { return nullptr; }
    virtual tFx_Base* YorlExplosion() { return nullptr; }
    virtual tFx_Base* ADDBlast(float size) { return (void)size, nullptr; }
    // duration in seconds.
    virtual tFx_Base* MineBlast(float duration) { return (void)duration, nullptr; }
    // Glows at point (in the frame of the ship targetID) for duration seconds; the blast
    // asks the lookup about the ship, so it never holds a ship that is gone.
    virtual tFx_Base* VortaneBlast(float duration, int32_t targetID, tFxShipLookup ship, const tVector3& point,
                                   float size)
    {
        (void)duration, (void)targetID, (void)ship, (void)point, (void)size;
        return nullptr;
    }
    virtual tFx_Base* Tractor() { return nullptr; }
    virtual tFx_Base* Transporter(float size) { return (void)size, nullptr; }
    virtual tFx_Base* Corpses() { return nullptr; }
    virtual tFx_Base* Fissure() { return nullptr; }
    virtual tFx_Base* Pulsar() { return nullptr; }
    virtual tFx_Base* Ethranian() { return nullptr; }
    virtual tFx_Base* Explosion() { return nullptr; }
    virtual tFx_Base* PlasmaVent() { return nullptr; }
    virtual tFx_Base* Hypermass() { return nullptr; }
};

// The installed creators, else the process's that answer null.
tFxCreators& FxCreators();
// Null puts the null creators back.
void InstallFxCreators(tFxCreators* creators);
