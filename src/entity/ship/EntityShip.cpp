/*
 * Builds a ship entity and keeps its systems, target, tractor hold and timers in step. The
 * constructors share Construct, which makes the services, the systems set, the combat record and
 * the weapon groups. A ship can be without a systems set, so methods test fSystems before using
 * it. PostUpdate advances the ship: it settles who controls it, feeds the wanted thrust to the
 * systems and updates them, runs the countdowns, then drops a target that no longer qualifies.
 */
#include "entity/ship/EntityShip.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kKindSun = 21;

}  // namespace

tEntityShip::tEntityShip()
{
    Construct();
}

tEntityShip::tEntityShip(tEntityMgr& manager)
{
    // Set before Construct, which reads the clock and the services through Manager().
    fManager = &manager;
    Construct();
}

tEntityShip::tEntityShip(tEntityMgr& manager, tFlightOnly)
{
    fManager = &manager;
    // Skips MakeShipSystems, so the ship has no systems set unless RemakeSystems makes one later.
    Construct(false);
}

// The default supplies no record; Construct then falls back to a plain tShipCombatRecord.
std::unique_ptr<tShipCombatRecord> tEntityAI::MakeCombatRecord(tEntityShip& ship)
{
    (void)ship;
    return nullptr;
}

void tEntityShip::Construct(bool withSystems)
{
    fDrawMatrix.mSetIdentity();
    AddClassification(kEntityShip);
    // Must exist before the systems set, which is given a reference to it.
    fShipServices = std::make_unique<tShipWorldServices>(*this);
    if (withSystems)
        fSystems = MakeShipSystems(*this, kSystemsShip, *fShipServices);
    AddProperty(kPropertyDrawn | kPropertyTargetable | kPropertyMayTarget);
    fRotX = fRotY = fRotZ = 0;
    tEntityMgr& manager = Manager();
    fCreationTime = static_cast<float>(manager.GameSeconds());
    if (tEntityAI* ai = manager.Services().fAI)
        fCombatRecord = ai->MakeCombatRecord(*this);
    // From here on fCombatRecord is not null, which GetCombatRecord and PostUpdate rely on when
    // they step it without a test.
    if (fCombatRecord == nullptr)
        fCombatRecord = std::make_unique<tShipCombatRecord>();
    // Slot 0 gets no group here, so callers of GetWeaponGroup must be ready for null even with a
    // valid slot.
    for (int32_t slot = 1; slot <= 4; ++slot)
        fWeaponGroups[slot] = std::make_unique<tWeaponGroup>();
    const double now = manager.RealMicros();
    fVoiceCueTimes.fill(now);
    fLastMoveInDirection = std::make_unique<tNetMsg_kMoveInDirection>();
    fLastMoveTo = std::make_unique<tNetMsg_kMoveTo>();
    fLastOrbit = std::make_unique<tNetMsg_kOrbit>();
    fLastHoldPosition = std::make_unique<tNetMsg_kHoldPosition>();
    SetCountdown1(0.0f);
    SetCountdown2();
}

tEntityShip::~tEntityShip()
{
    SaveWeaponGroups();
    fHitDisplay.reset();
    // The set itself tells whether the ship owns it; one that belongs elsewhere is only let go,
    // not deleted.
    if (fSystems != nullptr && fSystems->IsOwnedByShip())
        delete fSystems;
    fSystems = nullptr;
}

tEntityShip* tEntityShip::Of(tEntity* entity)
{
    // The ship mark is read from streams with the rest of the classification: only the
    // entity's own type tells that it is a ship.
    return entity != nullptr && entity->IsShip() ? entity->AsShipObject() : nullptr;
}

// Replaces the systems set. The pointer is null while the new set is made, so code reached through
// the ship does not see the deleted one. Pointers taken earlier from an owned set, such as its
// tractor or cloak, are invalid afterwards.
void tEntityShip::RemakeSystems(int32_t kind)
{
    if (fSystems != nullptr && fSystems->IsOwnedByShip())
        delete fSystems;
    fSystems = nullptr;
    fSystems = MakeShipSystems(*this, kind, *fShipServices);
}

void tEntityShip::TakeFromAI()
{
    // Tested before the base call, which may change the answer.
    if (IsAIControlled() && fSystems != nullptr)
        fSystems->SetPowerLevel(1.0f);
    tEntity::TakeFromAI();
}

