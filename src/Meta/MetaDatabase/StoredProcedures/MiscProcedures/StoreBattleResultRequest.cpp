/*
 * Writes and reads a request that consists of one battle record. Both bodies must keep naming the
 * same field, because the reader consumes exactly what the writer laid down.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tStoreBattleResultRequest::~tStoreBattleResultRequest() = default;

void tStoreBattleResultRequest::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fBattle);
}

void tStoreBattleResultRequest::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fBattle);
}

}  // namespace nStoredProcedureArguments
