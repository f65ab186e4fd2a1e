#pragma once
// Reports a news story. Campaign servers send it without a return address to the news
// server (message 3), which stores it through the database (procedure 61) with its own
// return address; the answer carries the story with its new record id.
//
// Body: the story nested, has-return (bool: whether an answer is wanted), and only when
// that is set the request header (wants-response byte, return address, return message
// id) after them. Answer
// after the result: the story nested.
#include "Meta/MetaDatabase/NewsStory.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tReportNewsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tReportNewsRequest, ".?AVtReportNewsRequest@nStoredProcedureArguments@@")

    class tReportNewsRequestResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tReportNewsRequestResponse,
                     ".?AVtReportNewsRequestResponse@tReportNewsRequest@nStoredProcedureArguments@@")

        tReportNewsRequestResponse();
        explicit tReportNewsRequestResponse(const tNewsStory& story);
        ~tReportNewsRequestResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        tNewsStory& GetNewsStory() { return fNewsStory; }
        const tNewsStory& GetNewsStory() const { return fNewsStory; }

    private:
        tNewsStory fNewsStory;
    };

    tReportNewsRequest();
    // Without a return address.
    explicit tReportNewsRequest(const tNewsStory& story);
    // The story before the return address.
    tReportNewsRequest(const tNewsStory& story, const tRefPtr<nSwitch::tAddress>& returnAddress,
                       uint32_t returnMessageID);
    ~tReportNewsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    tNewsStory& GetNewsStory() { return fNewsStory; }
    const tNewsStory& GetNewsStory() const { return fNewsStory; }

private:
    tNewsStory fNewsStory;
};

}  // namespace nStoredProcedureArguments
