/*
 * Runs a ship's shields as one group, from the power they ask for to the damage they let through.
 * Each update passes the charge drawn to the shields, which report into shared counters; from
 * these the group corrects its demand, moves the requested charge toward it and refills the
 * reinforcement capacitor with the power above the minimum. Damage spends that capacitor first and
 * shield health after it, and can also lower the requested charge. Damage calls return the part
 * that was not stopped.
 */
#include "shipsys/systems/ShieldGroup.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemDescriptor.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace {

// The orders of the visits: the all-shield orders, the update, the weakest-shield passes.
constexpr std::array<int32_t, tShieldGroup::kPlaces> kOrderAll = {0, 1, 5, 3, 2, 4};
// The shields are handed the same counters one after another, so the order decides which of them
// finds the others already counted.
constexpr std::array<int32_t, tShieldGroup::kPlaces> kOrderUpdate = {0, 5, 1, 3, 4, 2};
constexpr std::array<int32_t, tShieldGroup::kPlaces> kOrderPasses = {0, 1, 2, 3, 4, 5};

constexpr float kNebulaStrength = 320.0f;

// Truncated toward zero to a multiple of 64.
int32_t Multiple64(int32_t value)
{
    return value / 64 * 64;
}

// Clearing the lowest set bit leaves zero only when a single bit was set. Code 8 gives place 3; 0,
// 6 and 64 give -1, being no bit, two bits and a bit past the last place.
int32_t PlaceOfBit(int32_t code)
{
    const auto bits = static_cast<uint32_t>(code);
    const bool single = bits != 0 && (bits & (bits - 1)) == 0;
    return single && bits < (1u << tShieldGroup::kPlaces) ? std::countr_zero(bits) : -1;
}

// The value as a whole health, 0 for a value not finite or below 0.
int32_t WholeHealth(float value)
{
    if (!std::isfinite(value) || value <= 0.0f)
        return 0;
    return SaturatedTruncation(value);
}

// The whole strength units of a capacitor at a share: 0 for nothing, less or a value
// not finite (a capacitor read from a stream), at most the largest whole number.
int32_t WholeReinforcement(float capacitor, float share)
{
    // An infinite capacitor times a share of 0 is NaN, which WholeHealth also turns into 0.
    return WholeHealth(capacitor * share);
}

// A shield loses up to amount; answers the part its health could not take.
int32_t Absorb(tShieldSystem& shield, int32_t amount)
{
    // Exact to the point: health 50 against 80 empties the shield and returns 30. TakeOnOneShield
    // rounds instead.
    const int32_t health = shield.CurrentHealth();
    if (health < amount) {
        shield.RemoveHealth(health);
        return amount - health;
    }
    shield.RemoveHealth(amount);
    return 0;
}

}  // namespace

// Size classes 1 to 4 need 6, 4, 2 and 1; other classes need 0. A nebula caps the level at 1 and
// never raises it, so 0 stays 0.
float MinShieldLevelOf(int32_t sizeClass, bool nebula)
{
    float level = 0.0f;
    switch (sizeClass) {
    case 1:
        level = 6.0f;
        break;
    case 2:
        level = 4.0f;
        break;
    case 3:
        level = 2.0f;
        break;
    case 4:
        level = 1.0f;
        break;
    default:
        break;
    }
    return nebula && level > 1.0f ? 1.0f : level;
}

tShieldGroup::tShieldGroup(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t count)
{
    fParent = parent;
    // The owner is set before CreateShields, which hands it to every new shield.
    SetOwner(owner);
    fKind = kKindShieldGenerator;
    fPowerPriority = 60;
    MakeGroup();
    CreateShields(descriptors, count);
}

// The result indexes fShields, so the shield kinds must stay numbered in a row and in the order of
// the places.
int32_t tShieldGroup::PlaceOfKind(int32_t kind)
{
    return kind >= kKindForeShield && kind <= kKindLeftForeShield ? kind - kKindForeShield : -1;
}

tShieldSystem* tShieldGroup::GetShield(int32_t place) const
{
    return place >= 0 && place < kPlaces ? fShields[place] : nullptr;
}

tShieldSystem* tShieldGroup::ShieldOfKind(int32_t kind) const
{
    return GetShield(PlaceOfKind(kind));
}

