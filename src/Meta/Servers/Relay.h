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
//
// At most kMaxClientProcedures live procedures are made from one client link; a request
// past them is refused with a Warning (no procedure, no answer).
//
// A relay's procedure ends when the request that made it throws (one that does not
// read): the dispatcher reports the exception and removes the procedure, so no such
// request keeps a place of the client's link.
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "common/Thread/Optex.h"
#include "switch/AsyncDataHandler.h"
#include "switch/Origin.h"
#include "switch/RequestWithResponse.h"
#include "switch/SwitchAccess.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class tRelay : public nSwitch::tAsyncDataHandler {
public:
    static constexpr size_t kMaxClientProcedures = 16;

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
    // The same for a relay that knows the client's character (invalid: it has none).
    bool AdmitClientRecord(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin,
                           const nDatabase::tID& ownCharacter);

    // Whether the address is a published object on the client's own switch; false
    // with a Warning otherwise. True for origins that are not clients.
    bool IsOnClientSwitch(const nSwitch::tOrigin& origin, const nSwitch::tAddress& address, const char* what);

    // Whether a client's request wants its answer on the client's own switch only (or
    // none); false with a Warning otherwise. True for origins that are not clients.
    bool AnswersOnClientSwitch(const nSwitch::tRequestWithResponse& request, const nSwitch::tOrigin& origin);

    // A Warning that a request was refused; nothing else happens.
    void ReportRefused(const nSwitch::tOrigin& origin, uint32_t messageID, const std::string& reason);

    // Client-facing creators count what they make against the client link's cap.
    void AddCreator(int16_t code, tCreator creator, nSwitch::eFacing facing = nSwitch::kServerFacing) override;

    tOptex& GetLock() { return fLock; }
    nSwitch::tSwitchAccess& GetSwitchAccess() { return *fSwitch; }

protected:
    bool EndsProcedureOnThrow() const override { return true; }

    tOptex fLock;
    nSwitch::tSwitchAccess* fSwitch;

private:
    struct tClientProcedures {
        size_t fReserved = 0;
        std::vector<tRefPtr<nSwitch::tAsyncProcedure>> fLive;
    };
    // Takes a place for a new procedure of the link; false when it has no room left.
    bool ReserveClientPlace(int32_t link);
    void ReleaseClientPlace(int32_t link, const tRefPtr<nSwitch::tAsyncProcedure>& made);

    std::atomic<int> fStartsPending{0};
    std::mutex fClientLock;
    std::map<int32_t, tClientProcedures> fClientProcedures;
};
