// A ship's draw operations (forwards to the entity presentation) and the small queries
// of the panels, the AI and the weapons.
#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/QRB.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/specs/ShipEnums.h"
#include "fx/present/Visual3D.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldGroup.h"
#include "weapons/QRB2.h"
#include "weapons/QRBFields.h"

#include <algorithm>
#include <cmath>

namespace {

// The tallest model, in model units, that still counts as low; exactly 7.5 is low.
constexpr float kLowProfileHeight = 7.5f;

}  // namespace

void tEntityShip::Draw(tView3D* view)
{
    EntityPresentation().DrawShip(*this, view);
}

// The battle's transform has the wobble of erratic manoeuvres, which every machine
// steps alike; the stacking height is drawing only and lifts only the drawing's.
const tMatrix4& tEntityShip::GetTransform(bool force)
{
    // The wobble is put on this copy, so the base class's matrix is not turned further with each
    // call. The returned reference shows new values after the next call.
    fBattleMatrix = tPhysicalEntity::GetTransform(force);
    AddWobble(fBattleMatrix);
    return fBattleMatrix;
}

const tMatrix4& tEntityShip::GetDrawTransform()
{
    // Must come first, since the wobble and the lift are then applied to fDrawTransform in place.
    tPhysicalEntity::GetDrawTransform();
    AddWobble(fDrawTransform);
    if (fStackHeight != 0.0f)
        fDrawTransform.mTranslateGlobal(0.0f, 0.0f, fStackHeight);
    return fDrawTransform;
}

tVector3 tEntityShip::DrawnOrigin() const
{
    const tVector3 at = GetPosition();
    const float z = fStackHeight != 0.0f ? at.fZ + fStackHeight : at.fZ;
    // Adding 0.0f turns a negative zero into a positive one and leaves other values as they are.
    return {at.fX + 0.0f, at.fY + 0.0f, z + 0.0f};
}

// Z is turned before X; rotations do not commute, so swapping them would give a different
// attitude.
void tEntityShip::AddWobble(tMatrix4& matrix) const
{
    if (fERZInfluence != 0)
        matrix.mRotateZ(fERZInfluence);
    if (fERXInfluence != 0)
        matrix.mRotateX(fERXInfluence);
}

void tEntityShip::BuildDrawMatrix(tView3D* view)
{
    EntityPresentation().BuildShipDrawMatrix(*this, view);
}

// The hull's trait wins over the model's height. Without the trait, a ship with no model is not
// low.
bool tEntityShip::IsLowProfile() const
{
    if (HullTraitsOf(fHullType).fLowProfile)
        return true;
    if (fModel == nullptr)
        return false;
    return !(fModel->mGetMaxY() - fModel->mGetMinY() > kLowProfileHeight);
}

float tEntityShip::GetCloakVisibility() const
{
    if (GetCloakSystem() == nullptr && fCloak.fState == 0)
        return 1.0f;
    if (fCloak.fFullyVisible)
        return 1.0f;
    static constexpr float kByStage[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f};
    const int32_t s = fCloak.fStage;
    if (s == 0)
        return 1.0f;
    if (s >= 1 && s <= 5)
        return kByStage[s];
    // Stages 7 to 11 reuse the values of 1 to 5, so stage 9 reads entry 3 and gives 0.55. Stage 6
    // and anything else outside both ranges falls through to 0.2.
    if (s >= 7 && s <= 11)
        return kByStage[s - 6];
    return 0.2f;
}

int32_t tEntityShip::GetIntelligenceOn(tEntity* entity)
{
    tEntityShip* ship = Of(entity);
    if (ship == nullptr)
        return 0;
    const int32_t level = ship->GetIntelligenceLevel();
    // The seeker-control bonus belongs to the set; without it the level stands.
    return level == kHiddenIntelligence ? level : std::min(level, 12);
}

int32_t tEntityShip::GetShieldValue(int32_t facing) const
{
    tShieldGroup* group = fSystems != nullptr ? fSystems->GetShieldGroup() : nullptr;
    return group != nullptr ? group->GetShieldLevel(facing) : 0;
}

// Levels up to 4 show the exact value, 5 to 11 only whether a shield is up, and 12 or more
// nothing. A shield of 17 thus reads as 17, 4 or 0.
int32_t tEntityShip::KnownShieldValue(int32_t level, int32_t value)
{
    if (level > 11)
        return 0;
    if (level > 4)
        return value > 0 ? 4 : 0;
    return value;
}

int32_t tEntityShip::GetKnownShieldValue(int32_t facing) const
{
    return KnownShieldValue(fIntelligenceLevel, GetShieldValue(facing));
}

// Returns the damage left over. Without a set all of it is left and absorbed is not written.
int32_t tEntityShip::OfferToQRBWeapons(int32_t damage, int32_t setting, int32_t* absorbed)
{
    return fSystems != nullptr ? nWeapons::AbsorbIntoQRBFields(*fSystems, damage, setting, absorbed) : damage;
}

void tEntityShip::NoteQRBSphere(int32_t id)
{
    if (std::find(fQRBSpheres.begin(), fQRBSpheres.end(), id) == fQRBSpheres.end())
        fQRBSpheres.push_back(id);
}

// Also prunes the list: spheres that are gone, dead or not fired by this ship are dropped, while
// unarmed ones stay but do not count. When the result is false, max is left untouched.
bool tEntityShip::GetQRBCoverage(int32_t& max)
{
    bool covered = false;
    std::erase_if(fQRBSpheres, [&](int32_t id) {
        const auto* sphere = dynamic_cast<const tEntity_QRB*>(Manager().GetEntity(id));
        if (sphere == nullptr || !sphere->fIsAlive || sphere->GetFromID() != fID)
            return true;
        if (sphere->IsArmed()) {
            const int32_t setting = tQRB2::RadiusSettingOf(sphere->GetFiringMode());
            // The first armed sphere replaces the caller's value and later ones can only raise it,
            // so settings 2 and 3 give 3.
            max = covered ? std::max(max, setting) : setting;
            covered = true;
        }
        return false;
    });
    return covered;
}

void tEntityShip::PlayVoiceCue(int32_t cue)
{
    // Cues play only for the local player's own ship, and not while the AI controls it.
    if (fID < 0 || Manager().GetPlayerShipID() != fID || IsAIControlled())
        return;
    if (cue == 23 && fWarpOutStarted != 0)
        return;
    Manager().Services().fPresentation->VoiceCue(cue);
}
