/*
 * Runs a single shield: its switching up and down, its reinforcement, its strength and its stream
 * fields. Raise, Lower and the reinforcement requests record what is wanted and start a timer;
 * UpdateShield later advances the timers, makes the change and adds the result to the caller's
 * counters. DropAndRaise is the exception, as it takes the shield down at once. The wish in
 * fWantOnLine is kept apart from the state in fOnLine, so a shield lost to damage can come back
 * after repair. The group, reached through fParent, supplies the minimum charge and the
 * reinforcement.
 */
#include "shipsys/systems/ShieldSystem.h"

#include "lockstep/RandomSequence.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/SystemSetUp.h"
#include "shipsys/systems/ShieldGroup.h"

#include <algorithm>
#include <array>

namespace {

// Raise and drop sounds by race index.
constexpr std::array<int32_t, 8> kRaiseSounds = {100, 102, 104, 108, 106, 110, 135, 137};
// Must keep the race order of the raise table: race 3 has 108 there and 109 here.
constexpr std::array<int32_t, 8> kDropSounds = {101, 103, 105, 109, 107, 111, 136, 138};

// Upper end of the random delay added to the next update time, a tenth of a second.
constexpr double kUpdateSpreadMicroseconds = 100000.0;

bool IsShieldKind(int32_t kind)
{
    return kind >= kKindForeShield && kind <= kKindLeftForeShield;
}

// A race outside the table gets the sounds of race 0, so -1 or 8 raises with sound 100.
int32_t SoundOf(const std::array<int32_t, 8>& sounds, int32_t race)
{
    return race >= 0 && race < static_cast<int32_t>(sounds.size()) ? sounds[race] : sounds[0];
}

}  // namespace

int32_t ShieldRaiseSound(int32_t race)
{
    return SoundOf(kRaiseSounds, race);
}

int32_t ShieldDropSound(int32_t race)
{
    return SoundOf(kDropSounds, race);
}

tShieldSystem::tShieldSystem(tShipSystems* owner, tShieldGroup* group, const tSystemDescriptor* descriptor)
{
    fParent = group;
    SetOwner(owner);
    fOnLine = false;
    // The shield terms are those of kinds 42 to 47; another kind keeps the base's.
    const int32_t kind = nSystemSetUp::KindOf(descriptor);
    const nSystemSetUp::tTerms terms =
        IsShieldKind(kind) ? nSystemSetUp::tTerms{kind, 60, 1, 1} : nSystemSetUp::tTerms{kind, fPowerPriority, 0, 0};
    nSystemSetUp::Apply(*this, terms, descriptor);
    SetBPV(LookUpBPV("Shields", 2500));
}

tShieldGroup* tShieldSystem::Group() const
{
    // The cast is unchecked, so fParent may hold only a tShieldGroup or null; callers test for
    // null.
    return static_cast<tShieldGroup*>(fParent);
}

// Serves reading and writing alike, so the order of the calls is the stream layout. Complete wins
// over the other forms, state applies only without health, and changes only without both.
uint32_t tShieldSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    const bool complete = (flags & kStreamComplete) != 0;
    const bool state = !complete && (flags & kStreamState) != 0 && (flags & kStreamHealth) == 0;
    const bool changes = !complete && (flags & (kStreamState | kStreamHealth)) == 0 && (flags & kStreamChanges) != 0;
    if (complete || state) {
        flags = StreamHeader(stream, flags, mode);
        StreamFieldFloat(fSwitchingOnLineTime, stream, mode, "fSwitchingOnLineTime");
        StreamFieldFloat(fSwitchingReinforcedTime, stream, mode, "fSwitchingReinforcedTime");
        // The field is a number but streams as a bool, so it passes through a local that a read
        // can fill.
        bool reinforced = fReinforced != 0;
        StreamFieldBool(reinforced, stream, mode, "fReinforced");
        fReinforced = reinforced ? 1 : 0;
        bool switching = fSwitchingOnLineStatus != 0;
        StreamFieldBool(switching, stream, mode, "fSwitchingOnLineStatus");
        fSwitchingOnLineStatus = switching ? 1 : 0;
        // Written a second time, as the form has it; a read keeps the second value.
        StreamFieldFloat(fSwitchingReinforcedTime, stream, mode, "fSwitchingReinforcedTime");
    } else if (changes) {
        flags = StreamHeader(stream, flags, mode);
        bool reinforced = fReinforced != 0;
        StreamFieldBool(reinforced, stream, mode, "fReinforced");
        fReinforced = reinforced ? 1 : 0;
        StreamFieldBool(fOnLine, stream, mode, "fOnLine");
    }
    return flags;
}

