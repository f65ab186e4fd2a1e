#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tNotifyEvent::~tNotifyEvent() = default;

void tNotifyEvent::WriteBody(nDataStore::tOutput& output) const
{
    output << fCategory << fNotifyEvent << fExtraID;
}

void tNotifyEvent::ReadBody(nDataStore::tInput& input)
{
    input >> fCategory >> fNotifyEvent >> fExtraID;
}

}  // namespace nStoredProcedureArguments
