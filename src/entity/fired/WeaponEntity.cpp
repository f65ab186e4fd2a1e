/*
 * Gives fired weapons their common launch, effects, streaming and hashing. Launch stores the
 * shot's data and then lets MakeKindEffect choose colour, effect or model, and for two kinds the
 * maximum age. Shooter and target are kept as IDs and looked up through the manager at each use,
 * so they may vanish while the weapon lives. The stream and the hash cover the simulation fields
 * and leave the effects out.
 */
#include "entity/fired/WeaponEntity.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/core/WorldHasher.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"
#include "lockstep/RandomSequence.h"
#include "weapons/BaseWeapon.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// These enums name no values. Their fixed underlying types hold any int32_t or uint8_t, so the
// casts in StreamWeapon lose nothing.
enum class tWeaponKind : int32_t {};
enum class tFiringMode : uint8_t {};

// Goes through an array in both directions, so one function serves reading and writing: after a
// read the array carries the new values back into the field.
void Vector(tVector3& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    float values[3] = {field.fX, field.fY, field.fZ};
    StreamFieldVector3(values, stream, mode, name);
    field = {values[0], values[1], values[2]};
}

}  // namespace

tEntity_Weapon::tEntity_Weapon()
{
    AddProperty(kPropertyDrawn);
    AddClassification(kEntityWeapon);
}

tEntity_Weapon::~tEntity_Weapon() = default;

tEntity_Weapon* tEntity_Weapon::Of(tEntity* entity)
{
    return entity != nullptr && entity->IsWeapon() ? entity->AsWeaponObject() : nullptr;
}

void tEntity_Weapon::Destroy()
{
    // Marks the weapon dead and leaves its effects alone; a class that owns running effects has to
    // end them itself.
    if (fIsAlive)
        fIsAlive = false;
}

char tEntity_Weapon::RaceLetter(int32_t race)
{
    static constexpr char kLetters[] = "VDSPYRQT";
    // Race 5 gives 'R'. The range test also covers the -1 that Launch passes when the shooter is
    // no ship.
    return race >= 0 && race < 8 ? kLetters[race] : 'V';
}

uint32_t tEntity_Weapon::DrawHitSeed() const
{
    return Manager().DrawDamageKey();
}

double tEntity_Weapon::AgeFraction() const
{
    // Written as a negated test so that a NaN maximum answers 1 along with zero and negative ones.
    // An age of 0.0125 against 0.025 gives 0.5; past the maximum the result goes above 1.
    if (!(fMaxAge > 0.0))
        return 1.0;
    return (Manager().GameSeconds() - fBirthTime) / fMaxAge;
}

// The pointer is taken by reference so that the caller's own field is cleared, which makes a
// second call do nothing.
void tEntity_Weapon::FinishEffect(tFx_Base*& effect)
{
    if (effect != nullptr)
        effect->Finish();
    effect = nullptr;
}

void tEntity_Weapon::StopEffect(tFx_Base*& effect)
{
    if (effect != nullptr)
        effect->Stop();
    effect = nullptr;
}

tEntityShip* tEntity_Weapon::Shooter() const
{
    return tEntityShip::Of(Manager().GetEntity(fFromID));
}

tPhysicalEntity* tEntity_Weapon::Target() const
{
    return tPhysicalEntity::Of(Manager().GetEntity(fTargetID));
}

