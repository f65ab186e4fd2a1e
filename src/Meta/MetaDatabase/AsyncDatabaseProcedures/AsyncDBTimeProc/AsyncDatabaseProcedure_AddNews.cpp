/*
 * Stores the news story of request 61, announces it and answers with the stored copy. The
 * announcement and the answer both come after the store, so they carry the story as the database
 * left it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/Servers/NotifierAgent.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tAddNews::tAddNews(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tReportNewsRequest>(61, [this](tReportNewsRequest& request) {
        // AddNewsStory works on this copy through a pointer, and the ID to announce is read from
        // it afterwards.
        tNewsStory stored(request.GetNewsStory());
        fpAsyncDatabase->AddNewsStory(&stored);
        tNotifierAgent().NotifyNewsAdded(stored.GetID());
        tReportNewsRequest::tReportNewsRequestResponse response;
        response.GetNewsStory() = stored;
        response.SetResult(nSwitch::tResponse::kSuccess);
        Answer(request, response);
    });
    Next();
}

tAddNews::~tAddNews() = default;

}  // namespace nAsyncDatabaseProcedure
