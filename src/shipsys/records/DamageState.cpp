#include "shipsys/records/DamageState.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

namespace {

void WritePairs(nDataStore::tOutput& output, const tDamageState::tEntries& maximum, const tDamageState::tEntries& boxes)
{
    for (int i = 0; i < tDamageState::kEntryCount; ++i)
        output.WriteByte(static_cast<uint8_t>(maximum[i])).WriteByte(static_cast<uint8_t>(boxes[i]));
}

void ReadPairs(nDataStore::tInput& input, tDamageState::tEntries& maximum, tDamageState::tEntries& boxes)
{
    for (int i = 0; i < tDamageState::kEntryCount; ++i) {
        maximum[i] = input.ReadByte();
        boxes[i] = input.ReadByte();
    }
}

}  // namespace

void tDamageState::WriteBody(nDataStore::tOutput& output) const
{
    WritePairs(output, fSystemMaximum, fSystemBoxes);
    WritePairs(output, fWeaponMaximum, fWeaponBoxes);
}

void tDamageState::ReadBody(nDataStore::tInput& input)
{
    ReadPairs(input, fSystemMaximum, fSystemBoxes);
    ReadPairs(input, fWeaponMaximum, fWeaponBoxes);
}

bool tDamageState::IsValid() const
{
    int32_t sum = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        if (fSystemMaximum[i] < fSystemBoxes[i] || fSystemMaximum[i] < 0 || fSystemBoxes[i] < 0)
            return false;
        sum += fSystemMaximum[i] + fSystemBoxes[i];
        // A mount's boxes begun lie within its box count as a system's do (a ship given
        // more boxes than its mount has would hold more health than the mount's maximum);
        // the mounts take no part in the sum.
        if (fWeaponMaximum[i] < fWeaponBoxes[i] || fWeaponMaximum[i] < 0 || fWeaponBoxes[i] < 0)
            return false;
    }
    return sum >= 1;
}

bool tDamageState::operator==(const tDamageState& other) const
{
    return fSystemMaximum == other.fSystemMaximum && fSystemBoxes == other.fSystemBoxes &&
           fWeaponMaximum == other.fWeaponMaximum && fWeaponBoxes == other.fWeaponBoxes;
}

double tDamageState::DamageFraction(int32_t* total, int32_t* intact) const
{
    int32_t boxCount = 0;
    int32_t intactCount = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        if (fSystemMaximum[i] >= 0) {
            boxCount += fSystemMaximum[i];
            // Damage control and internal repair mend themselves: never counted as lost.
            intactCount += (i == kDamageControl || i == kInternalRepair) ? fSystemMaximum[i] : fSystemBoxes[i];
        }
        if (fWeaponMaximum[i] >= 0) {
            boxCount += fWeaponMaximum[i];
            intactCount += fWeaponBoxes[i];
        }
    }
    if (total != nullptr)
        *total = boxCount;
    if (intact != nullptr)
        *intact = intactCount;
    return boxCount > 0 ? 1.0 - double(intactCount) / double(boxCount) : 0.0;
}
