/*
 * Carries one QXL shot from launch to its hits. Each PostUpdate looks both ships up again and
 * unpacks fMaxDamage, then either draws the wave and pulse or, once the age fraction reaches 1,
 * ends the shot and hands the damage to Deliver. PlaceEffectsAtLaunch draws the same things once
 * ahead of the first update, through the same StartPulse and PlacePulse; fPulseStarted and the
 * handles in fSounds make the repeated calls harmless. Drawing and sound do not depend on who
 * controls the shooter, but damage is dealt only where the shooter is controlled locally.
 */
#include "entity/fired/QXLFire.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"
#include "sound/SndMgr.h"

#include <algorithm>
#include <new>

// Gives null when memory runs out. The caller sets fManager before Launch, which already needs the
// manager for its random draws.
tEntity_QXLFire* tEntity_QXLFire::Allocate()
{
    return new (std::nothrow) tEntity_QXLFire();
}

tEntity_QXLFire::~tEntity_QXLFire()
{
    // PostUpdate may have finished fPulseEffect already, so this relies on FinishEffect doing
    // nothing the second time.
    FinishEffect(fEffect);
    FinishEffect(fPulseEffect);
    FinishEffect(fMuzzleEffect);
    tSndMgr_Base& sound = Manager().Sound();
    for (uint32_t& handle : fSounds) {
        // A handle of 0 marks a slot that holds no sound; the two spare slots stay that way.
        if (handle != 0)
            sound.mStop(handle);
        handle = 0;
    }
}

bool tEntity_QXLFire::Launch(int32_t id, int32_t fromID, int32_t targetID, int32_t weaponKind, uint8_t mode,
                             tBaseWeapon* launcher, uint8_t specialDamageFlags, float maxDamage)
{
    const bool launched =
        tEntity_Weapon::Launch(id, fromID, targetID, weaponKind, mode, launcher, specialDamageFlags, maxDamage);
    // A draw of 0 to 4 less 2 gives a whole offset from -2 to 2. Both are drawn for every shot,
    // though only one with 0 damage uses them.
    fWobbleX = static_cast<float>(Manager().LocalRandomBelow(5) - 2);
    fWobbleY = static_cast<float>(Manager().LocalRandomBelow(5) - 2);
    return launched;
}

float tEntity_QXLFire::StageScale(int32_t stage, float t)
{
    if (stage <= 0)
        return 0.5f;
    // Stage 1 grows until 0.5 and then holds, while higher stages hold at 0.5 and then grow: t =
    // 0.2 gives 0.2 and 0.5, t = 0.7 gives 0.5 and 0.7.
    return stage == 1 ? std::min(t, 0.5f) : std::max(t, 0.5f);
}

void tEntity_QXLFire::PostUpdate()
{
    // A shot that has ended must not deal its hits again if it is updated once more.
    if (!fIsAlive)
        return;
    tEntityShip* shooter = Shooter();
    tPhysicalEntity* target = Target();
    // With either ship gone the shot ends without dealing damage.
    if (shooter == nullptr || target == nullptr) {
        Destroy();
        return;
    }
    const float t = static_cast<float>(AgeFraction());
    int32_t stage = 0;
    float damage = 0.0f;
    StageAndDamage(stage, damage);
    if (t >= 1.0f) {
        Destroy();
        if (damage > 0.0f)
            Deliver(*target, *shooter, damage);
        FinishEffect(fPulseEffect);
        return;
    }
    DrawPulse(*shooter, *target, damage, StageScale(stage, t));
}

void tEntity_QXLFire::StageAndDamage(int32_t& stage, float& damage) const
{
    // 1008 gives stage 1 and damage 8. A negative value keeps stage 0 and stays negative, so -5 is
    // neither a hit nor a ranging wave: it starts no pulse and no ranging sounds.
    stage = std::max(static_cast<int32_t>(fMaxDamage / 1000.0f), 0);
    damage = fMaxDamage - 1000.0f * static_cast<float>(stage);
}

void tEntity_QXLFire::PlaceEffectsAtLaunch()
{
    tEntityShip* shooter = Shooter();
    tPhysicalEntity* target = Target();
    if (shooter == nullptr || target == nullptr)
        return;
    int32_t stage = 0;
    float damage = 0.0f;
    StageAndDamage(stage, damage);
    if (fEffect != nullptr) {
        const float scale = StageScale(stage, kSwellMiddle);
        // The negative sign marks a ranging wave, as in DrawPulse.
        fEffect->Setup(shooter->GetPosition(), target->GetPosition(), damage == 0.0f ? -scale : scale);
        fEffect->Update();
    }
    StartPulse(damage);
    PlacePulse(shooter->GetPosition(), target->GetPosition());
}

