/*
 * Flies the homing shots of the game (plasma, drones, shuttles, bolts), told apart by the number
 * in fWeaponType, from launch to impact, burn-out or destruction. Setup gives a seeker its life,
 * speed, health and first direction; then Update steers and moves it, and PostUpdate ages it and
 * tests for burn-out and for contact with its target or decoy. fScale, the used share of its life,
 * ties these together: it shrinks the radius, feeds the warhead strength and ends the flight at 1.
 * The machine that controls the target deals the damage and queues a contact message, whose
 * handling ends the seeker or sends it on.
 */
#include "entity/fired/Seeker.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "common/DataStore/FieldStream.h"
#include "common/ProcessSwitches.h"
#include "entity/binding/EntityNeighbours.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/core/WorldHasher.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "fx/present/FxBase.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystems.h"
#include "sound/SndMgr.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DroneAmmo.h"
#include "weapons/SeekerStrength.h"
#include "weapons/WeaponDamageLog.h"

#include <cmath>
#include <cstdio>
#include <new>

// The seekers' effects (plasma, Quellon, probe, drone) all have the default size.
static_assert(tEntity_Seeker::kRadius == static_cast<float>(static_cast<int32_t>(FxScaleOf(tFxKind::kPlasma))) + 1.0f &&
              FxScaleOf(tFxKind::kPlasma) == FxScaleOf(tFxKind::kQuellon) &&
              FxScaleOf(tFxKind::kPlasma) == FxScaleOf(tFxKind::kProbe) &&
              FxScaleOf(tFxKind::kPlasma) == FxScaleOf(tFxKind::kDrone));

namespace {

constexpr const char* kExplosionTrait = "tETrait_Explosion";

bool SeekerRulesMode()
{
    return nCommon::ProcessSwitches().fRulesMode.load();
}
bool WeaponLogOn()
{
    return nCommon::ProcessSwitches().fWeaponDamageLog.load();
}

// The format must hold exactly one integer conversion, for the id. Text beyond 95 characters is
// cut off.
void LogText(const char* format, int32_t id)
{
    char line[96];
    std::snprintf(line, sizeof line, format, id);
    nWeapons::LogWeaponText(line);
}

// A zero or NaN length returns false and leaves the vector as it was, so callers need a fallback
// direction of their own.
bool Normalise(tVector3& v)
{
    const float length = std::sqrt(v.fX * v.fX + v.fY * v.fY + v.fZ * v.fZ);
    if (!(length > 0.0f))
        return false;
    v = {v.fX / length, v.fY / length, v.fZ / length};
    return true;
}

// The life in game seconds, the speed and the flags of a kind's set-up.
struct tKindSetup {
    double fMaxAge;
    float fSpeed;
};

// Life and speed together set the reach: if dt counts the same seconds as fMaxAge, kind 0 flies
// 0.8611 * 360, about 310 units, and kind 1 about 260. Kinds not listed, the drones among them,
// get 10 seconds at 100; Setup replaces both values for drones.
tKindSetup KindSetupOf(int32_t kind)
{
    if (kind == 0)
        return {0.8611, 360.0f};
    if (kind == 1)
        return {0.7222, 360.0f};
    if (kind == 2)
        return {0.5833, 360.0f};
    if (kind >= 3 && kind <= 5)
        return {0.4722, 360.0f};
    if (kind == 28)
        return {0.4722, 360.0f};
    if (kind == 11 || kind == 12 || (kind >= 16 && kind <= 22))
        return {0.25, 5000.0f};
    if (kind == 13)
        return {3.0, 1500.0f};
    if (kind == 35)
        return {0.25, 60.0f};
    if (kind >= 36 && kind <= 38)
        return {3.0, 60.0f};
    return {10.0, 100.0f};
}

// The values follow the maxDamage * 128 rule in Setup: 6400 is what a maxDamage of 50 would give,
// 1280 what 10 would give. Kinds 5 and 28 reach the default.
int32_t PlasmaHealthOf(int32_t kind)
{
    switch (kind) {
    case 0:
        return 6400;
    case 1:
        return 3840;
    case 2:
    case 3:
    case 4:
        return 2560;
    default:
        return 1280;
    }
}

}  // namespace

tEntity_Seeker::tEntity_Seeker()
{
    AddClassification(kEntitySeeker);
    // ApplyDamage takes 64 health for a point of damage on kinds other than plasma, so 256 is used
    // up by the 4th point unless Setup gives the kind another value.
    fHealth = 256;
    fMaxHealth = 256;
}

tEntity_Seeker::~tEntity_Seeker()
{
    // Stopped and left to the effect system: each effect plays out what is left (a
    // trail fading) and leaves the list on its own.
    StopEffect(fEffect);
    StopEffect(fMuzzleEffect);
    // PostUpdate registers a kind 37 seeker's id with its shooter, so the entry is cleared here;
    // otherwise the shooter would go on naming a decoy that is gone. The shooter may have left
    // first, hence the lookup by id.
    if (fWeaponType == 37) {
        if (tPhysicalEntity* shooter = tPhysicalEntity::Of(Manager().GetEntity(fFromID)))
            shooter->SetWildWeasel(-1);
    }
}

