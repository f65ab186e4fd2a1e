// The shuttle bay's stores, slots, timed update, launch bays, holding energy and
// conversions. The launches, the craft and their recovery are in ShuttleBayCraft.cpp.
#include "shipsys/bay/ShuttleBaySystem.h"

#include "entity/specs/ShipSpecManager.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemSetUp.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Keeps a ship's small craft between launches: it counts the stores, charges the launch bays, runs
// the rearm and conversion queues and works out the energy the bay must be paid. Update launches a
// pending wild weasel at once, while Throttle gathers the step time and hands it over in lumps to
// the queues and the bays. Recharge fills the bays and SortBays then carries the readiest to bay
// 0, the bay that the readiness checks read. Fighter and shuttle state lies in parallel arrays
// that share one index, with -1 as the id of an absent craft. Finished rearm records feed the
// fighter slots, so slot types and ready counts decide where a returned squadron goes.
constexpr double kTickMicroseconds = 100000.0;
// A step this long runs the timed part at once.
constexpr float kWholeTurn = 1.0f;
constexpr float kHoldingPerWeasel = 0.5f;
constexpr int32_t kConversionSound = 362;
// The grade of a fighter type by its row's BPV ÷ extra damage: below 10, 13, 15, else 4.
constexpr int32_t kGradeLimits[] = {10, 13, 15};

// The voice of a finished conversion by its kind (kind 0: none).
int32_t ConversionVoice(int32_t kind)
{
    // Kinds without a case, kToAdmin among them, give -1, which AdvanceConversions takes as no
    // voice; the conversion sound still plays for them.
    switch (kind) {
    case tShuttleConversionBase::kToSuicide:
        return 3;
    case tShuttleConversionBase::kToScatterPack:
        return 4;
    case tShuttleConversionBase::kToSensorDecoy:
        return 2;
    case tShuttleConversionBase::kToAssault:
        return 5;
    default:
        return -1;
    }
}

int32_t GradeOf(int32_t ratio)
{
    // A ratio equal to a limit falls in the next grade: 9 gives 1, 10 gives 2, 14 gives 3 and 15
    // gives 4. The caller divides integers, so a BPV of 25 over an extra damage of 2 comes in as
    // 12 and gives grade 2.
    int32_t grade = 1;
    for (const int32_t limit : kGradeLimits) {
        if (ratio < limit)
            return grade;
        ++grade;
    }
    return grade;
}

}  // namespace

void tBayCraftCount::SetCount(int32_t n)
{
    // The integer is the count that TakeOne and GetCount read; the mirror is only for watchers.
    // Writing the mirror alone would leave the two apart.
    fCount = n;
    fMirror.mSetValue(static_cast<float>(n));
}

bool tBayCraftCount::TakeOne()
{
    if (fCount < 1)
        return false;
    SetCount(fCount - 1);
    return true;
}

void tBayCraftCount::SetRange(float maximum, int32_t minimum)
{
    // The maximum comes first in this method but second in mSetRange, so the arguments swap places
    // here. The integer count is not touched by new bounds.
    fMirror.mSetRange(static_cast<float>(minimum), maximum);
}

tShuttleBaySystem::tShuttleBaySystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                     const tSystemDescriptor* descriptors, int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindShuttleBay, 20, 12, 2}, descriptors);
    SetBPV(LookUpBPV("ShuttleBay", 10000));
    fShuttleCount.SetAndNotify(0);
    fWildWeaselCount.SetAndNotify(2);
    for (tMinMaxFloat& bay : fBayReadiness) {
        // The bays start empty, so nothing passes IsBayZeroReady until a bay has gathered 1.0 of
        // step time.
        bay.mSetRange(0.0f, 1.0f);
        bay.mSetValue(0.0f);
    }
    fScatterPackBPV = LookUpBPV("ScatterPack", 0);
    fSuicideBPV = LookUpBPV("Suicide", 0);
    fShuttleBPV = LookUpBPV("Shuttle", 0);
    fWildWeaselBPV = LookUpBPV("WildWeasel", 0);
    // The ids must start at -1, not 0, because the destructor ends the craft of any id from 0 up.
    fSquadronID.fill(-1);
    fSquadronOrder.fill(-1);
    ResetFighterSlots();
    fShuttleRecall.fill(-1);
    fShuttleID.fill(-1);
    fShuttleOut.fill(0);
    fCraftOrder = kOrderDefendPlayer;
    fPendingUpdateTime = 0.0f;
    fNextUpdateTime = 0.0;
}

