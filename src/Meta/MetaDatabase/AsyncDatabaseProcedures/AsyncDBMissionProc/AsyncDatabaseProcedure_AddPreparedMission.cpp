/*
 * Replaces a character's prepared missions with those sent and answers with the stored record. The
 * constructor only registers the step for code 51 and starts the procedure; the work is done in
 * the lambda.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tAddPreparedMission::tAddPreparedMission(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    QV_VALIDATE_TEXT_AT(database != nullptr, "pDB", kSource, kPreparedMissionDatabaseLine);
    AddRequestStep<tAddPreparedMissionRequest>(51, [this](tAddPreparedMissionRequest& request) {
        tAddPreparedMissionRequest::tAddPreparedMissionResponse response;
        tPreparedMissions& missions = request.GetPreparedMissions();
        const nDatabase::tID character = missions.GetCharacterID();
        QV_VALIDATE_TEXT_AT(character.IsValid(), "request.fPreparedMissions.GetCharacterID().IsValid()", kSource,
                            kCharacterLine);
        // Existing missions are looked up only when the request asks for it. If they block the
        // replacement, nothing is removed and the response keeps its initial result.
        if (!request.GetOnlyIfNone() || !fpAsyncDatabase->PreparedMissionsExist(character, true)) {
            fpAsyncDatabase->RemovePreparedMissions(character, true);
            fpAsyncDatabase->AddPreparedMissions(&missions);
            // Copied after the add, so the answer includes whatever the add wrote into the record.
            response.GetPreparedMissions() = missions;
            response.SetResult(nSwitch::tResponse::kSuccess);
        }
        Answer(request, response);
    });
    Next();
}

tAddPreparedMission::~tAddPreparedMission() = default;

}  // namespace nAsyncDatabaseProcedure
