/*
 * Keeps a weapon's elements, charges, arcs, target bearing and range figures in step with one
 * another. Damage and repair pass through the system base first; the health left then decides
 * whether charges are cleared or the weapon goes on line again. The arc code sets arcs, centre and
 * starting priority, to which the type offset is added afterwards. Bearing updates store the
 * target's bearing and test it against those arcs. Damage by range goes through the bracket table
 * to operations that the weapon family supplies.
 */
#include "weapons/BaseWeapon.h"

#include "CORE/vxr3d/math/Vector3.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/TargetBearing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A point value scaled by a factor, truncated and kept within 32 bits.
int32_t ScaledValue(double value)
{
    // The negated test also catches NaN, which fails every comparison and so ends as the smallest
    // value; casting it, or a value outside 32 bits, would be undefined.
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(value < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

tBaseWeapon::tBaseWeapon(tShipSystems* owner)
{
    fOwner = owner;
    SetHealthAndMaximum(kHealthPerBox);
    fMaxCharge = 1.0f;
    fShipID = GetShipID();
}

tBaseWeapon::~tBaseWeapon() = default;

// Damage and repair of elements.

void tBaseWeapon::DamageHalfBox()
{
    // The base call has to come first, because the test below reads the health it leaves.
    tRepairableShipSystem::DamageHalfBox();
    if (fCurrentHealth <= 0)
        OnDestroyed();
    else
        OnElementsLost();
}

void tBaseWeapon::RepairHalfBox()
{
    tRepairableShipSystem::RepairHalfBox();
    if (GetWorkingElements() > 0)
        SetOnLine();
}

void tBaseWeapon::DamageHalfBoxes(int32_t count)
{
    tRepairableShipSystem::DamageHalfBoxes(count);
    if (fCurrentHealth <= 0)
        OnDestroyed();
    else
        OnElementsLost();
}

void tBaseWeapon::RepairHalfBoxes(int32_t count)
{
    tRepairableShipSystem::RepairHalfBoxes(count);
    if (GetWorkingElements() > 0)
        SetOnLine();
}

void tBaseWeapon::SetOnLine()
{
    tRepairableShipSystem::SetOnLine();
    // The mode outlives SetOffLine, so a repaired weapon returns in the mode it had.
    SetMode(fFiringMode);
}

void tBaseWeapon::SetOffLine()
{
    // ResetChargeFields marks the change.
    fOnLine = false;
    ResetChargeFields();
}

uint8_t tBaseWeapon::GetMode() const
{
    return fFiringMode;
}

void tBaseWeapon::ResetChargeFields()
{
    tRepairableShipSystem::ResetChargeFields();
    fChargeRate = 0.0f;
    fStepCharge = 0.0f;
    fCharge2 = 0.0f;
    fCharge3 = 0.0f;
    fCharge4 = 0.0f;
    // The ready count stands for full charges, so it must fall to 0 together with them.
    fReadyCount = 0;
}

float tBaseWeapon::ResetRepair()
{
    return tRepairableShipSystem::ResetRepair();
}

void tBaseWeapon::OnDestroyed()
{
    SetHealth(0);
    SetOffLine();
    ResetChargeFields();
}

// Relies on the charges being sorted largest first, so that the elements dropped hold the
// smallest. With charges 1, 1, 1, 0.5, a full charge of 1, a ready count of 3 and two elements
// left, element 3 takes the count to 2, element 4 leaves it alone, and both end at 0.
void tBaseWeapon::OnElementsLost()
{
    const int32_t working = GetWorkingElements();
    if (working <= 0 || working >= kMaxElements)
        return;
    for (int32_t element = working + 1; element <= kMaxElements; ++element) {
        float& charge = ElementCharge(element);
        if (charge == fMaxCharge)
            SetReadyCount(fReadyCount - 1);
        charge = 0.0f;
    }
}

// Elements.

int32_t tBaseWeapon::GetLastElementIndex() const
{
    return fLastElementIndex;
}

void tBaseWeapon::SetLastElementIndex(int32_t index)
{
    // A mount holds at most four elements; -1 (an empty mount) leaves no health.
    fLastElementIndex = std::clamp(index, -1, kMaxElements - 1);
    // Index 2 gives three boxes; health is set to the same figure, so earlier damage is wiped.
    SetMaxHealth((fLastElementIndex + 1) * kHealthPerBox);
    SetHealth((fLastElementIndex + 1) * kHealthPerBox);
}

int8_t tBaseWeapon::GetWorkingElements() const
{
    return static_cast<int8_t>(GetBoxesRounded());
}

int32_t tBaseWeapon::GetUnreadyElements() const
{
    return GetWorkingElements() - fReadyCount;
}

int32_t tBaseWeapon::GetElementCount() const
{
    return fLastElementIndex + 1;
}

float tBaseWeapon::GetCharge2() const
{
    return fCharge2;
}

float tBaseWeapon::GetCharge3() const
{
    return fCharge3;
}

float tBaseWeapon::GetCharge4() const
{
    return fCharge4;
}

// Elements count from 1, and any number other than 2, 3 or 4 lands on element 1 instead of
// failing. The reference lets callers write the charge in place.
float& tBaseWeapon::ElementCharge(int32_t element)
{
    switch (element) {
    case 2:
        return fCharge2;
    case 3:
        return fCharge3;
    case 4:
        return fCharge4;
    default:
        return fCharge;
    }
}

float tBaseWeapon::ElementCharge(int32_t element) const
{
    return const_cast<tBaseWeapon*>(this)->ElementCharge(element);
}

// Range brackets.

uint8_t tBaseWeapon::GetRangeBracket(float range) const
{
    return fRangeTable.FindBracket(range);
}

float tBaseWeapon::GetExpectedDamageAtRange(float range, int32_t a, int32_t b)
{
    // A range outside the table passes kNoBracket on, so a family's GetExpectedDamage has to cope
    // with that number.
    return GetExpectedDamage(GetRangeBracket(range), a, b);
}

float tBaseWeapon::GetMinDamageAtRange(float range)
{
    return GetMinDamage(GetRangeBracket(range));
}

float tBaseWeapon::GetMaxDamageAtRange(float range)
{
    return GetMaxDamage(GetRangeBracket(range));
}

float tBaseWeapon::DefaultMinusOne() const
{
    return -1.0f;
}

float tBaseWeapon::DefaultZero(int32_t) const
{
    return 0.0f;
}

tRangeBracketTable* tBaseWeapon::GetRangeTable()
{
    return &fRangeTable;
}

float tBaseWeapon::GetBracketPenalty(uint8_t bracket)
{
    (void)bracket;
    return 0.0f;
}

void tBaseWeapon::FillRangeTable(tRangeBracketTable* table, int32_t a, int32_t b)
{
    if (table == nullptr)
        return;
    for (int32_t i = 0; i < table->GetCount(); ++i) {
        const auto bracket = static_cast<uint8_t>(i);
        table->SetExpected(i, GetExpectedDamage(bracket, a, b));
        table->SetMin(i, GetMinDamage(bracket));
        table->SetMax(i, GetMaxDamage(bracket));
    }
}

void tBaseWeapon::FillExpectedDamage(tRangeBracketTable* table, int32_t a, int32_t b)
{
    if (table == nullptr)
        return;
    for (int32_t i = 0; i < table->GetCount(); ++i)
        table->SetExpected(i, GetExpectedDamage(static_cast<uint8_t>(i), a, b));
}

void tBaseWeapon::GetChargeTimes(tChargeTimes* list) const
{
    if (list == nullptr)
        return;
    // The bound keeps the writes within the four slots of fTimes; slots past fCount keep what they
    // held. Elements count from 0 here, not from 1 as in ElementCharge.
    const int32_t working = std::max<int32_t>(0, std::min<int32_t>(GetWorkingElements(), kMaxElements));
    list->fCount = static_cast<uint8_t>(working);
    for (int32_t i = 0; i < working; ++i)
        list->fTimes[static_cast<std::size_t>(i)] = GetTimeToCharge(static_cast<uint8_t>(i));
}

void tBaseWeapon::SetReadyCount(int32_t count)
{
    fReadyCount = count;
}

void tBaseWeapon::SetLoad(int32_t load)
{
    fLoad = load;
}

// Arcs.

bool tBaseWeapon::SetArcCode(int32_t code)
{
    fArcCode = code;
    if (fArcCount >= nWeapons::kMaxArcs)
        return false;
    const nWeapons::tArcRow& row = nWeapons::ArcRowOfCode(code);
    // Multiplies by the working elements too, so these must be set before the arc code, and a
    // second call would scale the value again. Two elements at 10 with factor 1.219 give 24.38,
    // kept as 24.
    fBPVPerBox = ScaledValue(static_cast<double>(GetWorkingElements()) * fBPVPerBox * row.fValueFactor);
    for (int32_t i = 0; i < row.fCount; ++i)
        AddArc(row.fArcs[static_cast<std::size_t>(i)].fStart, row.fArcs[static_cast<std::size_t>(i)].fEnd);
    fArcCentre = row.fCentre;
    fDamagePriority = row.fPriority;
    return true;
}

bool tBaseWeapon::AddArc(int16_t start, int16_t end)
{
    if (fArcCount >= nWeapons::kMaxArcs)
        return false;
    fArcs[static_cast<std::size_t>(fArcCount++)] = nWeapons::tArc{start, end};
    return true;
}

int32_t tBaseWeapon::GetArcCode() const
{
    return fArcCode;
}

nWeapons::tArc tBaseWeapon::GetArc(int32_t index) const
{
    return index >= 0 && index < fArcCount ? fArcs[static_cast<std::size_t>(index)] : nWeapons::tArc{};
}

bool tBaseWeapon::IsTargetInArc() const
{
    return IsBearingInArc(fTargetBearing);
}

bool tBaseWeapon::IsBearingInArc(int16_t bearing) const
{
    for (int32_t i = 0; i < fArcCount; ++i) {
        const nWeapons::tArc& arc = fArcs[static_cast<std::size_t>(i)];
        // Both ends count as inside. An arc from 6826 to 1365 takes the wrapping branch: 7000
        // passes its first half, 500 its second, and 4096 neither. Equal start and end also go
        // there and hold every bearing from 0 to 8192.
        if (arc.fStart < arc.fEnd) {
            if (arc.fStart <= bearing && bearing <= arc.fEnd)
                return true;
        } else if ((arc.fStart <= bearing && bearing <= nWeapons::kAnglesPerTurn) ||
                   (0 <= bearing && bearing <= arc.fEnd)) {
            return true;
        }
    }
    return false;
}

bool tBaseWeapon::UpdateTargetBearing(int32_t entityID)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return false;
    const int32_t target = entityID >= 0 ? entityID : fTargetID;
    if (target < 0)
        return false;
    const tShipEntityFacts facts = services->World().BriefFacts(target);
    if (!facts.fExists)
        return false;
    return UpdateTargetBearingTo(facts.fPosition);
}

bool tBaseWeapon::UpdateTargetBearingTo(const tVector3& targetPosition)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return false;
    // The bearing is stored even if no arc holds it, so false from here does not mean that it is
    // unchanged.
    fTargetBearing = nWeapons::TargetBearing(services->GetShipPosition(), services->GetShipHeading(), targetPosition);
    return IsTargetInArc();
}

