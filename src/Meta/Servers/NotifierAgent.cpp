/*
 * Sends events as message 3 and subscriptions as message 2 to the notify relay, giving the caller
 * no result.
 */
#include "Meta/Servers/NotifierAgent.h"

#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/Servers/AddressMgr.h"
#include "switch/SwitchAccess.h"

namespace {

constexpr uint32_t kRegisterForNotify = 2;
constexpr uint32_t kSparkNotifyEvent = 3;

}  // namespace

// The address is looked up once and may be taken before the server publishes; events sent by then
// are held and arrive later.
tNotifierAgent::tNotifierAgent() : fNotifyAddress(tAddressMgr::Instance()->GetNotifyRelayAddress()) {}

tNotifierAgent::~tNotifierAgent() = default;

void tNotifierAgent::Spark(const nStoredProcedureArguments::tNotifyEvent& event)
{
    nSwitch::tSwitchAccess::Get().SendIfAddressed(fNotifyAddress, kSparkNotifyEvent, event);
}

void tNotifierAgent::Register(const tNotify& notify)
{
    nSwitch::tSwitchAccess::Get().SendIfAddressed(fNotifyAddress, kRegisterForNotify,
                                                  nStoredProcedureArguments::tRegisterForNotify(notify));
}