// Reading clears the mark, so one change is reported to one caller only.
bool tShieldGroup::TakeShieldsChanged()
{
    const bool changed = fShieldsChanged != 0;
    fShieldsChanged = 0;
    return changed;
}

// The place is filled only once the group has accepted the shield. On false, for a wrong kind, a
// taken place or a refusal, the shield still belongs to the caller.
bool tShieldGroup::AddShield(tShieldSystem* shield)
{
    const int32_t place = shield != nullptr ? PlaceOfKind(shield->GetKind()) : -1;
    if (place < 0 || fShields[place] != nullptr)
        return false;
    MakeGroup();
    if (!AddSubSystem(shield))
        return false;
    fShields[place] = shield;
    return true;
}

void tShieldGroup::CreateShields(const tSystemDescriptor* descriptors, int32_t count)
{
    MakeGroup();
    for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
        // The first descriptor for a place wins; later ones for it, and those of other kinds, are
        // skipped.
        const int32_t place = PlaceOfKind(descriptors[i].fKind);
        if (place < 0 || fShields[place] != nullptr)
            continue;
        auto* shield = new tShieldSystem(fOwner, this, &descriptors[i]);
        if (!AddShield(shield)) {
            shield->SetMaxHealth(0);
            delete shield;
        }
    }
}

// One path both reads and writes, so the order of the fields is the format. A complete stream
// carries them all; a state or a changes stream carries the first three and its own part. Health
// without the complete flag selects nothing here and returns before the header.
uint32_t tShieldGroup::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    const bool complete = (flags & kStreamComplete) != 0;
    const bool state = !complete && (flags & kStreamState) != 0 && (flags & kStreamHealth) == 0;
    const bool changes = !complete && (flags & (kStreamState | kStreamHealth)) == 0 && (flags & kStreamChanges) != 0;
    if (!complete && !state && !changes)
        return flags;
    // The choice of fields was made above from the caller's flags, before the header replaces
    // them. A reader must therefore pass the same kind of flags as the writer did.
    flags = StreamHeader(stream, flags, mode);
    StreamFieldFloat(fReinforcementCapacitor, stream, mode, "fReinforcementCapacitor");
    StreamFieldFloat(fTotalDesiredEnergy, stream, mode, "fTotalDesiredEnergy");
    StreamFieldFloat(fRequestedChargePerTurn, stream, mode, "fRequestedChargePerTurn");
    if (complete || state) {
        StreamFieldFloat(fLastPowerAccepted, stream, mode, "fLastPowerAccepted");
        StreamFieldI32(fCounters.fNumberOnline, stream, mode, "fNumberOnline");
        StreamFieldI32(fCounters.fNumberOnlineOrSwitching, stream, mode, "fNumberOnlineOrSwitching");
        StreamFieldI32(fCounters.fNumberReinforced, stream, mode, "fNumberReinforced");
        StreamFieldI32(fCounters.fNumberThatWillBeReinforced, stream, mode, "fNumberThatWillBeReinforced");
    }
    if (complete || changes) {
        bool trueOnline = fTrueOnline != 0;
        StreamFieldBool(trueOnline, stream, mode, "fTrueOnline");
        fTrueOnline = trueOnline ? 1 : 0;
        StreamFieldFloat(fMinShieldLevel, stream, mode, "fMinShieldLevel");
        StreamFieldFloat(fDesiredReinforcementLevel, stream, mode, "fDesiredReinforcementLevel");
    }
    return flags;
}

int32_t tShieldGroup::GetPowerCategory() const
{
    return 4;
}

float tShieldGroup::GetRequestedChargePerTurn() const
{
    return fRequestedChargePerTurn;
}

