#pragma once
// The effect seam of the battle world: an effect object the effect system keeps in its
// list and draws in its own pass, and the creators the entities make effects with. The
// entities own no effect: they place it each frame, run it, stop it, and finish it when
// they are done with it (the effect system deletes finished effects). A creator answers
// a new effect or null; game state never waits on an effect, except that a seeker takes
// its radius from its effect's size, so every peer binds the same creators.
//
// One process-wide set of creators answers null for everything until the effect system
// installs its own (InstallFxCreators). Main thread only.
#include <cstdint>

#include "CORE/vxr3d/math/Vector3.h"

class tFx_Base {
public:
    tFx_Base() = default;
    tFx_Base(const tFx_Base&) = delete;
    tFx_Base& operator=(const tFx_Base&) = delete;
    virtual ~tFx_Base() = default;

    // Places the effect between two positions (or twice the same) at a phase.
    virtual void Place(const tVector3& from, const tVector3& to, float phase) = 0;
    // The per-frame operation.
    virtual void Run() = 0;
    virtual void Stop() = 0;
    // The effect system deletes the effect in its next pass; the caller drops it.
    virtual void Finish() = 0;
    virtual float GetSize() const = 0;
    virtual void SetSize(float size) = 0;
    // Red, green and blue, 0 to 1.
    virtual void SetColour(const tVector3& colour) = 0;
};

class tFxCreators {
public:
    virtual ~tFxCreators() = default;
    // sizeClass 0 to 4.
    virtual tFx_Base* Plasma(int32_t sizeClass) { return (void)sizeClass, nullptr; }
    virtual tFx_Base* Lumenar(const tVector3& colour) { return (void)colour, nullptr; }
    virtual tFx_Base* Quellon() { return nullptr; }
    virtual tFx_Base* Probe() { return nullptr; }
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
    virtual tFx_Base* MineBlast(float size) { return (void)size, nullptr; }
    // Glows at point (in the target's frame) for duration seconds.
    virtual tFx_Base* VortaneBlast(float duration, int32_t targetID, const tVector3& point, float size)
    {
        (void)duration, (void)targetID, (void)point, (void)size;
        return nullptr;
    }
    virtual tFx_Base* Tractor() { return nullptr; }
    virtual tFx_Base* Transporter(float size) { return (void)size, nullptr; }
};

// The installed creators, else the process's that answer null.
tFxCreators& FxCreators();
// Null puts the null creators back.
void InstallFxCreators(tFxCreators* creators);
