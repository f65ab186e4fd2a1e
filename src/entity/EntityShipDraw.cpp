// Drawing a ship and the small queries of the panels, the AI and the weapons.
#include <algorithm>
#include <cmath>

#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/EntityMgr.h"
#include "entity/EntityShip.h"
#include "entity/QRB.h"
#include "entity/ShipHitDisplay.h"
#include "fx/Visual3D.h"
#include "shipsys/ShipSystems.h"
#include "weapons/QRB2.h"
#include "weapons/QRBFields.h"

namespace {

// Model height, in model units along Y, up to which IsLowProfile counts a ship as low.
constexpr float kLowProfileHeight = 7.5f;
// Distance from the eye at which BuildDrawMatrix places a low ship that is really farther off.
constexpr float kNearDistance = 250.0f;

// A squadron's craft in the model's space, from its leader back.
constexpr int32_t kSquadronSize = 6;
// Rows are read in order, so a squadron of three shows the leader and the first two behind it.
constexpr float kSquadronFormation[kSquadronSize][3] = {{0, 0, 0},   {-2, -2, 0}, {2, -2, 0},
                                                        {0, -3, 0}, {-2, -4, 0}, {2, -4, 0}};

int32_t DamageStyle(int32_t hull)
{
    if (hull == 6)
        return 1;
    return hull >= 13 && hull <= 17 ? 2 : 0;
}

}  // namespace

void tEntityShip::Draw(tView3D* view)
{
    // Only the model depends on these conditions; the base draw and the hit display below run even
    // for a ship too little known to show.
    if (fModel != nullptr && HasPropertyFlag(kPropertyDrawn) && fIntelligenceLevel < kHiddenIntelligence) {
        if (view != nullptr)
            view->mSetObjectMatrix(&GetTransform(false));
        // Hull types from 21 up are drawn undamaged whatever their hull fraction. Below that, a
        // fraction of 0.25 gives damage 0.75.
        const bool lateHull = fHullType >= 21;
        const float damage = lateHull ? 0.0f : 1.0f - GetHullFraction();
        const int32_t style = lateHull ? 0 : DamageStyle(fHullType);
        // The cloak is tested before the squadron, so cloaked fighters are drawn as one tinted
        // model without the formation.
        if (IsCloaked()) {
            fModel->mDrawTinted(view, damage, GetCloakVisibility(), style);
        } else if (IsFighterOrShuttle()) {
            // The clamp keeps the index inside the formation table: a count of 0, or no systems at
            // all, still draws the leader, and 9 draws six.
            const int32_t crafts = std::clamp(fSystems != nullptr ? fSystems->GetSquadronCount() : 0, 1, kSquadronSize);
            for (int32_t craft = 0; craft < crafts; ++craft) {
                if (view != nullptr) {
                    // Each craft starts from a fresh copy; shifting one shared matrix would add
                    // the offsets up from craft to craft.
                    tMatrix4 placed = GetTransform(false);
                    const float* offset = kSquadronFormation[craft];
                    placed.mTranslateLocal(offset[0], offset[1], offset[2]);
                    view->mSetObjectMatrix(&placed);
                }
                fModel->mDraw(view, 0.0f, 0);
            }
        } else {
            fModel->mDraw(view, damage, style);
        }
    }
    tEntity::Draw(view);
    if (fHitDisplay) {
        // The squadron loop leaves the last craft's matrix in the view, so the ship's own is set
        // again before the hits are drawn.
        if (view != nullptr)
            view->mSetObjectMatrix(&GetTransform(false));
        fHitDisplay->Draw(view);
    }
}

// The stacking height is drawing only: it lifts this matrix, not the physical one.
const tMatrix4& tEntityShip::GetTransform(bool force)
{
    // Starting again from the physical matrix on each call keeps the leans below from piling up.
    // The result is a reference to a member that the next call overwrites, so copy it before
    // changing it.
    fDrawMatrix = tPhysicalEntity::GetTransform(force);
    if (fERZInfluence != 0)
        fDrawMatrix.mRotateZ(fERZInfluence);
    if (fERXInfluence != 0)
        fDrawMatrix.mRotateX(fERXInfluence);
    if (fStackHeight != 0.0f)
        fDrawMatrix.mTranslateGlobal(0.0f, 0.0f, fStackHeight);
    return fDrawMatrix;
}

