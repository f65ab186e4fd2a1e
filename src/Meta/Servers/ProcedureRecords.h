#pragma once
// Reads a procedure's request or answer from its payload; a missing payload or one
// that does not read throws the library's exception, which the dispatcher reports.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"

void ReadProcedureRecord(const nDataStore::tBuffer* data, nDataStore::tStreamable& record);
