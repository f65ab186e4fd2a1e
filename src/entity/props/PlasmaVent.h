#pragma once
// tETrait_PlasmaVent: a jet of glowing plasma leaking from a point of a ship or a ship
// piece: a fixed pool of 180 particles spawned sixty times a second near the vent's
// origin, carried along its direction and faded out over about 2.4 seconds. It spawns
// for 5 to 10 seconds of the application clock, then lets its last particles die and
// removes itself. Its placement is a matrix source's (a tumbling piece) or its physical
// owner's transform; without either it neither ages, spawns nor ends. It only draws:
// its draws are the machine-local generator's and nothing of the battle reads it.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/core/ETrait.h"

#include <array>
#include <cstdint>

class tMatrix4;

struct tVentParticle {
    tVector3 fPos{0, 0, 0};      // world space
    tVector3 fViewPos{0, 0, 0};  // camera space, while drawing
    bool fDead = true;
    float fAge = 0.0f;
    int32_t fFrame = 0;  // the age × 10, rounded to even
};

class tETrait_PlasmaVent : public tETrait {
public:
    static constexpr int32_t kParticles = 180;
    static constexpr int32_t kFrames = 24;
    static constexpr float kSpawnStep = 1.0f / 60.0f;

    tETrait_PlasmaVent();

    // kTraitSetup: a points to the origin and the direction (a velocity), b to the width;
    // without them the vent leaves at its first update.
    // kTraitMatrixSource: a points to the supplier, b is its context.
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override;
    void Update() override;
    void Draw(tView3D* view) override;
    const char* GetName() const override { return "tETrait_PlasmaVent"; }
    // The first owner's clock starts the times of a vent that has not been set up.
    void SetOwner(tEntity* owner) override;

    // The source's matrix, else the physical owner's transform; null for neither.
    const tMatrix4* Placement() const;
    // The live particles ordered by z in camera space (ascending; equal z keep pool
    // order), each with its camera-space position.
    void SortForDrawing(const tMatrix4& camera);
    // The grey of a particle of that age.
    static float GreyOf(float age) { return (2.4f - age) / 2.4f; }

    int32_t LiveCount() const { return fNumLive; }
    tVentParticle* const* Live() const { return fLive.data(); }
    const std::array<tVentParticle, kParticles>& Particles() const { return fParticles; }
    float GetHalfSize() const { return fHalfSize; }
    double GetRate() const { return fRate; }
    double GetLastSpawn() const { return fLastSpawn; }

private:
    double Now() const;
    float LocalUnitFloat() const;
    // Leaves the owner and deletes the vent.
    void Leave();
    static void Advance(tVentParticle& particle, float dt, const tVector3& velocity);

    std::array<tVentParticle*, kParticles> fLive{};
    std::array<tVentParticle, kParticles> fParticles{};
    int32_t fNumLive = 0;
    tVector3 fDirection{0, 0, 1};
    tVector3 fVelocity{0, 0, 0};
    tVector3 fOrigin{0, 0, 0};
    float fHalfSize = 1.0f;
    double fProgress = 0.0;
    double fRate = 0.1;
    double fStartTime = 0.0;
    double fLastSpawn = 0.0;
    double fLastUpdate = 0.0;
    tTraitMatrixSource fMatrixSource = nullptr;
    void* fMatrixContext = nullptr;
    bool fTimed = false;
    // A setup without its data: the vent leaves at its first update.
    bool fUnusable = false;
};
