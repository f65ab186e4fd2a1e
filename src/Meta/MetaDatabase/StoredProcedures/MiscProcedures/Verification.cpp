#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"

#include "common/DataStore/Encoding.h"

tVerification::~tVerification() = default;

void tVerification::WriteBody(nDataStore::tOutput& output) const
{
    output << fFileCRCs;
}

void tVerification::ReadBody(nDataStore::tInput& input)
{
    input >> fFileCRCs;
}