// Returns null instead of throwing when memory runs out. Otherwise the caller owns the seeker,
// which still needs Setup.
tEntity_Seeker* AllocateSeeker()
{
    return new (std::nothrow) tEntity_Seeker();
}

// 28 lies inside the drone range but counts as plasma, so it is carved out and no kind passes both
// tests.
bool tEntity_Seeker::IsDroneKind(int32_t kind)
{
    return (kind >= 25 && kind <= 34) && kind != 28;
}

bool tEntity_Seeker::IsPlasmaKind(int32_t kind)
{
    return (kind >= 0 && kind <= 5) || kind == 28;
}

// A race outside the table gives 'V', which keeps the index within kRaceLetters.
char tEntity_Seeker::ShuttleLetter(int32_t race)
{
    return race >= 0 && race < kRaceCount ? kRaceLetters[race] : 'V';
}

int32_t tEntity_Seeker::SeekerStrength(int32_t hitPoints, int32_t kind, float t)
{
    return nWeapons::SeekerStrength(hitPoints, kind, t);
}

int32_t tEntity_Seeker::SeekerStrengthAtRange(int32_t hitPoints, int32_t kind, float rangeFraction)
{
    return nWeapons::SeekerStrengthAtRange(hitPoints, kind, rangeFraction);
}

// Takes a quarter point off the strength for each point of accrued damage, then truncates and
// stops at 0. A strength of 50 with 10 points accrued gives 50 - 2.5 = 47.5, so 47.
int32_t tEntity_Seeker::WarheadStrength() const
{
    const float strength =
        static_cast<float>(SeekerStrength(fHealth, fWeaponType, fScale)) - static_cast<float>(fDamageAccrued) * 0.25f;
    const auto whole = static_cast<int32_t>(strength);
    return whole > 0 ? whole : 0;
}

// The size shrinks with age: at fScale 0.25 three quarters of fRadius are left. The code calls
// FollowInGrid after changing fScale or fRadius for this reason.
float tEntity_Seeker::GetRadius() const
{
    const float left = 1.0f - fScale;
    return left <= 0.0f ? 0.0f : left * fRadius;
}

float tEntity_Seeker::GetHealthFraction() const
{
    if (fMaxHealth <= 0)
        return 0.0f;
    return static_cast<float>(fHealth) / static_cast<float>(fMaxHealth);
}

// A drone held in a tractor clump does not count as mobile; MoveWithClump carries it instead.
bool tEntity_Seeker::IsMobile() const
{
    return IsDroneKind(fWeaponType) && fTractorClump == -1;
}

// Points at the target, led by its velocity when it is a ship. Without a target the flight
// direction is used, so a seeker sent on by FlyOn keeps facing the way it flies.
int32_t tEntity_Seeker::GetControllerHeading(bool relative) const
{
    (void)relative;
    tEntity* target = Manager().GetEntity(fTargetID);
    if (target == nullptr)
        return Angle16FromXY(fDirection.fX, fDirection.fY);
    tVector3 aim = target->GetPosition();
    if (const tPhysicalEntity* ship = tPhysicalEntity::Of(tEntityMgr::AsShip(target)))
        aim = aim + ship->GetVelocity();
    return Angle16FromXY(aim.fX - fCurrPos.fX, aim.fY - fCurrPos.fY);
}

void tEntity_Seeker::GetLight(int32_t index, tEntityLight& light) const
{
    (void)index;
    light.fKind = 5;
    light.fPosition = fCurrPos;
    light.fRange = 20.0f;
    light.fRed = fColour.fX;
    light.fGreen = fColour.fY;
    light.fBlue = fColour.fZ;
}

