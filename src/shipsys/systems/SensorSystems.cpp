/*
 * Turns the damage of sensors and scanners into ratings by table lookup. At construction each
 * member takes its setup from a descriptor and fixes its table row by its full box count; a rating
 * request then picks the column from the boxes destroyed at that moment. Ratings thus follow
 * damage and repair without being stored. The special sensors share the power settings but have no
 * rating.
 */
#include "shipsys/systems/SensorSystems.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kColumns = 12;
using tRatingRow = std::array<int32_t, kColumns>;

// Rows go by size, row 0 for the largest members, and columns by destroyed boxes. Sensor ratings
// fall along a row, while scanner ratings rise.
constexpr std::array<tRatingRow, 4> kSensorRatings = {{
    {6, 6, 6, 5, 5, 4, 4, 3, 3, 2, 1, 0},
    {6, 6, 5, 5, 4, 3, 3, 2, 1, 0, 0, 0},
    {6, 6, 5, 3, 1, 0, 0, 0, 0, 0, 0, 0},
    {6, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

constexpr std::array<tRatingRow, 4> kScannerRatings = {{
    {0, 0, 0, 0, 1, 1, 2, 3, 3, 5, 7, 9},
    {0, 0, 0, 1, 1, 2, 3, 3, 5, 7, 9, 9},
    {0, 0, 1, 3, 5, 9, 9, 9, 9, 9, 9, 9},
    {0, 3, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9},
}};

constexpr int32_t kSensorSystemsPowerPriority = 20;
constexpr int32_t kBoxHealth = 128;

int32_t Look(const std::array<tRatingRow, 4>& table, int32_t row, int32_t destroyedBoxes)
{
    // Both indexes are clamped, so a negative count reads as undamaged and 14 destroyed boxes read
    // column 11.
    const auto r = static_cast<size_t>(std::clamp(row, 0, 3));
    const auto column = static_cast<size_t>(std::clamp(destroyedBoxes, 0, kColumns - 1));
    return table[r][column];
}

}  // namespace

namespace nSensorRatings {

int32_t SensorRating(int32_t row, int32_t destroyedBoxes)
{
    return Look(kSensorRatings, row, destroyedBoxes);
}

int32_t ScannerRating(int32_t row, int32_t destroyedBoxes)
{
    return Look(kScannerRatings, row, destroyedBoxes);
}

// Up to 3 boxes, zero included, give row 3; 4 to 6 give row 2; 7 to 10 give row 1; 11 or more give
// row 0.
int32_t RowOfBoxes(int32_t boxes)
{
    if (boxes < 4)
        return 3;
    if (boxes <= 6)
        return 2;
    if (boxes <= 10)
        return 1;
    return 0;
}

}  // namespace nSensorRatings

tSubSensor::tSubSensor(const tTerms& terms, tShipSystems* owner, tIndividualShipSystem* parent,
                       const tSystemDescriptor* descriptor)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {terms.fKind, kSensorSystemsPowerPriority, 50, 3}, descriptor);
    SetBPV(LookUpBPV(terms.fBPVKey, 0));
    // Must follow Apply, which sets the maximum health. The row is not worked out again, so damage
    // moves only the column.
    fRatingRow = nSensorRatings::RowOfBoxes(GetMaxHealth() / kBoxHealth);
}

int32_t tSubSensor::GetPowerCategory() const
{
    return 2;
}

int32_t tSubSensor::GetDestroyedBoxes() const
{
    return GetMaxBoxes() - GetBoxesBegun();
}

tSensorSystem::tSensorSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                             int32_t)
    : tSubSensor({kKindSensors, "Sensors"}, owner, parent, descriptor)
{
}

int32_t tSensorSystem::GetRating() const
{
    return nSensorRatings::SensorRating(GetRatingRow(), GetDestroyedBoxes());
}

tScannerSystem::tScannerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                               int32_t)
    : tSubSensor({kKindScanners, "Scanners"}, owner, parent, descriptor)
{
}

int32_t tScannerSystem::GetRating() const
{
    return nSensorRatings::ScannerRating(GetRatingRow(), GetDestroyedBoxes());
}

tSpecialSensorSystem::tSpecialSensorSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                           const tSystemDescriptor* descriptor, int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindSpecialSensors, kSensorSystemsPowerPriority, 10, 10}, descriptor);
    SetBPV(LookUpBPV("SpecialSensors", 20900));
}

int32_t tSpecialSensorSystem::GetPowerCategory() const
{
    return 2;
}
