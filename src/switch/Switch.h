#pragma once
// The message switch of the process: object 0 of its own switch, owner of the object
// directory and the switch directory, and the installed tSwitchAccess while it lives.
// Every send goes through SendBuffer to the switch directory, which delivers locally or
// onto a link.
//
// Forms: local (talks to nobody; the central object directory, switch 0 at once),
// central (the same, plus a listener whose admitted links it enters, and links entered
// with AdmitLink; a heartbeat pings every linked switch) and connected (the proxy
// object directory, one link to the central switch, its ID assigned by code 0). A second set-up is reported
// and keeps the first switch. BeginShutdown closes the links and the listener; Shutdown
// is polled until true (at once when there is no switch), then the switch is gone.
//
// Control messages (to object 0, codes as in ControlMessages.h) are checked against
// their origin first, each refusal a Warning naming origin, code and reason: codes 0,
// 1 and 3 only over a connected switch's central link (over a link of the central
// switch they close that link); code 2 only from this process or a server link; a
// ping from a link is answered only to an address on that link's switch. Codes above 5
// change nothing. A record that does not read is refused the same way.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"
#include "common/Thread/Callback.h"
#include "common/Thread/RefCount.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/Address.h"
#include "switch/DataHandler.h"
#include "switch/DelayedResult.h"
#include "switch/InterSwitchConnection.h"
#include "switch/InterSwitchServer.h"
#include "switch/ObjectDirectory.h"
#include "switch/Origin.h"
#include "switch/SwitchAccess.h"
#include "switch/SwitchDirectory.h"
#include "switch/UniqueName.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace nSwitch {

class tSwitch : public tDataHandler, public tSwitchAccess {
public:
    static constexpr uint32_t kDefaultHeartbeatSeconds = 60;

    static void SetupLocal();
    // A central switch on the listener, which it gives the switch directory and starts;
    // every heartbeat pings each linked switch.
    static void SetupCentral(tRefPtr<tInterSwitchServer> listener, uint32_t heartbeatSeconds);
    // A connected switch over its link to the central switch: unconnected until the
    // central switch assigns its ID.
    static void SetupConnected(tRefPtr<tInterSwitchConnection> centralLink);
    // The process's switch, or null (reported).
    static tSwitch* Instance();
    static void BeginShutdown();
    // True once no switch is left; begins the shutdown when it was not begun.
    static bool Shutdown();
    // Ends a switch a test left, without waiting for its links.
    static void ResetInstance();

    ~tSwitch() override;

    using tSwitchAccess::Send;
    using tSwitchAccess::SendBuffer;
    void Send(const tAddress& to, uint32_t messageID, const nDataStore::tStreamable& object,
              const tOrigin& origin) override;
    void SendBuffer(const tAddress& to, uint32_t messageID, const nDataStore::tBuffer* data,
                    const tOrigin& origin) override;
    tRefPtr<tAddress> RegisterLocalObject(tDataHandler* handler) override;
    void PublishHandler(const tUniqueName& name, tDataHandler* handler) override;
    void ObjectClosed(tDataHandler* handler) override;
    tRefPtr<tAddress> FindAddress(const tUniqueName& name) override;
    // Enters the handler under the name in one step (an empty name is reported).
    tRefPtr<tAddress> RegisterNamedObject(const tUniqueName& name, tDataHandler* handler);

    bool IsConnected() const;
    int32_t GetSwitchID() const { return fSwitchDirectory->GetSwitchID(); }
    void HoldPackets();
    void ReleaseHeldPackets();
    uint32_t AddCentralLostCallback(tSwitchDirectory::tCentralLostCallback* callback);
    void RemoveCentralLostCallback(uint32_t handle);
    tRefPtr<tDelayedResult> GetConnectionIP(int32_t switchID);

    // Pings every linked switch each period (seconds of the heartbeat clock).
    void StartHeartbeat(uint32_t seconds);

    // Central: enters an admitted link; its switch ID.
    int32_t AdmitLink(const tRefPtr<tInterSwitchConnection>& link, tOrigin::tKind kind = tOrigin::kServer,
                      const std::string& account = {});

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override;

    tObjectDirectory& GetObjectDirectory() { return *fObjectDirectory; }
    tSwitchDirectory& GetSwitchDirectory() { return *fSwitchDirectory; }

private:
    // Construction makes the directories and opens nothing; Start, once the switch is
    // held and installed, opens the central link of a connected switch.
    tSwitch(tRefPtr<tInterSwitchConnection> centralLink, tRefPtr<tInterSwitchServer> listener);
    void Start();

    void OnHeartbeat(uint32_t);

    void Refuse(const tOrigin& origin, uint32_t code, const std::string& reason, bool closeLink);
    void HandleControl(uint32_t code, const nDataStore::tBuffer* data, const tOrigin& origin);

    // The directory is a handler as well: a packet job of its own that is still queued
    // or running when the switch goes deletes it once it has left the directory's lock.
    struct tDirectoryDelete {
        void operator()(tObjectDirectory* directory) const;
    };

    std::unique_ptr<tObjectDirectory, tDirectoryDelete> fObjectDirectory;
    tRefPtr<tSwitchDirectory> fSwitchDirectory;
    std::atomic<bool> fConnected{true};
    tRefPtr<tInterSwitchServer> fListener;  // central only
    uint32_t fHeartbeatSeconds = kDefaultHeartbeatSeconds;
    tMemberCallback<tSwitch, uint32_t> fHeartbeatCallback{this, &tSwitch::OnHeartbeat};
    std::unique_ptr<tHeartbeatTimer> fHeartbeat;
};

}  // namespace nSwitch
