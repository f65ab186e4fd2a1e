// Switches in separate processes over loopback TCP: the test node program of
// testing/SwitchTestNode.cpp, and a central switch in the test process.
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "platform/testing/ProcessTestSupport.h"
#include "switch/Switch.h"
#include "switch/TcpInterSwitchServer.h"
#include "switch/testing/NodeTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nSwitch;
using nPlatform::tSpawnedProgram;

// The build passes in the path of the node program through this macro.
const std::string kNode = QV_SWITCH_TEST_NODE;

// When no line can be read, the returned text matches no expected line, so the comparison fails
// with a message that tells why.
std::string NextLine(tSpawnedProgram& program)
{
    std::string line;
    return program.mReadLine(line) ? line : std::string("(output ended)");
}

TEST(SwitchProcessTest, AConnectedNodeFindsTheCentralNodesRelayByName)
{
    tSpawnedProgram central(kNode, {"central", "Echo"});
    const std::string portLine = NextLine(central);
    // The rest needs the port, so the test stops here without it. The prefix has five characters:
    // "port 4711" gives "4711" below.
    ASSERT_EQ(portLine.rfind("port ", 0), 0u) << portLine;
    tSpawnedProgram asker(kNode, {"ask", portLine.substr(5), "Echo", "1000"});
    EXPECT_EQ(NextLine(asker), "switch id 1");
    EXPECT_EQ(NextLine(asker), "answers 1000 in order");
    // The asker goes without an orderly end; the central node, told to finish by its closed input,
    // must still exit with 0.
    asker.mKill();
    central.mCloseInput();
    EXPECT_TRUE(central.mWait().mExitedWith(0));
}

TEST(SwitchProcessTest, NodesMeetThroughACentralSwitchThatOutlivesThem)
{
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tThreadPool::Instance()->SetMaxThreadCount(1);
    tTestLogFile log;
    // NextLine blocks this thread while the central switch in this process has packets to route,
    // so its queued jobs need running meanwhile.
    const nSwitchTest::tPoolPump pump;
    tRefPtr<tTcpSocketThread> thread(new tTcpSocketThread);
    ASSERT_TRUE(thread->Start());
    // Port 0 lets the system choose a free port, so GetPort is read only once the listener is
    // known to listen.
    tRefPtr<tTcpInterSwitchServer> listener(
        new tTcpInterSwitchServer(thread, "127.0.0.1", 0,
                                  tRefPtr<tLinkAdmission>(new nSwitchTest::tFixedAdmission(tAdmissionDecision::Server()))));
    tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(listener.Get()), tSwitch::kDefaultHeartbeatSeconds);
    ASSERT_TRUE(listener->IsListening());
    const std::string port = std::to_string(listener->GetPort());
    {
        // The asker first: its requests wait for the name, which the echo publishes.
        tSpawnedProgram asker(kNode, {"ask", port, "Echo", "1000"});
        // Waiting for this line before starting the echo fixes the IDs: the asker is 1 and the
        // echo 2, the number the log check below looks for.
        EXPECT_EQ(NextLine(asker), "switch id 1");
        tSpawnedProgram echo(kNode, {"echo", port, "Echo"});
        EXPECT_EQ(NextLine(echo), "ready");
        EXPECT_EQ(NextLine(asker), "answers 1000 in order");
        echo.mKill();
        echo.mWait();
        EXPECT_EQ(NextLine(asker), "temporary");
        EXPECT_TRUE(asker.mWait().mExitedWith(0));
    }
    // The loss is noticed and handled on other threads, so the test waits for the log line instead
    // of checking once.
    nSwitchTest::WaitUntil([&] { return log.Messages().find("Connection to switch 2 closed") != std::string::npos; },
                           "the echo's link closed");
    // The central switch goes on: its own objects are reached.
    nSwitchTest::tRecordingHandler handler;
    const tRefPtr<tAddress> address = tSwitch::Instance()->RegisterLocalObject(&handler);
    tSwitch::Instance()->SendBuffer(*address, 7, nullptr);
    nSwitchTest::WaitUntil([&] { return !handler.Received().empty(); }, "a local packet");
    tSwitch::Instance()->ObjectClosed(&handler);
    tSwitch::BeginShutdown();
    nSwitchTest::WaitUntil([] { return tSwitch::Shutdown(); }, "the shutdown");
    // The links close over this thread, so it stops only after the shutdown is complete.
    thread->Stop();
}

}  // namespace
