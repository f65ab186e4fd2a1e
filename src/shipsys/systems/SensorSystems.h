#pragma once
// The sensor group's members: sensors and scanners, which turn their destroyed boxes into
// a rating through one row of the rating tables, and the special sensors.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

namespace nSensorRatings {

// Rows 0 to 3; destroyed boxes beyond the last column read the last column.
int32_t SensorRating(int32_t row, int32_t destroyedBoxes);
int32_t ScannerRating(int32_t row, int32_t destroyedBoxes);
// The row of a member with that many boxes.
int32_t RowOfBoxes(int32_t boxes);

}  // namespace nSensorRatings

class tSubSensor : public tRepairableShipSystem {
public:
    ~tSubSensor() override = default;

    int32_t GetPowerCategory() const override;
    int32_t GetRatingRow() const { return fRatingRow; }
    int32_t GetDestroyedBoxes() const;

protected:
    struct tTerms {
        int32_t fKind;
        const char* fBPVKey;
    };
    tSubSensor(const tTerms& terms, tShipSystems* owner, tIndividualShipSystem* parent,
               const tSystemDescriptor* descriptor);

private:
    int32_t fRatingRow = 3;
};

class tSensorSystem : public tSubSensor {
public:
    tSensorSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                  int32_t count = 1);
    // The sensor rating of the current boxes.
    int32_t GetRating() const;
};

class tScannerSystem : public tSubSensor {
public:
    tScannerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                   int32_t count = 1);
    // The scanner rating of the current boxes.
    int32_t GetRating() const;
};

class tSpecialSensorSystem : public tRepairableShipSystem {
public:
    tSpecialSensorSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                         int32_t count = 1);
    ~tSpecialSensorSystem() override = default;

    int32_t GetPowerCategory() const override;
};
