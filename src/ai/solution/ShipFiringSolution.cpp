#include "ai/solution/ShipFiringSolution.h"

#include "ai/angles/ArcTracker.h"
#include "entity/ship/EntityShip.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/seams/ShipSession.h"
#include "shipsys/set/MachineWeaponsState.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemKind.h"
#include "weapons/SeekerStrength.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace nAI {

namespace {

// The ten aspects around the ship, in degrees.
const std::array<tAngleArc, tShipFiringSolution::kAspects>& Aspects()
{
    static const std::array<tAngleArc, tShipFiringSolution::kAspects> aspects{
        tAngleArc(350, 10),  tAngleArc(10, 60),   tAngleArc(60, 90),   tAngleArc(90, 120),  tAngleArc(120, 170),
        tAngleArc(170, 190), tAngleArc(190, 240), tAngleArc(240, 270), tAngleArc(270, 300), tAngleArc(300, 350)};
    return aspects;
}

// An aspect limit mirrored into the weapons' arc convention.
int16_t Mirrored(uint16_t limit, int32_t margin)
{
    return static_cast<int16_t>(std::abs(static_cast<int32_t>(limit) - 8192) + margin);
}

// The aspects as the arc tracker takes them.
const tAngleArc* const* AspectPointers()
{
    static const auto pointers = [] {
        std::array<const tAngleArc*, tShipFiringSolution::kAspects> list{};
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = &Aspects()[i];
        return list;
    }();
    return pointers.data();
}

// Where the judging generators a weapon may draw stand: the set's machine's and the
// process's (a weapon without owner judges with it).
using tJudgingMark = std::array<uint32_t, 4>;

tJudgingMark JudgingMark(const tShipSystems& set)
{
    tJudgingMark mark{};
    std::size_t at = 0;
    for (tCRandomSequence* sequence : {&set.GetServices().Session().GetMachineWeaponsState().GetJudgingSequence(),
                                       &ProcessWeaponsState().GetJudgingSequence()}) {
        mark[at++] = sequence->fState;
        mark[at++] = sequence->mGetCrtState() != nullptr ? sequence->mGetCrtState()->fValue : 0;
    }
    return mark;
}

tCRandomSequence& MachineJudging(const tShipSystems& set)
{
    return set.GetServices().Session().GetMachineWeaponsState().GetJudgingSequence();
}

// The most steps of the generator a filling is looked for in: one draw a bracket.
constexpr int32_t kMostSteps = tRangeBracketTable::kCapacity;

// The steps a linear generator takes from one state to the other; 0 when not within
// reach or the generator is not linear.
uint8_t StepsBetween(const tCRandomSequence& sequence, uint32_t from, uint32_t to)
{
    if (sequence.fMode != tCRandomSequence::eMode::kLinear)
        return 0;
    tCRandomSequence probe = sequence;
    probe.fState = from;
    for (int32_t steps = 1; steps <= kMostSteps; ++steps) {
        probe.mGenerate();
        if (probe.fState == to)
            return static_cast<uint8_t>(steps);
    }
    return 0;
}

}  // namespace

tShipFiringSolution::tShipFiringSolution(tEntityShip* ship, tShipSystems* set, tRangeForecast* forecasts)
    : fShip(ship),
      fSet(set),
      fForecasts(forecasts)
{
    if (fForecasts != nullptr)
        fTracker = std::make_unique<tArcTracker>(AspectPointers(), static_cast<uint8_t>(kAspects), *fForecasts);
}

tShipFiringSolution::~tShipFiringSolution() = default;

tShipFiringSolution* tShipFiringSolution::Of(tEntityShip& ship)
{
    auto* solution = dynamic_cast<tShipFiringSolution*>(ship.GetCombatRecord());
    if (solution == nullptr)
        return nullptr;
    if (solution->fSteady == 0)
        solution->Refresh();
    else
        solution->mRefillDrawing();
    return solution;
}

tShipFiringSolution::tSteady::tSteady(tShipFiringSolution& solution) : fSolution(solution)
{
    ++fSolution.fSteady;
}

tShipFiringSolution::tSteady::~tSteady()
{
    if (--fSolution.fSteady == 0)
        fSolution.mSettleAll();
}

