/*
 * Reads a character's prepared missions in a single step for code 53, either just to look at them
 * or to hold them for a later update by the asker.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "common/Debug/Validate.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tGetPreparedMission::tGetPreparedMission(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    QV_VALIDATE_TEXT_AT(database != nullptr, "pDB", kSource, kPreparedMissionDatabaseLine);
    AddRequestStep<tGetPreparedMissionRequest>(53, [this](tGetPreparedMissionRequest& request) {
        tGetPreparedMissionRequest::tGetPreparedMissionResponse response;
        std::vector<tPreparedMissions> missions;
        // The last argument is the reverse of the request's flag: a plain read passes true, a read
        // for update passes false and has its records held below.
        fpAsyncDatabase->GetPreparedMissions(request.GetCharacterID(), true, missions, !request.GetForUpdate());
        // Held records are the asker's once answered.
        if (request.GetForUpdate())
            HoldAll(missions);
        QV_VALIDATE_TEXT_AT(missions.size() <= 1, "missions.size() <= 1", kSource, kSizeLine);
        // With no record the response keeps its initial result and empty missions, yet is still
        // sent.
        if (!missions.empty()) {
            response.SetResult(nSwitch::tResponse::kSuccess);
            response.GetPreparedMissions() = missions.front();
        }
        AnswerHolding(request, response);
    });
    Next();
}

tGetPreparedMission::~tGetPreparedMission() = default;

}  // namespace nAsyncDatabaseProcedure
