#pragma once
// Base of every server relay: the relay's own recursive lock and the process's switch,
// and the checks of who sent a request.
//
// A server relay answers IsReady by sending itself message 0 (Start) and answering
// false, so its name is published only when its initialising procedure ends. Message 0
// is taken only once per Start and only as the relay's own local message; any other is
// a Warning and runs nothing. Requests from a client reach only creators and states
// added as client-facing; a client's record must pass AdmitClientRecord first, and a
// name a client hands in (registration, subscription) must be published on the
// client's own switch (IsOnClientSwitch).
#include "common/DataStore/Streamable.h"
#include "common/Thread/Optex.h"
#include "switch/AsyncDataHandler.h"
#include "switch/Origin.h"
#include "switch/RequestWithResponse.h"
#include "switch/SwitchAccess.h"

#include <atomic>
#include <string>

class tRelay : public nSwitch::tAsyncDataHandler {
public:
    tRelay();
    ~tRelay() override;

    void RegisterCreators() override {}
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;

    // Sends message 0 with no payload to the relay's own address.
    virtual void Start();

    // A server relay's IsReady: Start, and not ready until initialised.
    bool StartAndWait();

    // True for a record from this process or a server; a client's record passes only
    // what the records admit (the character is left out: none of these relays runs
    // one), else a Warning naming the reason.
    bool AdmitClientRecord(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin);

    // Whether the address is a published object on the client's own switch; false
    // with a Warning otherwise. True for origins that are not clients.
    bool IsOnClientSwitch(const nSwitch::tOrigin& origin, const nSwitch::tAddress& address, const char* what);

    // Whether a client's request wants its answer on the client's own switch only (or
    // none); false with a Warning otherwise. True for origins that are not clients.
    bool AnswersOnClientSwitch(const nSwitch::tRequestWithResponse& request, const nSwitch::tOrigin& origin);

    // A Warning that a request was refused; nothing else happens.
    void ReportRefused(const nSwitch::tOrigin& origin, uint32_t messageID, const std::string& reason);

    tOptex& GetLock() { return fLock; }
    nSwitch::tSwitchAccess& GetSwitchAccess() { return *fSwitch; }

protected:
    tOptex fLock;
    nSwitch::tSwitchAccess* fSwitch;

private:
    std::atomic<int> fStartsPending{0};
};