tShipSystems* tShipFiringSolution::mSet() const
{
    if (fSet != nullptr)
        return fSet;
    return fShip != nullptr ? fShip->GetSystems() : nullptr;
}

const tAngleArc& tShipFiringSolution::AspectLimits(int32_t aspect)
{
    return Aspects()[static_cast<std::size_t>(InAspects(aspect) ? aspect : 0)];
}

int32_t tShipFiringSolution::AspectOfAngle(int32_t angle)
{
    for (int32_t i = 0; i < kAspects; ++i)
        if (Aspects()[static_cast<std::size_t>(i)].Contains(angle & 8191))
            return i;
    return -1;
}

float tShipFiringSolution::DroneReach(uint8_t size, bool rulesMode)
{
    switch (size) {
    case 0:
        return rulesMode ? 80.0f : 160.0f;
    case 1:
        return rulesMode ? 200.0f : 240.0f;
    case 2:
        return 320.0f;
    default:
        return 0.0f;
    }
}

tBaseWeapon* tShipFiringSolution::mWeapon(int32_t mount) const
{
    tShipSystems* set = mSet();
    if (set == nullptr || !InMounts(mount))
        return nullptr;
    return set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount);
}

void tShipFiringSolution::mBuildMount(int32_t mount, tBaseWeapon& weapon) const
{
    const auto index = static_cast<std::size_t>(mount);
    const int32_t kind = weapon.GetKind();
    tWeaponRecord* record = nullptr;
    const tRangeBracketTable* table = nullptr;
    if (nSystemKind::IsPlasma(kind) || nSystemKind::IsDroneRack(kind)) {
        auto seeker = std::make_unique<tSeekerRecord>();
        seeker->fWeaponKind = weapon.GetWeaponType();
        seeker->fStrength = weapon.GetExpectedDamageAtRange(0.0f, 0, 0);
        if (nSystemKind::IsPlasma(kind)) {
            seeker->fSeekerKind = kPlasmaSeeker;
            seeker->fReach = kPlasmaReach;
            seeker->fLimit = 1.0f;
        } else {
            uint8_t size = 255;
            uint8_t second = 0;
            weapon.GetDroneBytes(size, second);
            seeker->fSeekerKind = kDroneSeeker;
            seeker->fReach = DroneReach(size, mSet()->GetServices().Session().IsRulesMode());
            seeker->fLimit = static_cast<float>(weapon.GetSeekerLimit());
        }
        record = seeker.get();
        fSeekerRecord[index] = std::move(seeker);
        fActive[index] = tRecordKind::kSeeker;
    } else {
        auto ranged = std::make_unique<tRangeRecord>();
        ranged->fRangeKind = 1;
        ranged->fMount = static_cast<uint8_t>(mount);
        if (const tRangeBracketTable* own = weapon.GetRangeTable(); own != nullptr)
            ranged->fTable = *own;
        table = &ranged->fTable;
        record = ranged.get();
        fRangeRecord[index] = std::move(ranged);
        fActive[index] = tRecordKind::kRangeTable;
    }
    for (int32_t i = 0; i < kAspects; ++i) {
        const tAngleArc& limits = Aspects()[static_cast<std::size_t>(i)];
        if (!weapon.IsBearingInArc(Mirrored(limits.fStart, -kArcMargin)) &&
            !weapon.IsBearingInArc(Mirrored(limits.fEnd, kArcMargin)))
            continue;
        record->fBears[static_cast<std::size_t>(i)] = 1;
        if (table != nullptr)
            fAspectBrackets[static_cast<std::size_t>(i)].Merge(*table);
    }
}

void tShipFiringSolution::mBuild() const
{
    fBuilt = 1;
    for (int32_t mount = 0; mount < kMounts; ++mount)
        if (tBaseWeapon* weapon = mWeapon(mount); weapon != nullptr)
            mBuildMount(mount, *weapon);
    mMapBrackets();
    Refresh();
}

