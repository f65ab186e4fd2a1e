/*
 * Writes changed prepared missions back to the database in a single step for code 52 and confirms
 * this if the asker wants an answer.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tUpdatePreparedMission::tUpdatePreparedMission(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    QV_VALIDATE_TEXT_AT(database != nullptr, "pDB", kSource, kPreparedMissionDatabaseLine);
    AddRequestStep<tUpdatePreparedMissionRequest>(52, [this](tUpdatePreparedMissionRequest& request) {
        // The record goes in as the request carries it, without a check here that it exists or
        // that its character is valid.
        fpAsyncDatabase->UpdatePreparedMissions(&request.GetPreparedMissions());
        tUpdatePreparedMissionRequest::tUpdatePreparedMissionResponse response;
        response.SetResult(nSwitch::tResponse::kSuccess);
        AnswerIfWanted(request, response);
    });
    // Starts the procedure, so it must follow the registration of the step.
    Next();
}

tUpdatePreparedMission::~tUpdatePreparedMission() = default;

}  // namespace nAsyncDatabaseProcedure
