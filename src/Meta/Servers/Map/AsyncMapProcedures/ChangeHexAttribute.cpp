// Procedure 13: one hex's victory points changed for a base placed (operation 0) or
// removed (1) in or next to it. It takes the hex for update (11), changes its points
// when its control is the payload's empire, and writes it back (12). Nobody is
// answered.
//
// Safe forms: an unknown kind, action or operation is logged and the hex written back
// unchanged, so that a later take of it does not wait; sums saturate.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <algorithm>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// The attribute and action that tBaseTransition puts into its requests; the two files have to
// agree on these numbers.
constexpr uint32_t kPoliticalAttribute = 3;
constexpr uint32_t kPoliticalAction = 1;
constexpr const char* kMinimumVictoryPointsKey = "Score/Base/Transition/MinimumVictoryPoints";

// Takes a 64-bit value so that the callers' sums cannot wrap before they are limited: 4294967290 +
// 10 gives 4294967295, and -15 gives 0.
uint32_t ClampedPoints(int64_t points)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(points, 0, UINT32_MAX));
}

// Three states: the request (13), the hex taken for update (14) and the result of the write (15).
// Between 14 and 15 the hex is held, so a path that received a valid hex has to send the update.
class tChangeHexAttribute : public nSwitch::tAsyncProcedure {
public:
    tChangeHexAttribute(tMapRelayS* relay, tMapCtlrS* controller) : fRelay(relay), fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kChangeHexAttribute, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     ReadProcedureRecord(data, fRequest);
                     // Tested before the hex is taken, so there is nothing to write back on this
                     // path. Neighbours of a base at the map's edge end here.
                     if (!fpMapCtlrS->IsOnMap(fRequest.GetHex())) {
                         nLog::DebugStream << "Throwing out a bad OnChangeHexAttribute request" << nLog::EndMessage;
                         Finish();
                         return;
                     }
                     // The state moves on before the request is sent, so the procedure already
                     // waits for 14 when the hex arrives.
                     Next();
                     SendToMap(*fRelay, kGetHexForUpdate,
                               tMetaMapHexRequest(GetAddress(), MessageID(14), fRequest.GetHex()));
                 }));
        AddState(14, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHex(data); }));
        AddState(15, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
                     ReadProcedureRecord(data, response);
                     // This leaves the last state. A failed write is logged and not tried again.
                     Next();
                     if (response.GetResult() != 0)
                         nLog::ErrorStream << "Tried to update a hex, but failed" << nLog::EndMessage;
                 }));
        Next();
    }

private:
    void OnHex(const nDataStore::tBuffer* data)
    {
        tMetaMapHexRequest::tMetaMapHexResponse response;
        ReadProcedureRecord(data, response);
        Next();
        // The edits are made on this local hex and reach the map only through the update sent at
        // the end.
        tMetaMapHex hex = response.GetHex();
        const tHexPoint position = hex.GetPosition();
        // Without a usable hex there is nothing to write back. Next has already moved on to state
        // 15, whose answer would never come, so the procedure is ended here.
        if (response.GetResult() != 0 || position.GetColumn() == -1 || position.GetRow() == -1) {
            nLog::ErrorStream << "Invalid hex detected" << nLog::EndMessage;
            Finish();
            return;
        }
        if (fRequest.GetAttribute() != kPoliticalAttribute)
            nLog::ErrorStream << "Attribute change: " << fRequest.GetAttribute() << " not supported"
                              << nLog::EndMessage;
        else
            ChangePolitical(hex);
        SendToMap(*fRelay, kUpdateHex, tMetaMapHexUpdateRequest(GetAddress(), MessageID(15), hex));
    }

    // The hex changed in place, or left as it was with the error logged.
    void ChangePolitical(tMetaMapHex& hex)
    {
        const tRequestChangeHexAttribute::tPlayLoad& payload = fRequest.GetPayLoad();
        if (payload.GetPoliticalAction() != kPoliticalAction) {
            nLog::ErrorStream << "Unknown political action requested" << nLog::EndMessage;
            return;
        }
        // A neighbour held by another empire keeps its points; OnHex still writes it back.
        if (payload.GetEmpire() != hex.GetPoliticalControl())
            return;
        // Widened to 64 bits for the sums below.
        const int64_t amount = payload.GetAmount();
        switch (fRequest.GetOperation()) {
        case 0:
            // Base and current points are raised by the same amount but limited separately.
            hex.SetBaseVictoryPoints(ClampedPoints(int64_t(hex.GetBaseVictoryPoints()) + amount));
            hex.SetCurrentVictoryPoints(ClampedPoints(int64_t(hex.GetCurrentVictoryPoints()) + amount));
            break;
        case 1: {
            // The floor for a removal. With a minimum of 5 and an amount of 10, 12 points become
            // max(5, 2) = 5, and 3 points are lifted to 5 as well. A negative minimum has no
            // effect below 0, since ClampedPoints comes last.
            int32_t minimum = 0;
            tServerSettings::Instance()->GetInt(kMinimumVictoryPointsKey, &minimum);
            hex.SetBaseVictoryPoints(
                ClampedPoints(std::max<int64_t>(minimum, int64_t(hex.GetBaseVictoryPoints()) - amount)));
            hex.SetCurrentVictoryPoints(
                ClampedPoints(std::max<int64_t>(minimum, int64_t(hex.GetCurrentVictoryPoints()) - amount)));
            break;
        }
        default:
            nLog::ErrorStream << "Operation: " << fRequest.GetOperation() << " not supported" << nLog::EndMessage;
            break;
        }
    }

    tMapRelayS* fRelay;
    tMapCtlrS* fpMapCtlrS;
    // Kept as a member because state 14 needs the payload after the handler that read it has
    // returned.
    tRequestChangeHexAttribute fRequest;
};

}  // namespace

tMade MakeChangeHexAttribute(tMapRelayS* relay, tMapCtlrS* controller)
{
    return tMade(new tChangeHexAttribute(relay, controller));
}

}  // namespace nAsyncMapProcedures
