#pragma once
// Two small traits of the battle's props. tETrait_Explosion keeps an explosion effect
// glued to a point of a moving entity for one second of the application clock: direct
// fire and seekers attach one at the point of impact in the target's frame. It makes
// its effect when it joins its owner (the registry creates traits without a world);
// one whose effect was not made still counts its second and leaves. tETrait_DoomsdayMouth
// draws the animated maw of the monster hull 55 units ahead of the ship's centre, except
// on a monster the player drives. Both only draw: nothing of the battle reads them.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/core/ETrait.h"

#include <cstdint>

class tFx_Base;

class tETrait_Explosion : public tETrait {
public:
    static constexpr double kLifeSeconds = 1.0;

    ~tETrait_Explosion() override;
    // kTraitSetup: a points to the offset in the owner's frame, b to the size.
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override;
    // Leaves and deletes itself from 1 s on; until then moves its effect to the point
    // when the owner is a physical entity.
    void Update() override;
    const char* GetName() const override { return "tETrait_Explosion"; }
    // Joining an owner makes the effect and starts the clock (once).
    void SetOwner(tEntity* owner) override;

    tFx_Base* GetEffect() const { return fEffect; }
    float GetAge() const { return fAge; }
    float GetScale() const { return fScale; }

private:
    double fBirthTime = 0.0;  // seconds of the application clock
    float fAge = 0.0f;
    float fScale = 0.0f;
    tVector3 fOffset{0, 0, 0};
    tFx_Base* fEffect = nullptr;
    bool fStarted = false;
};

class tETrait_DoomsdayMouth : public tETrait {
public:
    static constexpr int32_t kFrames = 16;

    // kTraitSetup as the ship sends it: a the mode, b points to the offset.
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override;
    void Draw(tView3D* view) override;
    const char* GetName() const override { return "tETrait_DoomsdayMouth"; }

    // The frame (0 to 15) at effect-clock seconds t: 1.6 runs a second.
    static int32_t FrameAt(double t);
    // False while the owner is a monster hull the player drives (not under AI).
    bool IsShown() const;
    const tVector3& GetOffset() const { return fOffset; }

private:
    tVector3 fOffset{0, 0, 0};
};
