/*
 * Runs a cloak as a state machine driven from three sides. SetOnLine and SetOffLine choose the
 * direction of the fade, PayHolding switches off when power falls short, and Update moves the
 * stages through StepFade. Tick separately counts down the flicker after a hit. The sensor and
 * seeker queries read the state and the flicker together, so a cloak that flickers keeps its state
 * but loses its main benefits.
 */
#include "shipsys/systems/CloakSystem.h"

#include "lockstep/RandomSequence.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/StreamCase.h"
#include "shipsys/set/SystemSetUp.h"

namespace {

// Fixed for every cloak: 8 boxes of 128 health each.
constexpr int32_t kCloakHealth = 1024;
constexpr int32_t kRepairCostPerBox = 1000;

// What a state adds to the range at which the ship is seen.
float RangeAddOf(int32_t state)
{
    // A fade-in state adds as much as the fade-out state six below it, so reversing a fade does
    // not make the range jump. States 3 and 9 both add 30.
    switch (state) {
    case 1:
    case 7:
        return 10.0f;
    case 2:
    case 8:
        return 20.0f;
    case 3:
    case 9:
        return 30.0f;
    case 4:
    case 10:
        return 40.0f;
    case 5:
    case 6:
    case 11:
        return 60.0f;
    default:
        return 0.0f;
    }
}

}  // namespace

tCloakSystem::tCloakSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor*, int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindCloak, 70, 0, kRepairCostPerBox}, nullptr);
    SetMaxHealth(kCloakHealth);
    SetHealth(kCloakHealth);
    SetBPV(LookUpBPV("Cloak", 0));
    // The state is still visible here, so this only clears the on-line mark and makes no sound.
    SetOffLine();
}

bool tCloakSystem::IsShipHeld() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() && services->IsShipHeldInTractor();
}

int32_t tCloakSystem::ShipTractorLink() const
{
    const tShipServices* services = Services();
    // -1 stands for no link, and is also the answer when there are no services or no ship.
    return services != nullptr && services->HasShip() ? services->GetShipTractorLink() : -1;
}

void tCloakSystem::PlaySound(int32_t sound)
{
    if (tShipServices* services = Services(); services != nullptr && services->HasShip())
        services->Presentation().PlayShipSound(sound);
}

void tCloakSystem::SetCloakCost(int32_t cost)
{
    fCloakCost = cost;
}

int32_t tCloakSystem::GetCloakCost() const
{
    return fCloakCost;
}

int32_t tCloakSystem::GetCloakState(bool& temporarilyDown) const
{
    temporarilyDown = IsTemporarilyDown() && fState != kCloakVisible;
    return fState;
}

bool tCloakSystem::SetCloakState(int32_t state)
{
    if (state < 0 || state >= kCloakStateCount)
        return false;
    // Repeating the current state is accepted but silent. The timer is left alone, so a fade stage
    // received with a timer of 0 moves on at the next StepFade.
    if (state != fState) {
        if (fState == kCloakVisible)
            PlaySound(kSoundCloakOn);
        else if (fState == kCloakHidden)
            PlaySound(kSoundCloakOff);
        fState = state;
    }
    return true;
}

bool tCloakSystem::TakeStateChanged()
{
    const bool changed = fStateChanged;
    fStateChanged = false;
    return changed;
}

void tCloakSystem::SetTemporarilyDown()
{
    fTemporarilyDownTimeRemaining = kTemporarilyDownTurns;
}

void tCloakSystem::SetOnLine()
{
    const tShipServices* services = Services();
    // Each refusal returns before anything changes, so a cloak that is already running keeps its
    // state and on-line mark.
    if (fCloakCost == 0 || (services != nullptr && services->Session().IsNebulaActive()))
        return;
    if (fOwner != nullptr && fOwner->IsBrokenDown())
        return;
    if (IsShipHeld() || ShipTractorLink() != -1)
        return;
    if (fState == kCloakVisible) {
        fState = kCloakFadingOutFirst;
        fUpDownTimer = kStageTurns;
        fHoldingRate = static_cast<float>(fCloakCost);
        PlaySound(kSoundCloakOn);
    } else if (fState >= kCloakFadingInLast && fState <= kCloakFadingInFirst) {
        // Reverses a fade-in at the same depth: 9 becomes 3. The stage then starts over with its
        // full time.
        fState -= 6;
        fUpDownTimer = kStageTurns;
        fHoldingRate = static_cast<float>(fCloakCost);
    }
    fOnLine = true;
}

void tCloakSystem::SetOffLine()
{
    if (fState == kCloakHidden) {
        fState = kCloakFadingInFirst;
        fUpDownTimer = kStageTurns;
        fHoldingRate = 0.0f;
        PlaySound(kSoundCloakOff);
    } else if (fState >= kCloakFadingOutFirst && fState <= kCloakFadingOutLast) {
        // The mirror of the step in SetOnLine: 3 becomes 9, so the ship does not jump to full
        // cloak or full view.
        fState += 6;
        fUpDownTimer = kStageTurns;
        fHoldingRate = 0.0f;
    }
    fOnLine = false;
}

