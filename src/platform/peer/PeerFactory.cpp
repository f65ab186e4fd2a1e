/*
 * Creates the session and lobby objects and counts the starts of ENet beneath them. One mutex
 * guards the factories, the start-up check and the count. A factory that has been set is used
 * whether or not ENet is started; the built-in objects need a PeerStartUp that is not yet ended.
 * Each successful PeerStartUp calls for one PeerShutDown, and the last of these ends ENet.
 */
#include "platform/peer/EnetPeerSession.h"
#include "platform/peer/PeerSession.h"

#include <enet/enet.h>
#include <mutex>

namespace nPlatform {

namespace {

std::mutex sFactoryMutex;
tPeerSessionFactory sSessionFactory;
tPeerLobbyFactory sLobbyFactory;
int sStartUps = 0;
std::function<bool()> sStartUpCheck;

// No lobby client exists: the settings calls say the program was not lobbied.
class tLocalLobby final : public tPeerLobby {
public:
    tPeerResult CreateCompoundAddress(const tPeerAddressElement* elements, uint32_t count, void* buffer,
                                      uint32_t& size) override
    {
        return JoinCompoundAddress(elements, count, buffer, size);
    }
    tPeerResult EnumAddress(const tEnumAddressFn& callback, const void* address, uint32_t size) override
    {
        return WalkCompoundAddress(address, size, callback);
    }
    tPeerResult GetConnectionSettings(uint32_t, void*, uint32_t&) override { return kDpErrNotLobbied; }
    tPeerResult SetConnectionSettings(uint32_t, uint32_t, const void*, uint32_t) override { return kDpErrNotLobbied; }
    tPeerResult WaitForConnectionSettings(uint32_t) override { return kDpErrNotLobbied; }
    tPeerResult ConnectEx(uint32_t, std::unique_ptr<tPeerSession>&) override { return kDpErrNotLobbied; }
    // Registering and unregistering answer success but record nothing.
    tPeerResult RegisterApplication(uint32_t, const tPeerGuid&, const std::string&) override { return kDpOk; }
    tPeerResult UnregisterApplication(uint32_t, const tPeerGuid&) override { return kDpOk; }
};

}  // namespace

std::unique_ptr<tPeerSession> CreatePeerSession()
{
    std::unique_lock lock(sFactoryMutex);
    if (sSessionFactory) {
        // The copy is called after the unlock: the mutex is not recursive, so a factory that calls
        // back into these functions would deadlock under it.
        const tPeerSessionFactory factory = sSessionFactory;
        lock.unlock();
        return factory();
    }
    // The lock stays held until the object is made, so a PeerShutDown on another thread cannot end
    // ENet in between.
    if (sStartUps == 0)
        return nullptr;
    return std::make_unique<tEnetPeerSession>();
}

std::unique_ptr<tPeerLobby> CreatePeerLobby()
{
    std::unique_lock lock(sFactoryMutex);
    if (sLobbyFactory) {
        const tPeerLobbyFactory factory = sLobbyFactory;
        lock.unlock();
        return factory();
    }
    if (sStartUps == 0)
        return nullptr;
    return std::make_unique<tLocalLobby>();
}

void SetPeerSessionFactory(tPeerSessionFactory factory)
{
    std::lock_guard lock(sFactoryMutex);
    sSessionFactory = std::move(factory);
}

void SetPeerLobbyFactory(tPeerLobbyFactory factory)
{
    std::lock_guard lock(sFactoryMutex);
    sLobbyFactory = std::move(factory);
}

void SetPeerStartUpCheck(std::function<bool()> check)
{
    std::lock_guard lock(sFactoryMutex);
    sStartUpCheck = std::move(check);
}

bool PeerStartUp()
{
    std::lock_guard lock(sFactoryMutex);
    // Asked at every start, nested ones too, and with the lock held, so the check must not call
    // the functions here that take it.
    if (sStartUpCheck && !sStartUpCheck())
        return false;
    // Only the first start initializes ENet; a failure leaves the count at 0, so the next call
    // tries again.
    if (sStartUps == 0 && enet_initialize() != 0)
        return false;
    ++sStartUps;
    return true;
}

void PeerShutDown()
{
    std::lock_guard lock(sFactoryMutex);
    // A surplus call is ignored; a count of -1 would make the next start skip enet_initialize.
    if (sStartUps == 0)
        return;
    if (--sStartUps == 0)
        enet_deinitialize();
}

int PeerStartUps()
{
    std::lock_guard lock(sFactoryMutex);
    return sStartUps;
}

}  // namespace nPlatform