// The result is that of the base launch, also when the shooter is gone and the seeker is destroyed
// before it has flown.
bool tEntity_Seeker::Setup(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode,
                           tBaseWeapon* launcher, uint8_t specialDamageFlags, float maxDamage)
{
    const bool launched =
        tEntity_Weapon::Launch(id, fromID, targetID, weaponKind, mode, launcher, specialDamageFlags, maxDamage);
    fSpecialDamageFlags = specialDamageFlags == 5 ? 0 : specialDamageFlags;
    AddProperty(kPropertyDrawn | kPropertyTargetable);
    fScale = 0.0f;
    FollowInGrid();
    tEntityMgr& manager = Manager();
    tPhysicalEntity* shooter = tPhysicalEntity::Of(manager.GetEntity(fFromID));
    const tEntityShip* shooterShip = tEntityShip::Of(shooter);
    // A shooter that is gone or is not a ship counts as race 0 here.
    const char letter = ShuttleLetter(shooterShip != nullptr ? shooterShip->GetRace() : 0);
    const char shuttleName[4] = {letter, 'S', 'H', '\0'};

    const tKindSetup setup = KindSetupOf(weaponKind);
    fMaxAge = setup.fMaxAge;
    fSpeed = setup.fSpeed;
    if (IsPlasmaKind(weaponKind)) {
        SetUIName("Plasma");
        // With maxDamage 0 the health comes from the table and fStrengthFromTable is set.
        // OnContact then makes the hit 0 points, so such a plasma flies and can be targeted like
        // the others but does no damage.
        if (maxDamage == 0.0f) {
            SetHealth(PlasmaHealthOf(weaponKind));
            fStrengthFromTable = 1;
        } else {
            SetHealth(TruncatedStrength(maxDamage * 128.0f));
        }
    } else if (weaponKind == 11 || weaponKind == 12 || (weaponKind >= 18 && weaponKind <= 22)) {
        RemoveProperty(kPropertyTargetable);
        fHealth = 8192;
    } else if (weaponKind == 16 || weaponKind == 17) {
        RemoveProperty(kPropertyTargetable);
        fHealth = 8192;
        // For these two kinds fMaxHealth holds the damage figure while fHealth is a fixed 8192, so
        // GetHealthFraction need not lie between 0 and 1.
        fMaxHealth = TruncatedStrength(maxDamage);
    } else if (weaponKind == 13) {
        if (shooter != nullptr)
            SetTeam(shooter->GetTeam(), 0);
    } else if (IsDroneKind(weaponKind)) {
        const nWeapons::tDroneAmmo& ammo = nWeapons::DroneAmmoOfType(fMode);
        // The ammunition's endurance replaces the 10 seconds from KindSetupOf. The speed is chosen
        // from the specialDamageFlags argument, and the member is then cleared, so a drone's hit
        // carries no special flags.
        fMaxAge = ammo.fEndurance;
        if (specialDamageFlags == 2)
            fSpeed = 320.0f;
        else if (specialDamageFlags == 1)
            fSpeed = SeekerRulesMode() ? 200.0f : 240.0f;
        else
            fSpeed = SeekerRulesMode() ? 120.0f : 160.0f;
        SetUIName("Drone");
        fSpecialDamageFlags = 0;
        SetHealth(ammo.fHealth);
    } else if (weaponKind >= 35 && weaponKind <= 38) {
        SetUIName(shuttleName);
        SetHealth(384);
    }
    // The same on every machine, whatever effect this one made: no world state reads an effect.
    fRadius = kRadius;
    // Done again because fRadius has been set since the first call, and GetRadius is built on it.
    FollowInGrid();
    if (shooter == nullptr) {
        Destroy();
        return launched;
    }
    tVector3 start;
    shooter->LocalToWorld(start, fOffset, false);
    SetPosition(start);
    tEntity* target = manager.GetEntity(fTargetID);
    if (target != nullptr) {
        // A seeker that starts exactly on its target has a zero difference, so Normalise fails and
        // the shooter's heading is used.
        fDirection = target->GetPosition() - start;
        if (!Normalise(fDirection))
            fDirection = shooter->GetHeadingVector();
    } else {
        fDirection = shooter->GetHeadingVector();
        // With no target, kind 37 leaves opposite to the shooter's heading.
        if (weaponKind == 37)
            fDirection = {-fDirection.fX, -fDirection.fY, -fDirection.fZ};
    }
    return launched;
}

// Without a target it returns at once and leaves fDirection alone, which lets a seeker sent on by
// FlyOn coast in a straight line.
void tEntity_Seeker::Steer(bool alwaysChaseDecoys)
{
    tEntityMgr& manager = Manager();
    tPhysicalEntity* target = tPhysicalEntity::Of(manager.GetEntity(fTargetID));
    if (target == nullptr)
        return;
    const int32_t weasel = target->GetWildWeasel();
    const bool ignoresDecoys = fWeaponType == 11 || fWeaponType == 12 || (fWeaponType >= 16 && fWeaponType <= 22);
    const tEntity* chased = nullptr;
    // A decoy counts while it lives: the machine driving it ends it at once, the others a
    // step later, and each lets go of its id when it leaves that machine's world.
    const tEntity* last = manager.GetEntity(fLastWeasel);
    if (last == nullptr || !last->fIsAlive)
        fLastWeasel = -1;
    // With no decoy out, or a kind that ignores them, the last one is forgotten, so PostUpdate
    // tests the real target for contact. Otherwise the seeker stays with the decoy it first took
    // while that lives, and looks at the target's current one after losing it.
    if (weasel == -1 || (ignoresDecoys && !alwaysChaseDecoys)) {
        fLastWeasel = -1;
    } else if (fLastWeasel != -1) {
        chased = last;
    } else if (const tEntity_Seeker* decoy = dynamic_cast<const tEntity_Seeker*>(manager.GetEntity(weasel));
               decoy != nullptr && decoy->fIsAlive && decoy->IsActive()) {
        fLastWeasel = weasel;
        chased = decoy;
    }
    tVector3 aim;
    if (chased != nullptr) {
        aim = chased->GetPosition();
    } else if (target->IsShip()) {
        // Aims a little ahead of the ship's centre along its heading, with its velocity added as
        // lead. When fMaxDamage truncates to 0, the point moves out to the ship's radius, at most
        // 2, and down by a quarter of that: radius 3 gives reach 2 and a z shift of 2 * -0.25 =
        // -0.5.
        const auto heading = static_cast<int16_t>(target->GetRotY());
        float reach = 0.25f;
        float z = 0.0f;
        if (TruncatedStrength(fMaxDamage) == 0) {
            reach = std::min(target->GetRadius(), 2.0f);
            z = -0.25f;
        }
        const tVector3& position = target->GetPosition();
        const tVector3& velocity = target->GetVelocity();
        aim = {position.fX + reach * CosTable(heading) + velocity.fX,
               position.fY + reach * SinTable(heading) + velocity.fY, position.fZ + reach * z + velocity.fZ};
    } else {
        aim = target->GetPosition();
    }
    tVector3 direction = aim - fCurrPos;
    // A seeker already on its aim point has no direction to take, so it keeps the old one.
    if (Normalise(direction))
        fDirection = direction;
}