void tShipFiringSolution::mMapBrackets() const
{
    for (int32_t mount = 0; mount < kMounts; ++mount) {
        const auto index = static_cast<std::size_t>(mount);
        if (fActive[index] != tRecordKind::kRangeTable)
            continue;
        tRangeRecord& record = *fRangeRecord[index];
        for (int32_t aspect = 0; aspect < kAspects; ++aspect) {
            auto& own = record.fOwn[static_cast<std::size_t>(aspect)];
            own.fill(kNoBracket);
            if (record.fBears[static_cast<std::size_t>(aspect)] == 0)
                continue;
            const tRangeBracketTable& list = fAspectBrackets[static_cast<std::size_t>(aspect)];
            for (int32_t bracket = 0; bracket < list.GetCount(); ++bracket)
                own[static_cast<std::size_t>(bracket)] = record.fTable.FindBracket(list.GetRange(bracket));
        }
    }
}

void tShipFiringSolution::Refresh() const
{
    if (fBuilt == 0) {
        Build();
        return;
    }
    for (int32_t mount = 0; mount < kMounts; ++mount) {
        tBaseWeapon* weapon = mWeapon(mount);
        const auto index = static_cast<std::size_t>(mount);
        if (weapon == nullptr || fActive[index] == tRecordKind::kNone)
            continue;
        if (fActive[index] == tRecordKind::kRangeTable) {
            weapon->GetChargeTimes(&fRangeRecord[index]->fUnits);
            mFillRange(*fRangeRecord[index], *weapon);
        } else {
            weapon->GetChargeTimes(&fSeekerRecord[index]->fUnits);
        }
    }
}

void tShipFiringSolution::mFillRange(tRangeRecord& record, tBaseWeapon& weapon) const
{
    const tShipSystems& set = *mSet();
    const tJudgingMark before = JudgingMark(set);
    // The solution reads only the expected damage of its tables (their least and most
    // stay as the weapon's table had them when the record was made).
    weapon.FillExpectedDamage(&record.fTable, 0, 0);
    const tJudgingMark after = JudgingMark(set);
    record.fDraws = after != before ? 1 : 0;
    const uint32_t bit = uint32_t{1} << record.fMount;
    fDrawing = record.fDraws != 0 ? fDrawing | bit : fDrawing & ~bit;
    record.fOwed = 0;
    // The machine's generator alone moved: its C-runtime state and the process's stayed.
    const bool machineAlone =
        after[0] != before[0] && after[1] == before[1] && after[2] == before[2] && after[3] == before[3];
    const tCRandomSequence& judging = MachineJudging(set);
    record.fSteps = machineAlone ? StepsBetween(judging, before[0], after[0]) : 0;
    if (record.fSteps != 0 && !record.mJumpFits(judging)) {
        // Each step is state * m + c: k of them, a * state + c' with a = m^k and
        // c' = c (m^(k-1) + ... + 1), all modulo 2^32 and masked once at the end (the
        // mask is 2^bits - 1, so masking each step or the end alone gives the same).
        // Kept for the steps of this record, which a refilling of it takes again.
        record.fJumpA = 1;
        record.fJumpC = 0;
        for (uint8_t step = 0; step < record.fSteps; ++step) {
            record.fJumpA *= judging.fMultiplier;
            record.fJumpC = record.fJumpC * judging.fMultiplier + judging.fIncrement;
        }
        record.fJumpMultiplier = judging.fMultiplier;
        record.fJumpIncrement = judging.fIncrement;
        record.fJumpMask = judging.fMask;
        record.fJumpSteps = record.fSteps;
    }
}

void tShipFiringSolution::mRefillDrawing() const
{
    if (fBuilt == 0) {
        Build();
        return;
    }
    tCRandomSequence& judging = MachineJudging(*mSet());
    // The drawing mounts in mount order (a filling here changes only its own mount's bit).
    for (uint32_t drawing = fDrawing; drawing != 0; drawing &= drawing - 1) {
        const auto mount = static_cast<int32_t>(std::countr_zero(drawing));
        tRangeRecord& record = *fRangeRecord[static_cast<std::size_t>(mount)];
        if (record.fSteps == 0 || judging.fMode != tCRandomSequence::eMode::kLinear) {
            if (tBaseWeapon* weapon = mWeapon(mount); weapon != nullptr)
                mFillRange(record, *weapon);
            continue;
        }
        // An owed filling not read since is never seen: the newer one takes its place.
        record.fOwed = 1;
        record.fOwedState = judging.fState;
        record.fOwedCurrent = judging.fCurrent;
        if (record.mJumpFits(judging)) {
            // The steps at once: the state and the current value the last one leaves.
            judging.fState = (record.fJumpA * judging.fState + record.fJumpC) & judging.fMask;
            judging.fCurrent = judging.fState;
        } else {
            for (uint8_t step = 0; step < record.fSteps; ++step)
                judging.mGenerate();
        }
    }
}

