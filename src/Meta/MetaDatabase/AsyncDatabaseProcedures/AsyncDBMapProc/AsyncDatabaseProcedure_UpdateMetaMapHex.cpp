/*
 * Writes back a hex that request 42 left held, then answers with the hex as it now stands in the
 * database. One update is expected; surplus ones lose their holds without being applied, and an
 * empty list is answered with kNoUpdate.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MapProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "common/Debug/Validate.h"
#include "switch/Response.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

namespace {
constexpr uint32_t kNoUpdate = 2;
}

tAsyncDatabaseProcedure_UpdateMetaMapHex::tAsyncDatabaseProcedure_UpdateMetaMapHex(tAsyncDatabase* database)
    : tAsyncDatabaseProcedure(database)
{
    AddRequestStep<tMetaMapHexUpdateRequest>(43, [this](tMetaMapHexUpdateRequest& request) {
        const auto& updates = request.GetHexUpdateVector();
        // Logs a wrong count and carries on, so the loop and the empty case below still matter.
        QV_VALIDATE_TEXT_AT(updates.size() == 1, "request.GetHexUpdateVector().size() == 1", kSource, kSizeLine);
        // Updates beyond the first are not applied; their holds go back.
        for (size_t i = 1; i < updates.size(); ++i)
            GiveBack(updates[i]);
        tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
        if (updates.empty()) {
            response.SetResult(kNoUpdate);
        } else {
            fpAsyncDatabase->ApplyMetaMapHexUpdate(updates.front());
            // Read again by ID because the request carries an update, not the whole stored hex.
            fpAsyncDatabase->GetMetaMapHexByID(updates.front().GetDatabaseID(), &response.GetHex(), false);
            response.SetResult(nSwitch::tResponse::kSuccess);
        }
        Answer(request, response);
    });
    Next();
}

tAsyncDatabaseProcedure_UpdateMetaMapHex::~tAsyncDatabaseProcedure_UpdateMetaMapHex() = default;

}  // namespace nAsyncDatabaseProcedure
