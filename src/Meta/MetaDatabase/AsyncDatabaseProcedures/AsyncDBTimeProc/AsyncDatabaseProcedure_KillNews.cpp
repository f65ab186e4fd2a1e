/*
 * Removes the stories that the database reports as older than the time in request 63. It sends no
 * answer, so the sender learns neither the number removed nor the outcome.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBTimeProc/TimeProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tKillNews::tKillNews(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tKillNewsRequest>(63, [this](tKillNewsRequest& request) {
        std::vector<tNewsStory> old;
        fpAsyncDatabase->GetNewsOlderThan(request.GetTime(), old);
        // All are held before the first removal; Handed then settles them one at a time as each is
        // removed.
        HoldAll(old);
        for (tNewsStory& story : old) {
            const nDatabase::tID id = story.GetID();  // the removal clears the copy's
            fpAsyncDatabase->RemoveNewsStory(&story);
            Handed(id);
        }
    });
    Next();
}

tKillNews::~tKillNews() = default;

}  // namespace nAsyncDatabaseProcedure
