/*
 * Streams the answer that carries a list of notifies. Both directions handle the base response
 * first and then the list, so the two methods must change together.
 */
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/GetNotifies.h"

#include "Meta/MetaDatabase/StoredProcedures/RecordBodySizes.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetNotifies::tGetNotifiesResponse::tGetNotifiesResponse() = default;

tGetNotifies::tGetNotifiesResponse::tGetNotifiesResponse(const std::vector<tNotify>& notifies) : fNotifies(notifies) {}

tGetNotifies::tGetNotifiesResponse::~tGetNotifiesResponse() = default;

void tGetNotifies::tGetNotifiesResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fNotifies);
}

void tGetNotifies::tGetNotifiesResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    // An empty list still has its count in the stream, so this read is unconditional.
    ReadFields(input, fNotifies);
}

}  // namespace nStoredProcedureArguments
