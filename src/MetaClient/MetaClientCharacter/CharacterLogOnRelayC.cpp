/*
 * Carries log-on and creation requests from a controller to the character server and brings the
 * answers back to it. Both requests leave through the private Send, which looks the server's
 * address up anew for each one. Answers enter through HandleMessage and, unless refused there, end
 * in SetLogOnResult or SetCreateResult. The inherited fLock covers sending and registration, while
 * fControlLock covers only the controller pointer and its use.
 */
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "MetaClient/ClientSenderRule.h"
#include "MetaClient/MetaClientCharacter/AsyncClientCharacterProcedures/ClientCharacterProcedures.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "common/Debug/Validate.h"

namespace {

// Fixed values reported with kSource by the checks below, whatever the place of the code. The
// log-on test searches the log for 100 and 145, which tell a failed log-on from a failed creation.
constexpr int kControlLine = 32;
constexpr int kLogOnAddressLine = 100;
constexpr int kCreateAddressLine = 145;

}  // namespace

tCharacterLogOnRelayC::tCharacterLogOnRelayC(tCharacterLogOnCtlrC* controller) : fControl(controller)
{
    QV_VALIDATE_TEXT_AT(controller != nullptr, "ctlr", kSource, kControlLine);
}

tCharacterLogOnRelayC::~tCharacterLogOnRelayC()
{
    // A switch thread that holds the lock finishes first.
    tOptexLock lock(&fLock);
}

bool tCharacterLogOnRelayC::IsReady()
{
    tOptexLock lock(&fLock);
    return true;
}

void tCharacterLogOnRelayC::RegisterCreators()
{
    tOptexLock lock(&fLock);
    nAsyncClientCharacterProcedures::RegisterCreators(*this);
}

void tCharacterLogOnRelayC::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data,
                                          const nSwitch::tOrigin& origin)
{
    if (!nMetaClient::RefusedClientPacket(*this, origin, messageID, "a client reaches no log-on relay", fRefused))
        tRelay::HandleMessage(messageID, data, origin);
}

void tCharacterLogOnRelayC::SendLogOn(const std::string& logOnName, const std::string& characterName,
                                      const std::string& text, const std::string& ipAddress)
{
    tOptexLock lock(&fLock);
    Send(kLogOnProcedure, kLogOnAddressLine,
         nStoredProcedureArguments::tCharacterRequest(GetAddress(), kLoggedOnAnswer, logOnName, characterName, text,
                                                      ipAddress));
}

void tCharacterLogOnRelayC::SendCreate(const std::string& logOnName, const std::string& characterName,
                                       const std::string& text, uint32_t race)
{
    tOptexLock lock(&fLock);
    Send(kCreateProcedure, kCreateAddressLine,
         nStoredProcedureArguments::tCharacterRequest(GetAddress(), kCreatedAnswer, logOnName, characterName, text,
                                                      race, false));
}

// Called with fLock already held by SendLogOn or SendCreate. A missing address is reported under
// the caller's own number and the request is dropped, so the controller learns of it only by its
// time running out.
void tCharacterLogOnRelayC::Send(uint32_t procedure, int line, const nDataStore::tStreamable& request)
{
    const tRefPtr<nSwitch::tAddress> server = tAddressMgr::Instance()->GetCharacterRelayAddress();
    // Two different checks: the pointer may be null, or it may hold an address that is itself not
    // valid. The null test has to come first, since the second one goes through the pointer.
    const bool addressed = server.IsValid() && server->IsValid();
    QV_VALIDATE_TEXT_AT(addressed, "tAddressMgr::Instance()->GetCharacterRelayAddress()", kSource, line);
    if (addressed)
        GetSwitchAccess().Send(*server, procedure, request);
}

void tCharacterLogOnRelayC::SetLogOnResult(const tClientCharacter& character, uint32_t status)
{
    Deliver([&](tCharacterLogOnCtlrC& control) { control.SetLogOnResult(character, status); });
}

void tCharacterLogOnRelayC::SetCreateResult(const tClientCharacter& character, uint32_t status)
{
    Deliver([&](tCharacterLogOnCtlrC& control) { control.SetCreateResult(character, status); });
}

// The step runs with fControlLock held, so Detach waits until a running step has finished. The
// mutex is not recursive: a step must not call Detach, GetController or another Set...Result on
// this relay.
void tCharacterLogOnRelayC::Deliver(const std::function<void(tCharacterLogOnCtlrC&)>& step)
{
    std::scoped_lock lock(fControlLock);
    if (fControl != nullptr)
        step(*fControl);
}

void tCharacterLogOnRelayC::Detach()
{
    std::scoped_lock lock(fControlLock);
    fControl = nullptr;
}

tCharacterLogOnCtlrC* tCharacterLogOnRelayC::GetController()
{
    std::scoped_lock lock(fControlLock);
    return fControl;
}
