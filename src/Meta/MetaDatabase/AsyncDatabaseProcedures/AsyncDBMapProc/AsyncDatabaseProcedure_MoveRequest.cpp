/*
 * Decides whether a character may move to a hex and, if so, stores the destination and completion
 * time. Check fills fResult, fCharacter and fCompletes; Store writes them; SendAnswer releases a
 * hold still open and replies. When the settings ask for a turn break and a clock server is known,
 * the answer waits in a second step. fHeld carries the duty to unlock the character from Check to
 * SendAnswer, unless Store has ended it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MoveProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MoveSettings.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <vector>

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

namespace {
// The clock server's procedure that runs a turn break at once.
constexpr uint32_t kClockTurnBreakID = 4;
}  // namespace

// Scales the delay by the mean speed of the two hexes and adds it to the start in whole seconds,
// dropping the remainder. With start 1000, delay 3000 and speeds 1.0 and 2.0, that is 3000 * 3.0 /
// 2 = 4500 milliseconds, so 4 seconds and a completion at 1004.
uint32_t MoveCompletion(uint32_t start, int32_t delay, double fromSpeed, double toSpeed)
{
    const uint32_t milliseconds = nRecordForm::TruncToUInt32(double(delay) * (fromSpeed + toSpeed) / 2.0);
    return nRecordForm::SaturatedAdd(start, uint64_t(milliseconds / 1000));
}

tMoveRequest::tMoveRequest(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    AddStep(kCode, [this](const nDataStore::tBuffer* data) {
        ReadRequest(data, fRequest);
        Next();
        // Reset for each request, because these members live as long as the procedure and would
        // carry over an earlier outcome.
        fResult = kMoveDone;
        fHeld = false;
        fCompletes = 0;
        Check();
        if (fResult != kMoveDone)
            return SendAnswer();
        Store();
        tRefPtr<nSwitch::tAddress> clock = tAddressMgr::Instance()->GetClockRelayAddress();
        // With the setting at 0 or no clock address there is nobody to wait for, so the answer
        // goes at once.
        if (MoveSetting(kTurnBreakOnMoveKey, 0) == 0 || !clock.IsValid())
            return SendAnswer();
        // The answer follows the clock's reply, or the end of the wait when it is silent.
        tCommitGate::SendThrough(clock, kClockTurnBreakID, tCauseTurnBreak(GetAddress(), MessageID(kAnswerCode)));
        // A negative setting is raised to 0 before the cast; -1 would otherwise become a wait of
        // 4294967295.
        ResumeAfter(uint32_t(std::max(MoveSetting(kTurnBreakWaitKey, kDefaultTurnBreakWait), 0)), kAnswerCode);
    });
    AddStep(kAnswerCode, [this](const nDataStore::tBuffer*) {
        // Ends the pending wait when the clock's reply came first, so that the timer does not
        // bring a second answer.
        StopResume();
        SendAnswer();
    });
    Next();
}

tMoveRequest::~tMoveRequest() = default;

// Runs the tests in order and stops at the first refusal, leaving its code in fResult. fCompletes
// is set at the very end, so a refused move reports 0.
void tMoveRequest::Check()
{
    const nDatabase::tID& id = fRequest.GetCharacterID();
    const tHexPoint& destination = fRequest.GetDestination();
    if (!id.IsValid()) {
        fResult = kMoveNoCharacter;
        return;
    }
    tCharacterList characters;
    fpAsyncDatabase->GetCharacters(tIDList{id}, characters, false);
    HoldAll(characters);
    if (characters.size() != 1) {
        GiveBackHolds();
        fResult = characters.empty() ? kMoveNoCharacter : kMoveFailed;
        return;
    }
    fCharacter = characters.front();
    // From here on each refusal leaves the character locked, and SendAnswer unlocks it.
    fHeld = true;
    if (fCharacter.HasMoveDestination()) {
        fResult = kMoveAlreadyMoving;
        return;
    }
    if (fCharacter.IsMustPlay()) {
        fResult = kMoveMustPlay;
        return;
    }
    const tHexPoint origin = fCharacter.GetLocation();
    if (origin == destination) {
        fResult = kMoveUnreachable;
        return;
    }
    std::vector<tMetaMapDesc> descriptions;
    fpAsyncDatabase->GetMetaMapDesc(descriptions, true);
    if (descriptions.size() != 1) {
        fResult = kMoveFailed;
        return;
    }
    // Limits the unsigned size to INT32_MAX first, since a larger value would turn negative in the
    // cast.
    const int32_t width = int32_t(std::min<uint32_t>(descriptions.front().GetWidth(), INT32_MAX));
    const int32_t height = int32_t(std::min<uint32_t>(descriptions.front().GetHeight(), INT32_MAX));
    if (!origin.IsWithinRange(destination, width, height, MoveSetting(kMoveRadiusKey, kDefaultMoveRadius))) {
        fResult = kMoveUnreachable;
        return;
    }
    std::vector<tMetaMapHex> hexes;
    fpAsyncDatabase->GetMetaMapHex(origin, hexes, true);
    // Adds to the same list as the call before, so a count of 2 means one hex for each end, with
    // the origin at index 0 and the destination at 1.
    fpAsyncDatabase->GetMetaMapHex(destination, hexes, true);
    if (hexes.size() != 2) {
        fResult = kMoveFailed;
        return;
    }
    fCompletes = MoveCompletion(fRequest.GetTime(), MoveSetting(kMoveDelayKey, kDefaultMoveDelay),
                                hexes[0].GetCurrentSpeedPoints(), hexes[1].GetCurrentSpeedPoints());
}

// Needs a successful Check, which leaves the character held and copied in fCharacter.
void tMoveRequest::Store()
{
    fCharacter.SetMoveCompletes(fCompletes);
    fCharacter.SetMoveDestination(fRequest.GetDestination());
    // The update below ends the hold, so SendAnswer must not unlock the character again.
    fHeld = false;
    fpAsyncDatabase->UpdateCharacter(fCharacter);
    Handed(fCharacter.GetID());
    tNotifierAgent().NotifyCharacterMoved(fCharacter.GetID());
}

// Reached straight from the first step or from the waiting one. Either way a request makes two
// Next calls, one per step, so a refused move does not remain in the wait.
void tMoveRequest::SendAnswer()
{
    Next();
    if (fHeld) {
        fHeld = false;
        fpAsyncDatabase->UnlockCharacter(&fCharacter);
        Handed(fCharacter.GetID());
    }
    tMetaMapMoveRequest::tMetaMapMoveResponse response(fRequest.GetCharacterID(), fRequest.GetDestination(), fCompletes,
                                                       fCharacter.GetWONLogon());
    // kMoveDone here means that the checks passed; the asker is told kMoveAccepted, as the move
    // has just begun.
    response.SetResult(fResult == kMoveDone ? kMoveAccepted : fResult);
    Answer(fRequest, response);
}

}  // namespace nAsyncDatabaseProcedure