void tShipFiringSolution::mSettleOwed(int32_t mount) const
{
    tRangeRecord& record = *fRangeRecord[static_cast<std::size_t>(mount)];
    record.fOwed = 0;
    tBaseWeapon* weapon = mWeapon(mount);
    if (weapon == nullptr)
        return;
    tCRandomSequence& judging = MachineJudging(*mSet());
    const uint32_t state = judging.fState;
    const uint32_t current = judging.fCurrent;
    judging.fState = record.fOwedState;
    judging.fCurrent = record.fOwedCurrent;
    mFillRange(record, *weapon);
    judging.fState = state;
    judging.fCurrent = current;
}

void tShipFiringSolution::mSettleAll() const
{
    for (int32_t mount = 0; mount < kMounts; ++mount)
        mSettle(mount);
}

const tShipFiringSolution::tWeaponRecord* tShipFiringSolution::mActive(int32_t mount) const
{
    Build();
    if (!InMounts(mount))
        return nullptr;
    const auto index = static_cast<std::size_t>(mount);
    switch (fActive[index]) {
    case tRecordKind::kRangeTable:
        return fRangeRecord[index].get();
    case tRecordKind::kSeeker:
        return fSeekerRecord[index].get();
    default:
        return nullptr;
    }
}

const tShipFiringSolution::tWeaponRecord* tShipFiringSolution::Record(int32_t mount) const
{
    const tWeaponRecord* record = mActive(mount);
    mSettle(mount);
    return record;
}

const tShipFiringSolution::tSeekerRecord* tShipFiringSolution::SeekerRecord(int32_t mount) const
{
    return KindOf(mount) == tRecordKind::kSeeker ? fSeekerRecord[static_cast<std::size_t>(mount)].get() : nullptr;
}

const tRangeBracketTable& tShipFiringSolution::AspectBrackets(int32_t aspect) const
{
    Build();
    return fAspectBrackets[static_cast<std::size_t>(InAspects(aspect) ? aspect : 0)];
}

uint8_t tShipFiringSolution::RangeBracket(int32_t aspect, float range) const
{
    if (!InAspects(aspect))
        return kNoBracket;
    return AspectBrackets(aspect).FindBracket(range);
}

float tShipFiringSolution::BracketRange(int32_t aspect, uint8_t bracket) const
{
    if (!InAspects(aspect))
        return 0.0f;
    return AspectBrackets(aspect).GetRange(bracket);
}

uint8_t tShipFiringSolution::UnitCount(int32_t mount) const
{
    const tWeaponRecord* record = mActive(mount);
    return record != nullptr ? record->fUnits.fCount : 0;
}

bool tShipFiringSolution::UnitReadyBy(int32_t mount, int32_t unit, float time) const
{
    return UnitReadyTime(mount, unit) <= time;
}

float tShipFiringSolution::UnitReadyTime(int32_t mount, int32_t unit) const
{
    const tWeaponRecord* record = mActive(mount);
    if (record == nullptr || unit < 0 || unit >= record->fUnits.fCount)
        return std::numeric_limits<float>::infinity();
    return record->fUnits.fTimes[static_cast<std::size_t>(unit)];
}

uint8_t tShipFiringSolution::WeaponBracket(int32_t mount, int32_t aspect, uint8_t bracket) const
{
    if (KindOf(mount) != tRecordKind::kRangeTable || !InAspects(aspect))
        return kNoBracket;
    if (bracket >= tRangeBracketTable::kCapacity)
        return kNoBracket;
    return fRangeRecord[static_cast<std::size_t>(mount)]->fOwn[static_cast<std::size_t>(aspect)][bracket];
}

float tShipFiringSolution::Damage(int32_t mount, int32_t aspect, uint8_t bracket) const
{
    const uint8_t own = WeaponBracket(mount, aspect, bracket);
    if (own == kNoBracket)
        return 0.0f;
    mSettle(mount);
    return fRangeRecord[static_cast<std::size_t>(mount)]->fTable.GetExpected(own);
}

