#pragma once
// The process-wide address book of the campaign servers: each server's address looked
// up once by its unique name (" *~Server~* " and its relay's class name) and handed
// out as the same tAddress afterwards. A server not yet published gives the switch's
// temporary address, completed in place when it publishes. Init (after the switch
// exists) and Reset empty every entry; Init also gives the turn announcements the
// clock's address.
//
// Lock: one for the entries, so that first lookups on several threads make one
// lookup; the switch is asked under it (the switch takes only its own locks).
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/SwitchAccess.h"
#include "switch/UniqueName.h"

#include <array>
#include <cstddef>
#include <memory>

class tAddressMgr {
public:
    enum eServer : uint8_t {
        kClock,
        kShip,
        kEconomy,
        kDatabase,
        kMap,
        kCharacter,
        kMissionMatcher,
        kDataValidator,
        kNews,
        kChat,
        kNotify,
        kMessenger,
        kSecurity,
        kInfo,
        kServerManager,
        kServerCount
    };

    static tAddressMgr* Instance();
    static void ResetInstance();

    tAddressMgr();
    ~tAddressMgr();

    void Init();
    void Reset();
    bool IsSetUp() const { return fSetUp; }

    // The unique name the server is published under.
    static nSwitch::tUniqueName NameOf(eServer server);
    tRefPtr<nSwitch::tAddress> GetAddress(eServer server);

    tRefPtr<nSwitch::tAddress> GetClockRelayAddress() { return GetAddress(kClock); }
    tRefPtr<nSwitch::tAddress> GetShipRelayAddress() { return GetAddress(kShip); }
    tRefPtr<nSwitch::tAddress> GetEconomyRelayAddress() { return GetAddress(kEconomy); }
    tRefPtr<nSwitch::tAddress> GetDataBaseHandlerAddress() { return GetAddress(kDatabase); }
    tRefPtr<nSwitch::tAddress> GetMapRelayAddress() { return GetAddress(kMap); }
    tRefPtr<nSwitch::tAddress> GetCharacterRelayAddress() { return GetAddress(kCharacter); }
    tRefPtr<nSwitch::tAddress> GetMissionMatcherRelayAddress() { return GetAddress(kMissionMatcher); }
    tRefPtr<nSwitch::tAddress> GetDataValidatorAddress() { return GetAddress(kDataValidator); }
    tRefPtr<nSwitch::tAddress> GetNewsRelayAddress() { return GetAddress(kNews); }
    tRefPtr<nSwitch::tAddress> GetChatRelayAddress() { return GetAddress(kChat); }
    tRefPtr<nSwitch::tAddress> GetNotifyRelayAddress() { return GetAddress(kNotify); }
    tRefPtr<nSwitch::tAddress> GetMessengerRelayAddress() { return GetAddress(kMessenger); }
    tRefPtr<nSwitch::tAddress> GetSecurityRelayAddress() { return GetAddress(kSecurity); }
    tRefPtr<nSwitch::tAddress> GetInfoRelayAddress() { return GetAddress(kInfo); }
    tRefPtr<nSwitch::tAddress> GetServerManagerAddress() { return GetAddress(kServerManager); }

    tAddressMgr(const tAddressMgr&) = delete;
    tAddressMgr& operator=(const tAddressMgr&) = delete;

private:
    bool fSetUp = false;
    nSwitch::tSwitchAccess* fSwitch = nullptr;
    tOptex fLock{0};
    std::array<tRefPtr<nSwitch::tAddress>, kServerCount> fAddresses;
};