tShuttleBaySystem::~tShuttleBaySystem()
{
    // Without services no craft can be reached, so the ids are simply dropped. Slots holding -1
    // have no craft and are passed over.
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    for (const int32_t id : fShuttleID)
        if (id >= 0)
            services->World().EndCraft(id, false);
    for (const int32_t id : fSquadronID)
        if (id >= 0)
            services->World().EndCraft(id, false);
}

int32_t tShuttleBaySystem::GetTotalBPV() const
{
    // The unit values were looked up once in the constructor; only the counts and the boxes change
    // the total afterwards. Fighters and assault shuttles add nothing to it.
    return GetBoxesBegun() * fBPVPerBox + fScatterPackBPV * fScatterPackCount + fSuicideBPV * fSuicideShuttleCount +
           fShuttleBPV * fShuttleCount.Get() + fWildWeaselBPV * fWildWeaselCount.Get();
}

// The timed update.

bool tShuttleBaySystem::Throttle(float step, float& work)
{
    // The step is added before any early return, so time from refused calls is kept and handed
    // over with the next timed run.
    fPendingUpdateTime += step;
    tShipServices* services = Services();
    if (services == nullptr)
        return false;
    const double now = services->Clocks().GetEngineTimeMicroseconds();
    // The wait is measured from a point that already lies up to one tick after the last run, so
    // runs come roughly 100000 to 200000 µs apart. A step of a whole turn skips the wait.
    if (now - fNextUpdateTime < kTickMicroseconds && step < kWholeTurn)
        return false;
    // With now at 1000000 and a fraction of 0.5 this stores 1050000, and the next run may come
    // from 1150000 on. The draw is made only when a run goes ahead; an extra draw elsewhere would
    // shift the shared sequence for its other users.
    fNextUpdateTime = now + kTickMicroseconds * services->Draws().GetSharedSequence().mRandomFraction();
    work = fPendingUpdateTime;
    fPendingUpdateTime = 0.0f;
    return true;
}

void tShuttleBaySystem::Update(float step)
{
    tRepairableShipSystem::Update(step);
    // This stands before the throttle, so a waiting weasel is tried on every update and not just
    // on timed ones.
    if (fWeaselPending && GetBoxesBegun() > 0)
        LaunchWildWeasel();
    float work = 0.0f;
    if (!Throttle(step, work))
        return;
    // From here on the gathered time is used, not this call's step. SortBays has to follow
    // Recharge so that bay 0 holds the readiest bay after the new charge.
    RefreshCraft();
    AdvanceRearm(work);
    Recharge(work);
    CheckRecovery(false);
    SortBays();
    AdvanceConversions(work);
}

void tShuttleBaySystem::Recharge(float step)
{
    if (GetMaxHealth() <= 0 || GetBoxesBegun() <= 0) {
        EmptyBays();
        return;
    }
    // Whole bays only, at least one while any health is left.
    const int64_t share = int64_t{fLaunchRate} * fCurrentHealth / fMaxHealth;
    // A rate of 4 at 5 of 10 health gives 2 bays; a rate of 1 at 9 of 10 rounds down to 0 and is
    // raised to 1; a rate above 4 stops at 4. The product is taken in 64 bits so that it cannot
    // overflow.
    const int32_t working = static_cast<int32_t>(std::clamp<int64_t>(share, 1, kLaunchBays));
    for (int32_t bay = 0; bay < kLaunchBays; ++bay) {
        // Bays beyond the working number lose their charge rather than keep it. Bay 0 is always
        // among the working ones, so the readiest bay that SortBays put there survives damage.
        if (bay < working)
            fBayReadiness[bay].mAddToValue(step);
        else
            fBayReadiness[bay].mSetValue(0.0f);
    }
}