// Sets up fDrawMatrix for a low ship only; for others it returns with the matrix and the view
// untouched.
void tEntityShip::BuildDrawMatrix(tView3D* view)
{
    if (!IsLowProfile())
        return;
    tVector3 position = fCurrPos;
    if (view != nullptr) {
        tVector3 eye{0, 0, 0};
        view->mGetEyePosition(&eye);
        const tVector3 d = position - eye;
        const float length = std::sqrt(d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ);
        // Pulls a far ship in along the line of sight. With the eye at the origin and the ship at
        // (500, 0, 0), the scale is 0.5 and it is placed at (250, 0, 0). The test also keeps a
        // zero length out of the division.
        if (length >= kNearDistance) {
            const float scale = kNearDistance / length;
            position = {eye.fX + d.fX * scale, eye.fY + d.fY * scale, eye.fZ + d.fZ * scale};
        }
    }
    fDrawMatrix.mSetIdentity();
    fDrawMatrix.mTranslateGlobal(position.fX, position.fY, position.fZ);
    fDrawMatrix.mRotateX(2048);
    fDrawMatrix.mRotateY(static_cast<int16_t>(fRotY));
    fDrawMatrix.mRotateZ(static_cast<int16_t>(fRotZ));
    fDrawMatrix.mRotateX(static_cast<int16_t>(fRotX));
    // The two influences come after the ship's own angles, Z before X, in the same order as in
    // GetTransform.
    fDrawMatrix.mRotateZ(fERZInfluence);
    fDrawMatrix.mRotateX(fERXInfluence);
    if (view != nullptr)
        view->mSetObjectMatrix(&fDrawMatrix);
}

bool tEntityShip::IsLowProfile() const
{
    // These two hulls count as low without a look at the model, so they do so even with none
    // loaded.
    if (fHullType == 4 || fHullType == 5)
        return true;
    if (fModel == nullptr)
        return false;
    // A height of exactly 7.5 still counts as low.
    return !(fModel->mGetMaxY() - fModel->mGetMinY() > kLowProfileHeight);
}

float tEntityShip::GetCloakVisibility() const
{
    if (GetCloakSystem() == nullptr && fCloak.fState == 0)
        return 1.0f;
    if (fCloak.fFullyVisible)
        return 1.0f;
    // Stages 1 to 5 step down from 0.85 to 0.25. Entry 0 only keeps the index equal to the stage,
    // as stage 0 has already returned.
    static constexpr float kByStage[] = {1.0f, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f};
    const int32_t s = fCloak.fStage;
    if (s == 0)
        return 1.0f;
    if (s >= 1 && s <= 5)
        return kByStage[s];
    if (s >= 7 && s <= 11)
        return kByStage[s - 6];
    // Stage 6 and values outside 0 to 11 end here, at the lowest visibility.
    return 0.2f;
}

int32_t tEntityShip::GetIntelligenceOn(tEntity* entity)
{
    tEntityShip* ship = Of(entity);
    if (ship == nullptr)
        return 0;
    // Levels above 12 are cut to 12, except the hidden level, which passes unchanged so that
    // callers can still recognise it.
    const int32_t level = ship->GetIntelligenceLevel();
    // The seeker-control bonus belongs to the set; without it the level stands.
    return level == kHiddenIntelligence ? level : std::min(level, 12);
}

// The shield generator belongs to the set; none answers 0.
int32_t tEntityShip::GetShieldValue(int32_t facing) const
{
    (void)facing;
    return 0;
}

// A higher level means less is known. A value of 20 reads as 20 at level 3, as 4 at level 8 and as
// 0 at level 12.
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

// Returns the damage left over. Without systems that is all of it, and absorbed is not written.
int32_t tEntityShip::OfferToQRBWeapons(int32_t damage, int32_t setting, int32_t* absorbed)
{
    return fSystems != nullptr ? nWeapons::AbsorbIntoQRBFields(*fSystems, damage, setting, absorbed) : damage;
}

// Keeps each id once; ids leave the list only in GetQRBCoverage.
void tEntityShip::NoteQRBSphere(int32_t id)
{
    if (std::find(fQRBSpheres.begin(), fQRBSpheres.end(), id) == fQRBSpheres.end())
        fQRBSpheres.push_back(id);
}

// Prunes the list and finds the largest setting in one pass. When it returns false, max keeps the
// caller's value.
bool tEntityShip::GetQRBCoverage(int32_t& max)
{
    bool covered = false;
    std::erase_if(fQRBSpheres, [&](int32_t id) {
        // An id is dropped once it names nothing, something other than a sphere, a dead sphere or
        // one from another ship. An unarmed sphere stays listed but does not count yet.
        const auto* sphere = dynamic_cast<const tEntity_QRB*>(Manager().GetEntity(id));
        if (sphere == nullptr || !sphere->fIsAlive || sphere->GetFromID() != fID)
            return true;
        if (sphere->IsArmed()) {
            const int32_t setting = tQRB2::RadiusSettingOf(sphere->GetFiringMode());
            // The first armed sphere replaces whatever the caller had in max, and later ones can
            // only raise it: 2, 5, 3 gives 5.
            max = covered ? std::max(max, setting) : setting;
            covered = true;
        }
        return false;
    });
    return covered;
}

void tEntityShip::PlayVoiceCue(int32_t cue)
{
    // Only the player's own ship speaks, and only while the AI is not flying it.
    if (fID < 0 || Manager().GetPlayerShipID() != fID || IsAIControlled())
        return;
    if (cue == 23 && fWarpOutStarted != 0)
        return;
    if (const auto& voice = Manager().Services().fVoiceCue)
        voice(cue);
}
