/*
 * Encodes a relay request as its one message. Both bodies pass the same field, so whatever the
 * writer puts out the reader takes back.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRelayMessageRequest::~tRelayMessageRequest() = default;

void tRelayMessageRequest::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fMessage);
}

void tRelayMessageRequest::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fMessage);
}

}  // namespace nStoredProcedureArguments