void tShuttleBaySystem::SortBays()
{
    // Going from the last bay down lets the highest value travel all the way to bay 0 in one pass:
    // 0.2, 0.5, 0.1, 0.9 becomes 0.9, 0.2, 0.5, 0.1. The other bays are not fully sorted. Equal
    // values stay where they are.
    for (int32_t bay = kLaunchBays - 1; bay >= 1; --bay) {
        tMinMaxFloat& lower = fBayReadiness[bay - 1];
        tMinMaxFloat& upper = fBayReadiness[bay];
        if (upper.Get() <= lower.Get())
            continue;
        // The lower value must be saved before the range and value of the upper bay overwrite it.
        const float old = lower.Get();
        lower.mSetRange(upper.mGetMin(), upper.mGetMax());
        lower.mSetValue(upper.Get());
        upper.mSetValue(old);
    }
}

void tShuttleBaySystem::EmptyBays()
{
    for (tMinMaxFloat& bay : fBayReadiness)
        bay.mSetValue(0.0f);
}

bool tShuttleBaySystem::IsBayZeroReady() const
{
    return fBayReadiness[0].Get() >= 1.0f;
}

float tShuttleBaySystem::GetLaunchReadiness() const
{
    const tMinMaxFloat& bay = fBayReadiness[0];
    const float span = bay.mGetMax() - bay.mGetMin();
    // An empty range answers 0.0 instead of dividing by zero. With the constructor's range of 0.0
    // to 1.0 the fraction equals the value that IsBayZeroReady tests.
    return span > 0.0f ? (bay.GetFloatValue() - bay.mGetMin()) / span : 0.0f;
}

tMinMaxFloat* tShuttleBaySystem::GetBayReadiness(int32_t bay)
{
    return bay >= 0 && bay < kLaunchBays ? &fBayReadiness[bay] : nullptr;
}

// Rearming and conversions.

void tShuttleBaySystem::AdvanceRearm(float step)
{
    for (auto at = fRearmQueue.begin(); at != fRearmQueue.end();) {
        tRearmRecord& record = **at;
        // Both timers take the same step and stop at their own limit, so the longer one decides: a
        // reload of 2.0 and a rearm of 3.0 finish after 3.0.
        record.fReloadProgress = std::min(record.fReloadProgress + step, record.fReloadTime);
        record.fRearmProgress = std::min(record.fRearmProgress + step, record.fRearmTime);
        if (record.fReloadProgress < record.fReloadTime || record.fRearmProgress < record.fRearmTime) {
            ++at;
            continue;
        }
        for (int32_t slot = 0; slot < kFighterSlots; ++slot) {
            const std::string& type = fFighterTypeName[slot];
            // A slot qualifies when it has no ready fighters, no squadron out and a type name that
            // contains the record's class name anywhere in it. The first such slot takes the whole
            // count, and the break keeps a second slot of the same type from taking it again.
            if (fFightersReady[slot].GetCount() < 1 && fSquadronID[slot] < 1 && !type.empty() &&
                type.find(record.fClassName) != std::string::npos) {
                SetFightersReady(slot, record.fCount);
                break;
            }
        }
        // Done, whether a slot took the fighters or not.
        at = fRearmQueue.erase(at);
    }
}

void tShuttleBaySystem::AdvancePending(float seconds)
{
    // This goes round the throttle: both queues get the full time at once, while the launch bays
    // and the craft outside are left alone.
    AdvanceRearm(seconds);
    AdvanceConversions(seconds);
}

