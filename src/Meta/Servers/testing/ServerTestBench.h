#pragma once
// Test support: a bench for servers on the process's real local switch.
//
// tServerTestBench sets the campaign's stream flags, a one-thread pool (pumped by the
// test) or an unlimited one, the local switch, a heartbeat clock the test moves and
// the address book; it shuts the switch down after the test. Packets are injected with
// a chosen origin.
//
// tFakeRelay is published under any name and records every message (ID, origin,
// bytes); an answer added for a code is given the request's header and its bytes, and
// AnswerResult answers a tResponse with that result.
//
// tFakeClientRelay is a tFakeRelay that stands for a relay on a client's switch (the
// bench's switch plays it): published under the account's name with a kind prefix, it
// sends records as that client would, from the client's origin, its own address the
// one to answer to.
//
// tOrderedAdmission gives a central switch's listener its decisions by link order.
#include "Meta/Servers/AddressMgr.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/LinkAdmission.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nServerTest {

using nSwitchTest::tReceived;

inline std::string BytesOfRecord(const nDataStore::tStreamable& record)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        nDataStore::WriteStreamable(output, record);
    }
    return nSwitchTest::BytesOf(&buffer);
}

// Reads a record from bytes; false when they do not read.
inline bool ReadRecord(const std::string& bytes, nDataStore::tStreamable& record)
{
    nDataStore::tBuffer buffer = nSwitchTest::BufferOf(bytes);
    try {
        nDataStore::tInput input(&buffer);
        nDataStore::ReadStreamable(input, record);
        return true;
    } catch (const nException::tBaseException&) {
        return false;
    }
}

// The origin a bench input names: 0 this process, 1 server link 1, 2 and 3 the clients
// "alice" and "mallory" on the bench's own switch.
inline nSwitch::tOrigin BenchOrigin(uint8_t sender)
{
    const int32_t own = nSwitch::tSwitch::Instance()->GetSwitchID();
    switch (sender) {
    case 1:
        return nSwitch::tOrigin::Server(1);
    case 2:
        return nSwitch::tOrigin::Client(own, "alice");
    case 3:
        return nSwitch::tOrigin::Client(own, "mallory");
    default:
        return nSwitch::tOrigin::Local();
    }
}

class tFakeRelay;
class tFakeClientRelay;

class tServerTestBench {
public:
    enum ePool { kOneThread, kUnlimited };

    explicit tServerTestBench(ePool pool = kOneThread) : fPool(pool)
    {
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(pool == kOneThread ? 1 : 0);
        nSwitch::tSwitch::SetupLocal();
        tAddressMgr::Instance()->Init();
    }
    ~tServerTestBench();

    // A fake relay published under the name, owned by the bench.
    tFakeRelay& Fake(const std::string& name);
    // A fake relay of the account's client, published under the prefix and the account.
    tFakeClientRelay& FakeClient(const std::string& account, const std::string& prefix);

    void ShutDown()
    {
        tAddressMgr::Instance()->Reset();
        nSwitch::tSwitch::BeginShutdown();
        Pump();
        nSwitchTest::WaitUntil(
            [this] {
                Pump();
                return nSwitch::tSwitch::Shutdown();
            },
            "the switch's shutdown");
        nSwitchTest::WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "idle pool threads");
        Pump();
    }

    // Runs what a one-thread pool has queued.
    void Pump()
    {
        if (fPool == kOneThread)
            tThreadPool::Instance()->RunQueued(true);
    }
    // Pumps until done (the hang guard ends a stuck run).
    void WaitFor(const std::function<bool()>& done, const char* what)
    {
        nSwitchTest::WaitUntil(
            [&] {
                Pump();
                return done();
            },
            what);
    }

    void Inject(const nSwitch::tAddress& to, uint32_t messageID, const std::string& bytes,
                const nSwitch::tOrigin& origin)
    {
        nDataStore::tBuffer buffer = nSwitchTest::BufferOf(bytes);
        nSwitch::tSwitch::Instance()->SendBuffer(to, messageID, bytes.empty() ? nullptr : &buffer, origin);
    }
    void InjectRecord(const nSwitch::tAddress& to, uint32_t messageID, const nDataStore::tStreamable& record,
                      const nSwitch::tOrigin& origin)
    {
        Inject(to, messageID, BytesOfRecord(record), origin);
    }

    nSwitchTest::tHeartbeatClock& Clock() { return fClock; }

private:
    ePool fPool;
    std::vector<tFakeRelay*> fFakes;
    nSwitchTest::tHeartbeatClock fClock;
};

class tFakeRelay : public nSwitch::tDataHandler {
public:
    using tAnswer = std::function<void(const nSwitch::tRequestWithResponse& request, const tReceived& received)>;

    // Registers and publishes under the name's bytes; deleted by RequestDelete (or the
    // switch at its shutdown).
    explicit tFakeRelay(const std::string& name) : tFakeRelay(nSwitchTest::NameOf(name)) {}
    explicit tFakeRelay(const nSwitch::tUniqueName& name)
    {
        SetUniqueName(name);
        nSwitch::tSwitchAccess::Get().RegisterLocalObject(this);
        Register();
    }

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override
    {
        tReceived received{messageID, data != nullptr, nSwitchTest::BytesOf(data), origin};
        tAnswer answer;
        tHandler handler;
        {
            std::scoped_lock lock(fMutex);
            if (fKeepReceived)
                fReceived.push_back(received);
            auto found = fAnswers.find(static_cast<uint16_t>(messageID & 0xFFFF));
            if (found != fAnswers.end())
                answer = found->second;
            auto handled = fHandlers.find(static_cast<uint16_t>(messageID & 0xFFFF));
            if (handled != fHandlers.end())
                handler = handled->second;
        }
        if (handler)
            handler(received);
        if (!answer)
            return;
        nSwitch::tRequestWithResponse request;
        if (ReadRecord(received.fBytes, request))
            answer(request, received);
    }