float tShipFiringSolution::SeekerDamage(int32_t mount, int32_t aspect, float value) const
{
    const tSeekerRecord* record = SeekerRecord(mount);
    if (record == nullptr || !InAspects(aspect) || record->fBears[static_cast<std::size_t>(aspect)] == 0)
        return 0.0f;
    if (record->fSeekerKind == kPlasmaSeeker)
        return static_cast<float>(
            nWeapons::SeekerStrengthAtRange(static_cast<int32_t>(record->fStrength), record->fWeaponKind, value));
    return record->fLimit > value ? record->fStrength : 0.0f;
}

float tShipFiringSolution::Damage(int32_t mount, int32_t aimID, int32_t aspect, uint8_t bracket, float time) const
{
    switch (KindOf(mount)) {
    case tRecordKind::kRangeTable: {
        // Damage(mount, aspect, bracket), the kind known.
        if (!InAspects(aspect) || bracket >= tRangeBracketTable::kCapacity)
            return 0.0f;
        const tRangeRecord& record = *fRangeRecord[static_cast<std::size_t>(mount)];
        const uint8_t own = record.fOwn[static_cast<std::size_t>(aspect)][bracket];
        if (own == kNoBracket)
            return 0.0f;
        mSettle(mount);
        return record.fTable.GetExpected(own);
    }
    case tRecordKind::kSeeker: {
        const int32_t own = fShip != nullptr ? fShip->fID : fObserverID;
        float value = kNever;
        if (fForecasts == nullptr ||
            !fForecasts->SeekerCatchTime(SeekerRecord(mount)->fReach, own, aimID, time, &value))
            value = kNever;
        return SeekerDamage(mount, aspect, value);
    }
    default:
        return 0.0f;
    }
}

void tShipFiringSolution::Damages(const uint8_t* mounts, int32_t count, int32_t aimID, int32_t aspect, uint8_t bracket,
                                  float time, float* out) const
{
    Build();
    // Damage for each mount; the range tables' bracket is looked up once for them all.
    const bool listed = InAspects(aspect) && bracket < tRangeBracketTable::kCapacity;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t mount = mounts[i];
        if (!InMounts(mount) || fActive[static_cast<std::size_t>(mount)] != tRecordKind::kRangeTable) {
            out[i] = tShipFiringSolution::Damage(mount, aimID, aspect, bracket, time);
            continue;
        }
        const tRangeRecord& record = *fRangeRecord[static_cast<std::size_t>(mount)];
        const uint8_t own = listed ? record.fOwn[static_cast<std::size_t>(aspect)][bracket] : kNoBracket;
        if (own == kNoBracket) {
            out[i] = 0.0f;
            continue;
        }
        if (record.fOwed != 0)
            mSettleOwed(mount);
        out[i] = record.fTable.GetExpected(own);
    }
}

float tShipFiringSolution::Damage(int32_t mount, const tBaseWeapon& weapon, const tEntityShip& target, int32_t aspect,
                                  uint8_t bracket, float time) const
{
    (void)weapon;
    return Damage(mount, target.fID, aspect, bracket, time);
}

void tShipFiringSolution::StartTracking(int32_t observer, const tPathQuery& plan)
{
    Build();
    fObserverID = observer;
    fPlan = plan;
    fTime = 0.0f;
    fAimID = plan.fOwnID != observer ? plan.fOwnID : plan.fOtherID;
    fAspect = -1;
    fBracket = kNoBracket;
    fNextBracket = kNoBracket;
    fNextAspectTime = kNever;
    fNextBracketTime = kNever;
    if (fTracker == nullptr)
        return;
    float stay = kNever;
    fAspect = fTracker->Start(observer, plan, &stay);
    if (fAspect < 0)
        return;
    fNextAspectTime = stay;
    fBracket = mBracketAt(0.0f, fAspect);
    fNextBracketTime = mNextBracketTime();
}

uint8_t tShipFiringSolution::mBracketAt(float time, int32_t aspect)
{
    const float range = fForecasts->RangeAt(time, fPlan);
    if (range == kNever || !InAspects(aspect))
        return kNoBracket;
    return fAspectBrackets[static_cast<std::size_t>(aspect)].FindBracket(range);
}

