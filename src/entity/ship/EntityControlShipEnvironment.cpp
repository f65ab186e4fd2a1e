// The helm's watch on what only the driving machine decides: the mission map under the
// ship (the dust warning and dust damage, warp-out at the arena's edge) and the
// periodic position report to the other machines.
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <cstdint>

namespace {

constexpr double kDustWarningPause = 1.0;
constexpr double kDustDamagePause = 0.03125;
constexpr float kDustSpeed = 59.0f;
constexpr int32_t kCaptainWarpOutCommand = 11;
constexpr int32_t kVoiceWarpOut = 23;
// Microseconds of real time, unlike the game seconds of the dust pauses: 6 s, and a spread of
// which the turn fraction takes its share, so 0.5 adds 0.15 s.
constexpr double kCorrectionPause = 6000000.0;
constexpr double kCorrectionSpread = 300000.0;

}  // namespace

void tEntityControlShip::CheckEnvironment()
{
    tEntityMgr& manager = fShip->Manager();
    if (!manager.IsControlledLocally(fShip->fID))
        return;
    const tEntityServices& services = manager.Services();
    int32_t kind = 0;
    int32_t density = 0;
    services.fSession->MissionRegion(fShip->GetPosition(), kind, density);
    if (kind == kRegionDust || kind == kRegionDustCore) {
        const double now = manager.GameSeconds();
        // fLastRegionKind still holds the previous frame's kind here. Going from plain dust into
        // the core can warn again, while staying in the core cannot.
        if (fLastRegionKind != kRegionDustCore && now > fNextDustWarning && fShip->fID >= 0 &&
            manager.GetPlayerShipID() == fShip->fID) {
            fNextDustWarning = now + kDustWarningPause;
            if (services.fHudText != nullptr)
                services.fHudText->ShowText("DustCldWarning");
        }
        DustDamage(density);
    } else if (kind == kRegionOutside && !fShip->IsWarpingOut()) {
        // Once: the warp-out runs from its message, and a frame at the edge is no second order.
        bool leaves = !fShip->IsAIControlled();
        if (!leaves)
            leaves = services.fCaptains->CaptainCommandKind(*fShip) == kCaptainWarpOutCommand;
        if (leaves) {
            fShip->NotifyScript(kEventOutside, 0, 0, 0, 0);
            if (services.fNet != nullptr)
                services.fNet->QueueMsg(tNetMsg_kWarpOut{}, tNetMsgId::kWarpOut, fShip->fID, 0.0);
            fShip->PlayVoiceCue(kVoiceWarpOut);
            fShip->SetWarpingOut(true);
        }
    }
    // Stored after the warning test above, which compares against the previous frame.
    fLastRegionKind = kind;
    CheckCollision();
}

void tEntityControlShip::DustDamage(int32_t density)
{
    tEntityMgr& manager = fShip->Manager();
    const double now = manager.GameSeconds();
    // Despite its name the field holds the time of the last roll, and 0.0 means none yet. The
    // first frame in dust starts the clock and deals nothing.
    if (fNextDustDamage == 0.0) {
        fNextDustDamage = now;
        return;
    }
    const float speed = fShip->GetSpeed();
    if (now - fNextDustDamage < kDustDamagePause || !(speed > kDustSpeed))
        return;
    // Taken before the chance is tested, so a failed roll uses up the 1/32 s as well. A ship at
    // speed 59 or less returns earlier and leaves the time alone.
    fNextDustDamage = now;
    const double q = manager.TurnFraction();
    // Speed and density raise the chance: speed 100 in density 3 gives 100 x 0.01 x 4 x 0.1 = 0.4,
    // so damage follows for a turn fraction up to about 0.4.
    if (static_cast<double>(speed * 0.01f * static_cast<float>(density + 1) * 0.1f) < q)
        return;
    // The driver's decision: its key travels in the damage message.
    tCRandomSequence& random = manager.EntityRandomSequence();
    // Two separate statements fix the order of the draws; the first one becomes the upper half of
    // the key.
    const uint32_t high = random.mGenerate();
    const uint32_t low = random.mGenerate();
    const uint32_t key = ((high << 16) | low) & 0x7FFFFFFFu;
    fShip->DealDamage(-1, 0, density, key, 0);
}

void tEntityControlShip::CorrectPosition()
{
    tEntityMgr& manager = fShip->Manager();
    if (!manager.IsControlledLocally(fShip->fID))
        return;
    const double now = manager.RealMicros();
    // 0.0 means not armed. This call sets the start of the wait, and the report follows in a later
    // frame, once 6 s more have passed and the frame step is above zero.
    if (fNextCorrection == 0.0) {
        fNextCorrection = now + manager.TurnFraction() * kCorrectionSpread;
        return;
    }
    if (!(now > fNextCorrection + kCorrectionPause) || !(manager.FrameStep() > 0.0f))
        return;
    // Disarmed before the queue is checked, so the next call draws a new spread whether or not a
    // report could be sent.
    fNextCorrection = 0.0;
    tNetMsgQueue* net = manager.Services().fNet;
    if (net == nullptr)
        return;
    tNetMsg_kCorrectPos body;
    body.fPosition = fShip->GetPosition();
    body.fRotX = static_cast<int16_t>(fShip->GetRotX());
    body.fRotY = static_cast<int16_t>(fShip->GetRotY());
    body.fRotZ = static_cast<int16_t>(fShip->GetRotZ());
    body.fRollRate = fShip->GetRollRate();
    body.fYawRate = fShip->GetYawRate();
    body.fPitchRate = fShip->GetPitchRate();
    body.fDesiredThrust = fShip->GetDesiredThrust();
    body.fCurrentThrust = fShip->GetCurrentThrust();
    body.fMaxSpeed = fShip->GetMaxSpeed();
    body.fAccelerationRate = fShip->GetAcclRate();
    net->QueueMsg(body, tNetMsgId::kCorrectPos, fShip->fID, -1.0);
}
