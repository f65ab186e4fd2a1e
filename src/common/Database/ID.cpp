/*
 * The body is fValue alone, so a cleared id travels as 0 and reads back invalid.
 */
#include "common/Database/ID.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

namespace nDatabase {

tID::~tID() = default;

void tID::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fValue);
}

void tID::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fValue);
}

}  // namespace nDatabase
