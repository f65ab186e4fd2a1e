#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRelayMessageRequest::~tRelayMessageRequest() = default;

void tRelayMessageRequest::WriteBody(nDataStore::tOutput& output) const
{
    output << fMessage;
}

void tRelayMessageRequest::ReadBody(nDataStore::tInput& input)
{
    input >> fMessage;
}

}  // namespace nStoredProcedureArguments
