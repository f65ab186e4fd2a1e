/*
 * Streams an answer that carries a list of ship ids; WriteAfter and ReadAfter name the same base
 * and the same field, so both directions agree on the order.
 */
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipIDsAnswer.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

namespace nStoredProcedureArguments {

tShipIDsAnswer::tShipIDsAnswer() = default;
tShipIDsAnswer::~tShipIDsAnswer() = default;

void tShipIDsAnswer::WriteBody(nDataStore::tOutput& output) const
{
    WriteAfter<nSwitch::tResponse>(output, *this, fShipIDs);
}

void tShipIDsAnswer::ReadBody(nDataStore::tInput& input)
{
    ReadAfter<nSwitch::tResponse>(input, *this, fShipIDs);
}

}  // namespace nStoredProcedureArguments