// Moves the charge toward total plus reinforcement demand at a limited rate. With a minimum of 2
// and a reinforcement of 10, it rises at 10 and falls at 8 per unit of step, so a step of 0.1 adds
// 1.0 or takes 0.8. The goal is never overshot.
void tShieldGroup::MoveRequestedCharge(float power, float step)
{
    // Lost power takes effect at once; only changes of the goal are gradual.
    if (fRequestedChargePerTurn > power) {
        fRequestedChargePerTurn = power;
        return;
    }
    const float goal = fTotalDesiredEnergy + fDesiredReinforcementLevel;
    if (fRequestedChargePerTurn > goal) {
        fRequestedChargePerTurn = std::max(goal, fRequestedChargePerTurn - step * fMinShieldLevel * 4.0f);
    } else if (fRequestedChargePerTurn < goal) {
        const float rate =
            fDesiredReinforcementLevel > 4.0f * fMinShieldLevel ? fDesiredReinforcementLevel : fMinShieldLevel * 4.0f;
        fRequestedChargePerTurn = std::min(goal, fRequestedChargePerTurn + step * rate);
    }
}

void tShieldGroup::UpdateShields(float power, float step)
{
    // Tried once, in the first update, and then marked done even without a nebula. A nebula that
    // starts later leaves the shield strengths alone.
    if (fNebulaApplied == 0) {
        const tShipServices* services = Services();
        if (services != nullptr && services->Session().IsNebulaActive()) {
            tStrengths strengths;
            strengths.fill(kNebulaStrength);
            SetShieldStrengths(strengths);
        }
        fNebulaApplied = 1;
    }
    const float minimum = MinimumLevel();

    // The shields see the charge drawn this step: a generator given less than it asks
    // for has only what it is given.
    const float drawn = std::min(fRequestedChargePerTurn, power);
    // The counts are rebuilt every step and must start from zero, since the decisions below rest
    // on them.
    fCounters = tShieldCounters{};
    for (int32_t place : kOrderUpdate) {
        if (fShields[place] != nullptr)
            fShields[place]->UpdateShield(step, drawn, fCounters);
    }

    // Brings the demand in line with the shields: none online or switching drops it to 0, some
    // online lift it to at least the minimum, and no shield reinforced or about to be cancels the
    // reinforcement demand.
    if (fCounters.fNumberOnlineOrSwitching == 0) {
        if (fTotalDesiredEnergy > 0.0f) {
            fTrueOnline = 0;
            SetTotalDesiredEnergy(0.0f);
        }
    } else if (fTotalDesiredEnergy < minimum) {
        fTrueOnline = 1;
        SetTotalDesiredEnergy(minimum);
    } else if (fCounters.fNumberReinforced == 0 && fCounters.fNumberThatWillBeReinforced == 0 &&
               fDesiredReinforcementLevel > 0.0f) {
        SetTotalDesiredEnergy(minimum);
        SetDesiredReinforcementLevel(0.0f);
    }

    // Runs after the shields were updated, so they see a raised charge only in the next step.
    MoveRequestedCharge(power, step);
    // A power below the minimum leaves no reinforcement, never a debt of it.
    fReinforcementCapacitor = std::max(power - minimum, 0.0f);
}

void tShieldGroup::SetShieldStrengths(const tStrengths& strengths)
{
    for (int32_t place = 0; place < kPlaces; ++place) {
        if (fShields[place] == nullptr)
            continue;
        // The strength becomes both maximum and current health, so the shield ends up undamaged at
        // its new size.
        const int32_t health = WholeHealth(strengths[place]);
        fShields[place]->SetMaxHealth(health);
        fShields[place]->SetHealth(health);
    }
}

// A lowered shield reads 0 even while it has health. Passing this answer back to
// SetShieldStrengths would set its maximum to 0.
void tShieldGroup::GetShieldStrengths(tStrengths& strengths) const
{
    for (int32_t place = 0; place < kPlaces; ++place) {
        const tShieldSystem* shield = fShields[place];
        strengths[place] = shield != nullptr && shield->IsUp() ? static_cast<float>(shield->GetHealth()) : 0.0f;
    }
}

float tShieldGroup::ShareOf(int32_t reinforced) const
{
    return fReinforcementShare[static_cast<size_t>(std::clamp(reinforced, 0, kPlaces))];
}

// Returns the damage that got through. A code that is neither a group code nor a single place
// stops nothing and returns it all.
int32_t tShieldGroup::TakeShieldDamage(int32_t code, int32_t damage)
{
    if (damage <= 0)
        return 0;
    if (code == kAllShields)
        return TakeOnAllShields(damage);
    if (code == kWeakestShields)
        return TakeOnWeakestShields(damage);
    const int32_t place = PlaceOfBit(code);
    return place >= 0 ? TakeOnOneShield(place, damage) : damage;
}