bool tBaseWeapon::BearsOn(int32_t entityID)
{
    const int16_t kept = fTargetBearing;
    // A negative ID is stopped here because UpdateTargetBearing would take it as the weapon's own
    // target.
    const bool bears = entityID >= 0 && UpdateTargetBearing(entityID);
    fTargetBearing = kept;
    return bears;
}

float tBaseWeapon::GetSphereRadius(bool aiControlled) const
{
    (void)aiControlled;
    return 0.0f;
}

float tBaseWeapon::GetSphereDuration() const
{
    return 1.0f;
}

float tBaseWeapon::GetSphereBuildUp(bool aiControlled) const
{
    (void)aiControlled;
    return 0.125f;
}

bool tBaseWeapon::GetDroneBytes(uint8_t& first, uint8_t& second) const
{
    (void)first, (void)second;
    return false;
}

int32_t tBaseWeapon::GetSeekerLimit() const
{
    return 0;
}

void tBaseWeapon::SetOverload(bool on)
{
    (void)on;
}

float tBaseWeapon::OffCentreDegrees(int16_t bearing, uint16_t centre)
{
    int32_t b = bearing;
    int32_t c = static_cast<int16_t>(centre);
    // Shifting the port half below 0 keeps differences across the heading small: bearing 227
    // against centre 7509 becomes 227 against -683, which is 910 units or about 40 degrees.
    if (b > nWeapons::kAnglesPerTurn / 2)
        b -= nWeapons::kAnglesPerTurn;
    if (c > nWeapons::kAnglesPerTurn / 2)
        c -= nWeapons::kAnglesPerTurn;
    return static_cast<float>(std::abs(b - c) * nWeapons::kDegreesPerUnit);
}