float tShipFiringSolution::mNextBracketTime()
{
    fNextBracket = kNoBracket;
    if (fBracket == kNoBracket || !InAspects(fAspect) || fForecasts == nullptr)
        return kNever;
    const tRangeBracketTable& list = fAspectBrackets[static_cast<std::size_t>(fAspect)];
    float in = kNever;
    float out = kNever;
    if (fBracket > 0)
        in = fForecasts->TimeUntilRange(fTime, list.GetRange(fBracket - 1) - 1.0f, fPlan);
    if (fBracket + 1 < list.GetCount())
        out = fForecasts->TimeUntilRange(fTime, list.GetRange(fBracket) + 1.0f, fPlan);
    if (in != kNever && out > in) {
        fNextBracket = static_cast<uint8_t>(fBracket - 1);
        return in;
    }
    if (out == kNever)
        return kNever;
    fNextBracket = static_cast<uint8_t>(fBracket + 1);
    return out;
}

bool tShipFiringSolution::NextEvent(tEvent& event, bool totals)
{
    if (fNextAspectTime == kNever && fNextBracketTime == kNever)
        return false;
    // Written in place: the event's damage is cleared once, not built and copied.
    if (fNextAspectTime > fNextBracketTime) {
        event.fKind = kBracketChange;
        event.fTime = fNextBracketTime;
        event.fAspect = fAspect;
        event.fBracket = fNextBracket;
        fTime = event.fTime;
        fBracket = fNextBracket;
        fNextBracketTime += mNextBracketTime();
    } else {
        event.fKind = kAspectChange;
        event.fTime = fNextAspectTime;
        float stay = kNever;
        fAspect = fTracker->Advance(&stay);
        fTime = event.fTime;
        fBracket = mBracketAt(event.fTime, fAspect);
        fNextBracketTime = fBracket == kNoBracket ? kNever : event.fTime + mNextBracketTime();
        fNextAspectTime += stay;
        event.fAspect = fAspect;
        event.fBracket = fBracket;
    }
    const float horizon = fForecasts != nullptr ? fForecasts->Horizon() : kNever;
    for (float* time : {&fNextAspectTime, &fNextBracketTime})
        if (*time > kNever || *time > horizon)
            *time = kNever;
    event.fTotal = 0.0f;
    event.fDamage.fill(0.0f);
    if (totals)
        mFillDamage(event);
    return true;
}

float tShipFiringSolution::mRangeDamage(const tRangeRecord& record, int32_t aspect, uint8_t bracket)
{
    if (!InAspects(aspect) || bracket >= tRangeBracketTable::kCapacity)
        return 0.0f;
    const uint8_t own = record.fOwn[static_cast<std::size_t>(aspect)][bracket];
    return own == kNoBracket ? 0.0f : record.fTable.GetExpected(own);
}

void tShipFiringSolution::mFillDamage(tEvent& event) const
{
    if (event.fBracket < 0 || event.fBracket >= kNoBracket)
        return;
    Build();
    const auto bracket = static_cast<uint8_t>(event.fBracket);
    // The sums are kept here, added in the same order as into the event, and stored once.
    const float time = event.fTime;
    float total = event.fTotal;
    for (int32_t mount = 0; mount < kMounts; ++mount) {
        const auto index = static_cast<std::size_t>(mount);
        const tRecordKind kind = fActive[index];
        const tWeaponRecord* record = nullptr;
        if (kind == tRecordKind::kRangeTable)
            record = fRangeRecord[index].get();
        else if (kind == tRecordKind::kSeeker)
            record = fSeekerRecord[index].get();
        if (record == nullptr)
            continue;
        // Every unit not charging past the time deals the mount's damage once.
        const uint8_t units = record->fUnits.fCount;
        int32_t ready = 0;
        for (uint8_t unit = 0; unit < units; ++unit)
            ready += record->fUnits.fTimes[unit] > time ? 0 : 1;
        if (ready == 0)
            continue;
        mSettle(mount);
        const float damage = kind == tRecordKind::kRangeTable
                                 ? mRangeDamage(*fRangeRecord[index], event.fAspect, bracket)
                                 : Damage(mount, fAimID, event.fAspect, bracket, time);
        if (damage <= 0.0f)
            continue;
        float sum = event.fDamage[index];
        for (int32_t unit = 0; unit < ready; ++unit) {
            sum += damage;
            total += damage;
        }
        event.fDamage[index] = sum;
    }
    event.fTotal = total;
}

}  // namespace nAI