// Returns true whenever the seeker is in a clump, even if there is no displacement to apply, so
// that Update skips its own steering and flight. fReferencePoint is zeroed once added, or the same
// offset would be applied again in the next step.
bool tEntity_Seeker::MoveWithClump()
{
    if (fTractorClump == -1)
        return false;
    tEntityMgr& manager = Manager();
    tEntityTractorClumps* clumps = manager.Services().fTractorClumps;
    tVector3 displacement{0, 0, 0};
    if (clumps != nullptr && clumps->Displacement(fTractorClump, displacement)) {
        fLastPos = fCurrPos;
        fCurrPos = fCurrPos + displacement + fReferencePoint;
        fReferencePoint = {0, 0, 0};
    }
    manager.Grid().Move(this);
    return true;
}

void tEntity_Seeker::Move(float dt)
{
    fRotY = static_cast<uint16_t>(GetControllerHeading(false) & kAngleMask);
    fVelocity = fDirection * fSpeed;
    // The old position has to be saved before the step is added, and the grid is told last, once
    // the new position stands.
    fLastPos = fCurrPos;
    fCurrPos = fCurrPos + fVelocity * dt;
    Manager().Grid().Move(this);
}

void tEntity_Seeker::Update(float dt)
{
    if (!fIsAlive || MoveWithClump())
        return;
    Steer(false);
    // The push tilts a drone's direction without normalising it again: a push of 0.1 along the
    // flight at speed 160 adds 16 to the velocity. Steer aims afresh in the next step if there is
    // a target; without one the tilt stays.
    if (IsDroneKind(fWeaponType)) {
        fDirection = fDirection + fReferencePoint;
        fReferencePoint = {0, 0, 0};
    }
    Move(dt);
}

void tEntity_Seeker::NebulaDamage(double now)
{
    tEntityMgr& manager = Manager();
    if (!manager.Services().fSession->NebulaActive() || !(now > fNextNebulaTick))
        return;
    fNextNebulaTick = now + kNebulaTick;
    // The draw comes before the control test, so that a machine uses up a number whether or not it
    // drives the target and the sequence stays level between machines. Plasma takes 3 * r and
    // drones r, so r = 2 means 6 or 2 points; other kinds take nothing.
    const int32_t r = manager.SetupRandomSequence().mRandomBelow(4);
    if (fTargetID < 0 || !manager.IsControlledLocally(fTargetID))
        return;
    int32_t amount = 0;
    if (IsPlasmaKind(fWeaponType))
        amount = 3 * r;
    else if (IsDroneKind(fWeaponType))
        amount = r;
    if (amount < 1)
        return;
    DealDamage(-1, 0xFFFF, amount, DrawHitSeed(), 0);
}

void tEntity_Seeker::StartExplosionTrait()
{
    tETrait* trait = tETrait_Creator::Create(kExplosionTrait);
    if (trait == nullptr)
        return;
    tVector3 offset{0, 0, 0};
    float scale = 1.1f * GetRadius();
    trait->HandleMessage(tETrait::kTraitSetup, &offset, &scale);
    // The entity takes the trait over if AddTrait accepts it; a refused one still belongs to this
    // method and is deleted.
    if (!AddTrait(trait))
        delete trait;
}

