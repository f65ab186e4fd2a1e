/*
 * Reads a record through a local copy of the payload, after turning a null payload into an
 * exception.
 */
#include "Meta/Servers/ProcedureRecords.h"

#include "common/DataStore/Input.h"
#include "common/Debug/Exception.h"

void ReadProcedureRecord(const nDataStore::tBuffer* data, nDataStore::tStreamable& record)
{
    if (data == nullptr)
        throw nException::tBaseException("a request without payload", "ProcedureRecords", __LINE__);
    nDataStore::tBuffer bytes(*data);
    nDataStore::tInput input(&bytes);
    nDataStore::ReadStreamable(input, record);
}
