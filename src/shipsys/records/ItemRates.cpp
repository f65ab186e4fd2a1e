/*
 * Stores item rates with a list of fighter types, and prices a fighter by them. The body is the
 * two rate arrays followed by the list, and reading must keep that order. ScaledFighterCost joins
 * both parts: it looks the type up through StepFighterType and multiplies its value by the fighter
 * rate.
 */
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/RecordList.h"
#include "shipsys/records/StoresState.h"

#include <cmath>

void tStoresState::tFighterInfo::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteString(fName).WriteU32(fValue);
}

void tStoresState::tFighterInfo::ReadBody(nDataStore::tInput& input)
{
    input.ReadString(fName).BufferTransfer32(fValue);
}

void tStoresState::tItemRates::WriteBody(nDataStore::tOutput& output) const
{
    for (double rate : fRates)
        output.WriteU64(rate);
    for (double rate : fKindRates)
        output.WriteU64(rate);
    nShipRecords::WriteRecordList(output, fFighterTypes);
}

void tStoresState::tItemRates::ReadBody(nDataStore::tInput& input)
{
    for (double& rate : fRates)
        input.ReadU64(rate);
    for (double& rate : fKindRates)
        input.ReadU64(rate);
    nShipRecords::ReadRecordList(input, fFighterTypes, tFighterInfo::kLeastBodySize);
}

double tStoresState::tItemRates::GetRate(int index) const
{
    // An index out of range reads as 0.0, so a cost multiplied by it comes to 0.
    return index >= 0 && index < kRateCount ? fRates[index] : 0.0;
}

void tStoresState::tItemRates::SetRate(int index, double value)
{
    if (index >= 0 && index < kRateCount)
        fRates[index] = value;
}

double tStoresState::tItemRates::GetKindRate(int index) const
{
    return index >= 0 && index < kKindRateCount ? fKindRates[index] : 0.0;
}

void tStoresState::tItemRates::SetKindRate(int index, double value)
{
    if (index >= 0 && index < kKindRateCount)
        fKindRates[index] = value;
}

bool tStoresState::tItemRates::StepFighterType(std::string& name, uint32_t& value, int direction) const
{
    const std::size_t count = fFighterTypes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (fFighterTypes[i].fName != name)
            continue;
        // Steps wrap round: with three types, back from 0 lands on 2 and on from 2 lands on 0.
        // Direction 0 stays on the match, which makes the call a plain look-up.
        std::size_t at = i;
        if (direction < 0)
            at = i == 0 ? count - 1 : i - 1;
        else if (direction > 0)
            at = i + 1 == count ? 0 : i + 1;
        name = fFighterTypes[at].fName;
        value = fFighterTypes[at].fValue;
        return true;
    }
    // An unknown name or an empty list leaves name and value as they were.
    return false;
}

bool tStoresState::tItemRates::ScaledFighterCost(const std::string& name, uint32_t& value) const
{
    std::string found = name;
    uint32_t cost = 0;
    if (!StepFighterType(found, cost, 0))
        return false;
    // Rates come from stored records: a cost outside the value's range is held at its edge.
    const double scaled = std::trunc(double(cost) * GetRate(kFighters));
    // The negated test also sends a NaN to 0, and the upper edge is tested before the cast, which
    // is undefined for values out of range. A cost of 7 at a rate of 1.5 gives 10.
    value = !(scaled > 0.0) ? 0u : scaled >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
    return true;
}