// Returns true once the seeker's life is used up, whether it was destroyed or given a further
// stage; PostUpdate then skips contact and effects for that step.
bool tEntity_Seeker::BurnOut(double now)
{
    if (fScale < 1.0f)
        return false;
    tEntityMgr& manager = Manager();
    if (fWeaponType == 35) {
        // The machine that drives the seeker is the one to order the drones; otherwise several
        // machines would queue a set.
        if (manager.IsControlledLocally(fID))
            DropDrones();
        Destroy();
    } else if (fWeaponType == 37) {
        // Kind 37 burns out in two stages. The first time it stops being the shooter's decoy,
        // turns inactive and gets one more second; when that has passed fActive is false, and it
        // is destroyed.
        if (!fActive) {
            Destroy();
        } else {
            fBirthTime = now;
            fMaxAge = 1.0;
            if (tPhysicalEntity* shooter = tPhysicalEntity::Of(manager.GetEntity(fFromID)))
                shooter->SetWildWeasel(-1);
            fActive = false;
            fExplosionMode = false;
        }
    } else {
        Destroy();
        if (WeaponLogOn())
            LogText("Seeking weapon %d,ran out of fuel!\n", fID);
    }
    return true;
}

// The kind and flags come from the shooter's first weapon of type 25 to 34, with kind 25 and no
// flags if there is none. Nothing is dropped when the shooter or the message queue is missing.
void tEntity_Seeker::DropDrones()
{
    tEntityMgr& manager = Manager();
    tEntityShip* shooter = tEntityShip::Of(manager.GetEntity(fFromID));
    tNetMsgQueue* net = manager.Services().fNet;
    if (shooter == nullptr || net == nullptr)
        return;
    int32_t kind = 25;
    uint8_t flags = 0;
    if (tShipSystems* systems = shooter->GetSystems()) {
        for (int32_t place = 0; place < tShipSystems::kWeaponTableSize; ++place) {
            tBaseWeapon* weapon = systems->GetWeapon(tShipSystems::kFirstWeaponIndex + place);
            if (weapon == nullptr || weapon->GetWeaponType() < 25 || weapon->GetWeaponType() > 34)
                continue;
            kind = weapon->GetWeaponType();
            uint8_t type = 0;
            if (!weapon->GetDroneBytes(type, flags))
                flags = 0;
            break;
        }
    }
    for (int32_t i = 0; i < kDroneDropCount; ++i) {
        tNetMsg_kCreateSeekerAtPoint drop;
        drop.fTargetID = fTargetID;
        drop.fNewEntityID = manager.NextFreeID();
        drop.fWeaponKind = static_cast<uint8_t>(kind);
        drop.fMode = 0;
        drop.fMaxDamage = 12;
        drop.fSpecialDamageFlags = flags;
        drop.fPoint = fCurrPos;
        // The delay grows with i from 0, so the drones are created one after another rather than
        // together.
        net->QueueMsg(drop, tNetMsgId::kCreateSeekerAtPoint, shooter->fID, kDroneDropDelay * i);
    }
}

// A missing shooter or missing ship systems gives 0, which removes all damage of plasma and drones
// against an uncloaked victim.
float tEntity_Seeker::ShooterEcmFactor(int32_t kind) const
{
    const tEntityShip* shooter = tEntityShip::Of(Manager().GetEntity(fFromID));
    tShipSystems* systems = shooter != nullptr ? shooter->GetSystems() : nullptr;
    return systems != nullptr ? systems->GetECMShiftFactor(kind) : 0.0f;
}

// Fractions are cut, so 37.9 deals 37 points. Below 1 nothing is dealt and no hit seed is drawn.
// The damage is put down to the shooter, not the seeker.
void tEntity_Seeker::Hit(tPhysicalEntity& victim, uint16_t bearing, float amount)
{
    const auto points = static_cast<int32_t>(amount);
    if (points < 1)
        return;
    victim.DealDamage(fFromID, bearing & kAngleMask, points, DrawHitSeed(), static_cast<uint8_t>(fSpecialDamageFlags));
}

void tEntity_Seeker::Log(tPhysicalEntity& victim, float damage, const char* name) const
{
    if (WeaponLogOn())
        nWeapons::LogWeaponDamage(fFromID, victim.fID, 0.0f, static_cast<int32_t>(damage), name);
}

// Without a target, steering and the contact test have nothing to work on. The restarted life
// makes the seeker burn out a quarter second after the given time.
void tEntity_Seeker::FlyOn(double now)
{
    fTargetID = -1;
    fBirthTime = now;
    fMaxAge = 0.25;
}

namespace {

// The share of a seeker's damage that reaches a cloaked target: its cloak's die.
float CloakFactorOf(tPhysicalEntity& victim)
{
    tEntityShip* ship = tEntityShip::Of(&victim);
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    // Victims without ship systems take full damage, the opposite default to ShooterEcmFactor.
    return systems != nullptr ? systems->GetCloakSeekerFactor() : 1.0f;
}

bool HasQRBCoverage(tPhysicalEntity& victim)
{
    tEntityShip* ship = tEntityShip::Of(&victim);
    int32_t reach = -1;
    return ship != nullptr && ship->GetQRBCoverage(reach);
}

}  // namespace

