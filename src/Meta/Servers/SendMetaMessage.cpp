/*
 * Wraps a message in a relay request and sends it to the messenger server without waiting for an
 * answer.
 */
#include "Meta/Servers/SendMetaMessage.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "switch/SwitchAccess.h"

namespace {

constexpr uint32_t kRelayMessage = 2;

}  // namespace

void SendMetaMessage(const std::string& text, const nDatabase::tID& recipient, uint32_t type, uint32_t)
{
    SendMetaMessage(tMetaMessage(text, recipient, type));
}

void SendMetaMessage(const tMetaMessage& message)
{
    // Looked up for each message, so a changed messenger address is used from the next one on.
    tRefPtr<nSwitch::tAddress> messenger = tAddressMgr::Instance()->GetMessengerRelayAddress();
    nSwitch::tSwitchAccess::Get().SendIfAddressed(messenger, kRelayMessage,
                                                  nStoredProcedureArguments::tRelayMessageRequest(message));
}