void tShieldSystem::StartSwitch()
{
    // Leaves fSwitchingOnLineTime alone; Raise and Lower zero it themselves.
    fSwitchingOnLineStatus = 1;
}

void tShieldSystem::CancelSwitch()
{
    fSwitchingOnLineStatus = 0;
}

void tShieldSystem::AddHealth(int32_t amount)
{
    tRepairableShipSystem::AddHealth(amount);
    // Raise on a shield without health keeps the wish but starts no switch. Repair finds wish and
    // state apart and starts it here.
    if (fOnLine != (fWantOnLine != 0))
        StartSwitch();
}

void tShieldSystem::RepairHalfBox()
{
    tRepairableShipSystem::RepairHalfBox();
    if (fOnLine != (fWantOnLine != 0))
        StartSwitch();
}

void tShieldSystem::RepairHalfBoxes(int32_t count)
{
    tRepairableShipSystem::RepairHalfBoxes(count);
    if (fOnLine != (fWantOnLine != 0))
        StartSwitch();
}

void tShieldSystem::SetOnLine()
{
    if (fWantOnLine != 0)
        tRepairableShipSystem::SetOnLine();
}

int32_t tShieldSystem::GetPowerCategory() const
{
    return 4;
}

float tShieldSystem::GetStrength() const
{
    // Too little health counts as no shield at all, and reinforcement cannot make up for it.
    if (!IsUp() || fCurrentHealth < kLeastStandingHealth)
        return 0.0f;
    float strength = static_cast<float>(fCurrentHealth);
    if (fReinforced != 0 && Group() != nullptr)
        strength += static_cast<float>(Group()->GetShieldReinforcement(fKind));
    return strength;
}

void tShieldSystem::RequestReinforce()
{
    // While reinforced, a pending switch can only be an unreinforce, so clearing it cancels that.
    // A repeated request does not restart the timer.
    if (fReinforced != 0) {
        fSwitchingReinforcedStatus = 0;
    } else if (fSwitchingReinforcedStatus == 0) {
        fSwitchingReinforcedStatus = 1;
        fSwitchingReinforcedTime = 0.0f;
    }
}

void tShieldSystem::RequestUnreinforce()
{
    // The mirror case: a pending switch here can only be a reinforce.
    if (fReinforced == 0) {
        fSwitchingReinforcedStatus = 0;
    } else if (fSwitchingReinforcedStatus == 0) {
        fSwitchingReinforcedStatus = 1;
        fSwitchingReinforcedTime = 0.0f;
    }
}

void tShieldSystem::Raise()
{
    fWantOnLine = 1;
    // For a shield already up this cancels a pending lowering.
    if (fOnLine || fCurrentHealth <= 0) {
        CancelSwitch();
        return;
    }
    if (fSwitchingOnLineStatus != 0)
        return;
    StartSwitch();
    fSwitchingOnLineTime = 0.0f;
    tShieldGroup* group = Group();
    if (group == nullptr)
        return;
    const float minimum = group->GetMinShieldLevel();
    // UpdateShield brings no shield up on a charge below the minimum, so the group's desired
    // energy is lifted to it, for example from 0 to 2.
    if (group->GetTotalDesiredEnergy() < minimum) {
        group->AddOnlineOrSwitching();
        group->SetTotalDesiredEnergy(minimum);
        group->SetTrueOnline(true);
    }
}

void tShieldSystem::Lower()
{
    fWantOnLine = 0;
    MarkChanged();
    if (!fOnLine) {
        CancelSwitch();
        return;
    }
    if (fSwitchingOnLineStatus == 0) {
        StartSwitch();
        fSwitchingOnLineTime = 0.0f;
    }
}

void tShieldSystem::DropAndRaise()
{
    MarkChanged();
    if (!fOnLine) {
        CancelSwitch();
        return;
    }
    if (fSwitchingOnLineStatus != 0)
        return;
    // Fall has to come first, since Raise would take its early return on a shield still on line.
    Fall();
    Raise();
}

