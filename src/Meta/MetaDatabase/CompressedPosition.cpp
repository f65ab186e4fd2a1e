/*
 * Streams both words at their full 32 bits, in the same order each way, so nothing is cut as it is
 * in packing.
 */
#include "Meta/MetaDatabase/CompressedPosition.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

tCompressedPosition::~tCompressedPosition() = default;

void tCompressedPosition::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fX).WriteU32(fY);
}

void tCompressedPosition::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fX).BufferTransfer32(fY);
}
