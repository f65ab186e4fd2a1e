/*
 * Static initialisation hands the panel manager a factory for relay 1, and that factory has
 * tMessengerRelayCreator build a tMessengerRelayC. The relay maps code 2 to a creator that makes a
 * new tAcceptMessage on each call. Readiness, registration and destruction all take the relay's
 * one lock.
 */
#include "MetaClient/MetaClientMessenger/MessengerRelayC.h"

#include "MetaClient/MetaClientMessenger/AsyncClientMessengerProcedures/AcceptMessage.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayCreator.h"
#include "MetaClient/PanelMgrSlots.h"

tMessengerRelayC::tMessengerRelayC() : tServerFacingRelay("a client reaches no messenger relay") {}

tMessengerRelayC::~tMessengerRelayC()
{
    // A switch thread that holds the lock finishes first.
    tOptexLock lock(&fLock);
}

bool tMessengerRelayC::IsReady()
{
    tOptexLock lock(&fLock);
    return true;
}

void tMessengerRelayC::RegisterCreators()
{
    tOptexLock lock(&fLock);
    AddCreator(nAsyncClientMessengerProcedures::kAcceptMessage,
               [] { return tRefPtr<nSwitch::tAsyncProcedure>(new nAsyncClientMessengerProcedures::tAcceptMessage); });
}

nSwitch::tDataHandler* tMessengerRelayCreator::MakeHandler()
{
    return new tMessengerRelayC;
}

namespace {

// Relay 1 of the panel manager, after the player relay.
const bool kMessengerRelayPlaced = [] {
    // The constant exists so that its initialiser makes this call.
    nPanelMgrSlots::RegisterRelay(1, [] { return tMessengerRelayCreator().CreateHandler(); });
    return true;
}();

}  // namespace
