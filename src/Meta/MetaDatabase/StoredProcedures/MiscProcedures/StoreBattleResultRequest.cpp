#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tStoreBattleResultRequest::~tStoreBattleResultRequest() = default;

void tStoreBattleResultRequest::WriteBody(nDataStore::tOutput& output) const
{
    output << fBattle;
}

void tStoreBattleResultRequest::ReadBody(nDataStore::tInput& input)
{
    input >> fBattle;
}

}  // namespace nStoredProcedureArguments
