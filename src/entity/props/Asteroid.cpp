/*
 * Gives an asteroid its tumble, its size and its effect on whatever runs into it. Construction
 * takes six draws from the manager's set-up sequence for the starting angles and spins, which
 * Update then adds up over time, wrapping at a full turn. SetSize picks a model and ratio from a
 * table. A hit draws from the separate entity sequence, so collisions leave the set-up sequence
 * alone.
 */
#include "entity/props/Asteroid.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "lockstep/RandomSequence.h"
#include "sound/SndMgr.h"

namespace {

struct tSize {
    const char* fModel;
    float fMovementRatio;
};

constexpr tSize kSizeTable[tEntityAsteroid::kSizes] = {
    {"assets/models/asteroids/RockS.mod", 50.0f},   {"assets/models/asteroids/RockM.mod", 500.0f},
    {"assets/models/asteroids/RockL.mod", 5000.0f}, {"assets/models/asteroids/IceS.mod", 10.0f},
    {"assets/models/asteroids/IceM.mod", 100.0f},   {"assets/models/asteroids/IceL.mod", 1000.0f},
};

// trunc(f * 8192) of a uniform fraction f of the sequence.
int32_t DrawAngle(tCRandomSequence& sequence)
{
    const double fraction = static_cast<double>(sequence.mDraw()) / static_cast<double>(sequence.fRange);
    return static_cast<int32_t>(fraction * kAngleTurn);
}

uint16_t Turn(uint16_t angle, int16_t spin, float dt)
{
    // A negative sum wraps through the mask: angle 0 with spin -1 over one second gives -1, which
    // becomes 8191. Fractions are cut at each call, so copies stay equal only when stepped with
    // the same dt.
    const float turned = static_cast<float>(angle) + static_cast<float>(spin) * dt;
    return static_cast<uint16_t>(static_cast<int32_t>(turned) & kAngleMask);
}

}  // namespace

tEntityAsteroid::tEntityAsteroid(tEntityMgr& manager)
{
    fManager = &manager;
    tCRandomSequence& setup = manager.SetupRandomSequence();
    // The order of these six draws fixes which value each field gets on every machine, so keep it.
    fRotX = static_cast<uint16_t>(DrawAngle(setup));
    fRotY = static_cast<uint16_t>(DrawAngle(setup));
    fRotZ = static_cast<uint16_t>(DrawAngle(setup));
    fSpinX = static_cast<int16_t>(DrawAngle(setup));
    fSpinY = static_cast<int16_t>(DrawAngle(setup));
    fSpinZ = static_cast<int16_t>(DrawAngle(setup));
    AddProperty(kPropertyDrawn | kPropertyTargetable | kPropertyCollides);
    AddClassification(kEntityAsteroidOrSun);
    SetHealth(51200);
    SetUIName("Asteroid");
}

const char* tEntityAsteroid::ModelOfSize(int32_t kind)
{
    return kind >= 0 && kind < kSizes ? kSizeTable[kind].fModel : nullptr;
}

void tEntityAsteroid::SetSize(int32_t kind)
{
    if (const char* model = ModelOfSize(kind)) {
        SetMovementRatio(kSizeTable[kind].fMovementRatio);
        SetModel(Manager().LoadModel(model));
    }
    // Comes after SetModel, which brings in the model's radius: 40 becomes 30. Each call scales
    // again, even for a size outside the table.
    SetRadius(GetRadius() * 0.75f);
    SetPosition({0, 0, 0});
}

void tEntityAsteroid::SetSpin(int16_t x, int16_t y, int16_t z)
{
    fSpinX = x;
    fSpinY = y;
    fSpinZ = z;
}

void tEntityAsteroid::Update(float dt)
{
    fRotX = Turn(fRotX, fSpinX, dt);
    fRotY = Turn(fRotY, fSpinY, dt);
    fRotZ = Turn(fRotZ, fSpinZ, dt);
}

void tEntityAsteroid::OnCollision(int32_t id)
{
    tEntityMgr& manager = Manager();
    tPhysicalEntity* victim = Of(manager.GetEntity(id));
    if (victim == nullptr)
        return;
    manager.Sound().mPlay(kCollisionSound, id);
    // Only the machine that drives what ran in decides the hit; the key is its draw and
    // travels in the damage message.
    if (!manager.IsControlledLocally(id))
        return;
    tCRandomSequence& random = manager.EntityRandomSequence();
    // Two statements, because the order of two draws inside one expression would be unspecified.
    // The mask keeps the key within 31 bits.
    const uint32_t high = random.mDraw();
    const uint32_t low = random.mDraw();
    const uint32_t key = (high * 65536u + low) & 0x7FFFFFFFu;
    victim->DealDamage(fID, manager.RelativeBearing(victim, this), kCollisionPoints, key, kCollisionKind);
}

void tEntityAsteroid::Stream(tFieldStream& stream, uint32_t mode)
{
    stream.EndBlock(mode);
    stream.BeginBlock("EntityAsteroid:", mode);
    stream.IncreaseDepth();
    // The mode selects writing or reading, so this one field order serves both directions.
    StreamFieldI16(fSpinX, stream, mode, "fSpinX");
    StreamFieldI16(fSpinY, stream, mode, "fSpinY");
    StreamFieldI16(fSpinZ, stream, mode, "fSpinZ");
    stream.DecreaseDepth();
}