// A bolt that carries no damage passes through its victim instead of ending there. Kinds 16 and 17
// also need health left, because ApplyDamage sets it to 0 to end them.
bool tEntity_Seeker::FliesOnAtContact() const
{
    const int32_t kind = fWeaponType;
    if (kind == 11 || kind == 12)
        return fMaxDamage <= 0.0f;
    if (kind >= 18 && kind <= 22)
        return fMaxDamage == 0.0f;
    if (kind == 16 || kind == 17)
        return fHealth != 0 && fMaxDamage <= 0.0f;
    return false;
}

// False means the touch is ignored and the seeker flies on through, as kinds 16 and 17 do against
// a covered ship. True means the contact is settled or awaited: machines that do not control the
// target deal no damage and wait for the message.
bool tEntity_Seeker::OnContact(tPhysicalEntity& victim, uint16_t bearing)
{
    tEntityMgr& manager = Manager();
    const int32_t kind = fWeaponType;
    if ((kind == 16 || kind == 17) && fHealth != 0 && victim.IsShip() && HasQRBCoverage(victim))
        return false;
    // One touch of a victim, however long its contact takes to come back.
    if (fTargetID < 0 || !manager.IsControlledLocally(fTargetID) || fContactSent == victim.fID)
        return true;
    // Set before the damage is dealt, so that touching the same victim again while the message is
    // under way does not hit twice.
    fContactSent = victim.fID;
    if (IsPlasmaKind(kind)) {
        auto strength = static_cast<float>(WarheadStrength());
        // Either the ECM factor or the cloak factor applies, not both, and the product is
        // truncated: strength 50 at 0.75 gives 37.5, so 37.
        if (!victim.IsCloaked()) {
            const float factor = ShooterEcmFactor(3);
            strength = std::trunc(strength * factor);
            if (WeaponLogOn()) {
                char line[96];
                if (factor >= 1.0f)
                    std::snprintf(line, sizeof line, "Seeking weapon %d,Hit with full strength\n", fID);
                else
                    std::snprintf(line, sizeof line, "Seeking weapon %d,Damage reduced by %f due to ECM SHIFT\n", fID,
                                  static_cast<double>(factor));
                nWeapons::LogWeaponText(line);
            }
        } else {
            strength = std::trunc(strength * CloakFactorOf(victim));
        }
        const float amount = fStrengthFromTable == 1 ? 0.0f : strength;
        Log(victim, amount, "PlasmaTorp");
        Hit(victim, bearing, amount);
    } else if (kind == 11 || kind == 12 || (kind >= 18 && kind <= 22)) {
        Log(victim, fMaxDamage, kind == 11 || kind == 12 ? "Quellon Torp" : "Disruptor Bolt");
        if (!FliesOnAtContact() && fMaxDamage > 0.0f)
            Hit(victim, bearing, fMaxDamage);
    } else if (kind == 16 || kind == 17) {
        if (fHealth != 0) {
            Log(victim, fMaxDamage, "Vortane");
            if (fMaxDamage > 0.0f) {
                Hit(victim, bearing, fMaxDamage);
                manager.Sound().mPlay(kVortaneHitSound, fID);
            }
        }
    } else if (IsDroneKind(kind)) {
        // A covered ship takes no drone damage, but the contact is still sent below, so the drone
        // ends all the same.
        if (!(victim.IsShip() && HasQRBCoverage(victim))) {
            const float factor = victim.IsCloaked() ? CloakFactorOf(victim) : ShooterEcmFactor(0);
            const float damage = static_cast<float>(nWeapons::DroneAmmoOfType(fMode).fDamage) * factor;
            Log(victim, damage, "Drone");
            Hit(victim, bearing, damage);
        }
    } else if (kind == 36 && fMode == 0) {
        Log(victim, fMaxDamage, "Suicide Shuttle");
        Hit(victim, bearing, fMaxDamage);
    } else {
        // The transport message comes on top of the ordinary hit below, which still follows.
        if (kind == 36 && fMode == 1) {
            if (tNetMsgQueue* net = manager.Services().fNet) {
                tNetMsg_kTransportMen men;
                men.fMode = 0;
                men.fTargetShipID = fTargetID;
                men.fSecondShipID = fFromID;
                men.fIndex = 4;
                men.fFlag = 1;
                net->QueueMsg(men, tNetMsgId::kTransportMen, fFromID, 0.0);
            }
        }
        Log(victim, fMaxDamage, "Default!");
        Hit(victim, bearing, fMaxDamage);
    }
    // Without a queue no message can come back, so the contact is settled on the spot. With one,
    // this machine also waits for kSeekerContact before it moves or ends the seeker.
    tNetMsgQueue* net = manager.Services().fNet;
    if (net == nullptr) {
        fContactSent = -1;
        RunContact(fCurrPos, manager.GameSeconds());
        return true;
    }
    tNetMsg_kSeekerContact contact;
    contact.fTargetID = fTargetID;
    contact.fVictimID = victim.fID;
    contact.fSeekerAt = fCurrPos;
    contact.fTouchedAt = manager.GameSeconds();
    net->QueueMsg(contact, tNetMsgId::kSeekerContact, fID, 0.0);
    return true;
}