int32_t tEntityShip::GetHealth() const
{
    return GetSystemsValue();
}

// Clamps the hull's own value to 0..1 without scaling it by its range. A missing set or hull value
// gives 0 here, but 1 in GetHullFraction.
float tEntityShip::GetHealthFraction() const
{
    if (fSystems == nullptr)
        return 0.0f;
    const tMinMaxFloat* hull = fSystems->HealthValue();
    return hull != nullptr ? std::clamp(hull->Get(), 0.0f, 1.0f) : 0.0f;
}

float tEntityShip::GetHullFraction() const
{
    const tMinMaxFloat* hull = fSystems != nullptr ? fSystems->HealthValue() : nullptr;
    // A missing hull value or an empty range counts as a whole hull, which also keeps the division
    // below from dividing by zero. With a range of 0 to 200, a value of 50 gives 0.25.
    if (hull == nullptr || !(hull->mGetMax() > hull->mGetMin()))
        return 1.0f;
    return (hull->Get() - hull->mGetMin()) / (hull->mGetMax() - hull->mGetMin());
}

bool tEntityShip::IsMobile() const
{
    return HullTraitsOf(fHullType).fMobile;
}

tCloakSystem* tEntityShip::GetCloakSystem() const
{
    return fSystems != nullptr ? fSystems->GetCloak() : nullptr;
}

bool tEntityShip::IsCloaked() const
{
    return fCloak.fState != 0;
}

void tEntityShip::SetTractoredBy(int32_t id, int32_t mode)
{
    // The ship's tractor weighs the hold against the one it has; without one it holds.
    tTractorSystem* tractor = fSystems != nullptr ? fSystems->GetTractor() : nullptr;
    // A refused hold returns before the base class hears of it, so both keep the earlier state.
    if (tractor != nullptr && !tractor->AcceptHold(id, static_cast<int8_t>(mode)))
        return;
    tPhysicalEntity::SetTractoredBy(id, mode);
}

void tEntityShip::ClearTractoredBy(int32_t id)
{
    tPhysicalEntity::ClearTractoredBy(id);
    tTractorSystem* tractor = fSystems != nullptr ? fSystems->GetTractor() : nullptr;
    // The ship's tractor lets go only if this id is its holder; a release from another id leaves
    // the present hold alone.
    if (tractor != nullptr && tractor->GetHeldByID() == id)
        tractor->DropHold();
}

float tEntityShip::GetSpeed() const
{
    if (fTurnMode == 7 || fTurnMode == 8)
        return 0.0f;
    // A ratio of 0 counts as 1, as the flight step takes it.
    const float ratio = GetMovementRatio();
    // A thrust of 30 at a ratio of 0.5 gives a speed of 60.
    return fCurrentThrust / (ratio == 0.0f ? 1.0f : ratio);
}

void tEntityShip::SetAngles(uint16_t x, uint16_t y, uint16_t z)
{
    fRotX = x & kAngleMask;
    fRotY = y & kAngleMask;
    fRotZ = z & kAngleMask;
}

void tEntityShip::SetClassName(const char* text)
{
    std::memset(fClassName, 0, sizeof fClassName);
    if (text == nullptr)
        return;
    // Copies at most one character less than the size, so the zero fill above leaves a terminator
    // and longer names are cut.
    std::strncpy(fClassName, text, kClassNameSize - 1);
    const size_t length = std::strlen(fClassName);
    // Drops a single trailing digit from names that start with "B-": "B-K2" becomes "B-K", and
    // "B-K12" becomes "B-K1".
    if (length > 2 && fClassName[0] == 'B' && fClassName[1] == '-' && fClassName[length - 1] >= '0' &&
        fClassName[length - 1] <= '9')
        fClassName[length - 1] = '\0';
}

void tEntityShip::SetHullType(int32_t type)
{
    fHullType = type;
    if (type != kHullMDM)
        return;
    if (tETrait* mouth = tETrait_Creator::Create("tETrait_DoomsdayMouth")) {
        int32_t mouthMode = 1;
        tVector3 offset{55.0f, 0.0f, 0.0f};
        mouth->HandleMessage(tETrait::kTraitSetup, &mouthMode, &offset);
        // A trait that is not accepted still belongs to this method and has to be deleted here.
        if (!AddTrait(mouth))
            delete mouth;
    }
}

