/*
 * Answers request 62 either with one story, looked up by its ID, or with the newest stories when
 * the ID is kAllNews. The list is sorted and cut to size here, after the database has returned
 * everything it found.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "common/DataStore/SettingsInstances.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

namespace {

// The newest first, at most maximum of them; equal detail times keep the found order.
void TakeNewest(std::vector<tNewsStory>& found, int32_t maximum, std::vector<tNewsStory>& answer)
{
    // The maximum is tested for being positive before the cast, since a negative number would turn
    // into a huge size_t and let every story through.
    while (maximum > 0 && !found.empty() && answer.size() < static_cast<size_t>(maximum)) {
        auto newest = found.begin();
        // The strict comparison keeps the earlier of two equal stories: times 5, 9, 9 give the
        // first 9, then the second 9, then 5.
        for (auto story = found.begin() + 1; story != found.end(); ++story)
            if (newest->GetDetailTime() < story->GetDetailTime())
                newest = story;
        answer.push_back(*newest);
        // Erasing invalidates the iterators, so the story is copied out first and each round
        // searches afresh.
        found.erase(newest);
    }
}

}  // namespace

tGetNews::tGetNews(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tGetNewsRequest>(62, [this](tGetNewsRequest& request) {
        const bool all = request.GetNewsID().Get() == kAllNews;
        std::vector<tNewsStory> found;
        fpAsyncDatabase->GetNews(all ? nDatabase::tID() : request.GetNewsID(), found);
        tGetNewsRequest::tGetNewsResponse response;
        if (all) {
            response.SetResult(nSwitch::tResponse::kSuccess);
            int32_t maximum = kDefaultMaximumItems;
            tServerSettings::Instance()->GetInt("News/General/MaximumItemsAtOnce", &maximum);
            TakeNewest(found, maximum, response.GetNewsStories());
        } else if (!found.empty()) {
            // An ID that finds nothing skips this branch, so the result stays as constructed and
            // the list is empty.
            response.SetResult(nSwitch::tResponse::kSuccess);
            response.GetNewsStories().push_back(found.front());
        }
        Answer(request, response);
    });
    Next();
}

tGetNews::~tGetNews() = default;

}  // namespace nAsyncDatabaseProcedure
