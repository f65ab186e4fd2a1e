#pragma once
// Test support: this process as one of the server switches of a central switch in
// another process on loopback (its link admitted as a server link there), on an
// unlimited pool, with the address book; the stand-ins the test publishes here are
// server names the central's servers reach through that link.
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/WON/WONInterSwitchConnection.h"
#include "common/Thread/ThreadPool.h"
#include "online/WONAPI/WONAPICore.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nServerHostTest {

class tServerSwitch {
public:
    explicit tServerSwitch(uint16_t centralPort)
    {
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(0);
        // The central's admissions are given by order: the link proves no key.
        tRefPtr<nSwitch::tInterSwitchConnection> link(
            new tWONInterSwitchConnection(WONAPI::NetAddress(0x7F000001, centralPort), tLinkCredentials::Server({})));
        nSwitch::tSwitch::SetupConnected(link);
        nSwitchTest::WaitUntil([] { return nSwitch::tSwitch::Instance()->IsConnected(); }, "the central's link");
        tAddressMgr::Instance()->Init();
    }
    ~tServerSwitch()
    {
        tAddressMgr::Instance()->Reset();
        nSwitch::tSwitch::BeginShutdown();
        nSwitchTest::WaitUntil([] { return nSwitch::tSwitch::Shutdown(); }, "the switch's shutdown");
        nSwitchTest::WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "idle pool threads");
        tAddressMgr::ResetInstance();
    }
    tServerSwitch(const tServerSwitch&) = delete;
    tServerSwitch& operator=(const tServerSwitch&) = delete;

private:
    // The online library's threads carry the link (this process's core unless one runs).
    std::unique_ptr<WONAPI::WONAPICore> fCore{WONAPI::WONAPICore::Running() ? nullptr
                                                                            : new WONAPI::WONAPICore(true, true)};
};

// A stand-in that asks a server and keeps the answers, each under a return message ID
// of its own.
class tAsker {
public:
    tAsker() : fRelay(new nServerTest::tFakeRelay("Server asker")) {}
    ~tAsker()
    {
        if (fRelay->RequestDelete(nullptr))
            delete fRelay;
    }
    tAsker(const tAsker&) = delete;
    tAsker& operator=(const tAsker&) = delete;

    tRefPtr<nSwitch::tAddress> GetAddress() { return fRelay->GetAddress(); }

    // Sends the request under the id; its answer, with result kUnreadable when it does
    // not read.
    static constexpr uint32_t kUnreadable = 0xFFFFFFFFu;
    template <class tAnswer>
    tAnswer Ask(const tRefPtr<nSwitch::tAddress>& server, uint32_t id,
                const std::function<nSwitch::tRequestWithResponse&(uint32_t)>& request)
    {
        const uint32_t answerID = ++fLastAnswerID;
        nSwitch::tSwitchAccess::Get().Send(*server, id, request(answerID));
        std::string bytes;
        nSwitchTest::WaitUntil(
            [&] {
                for (const nServerTest::tReceived& received : fRelay->Received())
                    if (received.fMessageID == answerID) {
                        bytes = received.fBytes;
                        return true;
                    }
                return false;
            },
            "the server's answer");
        tAnswer answer;
        if (!nServerTest::ReadRecord(bytes, answer))
            answer.SetResult(kUnreadable);
        return answer;
    }

private:
    nServerTest::tFakeRelay* fRelay;
    uint32_t fLastAnswerID = 100;
};

}  // namespace nServerHostTest
