// A switch process for the cross-process tests. Modes:
//   central <name>              a central switch on 127.0.0.1 (any free port) with an
//                               echo relay published under <name>; prints "port <n>"
//   echo <port> <name>          connects, publishes an echo relay under <name>,
//                               prints "ready"
//   ask <port> <name> <count>   connects, prints "switch id <n>", sends <count> echo
//                               requests to <name>, prints "answers <count> in order"
//                               (or what went wrong), then waits until the name's
//                               holder turns temporary and prints "temporary"
// Every mode but ask runs until its standard input closes. Exit code 0 on success.
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/Switch.h"
#include "switch/testing/NodeTestSupport.h"
#include "switch/testing/TcpInterSwitchConnection.h"
#include "switch/testing/TcpInterSwitchServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nSwitch;
using namespace nSwitchTest;

constexpr auto kGuard = std::chrono::seconds(30);
constexpr uint32_t kAnswerCode = 0x21;

// Collects the sequence numbers of the answers.
class tAsker : public tDataHandler {
public:
    void HandleMessage(uint32_t, const nDataStore::tBuffer* data, const tOrigin&) override
    {
        const auto answer = ReadRecord<tEchoRequest>(data);
        std::scoped_lock lock(fLock);
        fSequences.push_back(answer.fSequence);
    }
    std::vector<uint32_t> Sequences()
    {
        std::scoped_lock lock(fLock);
        return fSequences;
    }

private:
    std::mutex fLock;
    std::vector<uint32_t> fSequences;
};

template <class tDone>
bool WaitFor(tDone done)
{
    const auto end = std::chrono::steady_clock::now() + kGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Say(const std::string& line)
{
    std::cout << line << std::endl;
}

void Publish(tDataHandler* handler, const std::string& name)
{
    tUniqueName unique;
    unique.SetBytes(name);
    handler->SetUniqueName(unique);
    tSwitchAccess::Get().RegisterLocalObject(handler);
    handler->Register();
}

tUniqueName NameOf(const std::string& name)
{
    tUniqueName unique;
    unique.SetBytes(name);
    return unique;
}

void WaitForInputEnd()
{
    std::string line;
    while (std::getline(std::cin, line)) {}
}

bool Connect(const tRefPtr<tTcpSocketThread>& thread, uint16_t port)
{
    tRefPtr<tInterSwitchConnection> link(new tTcpInterSwitchConnection(thread, "127.0.0.1", port, 1000));
    tSwitch::SetupConnected(link);
    return WaitFor([] { return tSwitch::Instance()->IsConnected(); });
}

int RunCentral(const tRefPtr<tTcpSocketThread>& thread, const std::string& name)
{
    tRefPtr<tTcpInterSwitchServer> listener(new tTcpInterSwitchServer(
        thread, "127.0.0.1", 0, tRefPtr<tLinkAdmission>(new tFixedAdmission(tAdmissionDecision::Server()))));
    tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(listener.Get()), tSwitch::kDefaultHeartbeatSeconds);
    if (!listener->IsListening())
        return 2;
    auto* relay = new tEchoRelay;
    Publish(relay, name);
    Say("port " + std::to_string(listener->GetPort()));
    WaitForInputEnd();
    return 0;
}

int RunEcho(const tRefPtr<tTcpSocketThread>& thread, uint16_t port, const std::string& name)
{
    if (!Connect(thread, port))
        return 3;
    auto* relay = new tEchoRelay;
    Publish(relay, name);
    Say("ready");
    WaitForInputEnd();
    return 0;
}

int RunAsk(const tRefPtr<tTcpSocketThread>& thread, uint16_t port, const std::string& name, uint32_t count)
{
    if (!Connect(thread, port))
        return 3;
    tSwitch& theSwitch = *tSwitch::Instance();
    Say("switch id " + std::to_string(theSwitch.GetSwitchID()));
    auto* asker = new tAsker;
    Publish(asker, "Asker" + std::to_string(theSwitch.GetSwitchID()));
    const tRefPtr<tAddress> echo = theSwitch.FindAddress(NameOf(name));
    for (uint32_t i = 0; i < count; ++i)
        theSwitch.Send(*echo, 1, tEchoRequest(asker->GetAddress(), kAnswerCode, i));
    if (!WaitFor([&] { return asker->Sequences().size() >= count; })) {
        Say("answers " + std::to_string(asker->Sequences().size()) + " of " + std::to_string(count));
        return 4;
    }
    const std::vector<uint32_t> sequences = asker->Sequences();
    for (uint32_t i = 0; i < count; ++i)
        if (sequences[i] != i) {
            Say("answer " + std::to_string(i) + " out of order");
            return 5;
        }
    Say("answers " + std::to_string(count) + " in order");
    if (!WaitFor([&] { return echo->IsTemporary(); }))
        return 6;
    Say("temporary");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return 1;
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tThreadPool::Instance()->SetMaxThreadCount(1);
    const tPoolPump pump;
    tRefPtr<tTcpSocketThread> thread(new tTcpSocketThread);
    if (!thread->Start())
        return 2;
    int result = 1;
    const std::string& mode = arguments[0];
    if (mode == "central" && arguments.size() == 2)
        result = RunCentral(thread, arguments[1]);
    else if (mode == "echo" && arguments.size() == 3)
        result = RunEcho(thread, static_cast<uint16_t>(std::stoul(arguments[1])), arguments[2]);
    else if (mode == "ask" && arguments.size() == 4)
        result = RunAsk(thread, static_cast<uint16_t>(std::stoul(arguments[1])), arguments[2],
                        static_cast<uint32_t>(std::stoul(arguments[3])));
    // Ends at once: the process goes, and its peers see the link lost.
    std::fflush(stdout);
    std::_Exit(result);
}
