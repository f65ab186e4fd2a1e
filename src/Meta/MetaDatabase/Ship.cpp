/*
 * Builds a ship record from a specification, prices its repair and trade-in, keeps its counts
 * bounded when damage or stores change, and writes it as SQL text or as a binary body. Bounded,
 * StepOf and Refill carry the count changes, so repair and resupply share one rule, except for
 * missiles, which take a step whole or not at all. The trade-in value starts from the repair cost
 * and from shortfalls that are negative and therefore added. The SQL texts follow the table's
 * column order, while WriteBody and ReadBody must mirror each other field by field.
 */
#include "Meta/MetaDatabase/Ship.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <algorithm>
#include <cmath>

tClassAllocator<tShip> gShipAllocator;

namespace {

// Within 0 and the maximum (0 when the maximum is negative); the sums come in as int,
// so a signed byte never wraps.
int8_t Bounded(int64_t value, int maximum)
{
    // The upper limit is applied first, so with a maximum of -1 a value of 3 becomes -1 and then
    // 0. The cast keeps the number only while maximum is at most 127.
    return static_cast<int8_t>(std::max<int64_t>(0, std::min<int64_t>(maximum, value)));
}

// (maximum - count) x ratio in single precision, truncated, and at least minimum.
int64_t StepOf(int maximum, int count, float ratio, int64_t minimum)
{
    // With maximum 6, count 1 and ratio 0.5 the product 2.5 gives 2; a minimum of 3 then makes the
    // step 3.
    const int64_t step = nRecordForm::TruncToInt32(double(float(maximum - count) * ratio));
    return std::max(step, minimum);
}

// Adds the step in 64 bits before bounding: 100 plus 127 is 227, cut to a maximum of 127. A count
// already above its maximum comes down to it.
void Refill(int8_t& count, int maximum, float ratio, int64_t minimum)
{
    count = Bounded(int64_t(count) + StepOf(maximum, count, ratio, minimum), maximum);
}

// The shortfall against the base, never a surplus.
int64_t Shortfall(int count, int base)
{
    // The result is zero or negative: count 1 against base 3 gives -2, count 4 gives 0.
    return std::min(0, count - base);
}

}  // namespace

tShip::tShip() : tDatabaseObject(kVersion) {}

// Delegates to the default constructor first, so what the specification does not supply, such as
// the officers, keeps its default.
tShip::tShip(const tSpecEntry& spec, int32_t turnCreated, const std::string& name) : tShip()
{
    fDamage = spec.fDamageState;
    fStores = spec.fStoresState;
    fSpecialRole = spec.fSpecialRole;
    fRace = spec.fRace;
    fBPV = spec.fBPV;
    fEPV = spec.fEPV;
    fShipClassName = spec.fClassName;
    fClassType = spec.fClassType;
    fName = name;
    fTurnCreated = turnCreated;
    fIsInAuction = false;
    fOwner.Clear();
    fFlags = 0;
    // Types 13 to 16 get the base flag and 18 the planet flag; 17 gets neither. SetClassType does
    // not work the flags out again, so a later change of type leaves them as they are.
    if (fClassType >= kFirstBaseClassType && fClassType <= kLastBaseClassType)
        fFlags |= kBaseFlag;
    if (fClassType == kPlanetClassType)
        fFlags |= kPlanetFlag;
}

tShip::~tShip() = default;

// An invalid owner is stored as well but leaves the auction flag alone, so a listed ship stays
// listed without an owner.
void tShip::SetOwner(const nDatabase::tID& owner)
{
    fOwner = owner;
    if (owner.IsValid())
        fIsInAuction = false;
}

double tShip::GetDamageFraction() const
{
    return fDamage.DamageFraction();
}

// BPV 100 with half the boxes gone and a rate of 1.0 costs 50.
int32_t tShip::GetRepairCost(double rate) const
{
    return nRecordForm::TruncToInt32(double(fBPV) * GetDamageFraction() * rate);
}