// The seeker is moved first, so that it ends at, or flies on from, the position in the contact
// even where a machine's own copy has drifted.
void tEntity_Seeker::RunContact(const tVector3& at, double touchedAt)
{
    MoveTo(at);
    if (FliesOnAtContact())
        FlyOn(touchedAt);
    else
        Destroy();
}

void tEntity_Seeker::HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data)
{
    if (message.mId() != tNetMsgId::kSeekerContact) {
        tEntity_Weapon::HandleMessage(message, data);
        return;
    }
    tNetMsg_kSeekerContact contact;
    if (tNetMsg::mStreamIn(contact, data.data(), data.size()) == kNetStreamRefused)
        return;
    // Released before the checks below, so a contact that is then turned down does not stop the
    // seeker from touching that victim again.
    if (contact.fVictimID == fContactSent)
        fContactSent = -1;
    // The touch of what the seeker chases, its target or the decoy it follows, from the
    // machine that controls that target (the sender check reads the body's target).
    const bool followsDecoys = fWeaponType != 11 && fWeaponType != 12;
    const bool chased = fTargetID >= 0 && contact.fTargetID == fTargetID &&
                        (contact.fVictimID == fTargetID || (followsDecoys && contact.fVictimID == fLastWeasel));
    const tVector3& at = contact.fSeekerAt;
    // The position and time go straight into the seeker's state, so infinite and NaN values are
    // refused. After FlyOn the target is -1, so a second contact fails the chased test.
    if (!fIsAlive || !chased || fWeaponType == 35 || !std::isfinite(at.fX) || !std::isfinite(at.fY) ||
        !std::isfinite(at.fZ) || !std::isfinite(contact.fTouchedAt))
        return;
    // A seeker sent on flies its last quarter second from the touch, as where it is
    // decided at once.
    RunContact(at, contact.fTouchedAt);
}

void tEntity_Seeker::UpdateEffects()
{
    if (fEffect != nullptr) {
        fEffect->Setup(fCurrPos, fVelocity, fScale);
        fEffect->Update();
    }
    // A flash played out is stopped and let go.
    if (fMuzzleEffect != nullptr && !fMuzzleEffect->IsActive())
        StopEffect(fMuzzleEffect);
    if (fMuzzleEffect != nullptr) {
        // The flash stays at the mount of the drawn shooter instead of travelling with the seeker.
        if (tPhysicalEntity* shooter = tPhysicalEntity::Of(Manager().GetEntity(fFromID))) {
            const tVector3 mount = shooter->DrawnPoint(fOffset);
            fMuzzleEffect->Setup(mount, mount, fScale);
            fMuzzleEffect->Update();
        }
    }
}

// The order matters. The age sets fScale, and with it the radius, before the grid and the
// collision test use it; nebula damage can end the seeker, hence the second alive check; burn-out
// comes before contact, so a spent seeker does not hit in that step.
void tEntity_Seeker::PostUpdate()
{
    if (!fIsAlive)
        return;
    tPhysicalEntity::PostUpdate();
    tEntityMgr& manager = Manager();
    const double now = manager.GameSeconds();
    fScale = static_cast<float>(AgeFraction());
    FollowInGrid();
    NebulaDamage(now);
    if (!fIsAlive)
        return;
    // Starts the explosion again if its trait has gone while the mode lasts, and starts it on a
    // copy that got the flag through Stream.
    if (FirstTrait() == nullptr && fExplosionMode)
        StartExplosionTrait();
    if (BurnOut(now))
        return;
    tEntity* target = manager.GetEntity(fTargetID);
    if (target == nullptr) {
        // An active kind 37 without a target offers itself as the shooter's decoy unless another
        // holds the place. Steer reads this id for seekers chasing that shooter.
        if (fWeaponType == 37 && fActive) {
            if (tPhysicalEntity* shooter = tPhysicalEntity::Of(manager.GetEntity(fFromID)))
                if (shooter->GetWildWeasel() == -1)
                    shooter->SetWildWeasel(fID);
        }
    } else {
        tPhysicalEntity* victim = tPhysicalEntity::Of(target);
        if (fWeaponType != 11 && fWeaponType != 12)
            if (tPhysicalEntity* decoy = tPhysicalEntity::Of(manager.GetEntity(fLastWeasel)))
                victim = decoy;
        // Every machine moves the two to where they met on its own copies; the contact
        // that ends the seeker, or sends it on, runs everywhere in one frame. Until then
        // a seeker that ends there takes no further part in the step, as an ended one.
        if (victim != nullptr && fWeaponType != 35 && manager.Collide(this, victim, true) &&
            OnContact(*victim, manager.GetLastCollisionDir()) && (!fIsAlive || !FliesOnAtContact()))
            return;
    }
    // Also reached by a seeker that passes through its victim, since it is still in flight.
    manager.CheckCollision(fID);
    UpdateEffects();
}

