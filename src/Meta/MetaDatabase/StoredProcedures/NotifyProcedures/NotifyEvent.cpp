/*
 * Reads and writes a notification as three bare fields; both bodies must name them in one order,
 * as no tag on the stream tells them apart.
 */
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tNotifyEvent::~tNotifyEvent() = default;

void tNotifyEvent::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fCategory, fNotifyEvent, fExtraID);
}

void tNotifyEvent::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fCategory, fNotifyEvent, fExtraID);
}

}  // namespace nStoredProcedureArguments
