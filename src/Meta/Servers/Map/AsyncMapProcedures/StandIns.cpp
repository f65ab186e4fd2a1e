// The turn's map work as far as this server carries it yet: 1 stores the announced
// turn, asks for the economic report (28) when it is due and acknowledges when it
// ends; 12 and 21 store a hex or the tension matrix through the database (43, 46),
// hand what was stored to the controller (the hex change is announced) and pass the
// database's answer on; 15 (census) and 16 (computer moves) answer 0, 23 (battle)
// answers 1; 13, 14, 24 and 29 are logged as not carried out.
//
// Safe form: a failed store leaves the controller's hex or matrix as it was.
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Map/AsyncMapProcedures/AnswerProcedure.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Takes in the turn's messages, with MakeStandIn choosing a procedure by message id. A turn break
// sets the relay's turn and may send the relay a request for the economic report; its
// acknowledgement waits for OnEnd. The two updates go to the database first, and only the stored
// record that comes back is applied to the controller, so the map in memory does not run ahead of
// the stored one. The remaining ids give a fixed result or log a warning.
class tTurnBreak : public nSwitch::tAsyncProcedure {
public:
    tTurnBreak(tMapRelayS* relay, tMapCtlrS* controller) : fRelay(relay), fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(kTurnBreak, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     // Read into a member because OnEnd still needs the announcement after this
                     // state has run.
                     ReadProcedureRecord(data, fAnnouncement);
                     // Set only once the read has succeeded. If the read throws, OnEnd finds false
                     // and does not acknowledge an announcement that was never filled.
                     fRead = true;
                     Finish();
                     const tCurrentTime& time = fAnnouncement.GetTime();
                     // The turn is stored before the report is asked for. The report is a message
                     // of its own to the relay's address, so it is handled with the new turn in
                     // place.
                     fRelay->SetCurrentTurn(static_cast<uint32_t>(time.GetTurn()));
                     if (fpMapCtlrS->IsEconomicReportDue(time))
                         nSwitch::tSwitchAccess::Get().SendBuffer(*fRelay->GetAddress(),
                                                                  static_cast<uint32_t>(kEconomicReport), nullptr);
                 }));
        Next();
    }
    void OnEnd() override
    {
        if (fRead)
            fAnnouncement.Acknowledge();
    }

private:
    tMapRelayS* fRelay;
    tMapCtlrS* fpMapCtlrS;
    tTurnAnnouncement fAnnouncement;
    bool fRead = false;
};

// Gives every request of one type the same result without looking at its contents. The caller
// names both types, since no function argument carries them.
template <class tResponse, class tRequest>
tMade AnswerWith(int16_t id, uint32_t result)
{
    return MakeAnswer<tRequest>(id, [result](tRequest& request) {
        tResponse response;
        response.SetResult(result);
        request.Respond(response);
    });
}

}  // namespace

tMade MakeStandIn(int16_t id, tMapRelayS* relay, tMapCtlrS* controller)
{
    switch (id) {
        case kTurnBreak: return tMade(new tTurnBreak(relay, controller));
        case kUpdateHex:
            // Checked while the procedure is built, because the lambda below uses the pointer
            // without a test once the database has answered.
            QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
            return tMade(new tThroughDatabase<tMetaMapHexUpdateRequest, tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse>(
                kUpdateHex, kDbUpdateHex,
                [controller](const tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse& response) {
                    // The order matters: a failed store returns before UpdateHex is called, so the
                    // hex stays as it was. If UpdateHex gives false, nothing is announced either.
                    if (response.GetResult() != 0 || !controller->UpdateHex(response.GetHex()))
                        return;
                    // Taken from the response, so the announcement names the hex that was stored.
                    const tHexPoint position = response.GetHex().GetPosition();
                    tNotifierAgent().NotifyHexChanged(tCompressedPosition(static_cast<uint32_t>(position.GetColumn()),
                                                                          static_cast<uint32_t>(position.GetRow())));
                }));
        case kUpdateTensionMatrix:
            QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
            return tMade(new tThroughDatabase<tUpdatePoliticalTensionMatrixRequest,
                                              tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse>(
                kUpdateTensionMatrix, kDbUpdateTensionMatrix,
                [controller](const tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse& response) {
                    // With any other result, such as 7, the controller keeps its present matrix.
                    if (response.GetResult() == 0)
                        controller->SetPoliticalTensionMatrix(response.GetMatrix());
                }));
        case kTakeCensus: return AnswerWith<tTakeCensusRequest::tTakeCensusRequestResponse, tTakeCensusRequest>(id, 0);
        case kMoveAIs: return AnswerWith<tMoveAIRequest::tMoveAIRequestResponse, tMoveAIRequest>(id, 0);
        case kProcessBattle:
            return AnswerWith<tProcessBattleRequest::tProcessBattleRequestResponse, tProcessBattleRequest>(id, 1);
        default:
            // Every id without a case of its own ends here, so a new id is only logged and its
            // sender gets no answer. The id is captured by value because the step runs after this
            // function has returned.
            return MakeStep(id, [id] {
                nLog::GeneralStream << nLog::Warning << "The map server does not carry out request " << id << " yet"
                                    << nLog::EndMessage;
            });
    }
}

}  // namespace nAsyncMapProcedures
