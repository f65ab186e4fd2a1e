// Procedure 1: the announced turn is stored in the relay; the announcement is
// acknowledged when the procedure ends.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "common/Debug/Validate.h"

namespace nAsyncScoreProcedures {

namespace {

// A single state does the work, so the procedure is over once the announcement has been read and
// its turn stored.
class tTurnBreak : public nSwitch::tAsyncProcedure {
public:
    explicit tTurnBreak(tDataValidatorS* relay) : fpDataValidatorS(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(kTurnBreak, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     ReadProcedureRecord(data, fAnnouncement);
                     Finish();
                     fpDataValidatorS->SetTurn(static_cast<uint32_t>(fAnnouncement.GetTime().GetTurn()));
                 }));
        Next();
    }
    // The acknowledgement hangs on the procedure's end, not on the state, so moving it into the
    // state would tie it to the turn being stored.
    void OnEnd() override { fAnnouncement.Acknowledge(); }

private:
    // Not owned: the relay passes itself in and must outlive this procedure.
    tDataValidatorS* fpDataValidatorS;
    // A member, not a local of the state, because OnEnd needs the same record.
    nStoredProcedureArguments::tTurnAnnouncement fAnnouncement;
};

}  // namespace

tMade MakeTurnBreak(tDataValidatorS* relay)
{
    return tMade(new tTurnBreak(relay));
}

}  // namespace nAsyncScoreProcedures
