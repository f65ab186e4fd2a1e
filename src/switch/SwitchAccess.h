#pragma once
// The seam to the process's switch: what handlers, requests, caches and the directory
// ask of it. One instance is installed at a time (not owned); while none is, every call
// is reported ("no switch installed") and does nothing, with empty handles as results.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/Origin.h"

#include <cstdint>

namespace nSwitch {

class tDataHandler;
class tUniqueName;

class tSwitchAccess {
public:
    virtual ~tSwitchAccess() = default;

    // Streams the object (framed by the default output flags) and sends the bytes.
    virtual void Send(const tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object,
                      const tOrigin& origin) = 0;
    // A copy of the bytes (none when null) to the address as it is now.
    virtual void SendBuffer(const tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data,
                            const tOrigin& origin) = 0;
    virtual tRefPtr<tAddress> RegisterLocalObject(tDataHandler* handler) = 0;
    virtual void PublishHandler(const tUniqueName& name, tDataHandler* handler) = 0;
    virtual void ObjectClosed(tDataHandler* handler) = 0;
    virtual tRefPtr<tAddress> FindAddress(const tUniqueName& name) = 0;

    // Local sends.
    void Send(const tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object)
    {
        Send(to, messageID, object, tOrigin::Local());
    }
    void SendBuffer(const tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data)
    {
        SendBuffer(to, messageID, data, tOrigin::Local());
    }
    // A local send to the address the handle holds; nothing when it holds none (a server
    // not yet published, a client gone).
    void SendIfAddressed(const tRefPtr<tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& object)
    {
        if (to.IsValid())
            Send(*to, messageID, object);
    }

    // Installs the instance (null uninstalls); the caller keeps it alive while installed.
    static void Install(tSwitchAccess* access);
    static tSwitchAccess* Installed();
    // The installed instance, or the stand-in that reports every call.
    static tSwitchAccess& Get();
};

}  // namespace nSwitch