float tCloakSystem::GetHoldingCost()
{
    // Fading in still asks for the full cost; only the visible state is free.
    return fCloakCost != 0 && fState != kCloakVisible ? static_cast<float>(fCloakCost) : 0.0f;
}

float tCloakSystem::PayHolding(float amount, float)
{
    const auto cost = static_cast<float>(fCloakCost);
    if (fState == kCloakVisible)
        return amount;
    // Returns what is left of the energy. With a cost of 4, 9 leaves 5 and exactly 4 leaves 0,
    // while 3.5 comes back whole and the cloak starts to fade in.
    if (amount >= cost)
        return amount - cost;
    SetOffLine();
    return amount;
}

int32_t tCloakSystem::GetPowerCategory() const
{
    return 2;
}

void tCloakSystem::Update(float step)
{
    // Checked before the throttle, so a tractor link acts on every call and not only when paced
    // work is due.
    if (ShipTractorLink() != -1)
        SetOffLine();
    float work = 0.0f;
    if (!ThrottleUpdate(step, work))
        return;
    tRepairableShipSystem::Update(work);
    StepFade(work);
}

void tCloakSystem::StepFade(double step)
{
    if (fState == kCloakVisible || fState == kCloakHidden)
        return;
    fUpDownTimer -= step;
    if (fUpDownTimer > 0.0)
        return;
    if (fState >= kCloakFadingOutFirst && fState < kCloakFadingOutLast) {
        ++fState;
        // Adding keeps the overrun: after a step of 0.04 the timer stands at -0.0087 and becomes
        // 0.0226. One call moves at most one stage, however long the step.
        fUpDownTimer += kStageTurns;
    } else if (fState == kCloakFadingOutLast) {
        fState = kCloakHidden;
        fUpDownTimer = 0.0;
    } else if (fState == kCloakFadingInLast) {
        fState = kCloakVisible;
        fUpDownTimer = 0.0;
    } else {
        // Only states 8 to 11 get here, because the end stages are handled above and states
        // outside 0 to 11 are never stored.
        --fState;
        fUpDownTimer += kStageTurns;
    }
    // Set only by timed stage moves, not by SetOnLine, SetOffLine or SetCloakState.
    fStateChanged = true;
}

void tCloakSystem::Tick(float step)
{
    if (fTemporarilyDownTimeRemaining <= 0.0)
        return;
    fTemporarilyDownTimeRemaining -= step;
    if (fTemporarilyDownTimeRemaining < 0.0)
        fTemporarilyDownTimeRemaining = 0.0;
}

float tCloakSystem::GetSensorRangeAdjusted(float range) const
{
    const tShipServices* services = Services();
    const bool hasShip = services != nullptr && services->HasShip();
    // Doubling comes before the addition: 100 becomes 200 + 60 = 260 when steadily cloaked, but
    // 160 when the ship is held or the cloak flickers.
    if (hasShip && !IsShipHeld() && !IsTemporarilyDown() && fState == kCloakHidden)
        range *= 2.0f;
    return range + RangeAddOf(fState);
}

float tCloakSystem::GetSeekerDamageFactor()
{
    tShipServices* services = Services();
    if (IsTemporarilyDown() || fState != kCloakHidden || services == nullptr)
        return 1.0f;
    // Drawn only when steadily cloaked, since each draw shifts the later results of the shared
    // sequence. The six faces average about 0.26 of the damage.
    switch (services->Draws().GetSharedSequence().mRandomBelow(6)) {
    case 0:
    case 1:
        return 0.5f;
    case 2:
    case 3:
        return 0.25f;
    case 4:
        return 0.05f;
    default:
        return 0.0f;
    }
}

uint32_t tCloakSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    const tStreamCase which = StreamCaseOf(flags);
    if (which == tStreamCase::kNone || which == tStreamCase::kHealth)
        return flags;
    flags = StreamHeader(stream, flags, mode);
    // Read into a local, so a refused value never reaches fState although the stream has moved
    // past it.
    int32_t cloakState = fState;
    // The two branches order their fields differently, and that order is the format. Changes leave
    // out the cost and the stage timer, so a copy keeps its own.
    if (which != tStreamCase::kChanges) {
        StreamFieldI32(fCloakCost, stream, mode, "fCloakCost");
        StreamFieldDouble(fUpDownTimer, stream, mode, "fUpDownTimer");
        StreamFieldDouble(fTemporarilyDownTimeRemaining, stream, mode, "fTemporarilyDownTimeRemaining");
        StreamFieldI32(cloakState, stream, mode, "fState");
    } else {
        StreamFieldI32(cloakState, stream, mode, "fState");
        StreamFieldDouble(fTemporarilyDownTimeRemaining, stream, mode, "fTemporarilyDownTimeRemaining");
    }
    // A state outside the stages is refused; the ship's drawing indexes them.
    if ((mode & tFieldStream::kWrite) == 0 && cloakState >= 0 && cloakState < kCloakStateCount)
        fState = cloakState;
    return flags;
}
