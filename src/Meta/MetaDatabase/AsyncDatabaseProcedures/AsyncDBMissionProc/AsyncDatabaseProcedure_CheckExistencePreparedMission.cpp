/*
 * Answers whether prepared missions exist for an id, in a single step for code 50 that changes
 * nothing in the database.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMissionProc/MissionProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tCheckExistencePreparedMission::tCheckExistencePreparedMission(tAsyncDatabase* database)
    : tAsyncDatabaseProcedure(database)
{
    QV_VALIDATE_TEXT_AT(database != nullptr, "pDB", kSource, kPreparedMissionDatabaseLine);
    AddRequestStep<tExistPreparedMissionRequest>(50, [this](tExistPreparedMissionRequest& request) {
        tExistPreparedMissionRequest::tExistPreparedMissionResponse response;
        // The flag decides whether the id is looked up as a character's. A missing record is still
        // a successful answer; only the exists field tells the two apart.
        response.SetExists(fpAsyncDatabase->PreparedMissionsExist(request.GetID(), request.GetByCharacterID()));
        response.SetResult(nSwitch::tResponse::kSuccess);
        Answer(request, response);
    });
    Next();
}

tCheckExistencePreparedMission::~tCheckExistencePreparedMission() = default;

}  // namespace nAsyncDatabaseProcedure
