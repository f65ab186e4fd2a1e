/*
 * Runs the sphere from launch to end on a single measure, its age divided by the cycle that
 * SetupQRB computes. PostUpdate turns that into growth, arms the sphere once past the arming
 * fraction and redraws the effect at the shooter. fSoundHandle ties each started sound to its
 * stop, with 0 meaning none, so both Destroy and the destructor may ask for the stop.
 */
#include "entity/fired/QRB.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHasher.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"
#include "sound/SndMgr.h"
#include "weapons/BaseWeapon.h"

#include <new>

tEntity_QRB* tEntity_QRB::Allocate()
{
    // Returns null when memory runs out, so the caller has to check.
    return new (std::nothrow) tEntity_QRB();
}

tEntity_QRB::~tEntity_QRB()
{
    FinishEffect(fEffect);
    FinishEffect(fMuzzleEffect);
    StopSphereSound();
}

bool tEntity_QRB::SetupQRB(int32_t id, int32_t fromID, int32_t targetID, uint8_t mode, tBaseWeapon* launcher,
                           uint8_t specialDamageFlags, float size)
{
    (void)size;
    // Launch comes first: the lines below use the effect, the shooter and fFromID.
    Launch(id, fromID, targetID, kKindQRB, mode, launcher, specialDamageFlags, 0.0f);
    if (fEffect != nullptr)
        fEffect->SetVector({0.25f, 0.25f, 0.25f});
    const tEntityShip* shooter = Shooter();
    const bool ai = shooter != nullptr && shooter->IsAIControlled();
    const float duration = launcher != nullptr ? launcher->GetSphereDuration() : 1.0f;
    const float buildUp = launcher != nullptr ? launcher->GetSphereBuildUp(ai) : 0.125f;
    fCycle = duration + buildUp;
    // With the defaults the cycle is 1 + 0.125 = 1.125 and the fraction 1 - 1 / 1.125, about
    // 0.111, which is reached at an age of 0.125. A cycle of zero gives 0 instead of a division.
    fArmFraction = fCycle > 0.0f ? 1.0f - duration / fCycle : 0.0f;
    Manager().Sound().mPlay(kLaunchSound, fFromID);
    return true;
}

int32_t tEntity_QRB::SoundVariant(uint8_t mode)
{
    switch (mode) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 0:
        return 3;
    default:
        return -1;
    }
}

void tEntity_QRB::StartSphereSound()
{
    const int32_t variant = SoundVariant(fMode);
    if (variant >= 0)
        fSoundHandle = Manager().Sound().mStartSphereSound(variant, fFromID);
}

void tEntity_QRB::StopSphereSound()
{
    if (fSoundHandle == 0)
        return;
    // The variant is worked out again from fMode, so the mode must not change while the sound
    // plays.
    Manager().Sound().mStopSphereSound(fSoundHandle, SoundVariant(fMode), fFromID);
    fSoundHandle = 0;
}

void tEntity_QRB::PostUpdate()
{
    if (!fIsAlive)
        return;
    tEntityShip* shooter = Shooter();
    if (shooter == nullptr) {
        Destroy();
        return;
    }
    const double age = Manager().GameSeconds() - fBirthTime;
    // Growth is not capped and passes 1 when the sphere outlives its cycle.
    fGrowth = fCycle > 0.0f ? static_cast<float>(age / fCycle) : 1.0f;
    if (!fArmed && fGrowth > fArmFraction) {
        fArmed = true;
        StartSphereSound();
    }
    if (fEffect != nullptr) {
        const tVector3 p = shooter->DrawnPoint(fOffset);
        fEffect->Setup(p, p, fGrowth);
        fEffect->Update();
    }
}

void tEntity_QRB::Destroy()
{
    // A second call returns here, so the kill is queued once.
    if (!fIsAlive)
        return;
    StopSphereSound();
    fIsAlive = false;
    QueueKill();
}

void tEntity_QRB::ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID)
{
    (void)facing, (void)amount, (void)key, (void)kind, (void)sourceID;
}

void tEntity_QRB::GetLight(int32_t index, tEntityLight& light) const
{
    if (index != 0)
        return;
    light.fKind = 5;
    const tEntity* shooter = Manager().GetEntity(fFromID);
    light.fPosition = shooter != nullptr ? shooter->GetPosition() : tVector3{0, 0, 0};
    const double age = Manager().GameSeconds() - fBirthTime;
    // The range falls evenly from 100 to 0: at half of fMaxAge it is 50. A negative age or a
    // maximum that is not positive gives 0.
    const double range = age < 0.0 || !(fMaxAge > 0.0) ? 0.0 : (1.0 - age / fMaxAge) * 100.0;
    light.fRange = range > 0.0 ? static_cast<float>(range) : 0.0f;
    light.fRed = fColour.fX;
    light.fGreen = fColour.fY;
    light.fBlue = fColour.fZ;
}

void tEntity_QRB::Stream(tFieldStream& stream, uint32_t mode)
{
    if (!StreamWeapon(stream, mode))
        return;
    stream.EndBlock(mode);
    stream.BeginBlock("Entity QRB:", mode);
    stream.IncreaseDepth();
    stream.DecreaseDepth();
}

void tEntity_QRB::HashState(tWorldHasher& hash, uint32_t parts) const
{
    tEntity_Weapon::HashState(hash, parts);
    // Arming is added to the base weapon's state, so peers that disagree on it get different
    // hashes.
    hash.Add(fArmed);
}
