#include "Meta/MetaDatabase/MetaSpecLoader.h"

#include "common/DataStore/Encoding.h"

tMetaSpecLoader::tCreateShipParams::tCreateShipParams(int32_t minBPV, int32_t maxBPV, int32_t minClassType,
                                                      int32_t maxClassType, int32_t selection,
                                                      uint32_t specialRoleMask)
    : tStreamable(kVersion), fMinBPV(minBPV), fMaxBPV(maxBPV), fMinClassType(minClassType),
      fMaxClassType(maxClassType), fSpecialRoleMask(specialRoleMask), fSelection(selection)
{
}

tMetaSpecLoader::tCreateShipParams::~tCreateShipParams() = default;

bool tMetaSpecLoader::tCreateShipParams::operator==(const tCreateShipParams& other) const
{
    return fMinBPV == other.fMinBPV && fMaxBPV == other.fMaxBPV && fMinClassType == other.fMinClassType &&
           fMaxClassType == other.fMaxClassType && fSpecialRoleMask == other.fSpecialRoleMask &&
           fSelection == other.fSelection;
}

void tMetaSpecLoader::tCreateShipParams::WriteBody(nDataStore::tOutput& output) const
{
    output << fMinBPV << fMaxBPV << fMinClassType << fMaxClassType << fSpecialRoleMask << fSelection;
}

void tMetaSpecLoader::tCreateShipParams::ReadBody(nDataStore::tInput& input)
{
    input >> fMinBPV >> fMaxBPV >> fMinClassType >> fMaxClassType >> fSpecialRoleMask >> fSelection;
}