void tEntityShip::SetClassType(int32_t type)
{
    const int32_t previous = fClassType;
    fClassType = type;
    // The first type given to a ship keeps the set from Construct; only a later change remakes it.
    // The new type is stored beforehand because IsFighterOrShuttle reads it.
    if (previous != 0 && IsFighterOrShuttle())
        RemakeSystems(kSystemsFighter);
}

bool tEntityShip::IsFighterOrShuttle() const
{
    return (fHullType == kHullFTR || fHullType == kHullSHT) && fClassType != kClassPF;
}

// Differs from IsFighterOrShuttle only for kClassPF, which counts as small craft whatever its hull
// but is not a fighter or shuttle.
bool tEntityShip::IsSmallCraft() const
{
    return fHullType == kHullFTR || fHullType == kHullSHT || fClassType == kClassPF;
}

tShipCombatRecord* tEntityShip::GetCombatRecord()
{
    // Fetching the record also steps it, so this is not a plain read.
    fCombatRecord->Step();
    return fCombatRecord.get();
}

tEntityShip::tWeaponGroup* tEntityShip::GetWeaponGroup(int32_t slot) const
{
    return slot >= 0 && slot < kGroupSlots ? fWeaponGroups[slot].get() : nullptr;
}

tEntityShip::tWeaponGroup* tEntityShip::MakeWeaponGroup(int32_t slot)
{
    if (slot < 0 || slot >= kGroupSlots)
        return nullptr;
    // Destroys the group already in the slot, so pointers to it from GetWeaponGroup become
    // invalid.
    fWeaponGroups[slot] = std::make_unique<tWeaponGroup>();
    return fWeaponGroups[slot].get();
}

void tEntityShip::SetTarget(int32_t id)
{
    // Without the flag nothing changes, and even a call with -1 leaves the target as it is.
    if (!HasPropertyFlag(kPropertyMayTarget))
        return;
    if (fSystems != nullptr)
        fSystems->SetWeaponsTarget(id);
    fTargetID = id;
}

void tEntityShip::PostUpdate()
{
    tPhysicalEntity::PostUpdate();
    tEntityMgr& manager = Manager();
    // The id test keeps a ship with a negative id from matching a negative player ship id.
    if (fID >= 0 && manager.GetPlayerShipID() == fID && IsAIControlled())
        TakeFromAI();
    if (fHitDisplay)
        fHitDisplay->Age();
    StepStacking();
    const double now = manager.GameSeconds();
    fCreationTime = static_cast<float>(now);
    SortThreats();
    if (fSystems != nullptr) {
        // The speed value is scaled by ten before the systems update: 3 asks for a thrust of 30.
        if (const tMinMaxFloat* speed = GetSpeedValue())
            fDesiredThrust = speed->Get() * 10.0f;
        fSystems->Update();
        fSystems->UpdateManagers();
        fSystems->RefreshHealth();
        // Where the ship is driven its set broadcasts its systems' health and changed
        // state, which the other machines' copies take: the repairs and energy passes
        // run there alone.
        fSystems->SendHealthUpdate();
    }
    // The countdowns lose the whole time elapsed, not one fixed step, so a long gap between
    // updates is fully counted; they stop at zero.
    if (now - fLastSubStepTime >= kSubStep) {
        const auto elapsed = static_cast<float>(now - fLastSubStepTime);
        fCountdown1 = std::max(0.0f, fCountdown1 - elapsed);
        fCountdown2 = std::max(0.0f, fCountdown2 - elapsed);
        fLastSubStepTime = now;
        fCombatRecord->Step();
    }
    const tEntity* target = manager.GetEntity(fTargetID);
    if (fTargetID != -1 &&
        (target == nullptr || !target->HasPropertyFlag(kPropertyTargetable) || !HasPropertyFlag(kPropertyMayTarget))) {
        // Written directly because SetTarget returns early when the ship has lost
        // kPropertyMayTarget, one of the cases handled here.
        fTargetID = -1;
        SetTarget(-1);
    }
    if (IsClassification(kEntityPlanet)) {
        for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
            if (entity->GetClassType() != kKindSun)
                continue;
            const tVector3 d = entity->GetPosition() - fCurrPos;
            // Turns toward the first sun in the entity list, using only the X and Y offsets. The
            // mask wraps a difference below zero back into the angle range.
            fRotY = static_cast<uint16_t>((Angle16FromXY(d.fX, d.fY) - 2048) & kAngleMask);
            break;
        }
    }
}
