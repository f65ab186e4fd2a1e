#pragma once
// Asks for a news story by its record id, or for all news with 0xFFFFFFFF: the client
// to the news server (message 2), the news server to the database (procedure 62). The
// answer lists the stories, for all news the newest first.
//
// Body after the request header: the story's id nested. Answer after the result: the
// stories (u32 count, each nested).
#include "Meta/MetaDatabase/NewsStory.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetNewsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetNewsRequest, ".?AVtGetNewsRequest@nStoredProcedureArguments@@")

    static constexpr uint32_t kAllNews = 0xFFFFFFFFu;

    class tGetNewsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetNewsResponse, ".?AVtGetNewsResponse@tGetNewsRequest@nStoredProcedureArguments@@")

        tGetNewsResponse();
        ~tGetNewsResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<tNewsStory>& GetNewsStories() { return fNewsStories; }
        const std::vector<tNewsStory>& GetNewsStories() const { return fNewsStories; }

    private:
        std::vector<tNewsStory> fNewsStories;
    };

    tGetNewsRequest();
    tGetNewsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                    const nDatabase::tID& newsID);
    ~tGetNewsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetNewsID() const { return fNewsID; }

private:
    nDatabase::tID fNewsID;
};

}  // namespace nStoredProcedureArguments
