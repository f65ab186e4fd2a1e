// Procedure 1: the turn break the clock announces. It stores the turn, takes the
// tension matrix for update (20), cools it and stores it (21; the controller takes it
// when stored), has the census taken (15) and the computer fleets moved (16), asks for
// the economic report (28) when it is due, and acknowledges the announcement when it
// ends. Every step is a request to the map server itself, answered to this procedure.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"

#include <algorithm>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Taken off the tensions of a race that the settings do not list.
constexpr int32_t kUnlistedDecrease = 10;

// A chain of states in which each request carries the number of the next state as its message id,
// so no step starts before the one ahead of it has been answered. The matrix and the announcement
// wait in fields, because each state sees only its own message.
class tTurnBreak : public nSwitch::tAsyncProcedure {
public:
    tTurnBreak(tMapRelayS* relay, tMapCtlrS* controller) : fRelay(relay), fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kTurnBreak, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     ReadProcedureRecord(data, fAnnouncement);
                     fRead = true;
                     // Set before the first request goes out, so that the work of the later steps
                     // already finds the new turn.
                     fRelay->SetCurrentTurn(static_cast<uint32_t>(fAnnouncement.GetTime().GetTurn()));
                     Next();
                     SendToMap(*fRelay, kGetTensionMatrixForUpdate,
                               tGetPoliticalTensionMatrixRequest(GetAddress(), MessageID(2)));
                 }));
        AddState(2, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
                     ReadProcedureRecord(data, response);
                     // The cooled copy stays in the field until the answer to the store tells
                     // whether the controller may have it.
                     fMatrix = response.GetMatrix();
                     const tMapSettings* settings = fpMapCtlrS->GetSettings();
                     CoolTensions(fMatrix, settings->GetPoliticalTensionDecNames(),
                                  settings->GetPoliticalTensionDecValues());
                     Next();
                     SendToMap(*fRelay, kUpdateTensionMatrix,
                               tUpdatePoliticalTensionMatrixRequest(GetAddress(), MessageID(3), fMatrix));
                 }));
        AddState(3, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse response;
                     ReadProcedureRecord(data, response);
                     // After a refused store the controller keeps its old matrix and so stays in
                     // step with the database. The turn goes on with the census either way.
                     if (response.GetResult() == 0)
                         fpMapCtlrS->SetPoliticalTensionMatrix(fMatrix);
                     Next();
                     SendToMap(*fRelay, kTakeCensus, tTakeCensusRequest(GetAddress(), MessageID(4), -1, -1));
                 }));
        // The census answer is not read: it only marks that the census is over, and the fleets
        // move whatever it says.
        AddState(4, EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                     Next();
                     SendToMap(*fRelay, kMoveAIs, tMoveAIRequest(GetAddress(), MessageID(5)));
                 }));
        // The report goes out as a message of its own with no answer awaited, so the
        // acknowledgement may overtake it.
        AddState(5, EndOnThrow(*this, [this](const nDataStore::tBuffer*) {
                     Finish();
                     if (fpMapCtlrS->IsEconomicReportDue(fAnnouncement.GetTime()))
                         nSwitch::tSwitchAccess::Get().SendBuffer(*fRelay->GetAddress(),
                                                                  static_cast<uint32_t>(kEconomicReport), nullptr);
                 }));
        Next();
    }
    // The clock gets its acknowledgement even when a step in the middle ended the procedure. Only
    // an announcement that could not be read goes without.
    void OnEnd() override
    {
        if (fRead)
            fAnnouncement.Acknowledge();
    }

private:
    tMapRelayS* fRelay;
    tMapCtlrS* fpMapCtlrS;
    tPoliticalTensionMatrix fMatrix;
    tTurnAnnouncement fAnnouncement;
    bool fRead = false;
};

}  // namespace

// Lowers each entry by the decrease of its row's race, stopping at 0. Names and decreases are read
// in pairs, and what one list has beyond the other is ignored. With a decrease of 3, 25 becomes
// 22; with the default of 10, 4 becomes 0.
void CoolTensions(tPoliticalTensionMatrix& matrix, const std::vector<std::string>& names,
                  const std::vector<int32_t>& decreases)
{
    // Parsed once here instead of again for each row.
    std::vector<int32_t> empires;
    for (const std::string& name : names)
        empires.push_back(tMapCtlrS::ParseRaceName(name));
    for (tPoliticalTensionMatrix::tPoliticalTensionVector& vector : matrix.GetRows()) {
        int32_t decrease = kUnlistedDecrease;
        // The first pair that names the race wins, so a repeated name has no further effect.
        for (size_t i = 0; i < empires.size() && i < decreases.size(); ++i) {
            if (empires[i] == vector.GetRace()) {
                decrease = decreases[i];
                break;
            }
        }
        for (tPoliticalTensionMatrix::tPoliticalTension& entry : vector.GetEntries()) {
            // In 64 bits the subtraction cannot overflow. A negative decrease raises the tension,
            // at most to INT32_MAX.
            const int64_t cooled = int64_t(entry.GetValue()) - decrease;
            entry.SetValue(static_cast<int32_t>(std::clamp<int64_t>(cooled, 0, INT32_MAX)));
        }
    }
    // Comes last, because the ratios have to be worked out from the lowered values.
    tMapCtlrS::SetTensionRatios(matrix);
}

tMade MakeTurnBreak(tMapRelayS* relay, tMapCtlrS* controller)
{
    return tMade(new tTurnBreak(relay, controller));
}

}  // namespace nAsyncMapProcedures
