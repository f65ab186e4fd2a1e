/*
 * Builds, compares and streams a ship strength range. The two constructors set either the point
 * values or the factors and leave the other pair at its defaults; the body always carries both
 * pairs and the flag.
 */
#include "missions/records/ShipStrength.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tShipStrength::tShipStrength(int32_t minClass, int32_t maxClass, int32_t minValue, int32_t maxValue)
    : tStreamable(kVersion),
      fMinClass(minClass),
      fMaxClass(maxClass),
      fMinValue(minValue),
      fMaxValue(maxValue)
{
}

tShipStrength::tShipStrength(int32_t minClass, int32_t maxClass, float lowFactor, float highFactor)
    : tStreamable(kVersion),
      fMinClass(minClass),
      fMaxClass(maxClass),
      fLowFactor(lowFactor),
      fHighFactor(highFactor),
      fRelative(true)
{
}

tShipStrength::~tShipStrength() = default;

bool tShipStrength::operator==(const tShipStrength& other) const
{
    // Factors compare exactly, and the pair not in use counts too.
    return fMinClass == other.fMinClass && fMaxClass == other.fMaxClass && fMinValue == other.fMinValue &&
           fMaxValue == other.fMaxValue && fLowFactor == other.fLowFactor && fHighFactor == other.fHighFactor &&
           fRelative == other.fRelative;
}

void tShipStrength::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fMinClass).WriteU32(fMaxClass).WriteU32(fMinValue).WriteU32(fMaxValue);
    output.WriteU32(fLowFactor).WriteU32(fHighFactor);
    output.WriteU8(fRelative ? 1 : 0);
}

void tShipStrength::ReadBody(nDataStore::tInput& input)
{
    // Must follow the field order of WriteBody, since the body carries no field names.
    input.BufferTransfer32(fMinClass).BufferTransfer32(fMaxClass).BufferTransfer32(fMinValue);
    input.BufferTransfer32(fMaxValue).BufferTransfer32(fLowFactor).BufferTransfer32(fHighFactor);
    input.ReadBool(fRelative);
}