int32_t tShieldGroup::TakeOnOneShield(int32_t place, int32_t damage)
{
    tShieldSystem* shield = fShields[place];
    int32_t remaining = damage;
    const float minimum = MinimumLevel();
    // Reinforcement counts only while the requested charge covers the minimum; otherwise the
    // damage goes straight to the health.
    if (ReinforcedAndUp(shield) && minimum <= fRequestedChargePerTurn) {
        const float share = ShareOf(CountReinforced());
        const int32_t reinforcement = WholeReinforcement(fReinforcementCapacitor, share);
        if (reinforcement < damage) {
            // Only full multiples of 64 are credited, though the whole capacitor is spent. Damage
            // 200 against a reinforcement of 100 leaves 200 - 64 = 136.
            remaining = damage - Multiple64(reinforcement);
            fReinforcementCapacitor = 0.0f;
        } else {
            // The shield sees only its share, so the capacitor pays more than the damage: 100
            // points at a share of 0.5 cost 200. The share cannot be 0 here, since a reinforcement
            // of 0 is below any positive damage.
            fReinforcementCapacitor -= static_cast<float>(damage) / share;
            remaining = 0;
        }
        // Lowers the charge to what is left, so the spent reinforcement has to be built up again
        // through MoveRequestedCharge.
        if (fTrueOnline != 0 && fReinforcementCapacitor + minimum < fRequestedChargePerTurn)
            fRequestedChargePerTurn = fReinforcementCapacitor + minimum;
    }
    if (remaining > 0 && Up(shield)) {
        const int32_t health = shield->CurrentHealth();
        if (health < remaining) {
            shield->RemoveHealth(health);
            // Rounded like the reinforcement: a shield of 100 against 136 is emptied and passes on
            // 136 - 64 = 72.
            return remaining - Multiple64(health);
        }
        shield->RemoveHealth(remaining);
        return 0;
    }
    return remaining;
}

int32_t tShieldGroup::TakeOnAllShields(int32_t damage)
{
    // The remainder of the division is lost.
    const int32_t part = damage / kPlaces;
    int32_t reinforcedSum = 0;
    int32_t passed = 0;
    for (int32_t place = 0; place < kPlaces; ++place) {
        tShieldSystem* shield = fShields[place];
        // A reinforced place leaves its part to the capacitor and, beyond it, to the
        // reinforced shields together.
        if (ReinforcedAndUp(shield))
            reinforcedSum += part;
        else if (Up(shield))
            passed += Absorb(*shield, part);
        else
            passed += part;
    }
    const int32_t reinforced = CountReinforced();
    const float share = ShareOf(reinforced);
    const float minimum = MinimumLevel();
    const int32_t reinforcement = WholeReinforcement(fReinforcementCapacitor, share);
    if (reinforcement < reinforcedSum) {
        fReinforcementCapacitor = 0.0f;
        if (fRequestedChargePerTurn > minimum)
            fRequestedChargePerTurn = minimum;
        if (reinforced > 0) {
            // What the capacitor could not cover is split evenly. Three reinforced shields with
            // 100 each make 300; a reinforcement of 90 leaves 210, or 70 per shield.
            const int32_t loss = (reinforcedSum - reinforcement) / reinforced;
            for (tShieldSystem* shield : fShields) {
                if (ReinforcedAndUp(shield))
                    passed += Absorb(*shield, loss);
            }
        }
    } else {
        // With nothing to pay the share may be 0, and dividing 0 by 0 would turn the capacitor
        // into NaN.
        if (reinforcedSum != 0)
            fReinforcementCapacitor -= static_cast<float>(reinforcedSum) / share;
        if (fRequestedChargePerTurn > fReinforcementCapacitor + minimum)
            fRequestedChargePerTurn = fReinforcementCapacitor + minimum;
    }
    return passed;
}

