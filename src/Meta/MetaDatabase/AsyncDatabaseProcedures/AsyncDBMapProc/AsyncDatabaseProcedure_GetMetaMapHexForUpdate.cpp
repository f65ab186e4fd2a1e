/*
 * Looks up the hex at one position for request 42 and leaves it held for the asker, who writes it
 * back with request 43. The size check, the return of surplus holds and the answer run in that
 * order, so one hold at most leaves with the answer.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "common/Debug/Validate.h"
#include "switch/Response.h"

#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

namespace {
constexpr uint32_t kNoHex = 2;
}

tAsyncDatabaseProcedure_GetMetaMapHexForUpdate::tAsyncDatabaseProcedure_GetMetaMapHexForUpdate(tAsyncDatabase* database)
    : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tMetaMapHexRequest>(42, [this](tMetaMapHexRequest& request) {
        std::vector<tMetaMapHex> hexVector;
        fpAsyncDatabase->GetMetaMapHex(request.GetPosition(), hexVector, false);
        // A failed check is logged and the step goes on, so none or several hexes still get an
        // answer.
        QV_VALIDATE_TEXT_AT(hexVector.size() == 1, "hexVector.size() == 1", kSource, kSizeLine);
        // Only the hex answered is the asker's; any further one goes back now.
        for (size_t i = 1; i < hexVector.size(); ++i)
            Hold(hexVector[i].GetID());
        // Must run before the first hex is noted below, or that hold would go back as well.
        GiveBackHolds();
        tMetaMapHexRequest::tMetaMapHexResponse response;
        if (hexVector.empty()) {
            response.SetResult(kNoHex);
        } else {
            Hold(hexVector.front().GetID());
            response.SetResult(nSwitch::tResponse::kSuccess);
            response.SetHex(hexVector.front());
        }
        AnswerHolding(request, response);
    });
    Next();
}

tAsyncDatabaseProcedure_GetMetaMapHexForUpdate::~tAsyncDatabaseProcedure_GetMetaMapHexForUpdate() = default;

}  // namespace nAsyncDatabaseProcedure