int32_t tShieldSystem::GetReinforcementLevel() const
{
    if (!IsUp() || fCurrentHealth < kLeastStandingHealth || fReinforced == 0 || Group() == nullptr)
        return 0;
    const int32_t reinforcement = Group()->GetShieldReinforcement(fKind);
    if (reinforcement == 0)
        return 0;
    // 255 gives level 1, 256 gives 2 and 640 gives 3.
    if (reinforcement < 256)
        return 1;
    if (reinforcement < 640)
        return 2;
    return 3;
}

int32_t tShieldSystem::GetStrengthLevel() const
{
    if (!IsUp())
        return 0;
    const float strength = GetStrength();
    if (strength < 0.00001f)
        return 0;
    // Each 320 units add a level: 640 gives 2 + 1 = 3, and from 2880 on the result stays at 10.
    return std::min(static_cast<int32_t>(strength / 64.0f * 10.0f / 50.0f) + 1, 10);
}

bool tShieldSystem::IsReinforced() const
{
    return fReinforced != 0;
}

bool tShieldSystem::IsUp() const
{
    return fOnLine && Group() != nullptr && Group()->IsOnLine();
}

void tShieldSystem::PlaySound(bool raise) const
{
    if (tShipServices* services = Services()) {
        const int32_t race = services->GetShipRace();
        services->Presentation().PlayShipSound(raise ? ShieldRaiseSound(race) : ShieldDropSound(race));
    }
}

void tShieldSystem::Fall()
{
    // fWantOnLine is left as it was, so a shield that fell at zero health rises again once
    // repaired.
    fOnLine = false;
    CancelSwitch();
    MarkChanged();
    PlaySound(false);
    if (Group() != nullptr)
        Group()->MarkShieldsChanged();
}

void tShieldSystem::UpdateShield(float step, float requestedCharge, tShieldCounters& counters)
{
    fPendingUpdateTime += step;
    if (tShipServices* services = Services()) {
        // The draw comes from a shared sequence, so adding or skipping one shifts the numbers its
        // other users get.
        fNextUpdateTime = services->Clocks().GetEngineTimeMicroseconds() +
                          services->Draws().GetSharedSequence().mRandomFraction() * kUpdateSpreadMicroseconds;
    }
    const float elapsed = fPendingUpdateTime;
    fPendingUpdateTime = 0.0f;

    const float minimum = Group() != nullptr ? Group()->GetMinShieldLevel() : 0.0f;
    // Done before the switch is handled, because Fall also cancels it.
    if (fOnLine && fCurrentHealth == 0)
        Fall();
    if (fSwitchingOnLineStatus != 0) {
        fSwitchingOnLineTime += elapsed;
        // Lowering does not wait for kSwitchTurns; any time above zero is enough. Raising needs
        // health, the minimum charge and more than kSwitchTurns, and its timer runs on while the
        // charge is short.
        if (fWantOnLine == 0) {
            if (minimum > requestedCharge || fSwitchingOnLineTime > 0.0f)
                Fall();
        } else if (fCurrentHealth > 0 && requestedCharge >= minimum && fSwitchingOnLineTime > kSwitchTurns) {
            fOnLine = true;
            PlaySound(true);
            CancelSwitch();
            if (Group() != nullptr)
                Group()->MarkShieldsChanged();
            MarkChanged();
        }
    }
    if (fSwitchingReinforcedStatus != 0) {
        fSwitchingReinforcedTime += elapsed;
        if (fSwitchingReinforcedTime > kSwitchTurns) {
            // One timer serves both directions, so its end simply flips the state.
            fReinforced = fReinforced != 0 ? 0 : 1;
            MarkChanged();
            fSwitchingReinforcedStatus = 0;
        }
    }

    const bool switching = fSwitchingOnLineStatus != 0;
    const bool changing = fSwitchingReinforcedStatus != 0;
    counters.fNumberOnline += fOnLine ? 1 : 0;
    // Counts where the shield is heading: down and switching counts, up and switching does not.
    // This is why it follows the changes above.
    counters.fNumberOnlineOrSwitching += fOnLine != switching ? 1 : 0;
    counters.fNumberReinforced += fReinforced != 0 ? 1 : 0;
    counters.fNumberThatWillBeReinforced += (fReinforced != 0) != changing ? 1 : 0;
}
