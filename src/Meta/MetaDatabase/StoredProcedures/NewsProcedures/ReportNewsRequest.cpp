/*
 * Streams a news report and the answer that returns the story. The report puts its story first and
 * the request header last, so it uses the after-field helpers instead of the base class's body
 * methods. The answer keeps the usual order, with the result before the story.
 */
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tReportNewsRequest::tReportNewsRequestResponse::tReportNewsRequestResponse() = default;

tReportNewsRequest::tReportNewsRequestResponse::tReportNewsRequestResponse(const tNewsStory& story) : fNewsStory(story)
{
}

tReportNewsRequest::tReportNewsRequestResponse::~tReportNewsRequestResponse() = default;

void tReportNewsRequest::tReportNewsRequestResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fNewsStory);
}

void tReportNewsRequest::tReportNewsRequestResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    ReadFields(input, fNewsStory);
}

tReportNewsRequest::tReportNewsRequest() = default;

// Leaves the base request at its defaults, so the body ends after a zero has-return byte.
tReportNewsRequest::tReportNewsRequest(const tNewsStory& story) : fNewsStory(story) {}

tReportNewsRequest::tReportNewsRequest(const tNewsStory& story, const tRefPtr<nSwitch::tAddress>& returnAddress,
                                       uint32_t returnMessageID)
    : tRequestWithResponse(returnAddress, returnMessageID),
      fNewsStory(story)
{
}

tReportNewsRequest::~tReportNewsRequest() = default;

void tReportNewsRequest::WriteBody(nDataStore::tOutput& output) const
{
    WriteFields(output, fNewsStory);
    // Must stay after the story, and in step with ReadBody: a reader meets the has-return flag
    // only once the story is consumed, and that flag tells it whether a header follows.
    WriteHeaderAfterField(output, *this);
}

void tReportNewsRequest::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fNewsStory);
    ReadHeaderAfterField(input, *this);
}

}  // namespace nStoredProcedureArguments
