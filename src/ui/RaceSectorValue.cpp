/*
 * Streams the race and then the sector, each under its own field name.
 */
#include "ui/RaceSectorValue.h"

#include "common/DataStore/FieldStream.h"

void tRaceSectorValue::Serialize(tFieldStream& stream, uint32_t mode)
{
    StreamFieldEnum(fRace, stream, mode, "fRace");
    StreamFieldEnum(fSector, stream, mode, "fSector");
}