// Each part is cut to a whole number on its own before the sum, so fractions of different parts
// never combine. For example 50 worth, 50 repair and shortfalls of -4, -4, -10 and -4 give -22;
// the result may be negative.
int32_t tShip::GetTradeInValue(double tradeInRate, double repairRate, tStoresState::tItemRates rates) const
{
    using tItemRates = tStoresState::tItemRates;
    // The detour through float rounds a BPV beyond 24 bits, which the repair cost, worked in
    // double, does not do.
    const int64_t worth = nRecordForm::TruncToInt32(double(float(fBPV)) * tradeInRate);
    // Held in 64 bits so that negating it below cannot overflow, even for the lowest 32-bit value.
    const int64_t repair = GetRepairCost(repairRate);

    const tStoresState::tShuttleStock& shuttles = fStores.fShuttles[tStoresState::kPlainShuttles];
    const int64_t shuttleShort = nRecordForm::TruncToInt32(double(Shortfall(shuttles.fCount, shuttles.fBase)) *
                                                           rates.GetRate(tItemRates::kShuttles));

    const tStoresState::tMissileInfo& missiles = fStores.GetMissileInfo();
    // A complete set is twice the full load count; missiles beyond it count as 0, not as a gain.
    const int64_t missing =
        std::min<int64_t>(0, int64_t(missiles.TotalMissiles()) - 2 * int64_t(missiles.FullLoadCount()));
    const int64_t missileShort = nRecordForm::TruncToInt32(double(missing) * missiles.MissileReloadCostFactor(rates));

    int64_t fighterShort = 0;
    for (int bay = 0; bay < tStoresState::kFighterBayCount; ++bay) {
        uint32_t current = 0;
        uint32_t base = 0;
        // A type without a price counts as 0, whatever the failed lookup left in the variable.
        if (!rates.ScaledFighterCost(fStores.fFighterType[bay], current))
            current = 0;
        if (!rates.ScaledFighterCost(fStores.fSecondText[bay], base))
            base = 0;
        // Compares value, not number: two fighters priced 5 against a base of two priced 10 give
        // 10 - 20 = -10. Taking the minimum per bay keeps one bay's surplus from covering
        // another's loss. The casts keep the unsigned prices out of the signed subtraction.
        fighterShort += std::min<int64_t>(0, int64_t(fStores.fFighters[bay]) * int64_t(current) -
                                                 int64_t(fStores.fCountB[bay]) * int64_t(base));
    }

    double stockShort = 0.0;
    for (int kind = 0; kind < tStoresState::kStockKindCount; ++kind)
        stockShort = std::trunc(stockShort + double(Shortfall(fStores.fStockCount[kind], fStores.fStockBase[kind])) *
                                                 rates.GetKindRate(kind));

    // The total is an int32_t at every step, so a clamp in one addition carries into the next and
    // the order of the parts belongs to the result.
    int32_t value = nRecordForm::SaturatedAdd(int32_t(0), worth);
    value = nRecordForm::SaturatedAdd(value, -repair);
    value = nRecordForm::SaturatedAdd(value, shuttleShort);
    value = nRecordForm::SaturatedAdd(value, missileShort);
    value = nRecordForm::SaturatedAdd(value, fighterShort);
    return nRecordForm::SaturatedAdd(value, int64_t(nRecordForm::TruncToInt32(stockShort)));
}

void tShip::ApplyDamageState(const tDamageState& other)
{
    for (int i = 0; i < tDamageState::kEntryCount; ++i) {
        fDamage.fSystemBoxes[i] = Bounded(other.fSystemBoxes[i], fDamage.fSystemMaximum[i]);
        fDamage.fWeaponBoxes[i] = Bounded(other.fWeaponBoxes[i], fDamage.fWeaponMaximum[i]);
    }
}

void tShip::RepairDamage(float ratio, int8_t minimum)
{
    for (int i = 0; i < tDamageState::kEntryCount; ++i) {
        Refill(fDamage.fSystemBoxes[i], fDamage.fSystemMaximum[i], ratio, minimum);
        Refill(fDamage.fWeaponBoxes[i], fDamage.fWeaponMaximum[i], ratio, minimum);
    }
}

void tShip::ApplyStoresState(const tStoresState& other)
{
    for (int kind = 0; kind < tStoresState::kShuttleKindCount; ++kind)
        fStores.fShuttles[kind].fCount = Bounded(other.fShuttles[kind].fCount, fStores.fShuttles[kind].fMaximum);
    // Taken over whole and not bounded, unlike the counts around it.
    fStores.fMissiles = other.fMissiles;
    for (int bay = 0; bay < tStoresState::kFighterBayCount; ++bay) {
        fStores.fFighters[bay] = Bounded(other.fFighters[bay], fStores.fCountC[bay]);
        fStores.fGrade[bay] = other.fGrade[bay];
        // The base type and base count stay the ship's own, so the trade-in value afterwards
        // weighs the new type against the old base.
        fStores.fFighterType[bay] = other.fFighterType[bay];
    }
    for (int kind = 0; kind < tStoresState::kStockKindCount; ++kind)
        fStores.fStockCount[kind] = Bounded(other.fStockCount[kind], fStores.fStockMaximum[kind]);
}