void tShuttleBaySystem::AdvanceConversions(float step)
{
    tShipServices* services = Services();
    for (auto at = fConversions.begin(); at != fConversions.end();) {
        if (at->second->Update(step) < tShuttleConversionBase::kDone) {
            ++at;
            continue;
        }
        // The kind is read first because erasing the entry destroys it. The entry goes even when
        // there is nobody to tell; only the sound and the voice depend on the player's ship.
        const int32_t kind = at->second->GetKind();
        at = fConversions.erase(at);
        if (services == nullptr || !IsOnPlayerShip())
            continue;
        services->Presentation().PlayShipSound(kConversionSound);
        if (const int32_t voice = ConversionVoice(kind); voice >= 0)
            services->Presentation().SubmitVoiceRequest(voice);
    }
}

void tShuttleBaySystem::AddConversion(std::unique_ptr<tShuttleConversionBase> entry)
{
    // Keys only count upwards, so a new entry lands at the end of the map and a removed entry's
    // key does not come to mean another.
    if (entry != nullptr)
        fConversions.emplace(fNextConversionKey++, std::move(entry));
}

tShuttleConversionBase* tShuttleBaySystem::GetConversion(int16_t n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= fConversions.size())
        return nullptr;
    // The position n shifts down when an earlier entry finishes or is removed. Code that holds on
    // to an entry between updates should keep its key and use FindConversion.
    return std::next(fConversions.begin(), n)->second.get();
}

int32_t tShuttleBaySystem::GetConversionKey(int16_t n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= fConversions.size())
        return -1;
    return std::next(fConversions.begin(), n)->first;
}

tShuttleConversionBase* tShuttleBaySystem::FindConversion(int32_t key) const
{
    const auto at = fConversions.find(key);
    return at != fConversions.end() ? at->second.get() : nullptr;
}

bool tShuttleBaySystem::RemoveConversion(int32_t key)
{
    return fConversions.erase(key) > 0;
}

const tRearmRecord* tShuttleBaySystem::GetRearmRecord(int16_t n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= fRearmQueue.size())
        return nullptr;
    // The queue still owns the record; the pointer is dead once AdvanceRearm has finished and
    // erased it.
    return fRearmQueue[static_cast<std::size_t>(n)].get();
}

// Holding energy.

float tShuttleBaySystem::GetHoldingCost()
{
    // Two weasels and one running conversion that needs 1.0 cost 2.0 on the player's ship; on any
    // other ship the same bay costs 1.0. Paused conversions are free.
    float cost = kHoldingPerWeasel * static_cast<float>(fWildWeaselCount.Get());
    if (IsOnPlayerShip()) {
        for (const auto& [key, entry] : fConversions)
            if (!entry->IsPaused())
                cost += entry->GetEnergyNeed();
    }
    return cost;
}

float tShuttleBaySystem::PayHolding(float amount, float)
{
    // The reserve this is paid from never goes below empty.
    return std::max(0.0f, amount - GetHoldingCost());
}

// Fighter slots.

void tShuttleBaySystem::ResetFighterSlots()
{
    const tShipServices* services = Services();
    const int32_t deckCrews = services != nullptr ? services->GetShipDeckCrews() : 0;
    for (int32_t slot = 0; slot < kFighterSlots; ++slot) {
        fFightersOut[slot] = 0;
        fSquadronRecall[slot] = -1;
        // Integer division drops an odd crew, so 7 deck crews give 3 spare fighters. The value is
        // the same for each slot, and it replaces whatever SetSpareFighters stored before.
        fSpareFighters = deckCrews / 2;
        tShipSpecs row;
        // A type without a row loses its three counts but keeps its grade. A type with a row keeps
        // its counts and has its grade worked out again.
        if (!ShipSpecManager().FindSpec(fFighterTypeName[slot].c_str(), row)) {
            fFightersReady[slot].SetCount(0);
            fFighterCountB[slot] = 0;
            fFighterCountC[slot] = 0;
            continue;
        }
        // The test guards the division; a row with no extra damage leaves the slot's grade as it
        // was.
        if (row.fExtraDamage != 0)
            fFighterGrade[slot] = GradeOf(row.fBPV / row.fExtraDamage);
    }
}

