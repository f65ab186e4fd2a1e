/*
 * Keeps a procedure as a list of states and a current index, and lets a message in only when its
 * code fits the current state. HandleData runs that state's callback, which is expected to move on
 * with Next, GoTo or GoToCode, or to Finish; the owner can then ask IsDead whether to remove the
 * procedure. One lock guards this state and is taken again by calls made from inside a callback,
 * so it must admit the same thread repeatedly. A delayed resume comes back as an ordinary message
 * through the switch.
 */
#include "switch/AsyncProcedure.h"

#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"
#include "switch/SwitchThreadState.h"

#include <algorithm>
#include <utility>

namespace nSwitch {

namespace {

constexpr const char* kProcedureSource = "AsyncProcedure";
constexpr int kExceptionLine = 94;
constexpr int kAddStateLine = 152;
constexpr int kNextLine = 167;
constexpr int kGoToLine = 196;
constexpr int kGoToRangeLine = 198;
constexpr int kGoToCodeLine = 209;
constexpr int kMessageIDLine = 235;

// Procedure ID in the high half; the code sign-extended, as the message IDs of the
// protocol are formed.
uint32_t Compose(int16_t procedureID, int16_t code)
{
    // Compose(3, 4) gives 0x00030004. The ID survives for codes from 0 to 32767; a negative code
    // fills the high half with ones.
    return (static_cast<uint32_t>(static_cast<uint16_t>(procedureID)) << 16) |
           static_cast<uint32_t>(static_cast<int32_t>(code));
}

}  // namespace

tAsyncProcedure::tAsyncProcedureException::tAsyncProcedureException()
    : tBaseException("tAsyncProcedureException", kProcedureSource, kExceptionLine)
{
}

tAsyncProcedure::tAsyncProcedure() : fLock(tSwitchThreadState::Instance()->GetValue()) {}

tAsyncProcedure::~tAsyncProcedure()
{
    // The timer was given the address of a member callback, so it must be stopped before the
    // members are destroyed.
    StopResume();
}

void tAsyncProcedure::HandleData(int16_t code, const nDataStore::tBuffer* data)
{
    tOptexLock lock(&fLock);
    // The kNoState test comes first because it guards the indexing after it. A mismatch throws
    // before the callback, leaving the state as it was.
    if (fCurrentState == kNoState || !fStateInfos[fCurrentState].fCallback ||
        static_cast<int16_t>(fStateInfos[fCurrentState].fCode) != code)
        throw tAsyncProcedureException();
    // Counted out on every way out, so that a throwing state still leaves the
    // procedure able to die.
    struct tRunning {
        uint32_t& fCount;
        explicit tRunning(uint32_t& count) : fCount(count) { ++fCount; }
        ~tRunning() { --fCount; }
    } running(fCallbacksRunning);
    // A copy: the callback may add states.
    const tStateCallback callback = fStateInfos[fCurrentState].fCallback;
    callback(data);
}

// Marks the end but removes nothing. Called from a callback, it leaves IsDead false until
// HandleData has unwound, so the procedure is not taken for dead while its code still runs.
void tAsyncProcedure::Finish()
{
    tOptexLock lock(&fLock);
    fAlive = false;
    fCurrentState = kNoState;
}

void tAsyncProcedure::OnStart() {}

void tAsyncProcedure::OnEnd() {}

bool tAsyncProcedure::IsDead()
{
    tOptexLock lock(&fLock);
    return !fAlive && fCallbacksRunning == 0;
}

uint8_t tAsyncProcedure::AddState(uint16_t code, tStateCallback callback, eFacing facing)
{
    tOptexLock lock(&fLock);
    // The check reports a dead procedure but does not stop the call.
    QV_VALIDATE_TEXT_AT(!IsDead(), "!IsDead()", kProcedureSource, kAddStateLine);
    const auto index = static_cast<uint8_t>(fStateInfos.size());
    fStateInfos.push_back(tStateInfo{code, std::move(callback), facing});
    return index;
}

void tAsyncProcedure::Next()
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT_AT(!IsDead(), "!IsDead()", kProcedureSource, kNextLine);
    // With two states the index goes from none to 0, then to 1; the next step gives 2, which is
    // past the end and finishes.
    const size_t next = fCurrentState == kNoState ? 0 : static_cast<size_t>(fCurrentState) + 1;
    if (next >= fStateInfos.size())
        Finish();
    else
        GoTo(static_cast<uint8_t>(next));
}

