/*
 * Builds a fighter entry from a ship table row, compares entries and carries them through a
 * stream. The body holds no tags or counts, so WriteBody and ReadBody must visit the members in
 * the same order, and a change to an array's size changes the layout. Only ReadBody shifts the
 * years; the row constructor takes them as they stand in the row.
 */
#include "Meta/MetaDatabase/FighterSpecEntry.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/ProcessSwitches.h"

tFighterSpecEntry::tFighterSpecEntry(const tSpecEntry& row) : tFighterSpecEntry()
{
    // The delegated default constructor has already run, so places the row does not fill keep
    // their defaults, such as 1 in the first and last of the ten values.
    fRace = row.fRace;
    fName = row.fClassName;
    fValues[kBPVValue] = row.fBPV;
    fValues[kYearFirstValue] = row.fYearFirstAvailable;
    fValues[kYearLastValue] = row.fYearLastAvailable;
}

tFighterSpecEntry::~tFighterSpecEntry() = default;

bool tFighterSpecEntry::operator==(const tFighterSpecEntry& other) const
{
    return fRace == other.fRace && fName == other.fName && fValue0 == other.fValue0 && fValues == other.fValues &&
           fExtra == other.fExtra && fText1 == other.fText1 && fText2 == other.fText2 && fGroups == other.fGroups;
}

void tFighterSpecEntry::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fRace).WriteString(fName).WriteU32(fValue0);
    for (const int32_t value : fValues)
        output.WriteU32(value);
    output.WriteU32(fExtra).WriteString(fText1).WriteString(fText2);
    for (const tGroup& group : fGroups)
        output.WriteU32(group.fNumber).WriteString(group.fFirst).WriteString(group.fSecond).WriteU32(group.fLast);
}

void tFighterSpecEntry::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fRace).ReadString(fName).BufferTransfer32(fValue0);
    for (int32_t& value : fValues)
        input.BufferTransfer32(value);
    input.BufferTransfer32(fExtra).ReadString(fText1).ReadString(fText2);
    for (tGroup& group : fGroups)
        input.BufferTransfer32(group.fNumber)
            .ReadString(group.fFirst)
            .ReadString(group.fSecond)
            .BufferTransfer32(group.fLast);
    // Done after the whole body is in: streamed years 0 and 999 become 7 and 1006.
    if (nCommon::ProcessSwitches().fRulesMode.load()) {
        // Wrapping, as the 32-bit words do.
        for (const int index : {kYearFirstValue, kYearLastValue})
            fValues[index] = static_cast<int32_t>(static_cast<uint32_t>(fValues[index]) + kRulesModeYears);
    }
}
