#pragma once
// The turn's campaign information between the database and the clock or character
// server (database procedures 2, 3 and 4): the unlock (4) writes back the information it
// carries, 2 and 3 send a default one. It carries the campaign's password hash: a record
// between servers only.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tTurnRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tTurnRequest, ".?AVtTurnRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tTurnResponse : public tOneFieldResponse<tCampaignInfo> {
        QV_CLASS_KEY(tTurnResponse, ".?AVtTurnResponse@tTurnRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const tCampaignInfo& GetCampaignInfo() const { return fField; }
        tCampaignInfo& GetCampaignInfo() { return fField; }
        void SetCampaignInfo(const tCampaignInfo& campaignInfo) { fField = campaignInfo; }
    };

    tTurnRequest() = default;
    explicit tTurnRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
    tTurnRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                 const tCampaignInfo& campaignInfo)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fCampaignInfo(campaignInfo)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCampaignInfo);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCampaignInfo);
    }

    const tCampaignInfo& GetCampaignInfo() const { return fCampaignInfo; }
    tCampaignInfo& GetCampaignInfo() { return fCampaignInfo; }
    void SetCampaignInfo(const tCampaignInfo& campaignInfo) { fCampaignInfo = campaignInfo; }

private:
    tCampaignInfo fCampaignInfo;
};

}  // namespace nStoredProcedureArguments
