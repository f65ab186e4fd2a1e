/*
 * Streams a news query and its answer. Each body lets its base class handle the leading part, the
 * request header or the result, and then adds a single field: the wanted id or the list of
 * stories. Neither checks a version, so both sides must agree on this one layout.
 */
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RecordBodySizes.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetNewsRequest::tGetNewsResponse::tGetNewsResponse() = default;
tGetNewsRequest::tGetNewsResponse::~tGetNewsResponse() = default;

void tGetNewsRequest::tGetNewsResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fNewsStories);
}

void tGetNewsRequest::tGetNewsResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    // The stories follow the result directly, so reading them before the base part would take the
    // result for their count.
    ReadFields(input, fNewsStories);
}

tGetNewsRequest::tGetNewsRequest() = default;

tGetNewsRequest::tGetNewsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                 const nDatabase::tID& newsID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fNewsID(newsID)
{
}

tGetNewsRequest::~tGetNewsRequest() = default;

void tGetNewsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fNewsID);
}

void tGetNewsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fNewsID);
}

}  // namespace nStoredProcedureArguments
