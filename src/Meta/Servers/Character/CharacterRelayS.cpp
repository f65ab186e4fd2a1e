/*
 * Makes one procedure for each request id the relay serves and sends the log-on and log-off
 * messages of the characters. The controller is built with the relay and handed to each procedure
 * made, so relay, controller and procedures work on the same state. Log-on and log-off requests go
 * to the relay's own address and so come back in as ids 5 and 6, while a log-on's answer goes to
 * the client's relay, looked up by name. One lock covers making procedures and dropping the
 * controller, another the random source.
 */
#include "Meta/Servers/Character/CharacterRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedures.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"
#include "platform/CrtRand.h"
#include "switch/SwitchAccess.h"

namespace {

constexpr uint32_t kLogOnCharacter = 5;
constexpr uint32_t kLogOffCharacter = 6;
constexpr uint32_t kLogOnAnswer = 2;

}  // namespace

tCharacterRelayS::tCharacterRelayS() : fRandom([] { return nPlatform::CrtRand(); })
{
    fController = std::make_unique<tCharacterCtlrS>(this);
}

tCharacterRelayS::~tCharacterRelayS()
{
    // The creators take the same lock, so the controller cannot go away while a procedure is being
    // made with its pointer.
    tOptexLock lock(&fLock);
    fController.reset();
}

bool tCharacterRelayS::IsReady()
{
    return StartAndWait();
}

void tCharacterRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    for (int16_t id = 0; id < kProcedureCount; ++id)
        AddCreator(
            id,
            [this, id] {
                // Taken when a request arrives, not at registration: the controller pointer is
                // read at that moment.
                tOptexLock creating(&fLock);
                return nAsyncCharacterProcedures::MakeProcedure(id, this, fController.get());
            },
            nAsyncCharacterProcedures::IsClientFacing(id) ? nSwitch::kClientFacing : nSwitch::kServerFacing);
}

void tCharacterRelayS::SendLogOnCharacter(const std::string& logOnName, const std::string& ipAddress)
{
    const nStoredProcedureArguments::tCharacterRequest request(GetAddress(), 0, logOnName, "", "", ipAddress);
    fSwitch->Send(*GetAddress(), kLogOnCharacter, request);
}

void tCharacterRelayS::SendLogOffCharacter(const std::string& logOnName)
{
    const nStoredProcedureArguments::tCharacterRequest request(GetAddress(), 0, logOnName, "", "", "");
    fSwitch->Send(*GetAddress(), kLogOffCharacter, request);
}

void tCharacterRelayS::SendLogOnResponse(const nSwitch::tUniqueName& clientRelayName, const tClientCharacter& character,
                                         uint32_t result)
{
    nStoredProcedureArguments::tCharacterRequest::tCharacterResponse response;
    response.SetResult(result);
    response.SetCharacter(character);
    const tRefPtr<nSwitch::tAddress> client = fSwitch->FindAddress(clientRelayName);
    fSwitch->SendIfAddressed(client, kLogOnAnswer, response);
}

int32_t tCharacterRelayS::Random()
{
    // Held during the call too, so a source passed to SetRandom must not call back into Random or
    // SetRandom.
    std::scoped_lock lock(fRandomLock);
    return fRandom();
}

void tCharacterRelayS::SetRandom(tRandom random)
{
    std::scoped_lock lock(fRandomLock);
    fRandom = std::move(random);
}

void RegisterCharacterServer()
{
    nServerTable::Register(tCharacterWatchdog::kOrder, "CharacterServer",
                           [] { return std::make_unique<tCharacterWatchdog>(); });
}