bool tEntity_Weapon::Launch(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode,
                            tBaseWeapon* launcher, uint8_t specialDamageFlags, float maxDamage)
{
    // The manager must already be set, since the clock, the shooter and the effects all come from
    // it.
    fID = id;
    FollowInGrid();
    fFromID = fromID;
    fTargetID = targetID;
    fMaxDamage = maxDamage;
    fMode = mode;
    tEntityMgr& manager = Manager();
    fBirthTime = manager.GameSeconds();
    tEntity* shooter = manager.GetEntity(fromID);
    // Without a shooter the team keeps the value it had before the launch.
    if (shooter != nullptr)
        fTeam = shooter->GetTeam();
    fOffset = {0, 0, 0};
    fWeaponType = weaponKind;
    // A QRB keeps a zero offset even when its launcher has a mount point.
    if (launcher != nullptr && fWeaponType != kKindQRB)
        fOffset = launcher->GetMountPoint();
    const tEntityShip* ship = tEntityShip::Of(shooter);
    fSpecialDamageFlags = specialDamageFlags;
    // Comes last because it reads the kind, flags, damage and both IDs stored above.
    MakeKindEffect(ship != nullptr ? ship->GetRace() : -1, launcher);
    return true;
}

void tEntity_Weapon::MakeKindEffect(int32_t race, tBaseWeapon* launcher)
{
    // Only the QXL and QRB kinds set fMaxAge here; the others keep what the weapon already had.
    // Kinds that make no effect leave fEffect as it was.
    tFxCreators& fx = Manager().Effects();
    const auto colour = [this](float r, float g, float b) { fColour = {r, g, b}; };
    const int32_t kind = fWeaponType;
    switch (kind) {
    case 0:
        colour(1.0f, 0.25f, 0.0f), fEffect = fx.Plasma(0);
        return;
    case 1:
        colour(1.0f, 0.5f, 0.25f), fEffect = fx.Plasma(1);
        return;
    case 2:
        colour(1.0f, 1.0f, 0.5f), fEffect = fx.Plasma(2);
        return;
    case 16:
    case 17:
        colour(1.0f, 1.0f, 0.5f), fEffect = fx.Vortane();
        return;
    case 3:
    case 4:
        colour(0.5f, 1.0f, 0.5f), fEffect = fx.Plasma(3);
        return;
    case 5:
    case 28:
        colour(0.25f, 0.25f, 1.0f), fEffect = fx.Plasma(4);
        return;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        if (kind <= 7)
            colour(0.88f, 0.55f, 0.0f);
        else if (kind == 8)
            colour(1.0f, 0.0f, 0.0f);
        else if (kind == 9)
            colour(1.0f, 1.0f, 1.0f);
        else
            colour(0.61f, 0.01f, 0.74f);
        // The effect is given fColour, so the colour must be chosen first.
        fEffect = fx.Lumenar(fColour);
        return;
    case 11:
    case 12:
        colour(1.0f, 0.25f, 0.0f), fEffect = fx.Quellon();
        return;
    case 13:
        colour(0.0f, 1.0f, 0.0f), fEffect = fx.Probe();
        return;
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        colour(0.25f, 1.0f, 0.25f), fEffect = fx.Disruptor();
        fMuzzleEffect = fx.DisruptorMuzzleFlash(kMuzzleFlashSeconds);
        return;
    case 14:
    case 15:
        colour(0.5f, 0.5f, 1.0f), fEffect = fx.FusionCannon(kind == 14 ? 2.5f : 1.5f);
        return;
    case kKindQXL:
        colour(1.0f, 1.0f, 0.5f), fEffect = fx.QXLWave();
        fMaxAge = kQXLMaxAge;
        return;
    case kKindQRB: {
        colour(1.0f, 1.0f, 0.0f);
        fMaxAge = kDefaultMaxAge;
        // Zero damage means the sphere; any other value means an impact, sized by the struck
        // target. A target of radius 12 gives an impact of 12, and a missing target gives no
        // effect.
        if (fMaxDamage == 0.0f) {
            // The sphere itself, sized by the launcher for the shooter's control; none
            // without a launcher to ask.
            const tEntityShip* ship = Shooter();
            if (ship != nullptr && launcher != nullptr)
                fEffect = fx.QRB(launcher->GetSphereRadius(ship->IsAIControlled()));
        } else if (const tPhysicalEntity* target = Target()) {
            fEffect = fx.QRBImpact(target->GetRadius());
        }
        return;
    }
    case 25:
    case 26:
    case 27:
    case 29:
    case 30:
    case 31:
    case 32:
    case 34:
        // The flags are compared as whole values, not as bits: 3 matches neither test and takes
        // the last look.
        if (fSpecialDamageFlags == 2)
            colour(1.0f, 0.0f, 1.0f), fEffect = fx.Drone(5);
        else if (fSpecialDamageFlags == 1)
            colour(0.0f, 0.25f, 1.0f), fEffect = fx.Drone(2);
        else
            colour(1.0f, 0.25f, 0.0f), fEffect = fx.Drone(3);
        return;
    case 33:
        colour(1.0f, 1.0f, 0.0f), fEffect = fx.Drone(1);
        return;
    case 35:
    case 36:
    case 37: {
        colour(1.0f, 1.0f, 1.0f);
        const char letter = RaceLetter(race);
        char path[64];
        // Race 5 gives assets/models/Rms/Rms.mod, 25 characters, well inside the buffer. These
        // kinds are drawn by their model and make no effect.
        std::snprintf(path, sizeof path, "assets/models/%cms/%cms.mod", letter, letter);
        SetModel(Manager().LoadModel(path));
        return;
    }
    default:
        colour(1.0f, 1.0f, 1.0f);
        return;
    }
}

