#pragma once
// The campaign information that most servers ask the database for when they start
// (procedure 64). The request is its header only; the answer after the result carries
// the record nested, the password's hash with it: a server record, never for clients.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tCampaignInfoRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tCampaignInfoRequest, ".?AVtCampaignInfoRequest@nStoredProcedureArguments@@")

    class tCampaignInfoResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tCampaignInfoResponse,
                     ".?AVtCampaignInfoResponse@tCampaignInfoRequest@nStoredProcedureArguments@@")

        tCampaignInfoResponse();
        ~tCampaignInfoResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        const tCampaignInfo& GetCampaignInfo() const { return fCampaignInfo; }
        void SetCampaignInfo(const tCampaignInfo& info) { fCampaignInfo = info; }

    private:
        tCampaignInfo fCampaignInfo;
    };

    tCampaignInfoRequest() = default;
    tCampaignInfoRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
};

}  // namespace nStoredProcedureArguments
