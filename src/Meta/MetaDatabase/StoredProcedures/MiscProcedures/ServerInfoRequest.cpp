/*
 * Serializes a record without fields: writing puts out no body bytes and reading consumes none.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/ServerInfoRequest.h"

namespace nStoredProcedureArguments {

tServerInfoRequest::~tServerInfoRequest() = default;

void tServerInfoRequest::WriteBody(nDataStore::tOutput&) const {}

void tServerInfoRequest::ReadBody(nDataStore::tInput&) {}

}  // namespace nStoredProcedureArguments