void tShip::Resupply(float ratio, int32_t minimum)
{
    tStoresState::tShuttleStock& shuttles = fStores.fShuttles[tStoresState::kPlainShuttles];
    Refill(shuttles.fCount, shuttles.fMaximum, ratio, minimum);

    tStoresState::tMissileInfo& missiles = fStores.GetMissileInfo();
    const int64_t capacity = missiles.MissileCapacity();
    const int64_t total = missiles.TotalMissiles();
    const float room = float(capacity - total);
    int64_t step = std::max<int64_t>(nRecordForm::TruncToInt32(double(room * ratio)), minimum);
    // All or nothing: with 6 of 8 missiles aboard, a step of 3 would reach 9, so none are added,
    // not 2.
    if (total + step > capacity)
        step = 0;
    if (step != 0)
        missiles.AddMissiles(static_cast<int32_t>(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX)));

    for (int bay = 0; bay < tStoresState::kFighterBayCount; ++bay)
        Refill(fStores.fFighters[bay], fStores.fCountC[bay], ratio, minimum);
    for (int kind = 0; kind < tStoresState::kStockKindCount; ++kind)
        Refill(fStores.fStockCount[kind], fStores.fStockMaximum[kind], ratio, minimum);
}

void tShip::ClearExtraDamage()
{
    fDamage.fSystemBoxes[tDamageState::kExcessDamage] = 0;
}

// Closes the value list itself, which is why the last argument is unnamed and unused.
void tShip::WriteSQLValues(std::ostream& stream, bool) const
{
    nRecordForm::WriteBaseValues(*this, stream);
    // The order must match kFieldNames, because the values carry no column names.
    stream << nRecordForm::Number(fOwner.Get()) << ", " << nRecordForm::Bool(fIsInAuction) << ", "
           << nRecordForm::Number(fRace) << ", " << nRecordForm::Number(fClassType) << ", " << nRecordForm::Number(fBPV)
           << ", " << nRecordForm::Number(fEPV) << ", " << nRecordForm::Text(fShipClassName) << ", "
           << nRecordForm::Number(fTurnCreated) << ", " << nRecordForm::Text(fName) << ", ";
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    blobs->WriteBlobValue(stream, nRecordForm::StreamBlob(fDamage), false);
    blobs->WriteBlobValue(stream, nRecordForm::StreamBlob(fStores), false);
    blobs->WriteBlobValue(stream, nRecordForm::StreamBlob(fOfficers), false);
    stream << nRecordForm::Number(fFlags) << ") ";
}

void tShip::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // The base is called before the null check, so it receives a null stream too.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "Owner=" << nRecordForm::Number(fOwner.Get()) << ", IsInAuction=" << nRecordForm::Bool(fIsInAuction)
            << ", Race=" << nRecordForm::Number(fRace) << ", ClassType=" << nRecordForm::Number(fClassType)
            << ", BPV=" << nRecordForm::Number(fBPV) << ", EPV=" << nRecordForm::Number(fEPV)
            << ", ShipClassName=" << nRecordForm::Text(fShipClassName)
            << ", TurnCreated=" << nRecordForm::Number(fTurnCreated) << ", Name=" << nRecordForm::Text(fName) << ", ";
    const tSQLBlobWriter* blobs = tSQLBlobWriter::Instance();
    blobs->WriteBlobAssignment(*stream, "DamageSize", "Damage", nRecordForm::StreamBlob(fDamage), false);
    blobs->WriteBlobAssignment(*stream, "StoresSize", "Stores", nRecordForm::StreamBlob(fStores), false);
    blobs->WriteBlobAssignment(*stream, "OfficersSize", "Officers", nRecordForm::StreamBlob(fOfficers), false);
    *stream << "Flags=" << nRecordForm::Number(fFlags);
}

// The order differs from the SQL columns: the special role sits between the class name and the
// name. A change here needs the same change in ReadBody.
void tShip::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    nDataStore::WriteStreamable(output, fOwner);
    output.WriteU8(fIsInAuction ? 1 : 0);
    output.WriteU32(fRace).WriteU32(fClassType).WriteU32(fBPV).WriteU32(fEPV);
    output.WriteString(fShipClassName).WriteU32(fSpecialRole).WriteString(fName).WriteU32(fTurnCreated);
    nDataStore::WriteStreamable(output, fDamage);
    nDataStore::WriteStreamable(output, fStores);
    nDataStore::WriteStreamable(output, fOfficers);
    output.WriteU32(fFlags);
}

// Members are filled as the stream is read, so a read that throws midway leaves the earlier ones
// already replaced.
void tShip::ReadBody(nDataStore::tInput& input)
{
    // The single layout, whatever the version the framing left in place.
    tDatabaseObject::ReadBody(input);
    nDataStore::ReadStreamable(input, fOwner);
    input.ReadBool(fIsInAuction);
    input.BufferTransfer32(fRace).BufferTransfer32(fClassType).BufferTransfer32(fBPV).BufferTransfer32(fEPV);
    input.ReadString(fShipClassName).BufferTransfer32(fSpecialRole).ReadString(fName).BufferTransfer32(fTurnCreated);
    nDataStore::ReadStreamable(input, fDamage);
    nDataStore::ReadStreamable(input, fStores);
    nDataStore::ReadStreamable(input, fOfficers);
    input.BufferTransfer32(fFlags);
}
