/*
 * Answers request 64 with the first campaign record the database returns, or with result 2 when
 * there is none.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetCampaignInfo::tGetCampaignInfo(tAsyncDatabase* database, tDataBaseHandler* relay)
    : tAsyncDatabaseProcedure(database),
      fRelay(relay)
{
    AddRequestStep<tCampaignInfoRequest>(64, [this](tCampaignInfoRequest& request) {
        std::vector<tCampaignInfo> infos;
        fpAsyncDatabase->GetCampaignInfo(infos, true);
        tCampaignInfoRequest::tCampaignInfoResponse response;
        if (infos.empty()) {
            // The response's campaign information stays as constructed here, so a caller has to
            // check the result before using it.
            response.SetResult(2);
        } else {
            response.SetResult(nSwitch::tResponse::kSuccess);
            // Further records are ignored, just as tInit updates the first one alone.
            response.SetCampaignInfo(infos.front());
        }
        Answer(request, response);
    });
    Next();
}

tGetCampaignInfo::~tGetCampaignInfo() = default;

}  // namespace nAsyncDatabaseProcedure
