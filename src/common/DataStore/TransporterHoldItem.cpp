/*
 * Writes and reads the hold item's eight-byte body, kind before count; both methods must keep this
 * order.
 */
#include "common/DataStore/TransporterHoldItem.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

void tTransporterHoldItem::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fKind).WriteU32(fCount);
}

void tTransporterHoldItem::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fKind).BufferTransfer32(fCount);
}
