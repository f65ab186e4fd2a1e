#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

tVerification::~tVerification() = default;

void tVerification::WriteBody(nDataStore::tOutput& output) const
{
    nStoredProcedureArguments::WriteFields(output, fFileCRCs);
}

void tVerification::ReadBody(nDataStore::tInput& input)
{
    nStoredProcedureArguments::ReadFields(input, fFileCRCs);
}
