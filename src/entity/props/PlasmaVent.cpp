/*
 * Runs a particle jet as a trait: messages hand it a local origin, a velocity and a matrix source,
 * Update ages and spawns particles against the application clock, and SortForDrawing orders the
 * survivors by depth. Particles live in a fixed pool, and fLive lists pointers to those alive
 * after the latest update. Positions are kept in world space, so a spawned particle no longer
 * follows the placement. Once spawning time is over and the list is empty, the vent deletes
 * itself.
 */
#include "entity/props/PlasmaVent.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/props/TraitPlacement.h"

#include <cmath>

namespace {

const tETrait_CreatorOf<tETrait_PlasmaVent> kPlasmaVentCreator("tETrait_PlasmaVent");

}  // namespace

tETrait_PlasmaVent::tETrait_PlasmaVent() = default;

double tETrait_PlasmaVent::Now() const
{
    return TraitWorld(*this).AppSeconds();
}

float tETrait_PlasmaVent::LocalUnitFloat() const
{
    return TraitWorld(*this).LocalUnitFloat();
}

void tETrait_PlasmaVent::SetOwner(tEntity* owner)
{
    tETrait::SetOwner(owner);
    if (owner == nullptr || fTimed)
        return;
    fTimed = true;
    fStartTime = fLastSpawn = fLastUpdate = Now();
}

uint32_t tETrait_PlasmaVent::HandleMessage(uint32_t code, void* a, void* b)
{
    if (code == kTraitSetup && (a == nullptr || b == nullptr)) {
        fUnusable = true;
    } else if (code == kTraitSetup) {
        const auto* points = static_cast<const tVector3*>(a);
        fHalfSize = *static_cast<const float*>(b) * 0.5f;
        fOrigin = points[0];
        fDirection = points[1];
        // Progress per second: a draw of 0.5 gives 1 / 7.5, so spawning ends 7.5 seconds after
        // setup.
        fRate = 1.0 / (5.0 + 5.0 * static_cast<double>(LocalUnitFloat()));
        fTimed = true;
        fStartTime = fLastSpawn = fLastUpdate = Now();
    } else if (code == kTraitMatrixSource) {
        fMatrixSource = a != nullptr ? *static_cast<const tTraitMatrixSource*>(a) : nullptr;
        fMatrixContext = b;
    }
    return 1;
}

const tMatrix4* tETrait_PlasmaVent::Placement() const
{
    return TraitPlacement(*this, fMatrixSource, fMatrixContext);
}

void tETrait_PlasmaVent::Advance(tVentParticle& particle, float dt, const tVector3& velocity)
{
    if (particle.fDead)
        return;
    particle.fAge += dt;
    // Frames are tenths of a second rounded to nearest, so frame 24 is reached at an age of about
    // 2.35 seconds and the particle dies there.
    particle.fFrame = static_cast<int32_t>(std::nearbyint(particle.fAge * 10.0f));
    if (particle.fFrame >= kFrames)
        particle.fDead = true;
    else
        particle.fPos += velocity * dt;
}

void tETrait_PlasmaVent::Update()
{
    if (fUnusable) {
        Leave();
        return;
    }
    // Without a placement fLastUpdate stays put, so the next placed update covers the whole gap in
    // one dt.
    const tMatrix4* placement = Placement();
    if (placement == nullptr)
        return;
    placement->mRotateVectorTo(&fVelocity, &fDirection);
    const double now = Now();
    const auto dt = static_cast<float>(now - fLastUpdate);
    fLastUpdate = now;
    fNumLive = 0;
    for (tVentParticle& particle : fParticles) {
        Advance(particle, dt, fVelocity);
        if (!particle.fDead)
            fLive[static_cast<std::size_t>(fNumLive++)] = &particle;
    }
    fProgress = (now - fStartTime) * fRate;
    if (fProgress < 1.0) {
        // Catches up on spawn times passed since the last one. With 0.04 seconds elapsed it makes
        // two particles, already aged about 0.023 and 0.007, and the remainder carries over
        // because fLastSpawn takes t, not now.
        for (double t = fLastSpawn + kSpawnStep; t <= now; t += kSpawnStep) {
            tVentParticle* particle = nullptr;
            for (tVentParticle& candidate : fParticles)
                if (candidate.fDead) {
                    particle = &candidate;
                    break;
                }
            // A full pool ends the catch-up early; fLastSpawn has not moved to this spawn time, so
            // it is tried again next update.
            if (particle == nullptr)
                return;
            const float spread = fHalfSize * 0.65f;
            const float r1 = LocalUnitFloat(), r2 = LocalUnitFloat(), r3 = LocalUnitFloat();
            const tVector3 local = fOrigin + tVector3{r1, r2, r3} * spread;
            placement->mTransformPointTo(&particle->fPos, &local);
            particle->fDead = false;
            particle->fAge = 0.0f;
            particle->fFrame = 0;
            Advance(*particle, static_cast<float>(now - t), fVelocity);
            if (!particle->fDead)
                fLive[static_cast<std::size_t>(fNumLive++)] = particle;
            fLastSpawn = t;
        }
        return;
    }
    if (fNumLive == 0)
        Leave();
}

void tETrait_PlasmaVent::Leave()
{
    // Destroys this object, so callers must not touch a member afterwards.
    LeaveOwnerAndDelete(this);
}

void tETrait_PlasmaVent::SortForDrawing(const tMatrix4& camera)
{
    for (int32_t i = 0; i < fNumLive; ++i)
        camera.mTransformPointTo(&fLive[static_cast<std::size_t>(i)]->fViewPos,
                                 &fLive[static_cast<std::size_t>(i)]->fPos);
    // Insertion sort over the pointers alone; the strict comparison never swaps equal depths, and
    // the pool itself stays in place.
    for (int32_t i = 1; i < fNumLive; ++i)
        for (int32_t j = i; j > 0 && fLive[static_cast<std::size_t>(j - 1)]->fViewPos.fZ >
                                         fLive[static_cast<std::size_t>(j)]->fViewPos.fZ;
             --j)
            std::swap(fLive[static_cast<std::size_t>(j - 1)], fLive[static_cast<std::size_t>(j)]);
}

void tETrait_PlasmaVent::Draw(tView3D* view)
{
    if (view != nullptr && fNumLive > 0 && Placement() != nullptr)
        EntityPresentation().DrawPlasmaVent(*this, view);
}