int32_t tShuttleBaySystem::GetFighterGrade(int32_t slot) const
{
    return IsSlot(slot) ? fFighterGrade[slot] : 0;
}

void tShuttleBaySystem::SetFighterGrade(int32_t slot, int32_t grade)
{
    // A later ResetFighterSlots replaces this grade if the slot's row has extra damage, so set a
    // grade by hand after the types.
    if (IsSlot(slot))
        fFighterGrade[slot] = grade;
}

std::string tShuttleBaySystem::GetFighterType(int16_t slot) const
{
    return IsSlot(slot) ? fFighterTypeName[slot] : std::string();
}

void tShuttleBaySystem::SetFighterType(int16_t slot, std::string type)
{
    if (!IsSlot(slot))
        return;
    fFighterTypeName[slot] = std::move(type);
    // The reset covers all four slots, not just this one: fighters out, recall ids and spare
    // fighters start over. Set the types before those values are in use.
    ResetFighterSlots();
}

int32_t tShuttleBaySystem::GetFighterKind(int32_t slot) const
{
    return IsSlot(slot) ? std::clamp(fFighterGrade[slot], 1, 4) : 0;
}

int32_t tShuttleBaySystem::GetSquadronID(int32_t slot) const
{
    return IsSlot(slot) ? fSquadronID[slot] : -1;
}

int32_t tShuttleBaySystem::GetFightersOut(int32_t slot) const
{
    return IsSlot(slot) ? fFightersOut[slot] : 0;
}

int32_t tShuttleBaySystem::GetSquadronRecall(int32_t slot) const
{
    return IsSlot(slot) ? fSquadronRecall[slot] : -1;
}

int32_t tShuttleBaySystem::GetSlotValue(int32_t slot) const
{
    return IsSlot(slot) ? fSquadronOrder[slot] : -1;
}

void tShuttleBaySystem::SetFightersReady(int32_t slot, int32_t count)
{
    if (IsSlot(slot))
        fFightersReady[slot].SetCount(count);
}

void tShuttleBaySystem::SetFighterCountB(int32_t slot, int32_t count)
{
    if (IsSlot(slot))
        fFighterCountB[slot] = count;
}

void tShuttleBaySystem::SetFighterCountC(int32_t slot, int32_t count)
{
    if (IsSlot(slot))
        fFighterCountC[slot] = count;
}

int32_t tShuttleBaySystem::GetFightersReady(int32_t slot) const
{
    return IsSlot(slot) ? fFightersReady[slot].GetCount() : 0;
}

int32_t tShuttleBaySystem::GetFighterCountB(int32_t slot) const
{
    return IsSlot(slot) ? fFighterCountB[slot] : 0;
}

int32_t tShuttleBaySystem::GetFighterCountC(int32_t slot) const
{
    return IsSlot(slot) ? fFighterCountC[slot] : 0;
}

int32_t tShuttleBaySystem::GetCraftCount(int32_t kind) const
{
    return GetFightersReady(kind);
}

tBayCraftCount* tShuttleBaySystem::GetCraftEntry(int32_t kind)
{
    // The caller gets the live entry and should change it through SetCount or TakeOne, which keep
    // the count and its mirror together.
    return IsSlot(kind) ? &fFightersReady[kind] : nullptr;
}

void tShuttleBaySystem::Clear(int32_t count)
{
    for (tBayCraftCount& craft : fFightersReady)
        craft.SetCount(count);
}

// Shuttle slots and stores.

int32_t tShuttleBaySystem::GetShuttleID(int32_t index) const
{
    return IsShuttleIndex(index) ? fShuttleID[index] : -1;
}

int32_t tShuttleBaySystem::GetShuttleOut(int32_t index) const
{
    return IsShuttleIndex(index) ? fShuttleOut[index] : 0;
}

int32_t tShuttleBaySystem::GetShuttleInBay(int32_t index) const
{
    return IsShuttleIndex(index) ? fShuttleInBay[index] : 0;
}

