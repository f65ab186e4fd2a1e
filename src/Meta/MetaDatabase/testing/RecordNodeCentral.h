#pragma once
// For the cross-process tests of the records: a central switch on loopback whose
// listener admits every link with one decision, with a recording handler published
// under "RecordSink"; shut down in order whatever the test found.
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/LinkAdmission.h"
#include "switch/Switch.h"
#include "switch/testing/NodeTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"
#include "switch/testing/TcpInterSwitchServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace nRecordTest {

class tRecordNodeCentral {
public:
    static constexpr const char* kSinkName = "RecordSink";

    // Call from the fixture's SetUp (it asserts).
    void Start(const nSwitch::tAdmissionDecision& decision)
    {
        using namespace nSwitch;
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        tThreadPool::Instance()->SetMaxThreadCount(1);
        fPump = std::make_unique<nSwitchTest::tPoolPump>();
        fThread = tRefPtr<tTcpSocketThread>(new tTcpSocketThread);
        ASSERT_TRUE(fThread->Start());
        fListener = tRefPtr<tTcpInterSwitchServer>(new tTcpInterSwitchServer(
            fThread, "127.0.0.1", 0, tRefPtr<tLinkAdmission>(new nSwitchTest::tFixedAdmission(decision))));
        tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(fListener.Get()), tSwitch::kDefaultHeartbeatSeconds);
        ASSERT_TRUE(fListener->IsListening());
        fHandler.SetUniqueName(nSwitchTest::NameOf(kSinkName));
        tSwitch::Instance()->RegisterLocalObject(&fHandler);
        fHandler.Register();
        fRegistered = true;
    }

    ~tRecordNodeCentral()
    {
        using namespace nSwitch;
        if (fRegistered)
            tSwitch::Instance()->ObjectClosed(&fHandler);
        if (tSwitch::Instance() != nullptr) {
            // The node has gone by now; its link's loss is handled before the shutdown,
            // else the pool would run it after the switch is gone.
            nSwitchTest::WaitUntil([] { return !tSwitch::Instance()->GetSwitchDirectory().GetConnection(1).IsValid(); },
                                   "the node's link closed");
            tSwitch::BeginShutdown();
            nSwitchTest::WaitUntil([] { return tSwitch::Shutdown(); }, "the shutdown");
        }
        if (fThread.Get() != nullptr)
            fThread->Stop();
        fPump.reset();
    }

    uint16_t GetPort() const { return fListener->GetPort(); }
    nSwitchTest::tRecordingHandler& Handler() { return fHandler; }

private:
    tTestLogFile fLog;
    std::unique_ptr<nSwitchTest::tPoolPump> fPump;
    tRefPtr<nSwitch::tTcpSocketThread> fThread;
    tRefPtr<nSwitch::tTcpInterSwitchServer> fListener;
    nSwitchTest::tRecordingHandler fHandler;
    bool fRegistered = false;
};

}  // namespace nRecordTest
