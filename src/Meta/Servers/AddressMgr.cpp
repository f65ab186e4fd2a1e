/*
 * Finds server addresses through the switch on demand and keeps them in one process-wide object,
 * made at the first call of Instance. Init must come after the switch exists, because it stores
 * the switch access that GetAddress asks; until then GetAddress returns an invalid address. The
 * entries start empty and are filled one by one at their first request.
 */
#include "Meta/Servers/AddressMgr.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"

namespace {

// The relay class of each server, in the order of eServer.
constexpr const char* kRelayClasses[tAddressMgr::kServerCount] = {
    "tClockRelayS",     "tShipRelayS",           "tEconomyRelayS",  "tDataBaseHandler", "tMapRelayS",
    "tCharacterRelayS", "tMissionMatcherRelayS", "tDataValidatorS", "tNewsRelayS",      "tChatRelayS",
    "tNotifyRelayS",    "tMessengerRelayS",      "tSecurityRelayS", "tInfoRelayS",      "tServerManager"};

std::unique_ptr<tAddressMgr>& InstanceSlot()
{
    static std::unique_ptr<tAddressMgr> instance;
    return instance;
}

tRefPtr<nSwitch::tAddress> ClockAddress()
{
    return tAddressMgr::Instance()->GetClockRelayAddress();
}

}  // namespace

tAddressMgr* tAddressMgr::Instance()
{
    static tOptex lock(0);
    // Covers both the check and the creation, so that two first callers cannot make two objects.
    tOptexLock guard(&lock);
    std::unique_ptr<tAddressMgr>& slot = InstanceSlot();
    if (!slot)
        slot = std::make_unique<tAddressMgr>();
    return slot.get();
}

// Pointers taken from Instance earlier must no longer be used; the next Instance makes a new
// object, which needs its own Init.
void tAddressMgr::ResetInstance()
{
    InstanceSlot().reset();
}

tAddressMgr::tAddressMgr() = default;

tAddressMgr::~tAddressMgr()
{
    Reset();
}

void tAddressMgr::Init()
{
    tOptexLock lock(&fLock);
    fSwitch = &nSwitch::tSwitchAccess::Get();
    for (tRefPtr<nSwitch::tAddress>& address : fAddresses)
        address = tRefPtr<nSwitch::tAddress>();
    fSetUp = true;
    // The lookup goes through Instance at each call, so it holds no pointer to this object.
    nStoredProcedureArguments::tTurnAnnouncement::SetClockAddressLookup(&ClockAddress);
}

void tAddressMgr::Reset()
{
    tOptexLock lock(&fLock);
    fSetUp = false;
    for (tRefPtr<nSwitch::tAddress>& address : fAddresses)
        address = tRefPtr<nSwitch::tAddress>();
}

nSwitch::tUniqueName tAddressMgr::NameOf(eServer server)
{
    // The value indexes the table unchecked, so it must be below kServerCount: kNews is 8 and
    // gives "tNewsRelayS".
    return nSwitch::tUniqueName(kRelayClasses[server], " *~Server~* ");
}

tRefPtr<nSwitch::tAddress> tAddressMgr::GetAddress(eServer server)
{
    tOptexLock lock(&fLock);
    tRefPtr<nSwitch::tAddress>& address = fAddresses[server];
    if (!address.IsValid() && fSwitch != nullptr)
        address = fSwitch->FindAddress(NameOf(server));
    return address;
}