float tBaseWeapon::GetOffCentreAngle() const
{
    return OffCentreDegrees(fTargetBearing, fArcCentre);
}

bool tBaseWeapon::IsShootToDisable() const
{
    return fOwner != nullptr && fOwner->GetShootToDisable();
}

void tBaseWeapon::AddKindOffset()
{
    // Row priority 12 and weapon type 9 give 12 + 40 = 52; a second call would add the offset
    // again.
    fDamagePriority += nWeapons::KindOffsetOfWeaponType(fWeaponType);
}

void tBaseWeapon::SetSpec(const tSpecRecord& record)
{
    fWeaponType = record.fWeaponType;
    fVariant = record.fVariant;
    // Stored unclamped and without touching the health, which SetLastElementIndex would set to
    // match.
    fLastElementIndex = record.fLastElementIndex;
}

// Plain operations.

int32_t tBaseWeapon::CheckRange()
{
    return 0;
}

int32_t tBaseWeapon::FireSpecial()
{
    return 0;
}

bool tBaseWeapon::HasAny() const
{
    return GetWorkingElements() > 0;
}

tValue<int32_t>* tBaseWeapon::GetSpecialShotsValue()
{
    return &fSpecialShots;
}

uint8_t tBaseWeapon::GetByteFlag() const
{
    // The set's order hides the weapon's own flag without overwriting it, so the flag shows again
    // once shooting to disable ends.
    return IsShootToDisable() ? kShootToDisableFlag : fFireFlag;
}

void tBaseWeapon::SetByteFlag(uint8_t flag)
{
    fFireFlag = flag;
}

int32_t tBaseWeapon::GetShotsLeft() const
{
    return fShotsLeft;
}

void tBaseWeapon::SetShotsLeft(int32_t shots)
{
    fShotsLeft = shots;
}

int32_t tBaseWeapon::RollBelow(int32_t faces)
{
    tShipServices* services = Services();
    // Each roll moves the shared sequence on, so adding, dropping or reordering rolls changes the
    // results of later ones. Without services nothing is drawn.
    return services != nullptr ? services->Draws().GetSharedSequence().mRandomBelow(faces) : 0;
}

double tBaseWeapon::RollFraction()
{
    tShipServices* services = Services();
    return services != nullptr ? services->Draws().GetSharedSequence().mRandomFraction() : 0.0;
}

int32_t tBaseWeapon::GetLimitedChargeFactor() const
{
    return 2;
}
