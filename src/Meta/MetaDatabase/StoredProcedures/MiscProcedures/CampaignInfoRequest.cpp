/*
 * Streams the campaign answer in two steps, first the result through tResponse and then the nested
 * campaign record.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tCampaignInfoRequest::tCampaignInfoResponse::tCampaignInfoResponse() = default;
tCampaignInfoRequest::tCampaignInfoResponse::~tCampaignInfoResponse() = default;

void tCampaignInfoRequest::tCampaignInfoResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    WriteFields(output, fCampaignInfo);
}

void tCampaignInfoRequest::tCampaignInfoResponse::ReadBody(nDataStore::tInput& input)
{
    // The base must read first: it consumes the result, which leaves the input at the start of the
    // record.
    tResponse::ReadBody(input);
    ReadFields(input, fCampaignInfo);
}

}  // namespace nStoredProcedureArguments