// Points do not wear down a plasma's health; they add up in fDamageAccrued, which WarheadStrength
// subtracts at a quarter each. Other kinds lose 64 health a point, so a shuttle with 384 is used
// up by 6. Damage kind 8 leaves plasma unchanged.
void tEntity_Seeker::ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID)
{
    (void)facing, (void)key;
    if (!fIsAlive)
        return;
    fHealth = GetHealth();
    if (!(kind == 8 && IsPlasmaKind(fWeaponType))) {
        if (IsPlasmaKind(fWeaponType))
            fDamageAccrued += amount;
        else
            fHealth -= static_cast<int32_t>(amount) * 64;
    }
    // For these kinds sourceID packs two numbers: 0x00030012 gives 3 for fDamageAccrued and 18 for
    // fTargetID. Health 0 then leads on to Destroy below.
    if (fWeaponType == 16 || fWeaponType == 17) {
        fDamageAccrued = sourceID >> 16;
        fTargetID = sourceID & 0xFFFF;
        fHealth = 0;
    }
    if (fHealth >= 1)
        return;
    // Up to 10000 points do not remove kind 37 at once: it stops, can no longer be targeted and
    // explodes for a quarter second, after which BurnOut ends its decoy role. Hits during that
    // time return here without restarting the clock.
    if (fWeaponType == 37 && amount <= 10000) {
        if (!fExplosionMode && fActive) {
            fBirthTime = Manager().GameSeconds();
            fMaxAge = 0.25;
            RemoveProperty(kPropertyTargetable);
            StartExplosionTrait();
            fExplosionMode = true;
            fSpeed = 0.0f;
        }
        return;
    }
    if (WeaponLogOn())
        LogText("Seeking weapon %d,Destroyed by Damage of some type\n", fID);
    Destroy();
}

void tEntity_Seeker::Destroy()
{
    // Later calls stop here, so the kill is queued once even if damage and burn-out both ask for
    // it.
    if (!fIsAlive)
        return;
    fIsAlive = false;
    // Every machine ends the seeker in the same step (its contact, fuel and damage are alike
    // everywhere); the machine that drives it tells the others, so that the kill passes the
    // sender check wherever it runs, also after the seeker has left the world.
    QueueKill();
}

void tEntity_Seeker::StreamSeekerFields(tFieldStream& stream, uint32_t mode)
{
    StreamFieldVector3(&fDirection.fX, stream, mode, "fDirection");
    StreamFieldVector3(&fVelocity.fX, stream, mode, "fVelocity");
    StreamFieldFloat(fSpeed, stream, mode, "fSpeed");
    StreamFieldFloat(fScale, stream, mode, "fScale");
    // fScale may have just been read from the stream, and the radius depends on it.
    FollowInGrid();
}

// The order of these calls is the order of the fields in the stream, so moving or adding one
// changes the format for writer and reader alike.
void tEntity_Seeker::Stream(tFieldStream& stream, uint32_t mode)
{
    tEntity_Weapon::Stream(stream, mode);
    stream.EndBlock(mode);
    stream.BeginBlock("Entity seeker:", mode);
    stream.IncreaseDepth();
    StreamSeekerFields(stream, mode);
    StreamFieldI32(fHealth, stream, mode, "fHealth");
    StreamFieldI32(fMaxHealth, stream, mode, "fMaxHealth");
    StreamFieldI32(fDamageAccrued, stream, mode, "fDamageAccrued");
    StreamFieldBool(fExplosionMode, stream, mode, "fExplosionMode");
    StreamFieldBool(fActive, stream, mode, "fActive");
    StreamFieldI32(fLastWeasel, stream, mode, "fLastWeasel");
    stream.DecreaseDepth();
}

void tEntity_Seeker::HashState(tWorldHasher& hash, uint32_t parts) const
{
    tEntity_Weapon::HashState(hash, parts);
    // The flight is motion: the seeker steers at its target as this machine holds it, and
    // a machine's copy of a ship it does not drive follows that ship's corrections.
    if ((parts & kWorldHashMotion) != 0) {
        hash.Add(fDirection);
        hash.Add(fVelocity);
    }
    // These are hashed whatever parts asks for, so they must come out equal on machines that are
    // compared. fContactSent is not added, since OnContact sets it just on the machine that
    // controls the target.
    hash.Add(fSpeed);
    hash.Add(fScale);
    hash.Add(fHealth);
    hash.Add(fMaxHealth);
    hash.Add(fDamageAccrued);
    hash.Add(fExplosionMode);
    hash.Add(fActive);
    hash.Add(fLastWeasel);
    hash.Add(fStrengthFromTable);
    hash.Add(fNextNebulaTick);
}
