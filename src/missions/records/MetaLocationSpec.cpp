/*
 * Writes and reads the body in the same order, so the two must change together; negative words
 * travel as their unsigned 32-bit pattern.
 */
#include "missions/records/MetaLocationSpec.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tMetaLocationSpec::~tMetaLocationSpec() = default;

void tMetaLocationSpec::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fFirst).WriteU32(fSecond).WriteU32(fThird);
}

void tMetaLocationSpec::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fFirst).BufferTransfer32(fSecond).BufferTransfer32(fThird);
}
