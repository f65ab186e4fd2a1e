/*
 * Streams the result code as one u32 and reads it back into the same field, replacing the initial
 * value.
 */
#include "switch/Response.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

namespace nSwitch {

tResponse::tResponse() : tStreamable(0) {}

tResponse::~tResponse() = default;

void tResponse::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fResult);
}

void tResponse::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fResult);
}

}  // namespace nSwitch