void tEntity_Weapon::Stream(tFieldStream& stream, uint32_t mode)
{
    StreamWeapon(stream, mode);
}

// A physical block refused on read stops the read there.
bool tEntity_Weapon::StreamWeapon(tFieldStream& stream, uint32_t mode)
{
    if (!StreamPhysical(stream, mode))
        return false;
    // The physical block is closed before this one opens. The field order below is the stored
    // format, so writer and reader must keep to the same one.
    stream.EndBlock(mode);
    stream.BeginBlock("Entity weapon:", mode);
    stream.IncreaseDepth();
    // The kind and mode pass through enum locals and are copied back, which is what puts a value
    // that was read into the field.
    auto kind = static_cast<tWeaponKind>(fWeaponType);
    StreamFieldEnum(kind, stream, mode, "fWeaponType");
    fWeaponType = static_cast<int32_t>(kind);
    auto firing = static_cast<tFiringMode>(fMode);
    StreamFieldEnum(firing, stream, mode, "fMode");
    fMode = static_cast<uint8_t>(firing);
    StreamFieldI32(fFromID, stream, mode, "fFromID");
    StreamFieldFloat(fMaxDamage, stream, mode, "fMaxDamage");
    Vector(fOffset, stream, mode, "fOffset");
    StreamFieldI32(fSpecialDamageFlags, stream, mode, "fSpecialDamageFlags");
    StreamFieldDouble(fBirthTime, stream, mode, "fBirthTime");
    StreamFieldDouble(fMaxAge, stream, mode, "fMaxAge");
    stream.DecreaseDepth();
    return true;
}

void tEntity_Weapon::HashState(tWorldHasher& hash, uint32_t) const
{
    // Machines that compare hashes must add the same fields in the same order. The target is
    // hashed although StreamWeapon does not stream it, while the effects, colour and hit point
    // stay out.
    hash.Add(fWeaponType);
    hash.Add(static_cast<uint32_t>(fMode));
    hash.Add(fFromID);
    // Seekers (the probe and the shuttles among them), beams and spheres alike: an ended
    // target counts as none.
    hash.Add(HashedEntityID(Manager(), fTargetID));
    hash.Add(fMaxDamage);
    hash.Add(fOffset);
    hash.Add(fSpecialDamageFlags);
    hash.Add(fBirthTime);
    hash.Add(fMaxAge);
}

int32_t tEntity_Weapon::TruncatedStrength(float value)
{
    // NaN is caught first, and other values lose their fraction: 7.9 gives 7.
    return std::isnan(value) ? 0 : SaturatedTruncation(value);
}