int32_t tShieldGroup::TakeOnWeakestShields(int32_t damage)
{
    // Each shield's strength, truncated (as GetStrength answers it).
    const int64_t reinforcement = Reinforcement();
    std::array<int32_t, kPlaces> strengths{};
    int32_t shields = 0;
    int32_t lowest = 0;
    int32_t atLowest = 0;
    for (int32_t place = 0; place < kPlaces; ++place) {
        const tShieldSystem* shield = fShields[place];
        if (shield == nullptr)
            continue;
        int64_t strength = 0;
        // A shield that is down or below the least standing health ranks as 0, so it is among the
        // weakest.
        if (Up(shield) && shield->CurrentHealth() >= tShieldSystem::kLeastStandingHealth)
            strength = shield->CurrentHealth() + (CountsAsReinforced(shield) ? reinforcement : 0);
        strengths[place] = static_cast<int32_t>(std::min<int64_t>(strength, INT32_MAX));
        // A new lowest value restarts the count, which the line below raises again for this
        // shield.
        if (shields == 0 || strengths[place] < lowest) {
            lowest = strengths[place];
            atLowest = 0;
        }
        atLowest += strengths[place] == lowest ? 1 : 0;
        ++shields;
    }
    if (shields == 0)
        return damage;
    // With at most one shield stronger than the rest there is little to single out, so the damage
    // is spread over all.
    if (atLowest + 1 >= shields)
        return TakeShieldDamage(kAllShields, damage);

    // Points dealt to each place per pass. With two weakest shields among six, those get 4 each
    // and the other four 1 each, 12 in a pass. The weights stay fixed while the damage is dealt.
    std::array<int32_t, kPlaces> weights{};
    for (int32_t place = 0; place < kPlaces; ++place) {
        if (fShields[place] != nullptr)
            weights[place] = strengths[place] == lowest ? shields - atLowest : 1;
    }
    int32_t left = damage;
    int32_t passed = 0;
    // Ends because each pass deals at least one point: the check above leaves two or more stronger
    // shields, so every present shield has a positive weight.
    while (left > 0) {
        for (int32_t place : kOrderPasses) {
            if (weights[place] == 0 || left == 0)
                continue;
            // The last pass stops in the middle when the damage runs out, which favors the lower
            // places.
            const int32_t dealt = std::min(weights[place], left);
            left -= dealt;
            passed += TakeShieldDamage(1 << place, dealt);
        }
    }
    return passed;
}

// With a minimum of 2, asking for 1 works as a switch: it turns a demand of 2 into 0 and a demand
// of 0 into 2. A request above the minimum changes nothing here. Equality is exact, so callers
// must pass the minimum itself to have the shields raised.
float tShieldGroup::SetTotalDesiredEnergy(float energy)
{
    const float minimum = GetMinShieldLevel();
    // No energy at all asks for nothing, also where the minimum is 0: it raises nothing.
    if (energy < minimum || energy < 0.0001f) {
        if (fTotalDesiredEnergy >= minimum || energy < 0.0001f)
            fTotalDesiredEnergy = 0.0f;
        else
            fTotalDesiredEnergy = minimum;
    } else if (energy == minimum) {
        const bool wasAbove = fTotalDesiredEnergy > minimum;
        fTotalDesiredEnergy = minimum;
        // Raises the shields only when none is online or switching and the demand was not already
        // above the minimum.
        if (!wasAbove && fCounters.fNumberOnlineOrSwitching == 0)
            RaiseShields();
    }
    return fTotalDesiredEnergy;
}

float tShieldGroup::GetTotalDesiredEnergy() const
{
    return fTotalDesiredEnergy;
}

float tShieldGroup::GetDesiredReinforcementLevel() const
{
    return fDesiredReinforcementLevel;
}

float tShieldGroup::SetDesiredReinforcementLevel(float level)
{
    // A value that is not finite is ignored and the earlier level kept, as it would spoil the goal
    // of the requested charge.
    if (std::isfinite(level))
        fDesiredReinforcementLevel = level;
    return fTotalDesiredEnergy;
}

float tShieldGroup::GetReinforcementCapacitor() const
{
    return fReinforcementCapacitor;
}

float tShieldGroup::GetMinShieldLevel()
{
    return MinimumLevel();
}

