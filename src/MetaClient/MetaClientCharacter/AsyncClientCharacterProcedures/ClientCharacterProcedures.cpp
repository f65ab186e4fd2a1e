/*
 * Turns the character server's answers into statuses for the log-on controller. RegisterCreators
 * gives the relay one creator for each answer code, and each creator makes a procedure with a
 * single state. That state reads the response, maps its result with LogOnStatus or CreateStatus,
 * and calls the relay member that takes the character and the status. The procedures do not keep
 * the controller pointer; they deliver only through the relay.
 */
#include "MetaClient/MetaClientCharacter/AsyncClientCharacterProcedures/ClientCharacterProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

using tCharacterResponse = nStoredProcedureArguments::tCharacterRequest::tCharacterResponse;
using tCtlr = tCharacterLogOnCtlrC;

namespace nAsyncClientCharacterProcedures {

namespace {

// The answer that leaves the status to the time limit.
constexpr uint32_t kNoStatus = 2;
constexpr int kControlLine = 36;
constexpr int kRelayLine = 37;

}  // namespace

// No value and kNone are different answers: no value leaves the controller at kWaiting, while
// kNone replaces that status and so ends the wait. An unlisted result such as 7 gives kNone.
std::optional<uint32_t> LogOnStatus(uint32_t result)
{
    switch (result) {
    case 0:
        return tCtlr::kLoggedOn;
    case 3:
        return tCtlr::kInUse;
    case 4:
        return tCtlr::kRefused;
    case 8:
        return tCtlr::kNoCharacter;
    case 10:
        return tCtlr::kOnLine;
    case kNoStatus:
        return std::nullopt;
    default:
        return tCtlr::kNone;
    }
}

// The same result can mean something else than for a log-on: 8 is kNoCharacter there but falls to
// kNone here, and 5 and 6, unlisted there, both give kBadCreation.
std::optional<uint32_t> CreateStatus(uint32_t result)
{
    switch (result) {
    case 0:
        return tCtlr::kCreated;
    case 3:
        return tCtlr::kInUse;
    case 4:
        return tCtlr::kRefused;
    case 5:
    case 6:
        return tCtlr::kBadCreation;
    case kNoStatus:
        return std::nullopt;
    default:
        return tCtlr::kNone;
    }
}

namespace {

using tStatusOf = std::optional<uint32_t> (*)(uint32_t);
using tDeliver = void (tCharacterLogOnRelayC::*)(const tClientCharacter&, uint32_t);

// The one state of an answer: the start line, the response read, and its status with
// the character to the controller through the relay.
void AddAnswerState(nSwitch::tAsyncProcedure& procedure, uint16_t code, const char* line, tStatusOf statusOf,
                    tCharacterLogOnRelayC* relay, tDeliver deliver)
{
    // The lambda refers to the procedure it is stored in, so that reference lasts as long as the
    // state does. It keeps line as a bare pointer, so callers must pass text that outlives the
    // procedure, such as a literal.
    procedure.AddState(code, nServerProcedures::EndOnThrow(procedure, [&procedure, line, statusOf, relay,
                                                                       deliver](const nDataStore::tBuffer* data) {
                           nLog::InfoStream << line << nLog::EndMessage;
                           tCharacterResponse response;
                           // If reading throws, neither Next nor the delivery below is reached, so
                           // the controller's status and character stay unchanged.
                           ReadProcedureRecord(data, response);
                           // The procedure moves on before the delivery, so its own state is
                           // already settled when the relay is called.
                           procedure.Next();
                           const std::optional<uint32_t> status = statusOf(response.GetResult());
                           // Without a status the character is not delivered either. A log-on
                           // result of 0 gives kLoggedOn, so SetLogOnResult receives the character
                           // and 4.
                           if (status && relay != nullptr)
                               (relay->*deliver)(response.GetCharacter(), *status);
                       }));
    procedure.Next();
}

}  // namespace

// The controller is only checked for null here; the answer state works with the relay alone.
tCharacterLoggedOn::tCharacterLoggedOn(tCharacterLogOnRelayC* relay, tCharacterLogOnCtlrC* ctlr)
{
    QV_VALIDATE_TEXT_AT(ctlr != nullptr, "pCharacterLogOnCtlrC", kSource, kControlLine);
    QV_VALIDATE_TEXT_AT(relay != nullptr, "pCharacterLogOnRelayC", kSource, kRelayLine);
    AddAnswerState(*this, tCharacterLogOnRelayC::kLoggedOnAnswer, "MetaClient: kCharacterLoggedOn", &LogOnStatus, relay,
                   &tCharacterLogOnRelayC::SetLogOnResult);
}

tCharacterCreated::tCharacterCreated(tCharacterLogOnRelayC* relay, tCharacterLogOnCtlrC* ctlr)
{
    // Only the controller is checked here; the answer state tests the relay itself and delivers
    // nothing when it is null.
    QV_VALIDATE_TEXT_AT(ctlr != nullptr, "ctlr", kSource, kControlLine);
    AddAnswerState(*this, tCharacterLogOnRelayC::kCreatedAnswer, "MetaClient: kCharacterCreated", &CreateStatus, relay,
                   &tCharacterLogOnRelayC::SetCreateResult);
}

void RegisterCreators(tCharacterLogOnRelayC& relay)
{
    // The creators hold a bare pointer to the relay that stores them, so they must not be run
    // after it is gone. They ask for the controller when an answer's procedure is made, not at
    // registration, so a relay detached in between is seen as it is then.
    tCharacterLogOnRelayC* owner = &relay;
    relay.AddCreator(tCharacterLogOnRelayC::kLoggedOnAnswer, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterLoggedOn(owner, owner->GetController()));
    });
    relay.AddCreator(tCharacterLogOnRelayC::kCreatedAnswer, [owner] {
        return tRefPtr<nSwitch::tAsyncProcedure>(new tCharacterCreated(owner, owner->GetController()));
    });
}

}  // namespace nAsyncClientCharacterProcedures
