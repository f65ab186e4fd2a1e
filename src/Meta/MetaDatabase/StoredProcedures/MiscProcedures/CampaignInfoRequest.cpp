#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tCampaignInfoRequest::tCampaignInfoResponse::tCampaignInfoResponse() = default;
tCampaignInfoRequest::tCampaignInfoResponse::~tCampaignInfoResponse() = default;

void tCampaignInfoRequest::tCampaignInfoResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    output << fCampaignInfo;
}

void tCampaignInfoRequest::tCampaignInfoResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    input >> fCampaignInfo;
}

}  // namespace nStoredProcedureArguments