int32_t tShuttleBaySystem::GetShuttleRecall(int32_t index) const
{
    return IsShuttleIndex(index) ? fShuttleRecall[index] : -1;
}

int32_t tShuttleBaySystem::CountShuttlesOut() const
{
    int32_t out = 0;
    // This adds up the values, not the slots in use: 1, 0 and 2 make 3. A negative value counts as
    // nothing out.
    for (const int32_t value : fShuttleOut)
        out += std::max(value, 0);
    return out;
}

void tShuttleBaySystem::SetShuttleCount(int32_t count)
{
    fShuttleCount.SetAndNotify(count);
    // A count of 3 puts shuttles in slots 0 to 2 and empties the rest; a count above 32 is stored
    // in full but fills only the 32 slots. Call this while no shuttle is out, because the ids are
    // dropped here and the destructor finds craft by them.
    for (int32_t index = 0; index < kShuttleSlots; ++index) {
        fShuttleID[index] = -1;
        fShuttleOut[index] = 0;
        fShuttleInBay[index] = index < count ? 1 : 0;
    }
}

void tShuttleBaySystem::SetReplacementShuttles(int32_t count)
{
    fReplacementShuttles = count;
}
tValue<int32_t>* tShuttleBaySystem::GetShuttleCountValue()
{
    return &fShuttleCount;
}
tValue<int32_t>* tShuttleBaySystem::GetWildWeaselCountValue()
{
    return &fWildWeaselCount;
}
int32_t tShuttleBaySystem::GetShuttleCount() const
{
    return fShuttleCount.Get();
}
int32_t tShuttleBaySystem::GetBaseShuttles() const
{
    return fBaseShuttles;
}
int32_t tShuttleBaySystem::GetMaxShuttles() const
{
    return fMaxShuttles;
}
int32_t tShuttleBaySystem::GetWildWeaselCount() const
{
    return fWildWeaselCount.Get();
}
int32_t tShuttleBaySystem::GetScatterPackCount() const
{
    return fScatterPackCount;
}
int32_t tShuttleBaySystem::CountShuttlesOfKind(int32_t kind) const
{
    // The argument is a conversion kind, not one of the kLaunch values, which are a separate
    // numbering.
    switch (kind) {
    case tShuttleConversionBase::kToAdmin:
        return GetShuttleCount();
    case tShuttleConversionBase::kToSuicide:
        return GetSuicideShuttleCount();
    case tShuttleConversionBase::kToScatterPack:
        return GetScatterPackCount();
    case tShuttleConversionBase::kToSensorDecoy:
        return GetWildWeaselCount();
    case tShuttleConversionBase::kToAssault:
        return GetAssaultShuttleCount();
    default:
        return 0;
    }
}

int32_t tShuttleBaySystem::GetSuicideShuttleCount() const
{
    return fSuicideShuttleCount;
}
void tShuttleBaySystem::SetBaseShuttles(int32_t count)
{
    fBaseShuttles = count;
}
void tShuttleBaySystem::SetMaxShuttles(int32_t count)
{
    fMaxShuttles = count;
}
void tShuttleBaySystem::SetAssaultShuttleCount(int32_t count)
{
    fAssaultShuttleCount = count;
}
int32_t tShuttleBaySystem::GetAssaultShuttleCount() const
{
    return fAssaultShuttleCount;
}
void tShuttleBaySystem::SetWildWeaselCount(int32_t count)
{
    fWildWeaselCount.SetAndNotify(count);
}
void tShuttleBaySystem::SetScatterPackCount(int32_t count)
{
    // Scatter packs, suicide shuttles and assault shuttles are plain integers, so nothing is
    // notified when they change, unlike the shuttle and wild weasel counts. A panel has to read
    // them again.
    fScatterPackCount = count;
}
void tShuttleBaySystem::SetSuicideShuttleCount(int32_t count)
{
    fSuicideShuttleCount = count;
}