void tAsyncProcedure::GoTo(uint8_t index)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT_AT(!IsDead(), "!IsDead()", kProcedureSource, kGoToLine);
    QV_VALIDATE_TEXT_AT(index < fStateInfos.size(), "stateID < fStateInfos.size()", kProcedureSource, kGoToRangeLine);
    // The check above only reports, so this test is what keeps a bad index from becoming current.
    if (index < fStateInfos.size())
        fCurrentState = index;
}

void tAsyncProcedure::GoToCode(int16_t code)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT_AT(!IsDead(), "!IsDead()", kProcedureSource, kGoToCodeLine);
    // Runs to the end without a break, so the last state with the code wins; without a match the
    // current state stays.
    for (size_t i = 0; i < fStateInfos.size(); ++i)
        if (static_cast<int16_t>(fStateInfos[i].fCode) == code)
            fCurrentState = static_cast<int>(i);
}

tRefPtr<tAddress> tAsyncProcedure::GetAddress()
{
    tOptexLock lock(&fLock);
    return fOwner;
}

uint32_t tAsyncProcedure::MessageID(int16_t code)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_TEXT_AT(fProcedureID != 0, "fProcedureID != tAsyncDataHandler::kInvalidProcedureID", kProcedureSource,
                        kMessageIDLine);
    return Compose(fProcedureID, code);
}

void tAsyncProcedure::SetOwner(const tRefPtr<tAddress>& owner, int16_t procedureID)
{
    tOptexLock lock(&fLock);
    fOwner = owner;
    fProcedureID = procedureID;
}

int16_t tAsyncProcedure::GetProcedureID()
{
    tOptexLock lock(&fLock);
    return fProcedureID;
}

void tAsyncProcedure::ResumeAfter(uint32_t milliseconds, int16_t code)
{
    {
        tOptexLock lock(&fLock);
        if (!fResumeTimer)
            fResumeTimer = std::make_unique<tHeartbeatTimer>();
    }
    // The timer fires after more than its delay has passed. Its own start replaces an
    // earlier one; the code travels as the timer's value, so the firing side needs no
    // lock of the procedure (the pump holds the timer table's lock while it fires).
    const uint32_t delay = milliseconds == 0 ? 0 : milliseconds - 1;
    // The code passes through uint16_t and is cast back to int16_t on firing, so a negative one
    // arrives unchanged.
    fResumeTimer->StartCallback(delay, 0, &fResumeCallback, static_cast<uint16_t>(code));
}

void tAsyncProcedure::StopResume()
{
    if (fResumeTimer)
        fResumeTimer->Stop();
}

// Sends a message instead of calling HandleData, so the resume goes through the handler and waits
// its turn there like any other message.
void tAsyncProcedure::OnResumeTimer(uint32_t code)
{
    // Owner and ID are set once at adoption, before any state can start the timer.
    if (!fOwner.IsValid() || fProcedureID == 0)
        return;
    tSwitchAccess::Get().SendBuffer(*fOwner, Compose(fProcedureID, static_cast<int16_t>(code)), nullptr,
                                    tOrigin::Local());
}

tOrigin tAsyncProcedure::GetMessageOrigin()
{
    tOptexLock lock(&fLock);
    return fMessageOrigin;
}

void tAsyncProcedure::SetCreatorOrigin(const tOrigin& origin)
{
    tOptexLock lock(&fLock);
    fCreatorOrigin = origin;
}

void tAsyncProcedure::SetMessageOrigin(const tOrigin& origin)
{
    tOptexLock lock(&fLock);
    fMessageOrigin = origin;
}

// The state must be client-facing in every case. Then either the creating client returns with the
// same link and account, or the account is on the allowed list, where the link does not count. A
// procedure not created by a client has the list alone.
bool tAsyncProcedure::AcceptsClient(const tOrigin& origin)
{
    tOptexLock lock(&fLock);
    if (fCurrentState == kNoState || fStateInfos[fCurrentState].fFacing != kClientFacing)
        return false;
    if (fCreatorOrigin.fKind == tOrigin::kClient && fCreatorOrigin.fLinkSwitchID == origin.fLinkSwitchID &&
        fCreatorOrigin.fAccount == origin.fAccount)
        return true;
    return !origin.fAccount.empty() &&
           std::find(fAllowedAccounts.begin(), fAllowedAccounts.end(), origin.fAccount) != fAllowedAccounts.end();
}

// An empty or repeated account is ignored. Changing state does not clear the list, so an allowed
// account stays valid for later client-facing states.
void tAsyncProcedure::AllowClientAccount(const std::string& account)
{
    tOptexLock lock(&fLock);
    if (!account.empty() &&
        std::find(fAllowedAccounts.begin(), fAllowedAccounts.end(), account) == fAllowedAccounts.end())
        fAllowedAccounts.push_back(account);
}

}  // namespace nSwitch
