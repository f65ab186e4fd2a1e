// Procedure 12: one hex stored through the database (43). A stored hex goes to the
// controller and its change is announced with its packed position; the database's
// answer is passed on unchanged, failures included.
//
// Safe form: a failed store leaves the controller's hex as it was.
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/Servers/Map/AsyncMapProcedures/AnswerProcedure.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Validate.h"

namespace nAsyncMapProcedures {

tMade MakeUpdateHex(tMapCtlrS* controller)
{
    using nStoredProcedureArguments::tMetaMapHexUpdateRequest;
    QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
    return tMade(new tThroughDatabase<tMetaMapHexUpdateRequest, tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse>(
        kUpdateHex, kDbUpdateHex, [controller](const tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse& response) {
            if (controller == nullptr || response.GetResult() != 0 || !controller->UpdateHex(response.GetHex()))
                return;
            const tHexPoint position = response.GetHex().GetPosition();
            tNotifierAgent().NotifyHexChanged(tCompressedPosition(static_cast<uint32_t>(position.GetColumn()),
                                                                  static_cast<uint32_t>(position.GetRow())));
        }));
}

}  // namespace nAsyncMapProcedures
