/*
 * Registers both traits by name, then runs the explosion from joining its owner to deleting
 * itself, and picks when and with which frame the maw is drawn. The explosion's birth time is
 * taken in SetOwner, and each Update measures its age from there on the owner's application clock.
 */
#include "entity/props/WorldTraits.h"

#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/props/TraitPlacement.h"
#include "entity/specs/ShipEnums.h"
#include "fx/present/FxBase.h"

#include <algorithm>
#include <cmath>

namespace {

const tETrait_CreatorOf<tETrait_Explosion> kExplosionCreator("tETrait_Explosion");
const tETrait_CreatorOf<tETrait_DoomsdayMouth> kMouthCreator("tETrait_DoomsdayMouth");

}  // namespace

tETrait_Explosion::~tETrait_Explosion()
{
    // Finishing here covers each way the trait can end, not just its own second running out.
    if (fEffect != nullptr)
        fEffect->Finish();
    fEffect = nullptr;
}

uint32_t tETrait_Explosion::HandleMessage(uint32_t code, void* a, void* b)
{
    if (code == kTraitSetup) {
        if (a != nullptr)
            fOffset = *static_cast<const tVector3*>(a);
        if (b != nullptr)
            fScale = *static_cast<const float*>(b);
    }
    return 1;
}

void tETrait_Explosion::SetOwner(tEntity* owner)
{
    tETrait::SetOwner(owner);
    // Leaving an owner also comes through here, with null; fStarted keeps a later owner from
    // making a second effect or restarting the clock.
    if (owner == nullptr || fStarted)
        return;
    fStarted = true;
    tEntityMgr& manager = owner->Manager();
    fBirthTime = manager.AppSeconds();
    fEffect = manager.Effects().Explosion();
}

void tETrait_Explosion::Update()
{
    tEntity* owner = GetOwner();
    // Without an owner there is no clock to ask, so the age becomes exactly the lifetime and the
    // trait ends in this call.
    const double now = owner != nullptr ? owner->Manager().AppSeconds() : fBirthTime + kLifeSeconds;
    fAge = static_cast<float>(now - fBirthTime);
    if (fAge >= kLifeSeconds) {
        LeaveOwnerAndDelete(this);
        // The object is already deleted here, so no member may be touched after the call above.
        return;
    }
    tPhysicalEntity* body = tPhysicalEntity::Of(owner);
    if (fEffect == nullptr || body == nullptr)
        return;
    const tVector3 at = body->DrawnPoint(fOffset);
    fEffect->Setup(at, at, fAge);
}

uint32_t tETrait_DoomsdayMouth::HandleMessage(uint32_t code, void* a, void* b)
{
    (void)a;
    if (code == kTraitSetup && b != nullptr)
        fOffset = *static_cast<const tVector3*>(b);
    return 1;
}

int32_t tETrait_DoomsdayMouth::FrameAt(double t)
{
    const double cycles = t * 1.6;
    const double fraction = std::min(cycles - std::floor(cycles), 1.0);
    // The fraction can round up to 1.0, as for a tiny negative t, which would give frame 16; the
    // cap keeps it at 15.
    return std::min(static_cast<int32_t>(fraction * kFrames), kFrames - 1);
}

bool tETrait_DoomsdayMouth::IsShown() const
{
    const tEntity* owner = GetOwner();
    return owner == nullptr || !owner->IsShip() || owner->GetHullType() != kHullMDM || owner->IsAIControlled();
}

void tETrait_DoomsdayMouth::Draw(tView3D* view)
{
    if (IsShown())
        EntityPresentation().DrawDoomsdayMouth(*this, view);
}