float tShieldGroup::ComputeMinimumLevel()
{
    // A negative level means it has not been worked out yet. The first answer is kept, so a later
    // change of the nebula has no effect; without services, 0 is kept in the same way.
    if (fMinShieldLevel < 0.0f) {
        const tShipServices* services = Services();
        fMinShieldLevel = services != nullptr
                              ? MinShieldLevelOf(services->GetShipSizeClass(), services->Session().IsNebulaActive())
                              : 0.0f;
    }
    return fMinShieldLevel;
}

int32_t tShieldGroup::GetShieldReinforcement(int32_t kind)
{
    return ReinforcedAndUp(ShieldOfKind(kind)) ? Reinforcement() : 0;
}

// The amount one reinforced shield can draw on. It is the same for each of them and changes with
// their number.
int32_t tShieldGroup::Reinforcement() const
{
    return WholeReinforcement(fReinforcementCapacitor, ShareOf(CountReinforced()));
}

bool tShieldGroup::IsShieldReinforced(int32_t kind)
{
    return ReinforcedAndUp(ShieldOfKind(kind));
}

int32_t tShieldGroup::GetShieldLevel(int32_t place)
{
    const tShieldSystem* shield = GetShield(place);
    return shield != nullptr ? shield->GetStrengthLevel() : 0;
}

void tShieldGroup::ReinforceShield(int32_t kind)
{
    if (tShieldSystem* shield = ShieldOfKind(kind))
        shield->RequestReinforce();
}

void tShieldGroup::UnreinforceShield(int32_t kind)
{
    if (tShieldSystem* shield = ShieldOfKind(kind))
        shield->RequestUnreinforce();
}

int32_t tShieldGroup::CountReinforcedShields() const
{
    return CountReinforced();
}

int32_t tShieldGroup::CountReinforced() const
{
    int32_t count = 0;
    for (const tShieldSystem* shield : fShields)
        count += CountsAsReinforced(shield) ? 1 : 0;
    return count;
}

int32_t tShieldGroup::CountShieldsUp() const
{
    int32_t count = 0;
    for (const tShieldSystem* shield : fShields) {
        if (shield != nullptr && shield->IsUp() && shield->GetHealth() > 0)
            ++count;
    }
    return count;
}

void tShieldGroup::ReinforceAllShields()
{
    for (int32_t place : kOrderAll) {
        if (fShields[place] != nullptr)
            fShields[place]->RequestReinforce();
    }
}

void tShieldGroup::UnreinforceAllShields()
{
    for (int32_t place : kOrderAll) {
        if (fShields[place] != nullptr)
            fShields[place]->RequestUnreinforce();
    }
}

void tShieldGroup::SetAIMode()
{
    fAIMode = 1;
    RaiseShields();
}

void tShieldGroup::RaiseShields()
{
    fTrueOnline = 1;
    for (int32_t place : kOrderAll) {
        if (fShields[place] != nullptr)
            fShields[place]->Raise();
    }
}

// Besides lowering the shields, it withdraws the power asked of the owner and the group's own
// demand, so that no energy is requested for shields that are down.
void tShieldGroup::LowerShields()
{
    fTrueOnline = 0;
    for (int32_t place : kOrderAll) {
        if (fShields[place] != nullptr)
            fShields[place]->Lower();
    }
    if (fOwner != nullptr)
        fOwner->SetDesiredPowerForShields(0.0f);
    SetTotalDesiredEnergy(0.0f);
}

void tShieldGroup::AddOnlineOrSwitching()
{
    // The counter may come from a stream.
    if (fCounters.fNumberOnlineOrSwitching < INT32_MAX)
        ++fCounters.fNumberOnlineOrSwitching;
}

bool tShieldGroup::HasMinimumCharge()
{
    // Negated on purpose of the comparison: a requested charge that is NaN answers true.
    return !(GetMinShieldLevel() > fRequestedChargePerTurn);
}

void tShieldGroup::SetUpkeepPower(float power)
{
    fUpkeepPower = std::isfinite(power) ? power : 0.0f;
}

float tShieldGroup::GetUpkeepPower() const
{
    return fUpkeepPower;
}

void tShieldGroup::ClearUpkeepPower()
{
    fUpkeepPower = 0.0f;
}

bool tShieldGroup::IsTrueOnline() const
{
    return fTrueOnline != 0;
}

void tShieldGroup::SetTrueOnline(bool on)
{
    fTrueOnline = on ? 1 : 0;
}