    void AnswerWith(uint16_t code, tAnswer answer)
    {
        std::scoped_lock lock(fMutex);
        fAnswers[code] = std::move(answer);
    }
    // Runs for every message of the code, whatever its payload.
    using tHandler = std::function<void(const tReceived& received)>;
    void OnMessage(uint16_t code, tHandler handler)
    {
        std::scoped_lock lock(fMutex);
        fHandlers[code] = std::move(handler);
    }
    void AnswerResult(uint16_t code, uint32_t result)
    {
        AnswerWith(code, [result](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            nSwitch::tResponse response;
            response.SetResult(result);
            request.Respond(response);
        });
    }

    // Off, messages are still handled and answered but no longer kept for Received and
    // Count (a benchmark's asker would otherwise grow by every answer it is sent).
    void KeepReceived(bool keep)
    {
        std::scoped_lock lock(fMutex);
        fKeepReceived = keep;
    }

    std::vector<tReceived> Received() const
    {
        std::scoped_lock lock(fMutex);
        return fReceived;
    }
    size_t Count() const
    {
        std::scoped_lock lock(fMutex);
        return fReceived.size();
    }
    // Messages received with the code.
    size_t Count(uint16_t code) const
    {
        std::scoped_lock lock(fMutex);
        size_t count = 0;
        for (const tReceived& received : fReceived)
            count += (received.fMessageID & 0xFFFF) == code ? 1 : 0;
        return count;
    }

private:
    mutable std::mutex fMutex;
    std::vector<tReceived> fReceived;
    bool fKeepReceived = true;
    std::map<uint16_t, tAnswer> fAnswers;
    std::map<uint16_t, tHandler> fHandlers;
};

class tFakeClientRelay : public tFakeRelay {
public:
    tFakeClientRelay(const std::string& account, const std::string& prefix)
        : tFakeRelay(nSwitch::tUniqueName(account, prefix)),
          fAccount(account)
    {
    }

    const std::string& GetAccount() const { return fAccount; }
    // What the client's packets carry: its switch (the bench's) and its account.
    nSwitch::tOrigin Origin() const
    {
        return nSwitch::tOrigin::Client(nSwitch::tSwitch::Instance()->GetSwitchID(), fAccount);
    }
    void SendRecord(const nSwitch::tAddress& to, uint32_t messageID, const nDataStore::tStreamable& record) const
    {
        nDataStore::tBuffer buffer = nSwitchTest::BufferOf(BytesOfRecord(record));
        nSwitch::tSwitch::Instance()->SendBuffer(to, messageID, &buffer, Origin());
    }

private:
    std::string fAccount;
};

// Answers each request of the code that reads as a tRequest with what answer makes of
// it, result 0 (or what result gives at the time).
template <class tRequest, class tAnswer>
void AnswerRequest(tFakeRelay& fake, uint16_t code, tAnswer answer, std::function<uint32_t()> result = {})
{
    fake.AnswerWith(code, [answer, result](const nSwitch::tRequestWithResponse&, const tReceived& received) {
        tRequest request;
        if (!ReadRecord(received.fBytes, request))
            return;
        auto response = answer(request);
        response.SetResult(result ? result() : 0);
        request.Respond(response);
    });
}

// The records of a code a fake received that read as tRecord, in order.
template <class tRecord>
std::vector<tRecord> RecordsOf(const tFakeRelay& fake, uint16_t code)
{
    std::vector<tRecord> records;
    for (const tReceived& received : fake.Received()) {
        if ((received.fMessageID & 0xFFFF) != code)
            continue;
        tRecord record;
        if (ReadRecord(received.fBytes, record))
            records.push_back(record);
    }
    return records;
}

inline tFakeRelay& tServerTestBench::Fake(const std::string& name)
{
    fFakes.push_back(new tFakeRelay(name));
    return *fFakes.back();
}

inline tFakeClientRelay& tServerTestBench::FakeClient(const std::string& account, const std::string& prefix)
{
    auto* client = new tFakeClientRelay(account, prefix);
    fFakes.push_back(client);
    return *client;
}

inline tServerTestBench::~tServerTestBench()
{
    for (tFakeRelay* fake : fFakes)
        if (fake->RequestDelete(nullptr))
            delete fake;
    Pump();
    ShutDown();
}

// Decisions by link order; links past the list are refused.
class tOrderedAdmission : public nSwitch::tLinkAdmission {
public:
    explicit tOrderedAdmission(std::vector<nSwitch::tAdmissionDecision> decisions) : fDecisions(std::move(decisions)) {}

    void Admit(const tRefPtr<nSwitch::tInterSwitchConnection>&, const nSwitch::tAdmissionRequest&,
               tDecide decide) override
    {
        nSwitch::tAdmissionDecision decision = nSwitch::tAdmissionDecision::Refuse("no more links expected");
        {
            std::scoped_lock lock(fMutex);
            if (fNext < fDecisions.size())
                decision = fDecisions[fNext];
            ++fNext;
        }
        decide(decision);
    }

private:
    std::mutex fMutex;
    std::vector<nSwitch::tAdmissionDecision> fDecisions;
    size_t fNext = 0;
};

}  // namespace nServerTest