void tEntity_QXLFire::StartPulse(float damage)
{
    // The flag is set even when no effect is made, so the pulse effect is asked for at most once.
    // The ranging sounds are guarded by their own handles instead.
    if (!fPulseStarted) {
        if (damage > 0.0f)
            fPulseEffect = Manager().Effects().QXLPulse();
        fPulseStarted = true;
    }
    if (fEffect != nullptr && damage == 0.0f) {
        tSndMgr_Base& sound = Manager().Sound();
        if (fSounds[kShooterRanging] == 0)
            fSounds[kShooterRanging] = sound.mPlay(kRangingSound, fFromID);
        if (fSounds[kTargetRanging] == 0)
            fSounds[kTargetRanging] = sound.mPlay(kRangingSound, fTargetID);
    }
}

void tEntity_QXLFire::PlacePulse(const tVector3& start, const tVector3& end)
{
    if (fPulseEffect == nullptr)
        return;
    // This effect takes the shot's whole lifetime, where the wave takes a scale.
    fPulseEffect->Setup(start, end, static_cast<float>(fMaxAge));
    fPulseEffect->Update();
    KeepPlaying(kShooterPulse, kShooterPulseSound, fFromID);
    KeepPlaying(kTargetPulse, kTargetPulseSound, fTargetID);
}

// Splits the damage so that 8 becomes 6 ahead and 1 on each side, and 3 becomes 1, 1 and 1.
// Exactly 2 becomes a main hit of 1 and sides of 0.5, which are cut to 0 points and not sent.
void tEntity_QXLFire::Deliver(tPhysicalEntity& target, tEntityShip& shooter, float damage)
{
    float main = damage;
    float side = 0.0f;
    if (damage > 2.0f) {
        main = damage - 2.0f;
        side = 1.0f;
    } else if (damage == 2.0f) {
        main = 1.0f;
        side = 0.5f;
    }
    tEntityMgr& manager = Manager();
    if (!manager.IsControlledLocally(fFromID))
        return;
    const int32_t b = manager.RelativeBearing(&target, &shooter);
    // The mask keeps bearings within a circle of 8192 units, for negative sums too. A hit under 1
    // point returns before DrawHitSeed, so it uses up no seed.
    const auto hit = [&](int32_t bearing, float amount, uint8_t flag) {
        const int32_t points = static_cast<int32_t>(amount);
        if (points >= 1)
            target.DealDamage(fFromID, static_cast<uint16_t>(bearing & 8191), points, DrawHitSeed(), flag);
    };
    hit(b, main, static_cast<uint8_t>(fSpecialDamageFlags));
    if (side > 0.0f) {
        hit(b + kSideBearing, side, 0);
        hit(b - kSideBearing, side, 0);
    }
}

void tEntity_QXLFire::DrawPulse(tEntityShip& shooter, tPhysicalEntity& target, float damage, float scale)
{
    StartPulse(damage);
    const tVector3 start = shooter.GetPosition();
    tVector3 end = target.GetPosition();
    const float t = static_cast<float>(AgeFraction());
    if (fEffect != nullptr) {
        if (damage == 0.0f) {
            // The factor runs from 1 at launch through 0 at the middle to -1 at the end, so the
            // wave's far end swings across the target.
            end += tVector3{fWobbleX, fWobbleY, 0.0f} * ((0.5f - t) * 2.0f);
            scale = -scale;
        }
        fEffect->Setup(start, end, scale);
        fEffect->Update();
    }
    PlacePulse(start, end);
}

void tEntity_QXLFire::KeepPlaying(int32_t slot, int32_t sound, int32_t entityID)
{
    tSndMgr_Base& manager = Manager().Sound();
    uint32_t& handle = fSounds[slot];
    if (handle != 0 && manager.mIsPlaying(handle))
        return;
    // The finished handle is released before it is overwritten; the destructor can stop only the
    // latest one in each slot.
    if (handle != 0)
        manager.mStop(handle);
    handle = manager.mPlay(sound, entityID);
}

void tEntity_QXLFire::GetLight(int32_t index, tEntityLight& light) const
{
    if (index < 0 || index > 1)
        return;
    light.fKind = 5;
    const tEntity* at = Manager().GetEntity(index == 0 ? fFromID : fTargetID);
    light.fPosition = at != nullptr ? at->GetPosition() : tVector3{0, 0, 0};
    const double t = AgeFraction();
    // Falls from 5 to 0 over the shot's life, so t = 0.4 gives 3; outside that life the light has
    // no range.
    light.fRange = t < 0.0 || t >= 1.0 ? 0.0f : static_cast<float>((1.0 - t) * 5.0);
    light.fRed = fColour.fX;
    light.fGreen = fColour.fY;
    light.fBlue = fColour.fZ;
}

void tEntity_QXLFire::Stream(tFieldStream& stream, uint32_t mode)
{
    if (!StreamWeapon(stream, mode))
        return;
    stream.EndBlock(mode);
    // The block is empty: the wobble, the pulse flag and the sound handles are not streamed.
    stream.BeginBlock("Entity QXL Fire:", mode);
    stream.IncreaseDepth();
    stream.DecreaseDepth();
}
