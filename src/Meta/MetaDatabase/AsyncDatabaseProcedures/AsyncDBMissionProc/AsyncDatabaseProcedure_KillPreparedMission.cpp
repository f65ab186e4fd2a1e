/*
 * Removes prepared missions in a single step for code 54, found by their own id or by their
 * character's as the request's flag says.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tKillPreparedMission::tKillPreparedMission(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    QV_VALIDATE_TEXT_AT(database != nullptr, "pDB", kSource, kPreparedMissionDatabaseLine);
    AddRequestStep<tKillPreparedMissionRequest>(54, [this](tKillPreparedMissionRequest& request) {
        // The outcome of the removal is not looked at, so the answer reports success even when
        // there was nothing to remove.
        fpAsyncDatabase->RemovePreparedMissions(request.GetID(), request.GetByCharacterID());
        tKillPreparedMissionRequest::tKillPreparedMissionResponse response;
        response.SetResult(nSwitch::tResponse::kSuccess);
        AnswerIfWanted(request, response);
    });
    Next();
}

tKillPreparedMission::~tKillPreparedMission() = default;

}  // namespace nAsyncDatabaseProcedure
