/*
 * Gives a seeker a short random swerve at the start of its flight. Setup draws two drift angles
 * and applies them once. Each Update then steers, swerves and moves, in that order, so the step
 * flies the swerved heading. The swerve fades to nothing with age, and both angles go into the
 * world hash.
 */
#include "entity/fired/DriftingSeeker.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHasher.h"
#include "lockstep/RandomSequence.h"

#include <new>

namespace {

// A share of a drift angle in engine units, 0 to 8191.
int16_t DriftAngle(float drift, float share)
{
    // The cast cuts towards zero and a negative result wraps by one turn: -1024 at share 0.5 gives
    // -512, then 7680.
    int32_t angle = static_cast<int32_t>(drift * share);
    if (angle < 0)
        angle += kAngleTurn;
    return static_cast<int16_t>(angle);
}

}  // namespace

tEntity_DriftingSeeker::tEntity_DriftingSeeker()
{
    AddClassification(kEntityDriftingSeeker);
}

tEntity_DriftingSeeker* AllocateDriftingSeeker()
{
    return new (std::nothrow) tEntity_DriftingSeeker();
}

bool tEntity_DriftingSeeker::Setup(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode,
                                   tBaseWeapon* launcher, uint8_t specialDamageFlags, float maxDamage)
{
    const bool launched =
        tEntity_Seeker::Setup(id, fromID, targetID, weaponKind, mode, launcher, specialDamageFlags, maxDamage);
    // Both draws are taken even if the base set-up returned false, so the shared sequence advances
    // by the same amount either way.
    tCRandomSequence& setup = Manager().SetupRandomSequence();
    fDriftVector[0] = static_cast<float>(setup.mRandomBelow(2048) - 1024);
    fDriftVector[1] = static_cast<float>(setup.mRandomBelow(2048) - 1024);
    Drift();
    return launched;
}

void tEntity_DriftingSeeker::Drift()
{
    const double age = Manager().GameSeconds() - fBirthTime;
    if (!(age < kDriftTime))
        return;
    // Falls in a straight line from 1 at birth: at age 0.025 it is 0.5, so a drift of 1000 turns
    // by 500 units.
    const auto share = static_cast<float>(1.0 - age / kDriftTime);
    tMatrix4 turn;
    turn.mSetIdentity();
    turn.mRotateZ(DriftAngle(fDriftVector[0], share));
    turn.mRotateY(DriftAngle(fDriftVector[1], share));
    tVector3 turned;
    turn.mRotateVectorTo(&turned, &fDirection);
    fDirection = turned;
}

void tEntity_DriftingSeeker::Update(float dt)
{
    if (!fIsAlive || MoveWithClump())
        return;
    Steer(true);
    Drift();
    Move(dt);
}

void tEntity_DriftingSeeker::GetLight(int32_t index, tEntityLight& light) const
{
    tEntity_Seeker::GetLight(index, light);
    light.fRange = 5.0f;
}

void tEntity_DriftingSeeker::Stream(tFieldStream& stream, uint32_t mode)
{
    tEntity_Seeker::Stream(stream, mode);
    // Closes the base's block before opening this one, which is left open in its turn.
    stream.EndBlock(mode);
    stream.BeginBlock("Entity Drifting seeker:", mode);
    stream.IncreaseDepth();
    StreamSeekerFields(stream, mode);
    StreamFieldVector2(fDriftVector, stream, mode, "fDriftVector");
    stream.DecreaseDepth();
}

void tEntity_DriftingSeeker::HashState(tWorldHasher& hash, uint32_t parts) const
{
    tEntity_Seeker::HashState(hash, parts);
    hash.Add(fDriftVector[0]);
    hash.Add(fDriftVector[1]);
}
