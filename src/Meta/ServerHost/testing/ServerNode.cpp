// A campaign server process for the cross-process tests of the servers. Modes:
//   central <settings> <profile> <admissions>  a central switch listening on 127.0.0.1
//        (port 0) whose links get the admissions in order ("server,client:alice");
//        prints "port N", runs the profile's servers and prints "ready"
//   servers <settings> <profile>               the profile's servers, connected to
//        the central switch its settings name; prints "ready"
//   fake-db <port>                             the database's turn procedures,
//        published once connected; prints "ready"
//   client <port> <account>                    registers for every turn and prints
//        "turn N" for each announcement, "message N" for anything else
// Each runs until its standard input closes, shuts down and prints "down"; exit 0.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/Servers/Services/ServiceServers.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"
#include "switch/TcpInterSwitchConnection.h"
#include "switch/TcpInterSwitchServer.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace nSwitch;

std::mutex gSayMutex;

void Say(const std::string& line)
{
    std::scoped_lock lock(gSayMutex);
    std::cout << line << std::endl;
}

// Set once standard input has closed.
class tInputEnd {
public:
    tInputEnd()
        : fThread([this] {
              std::string line;
              while (std::getline(std::cin, line)) {
              }
              fEnded = true;
          })
    {
        fThread.detach();
    }
    bool Ended() const { return fEnded.load(); }

private:
    std::atomic<bool> fEnded{false};
    std::thread fThread;
};

// One pump step of the one-thread pool and the heartbeat timers.
void PumpOnce()
{
    tThreadPool::Instance()->RunQueued(true);
    tHeartbeatTimer::Heartbeat();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PumpUntil(const std::function<bool()>& done)
{
    while (!done())
        PumpOnce();
}

std::vector<tAdmissionDecision> ParseAdmissions(const std::string& text)
{
    std::vector<tAdmissionDecision> decisions;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (item == "server")
            decisions.push_back(tAdmissionDecision::Server());
        else if (item.rfind("client:", 0) == 0)
            decisions.push_back(tAdmissionDecision::Client(item.substr(7)));
        else
            decisions.push_back(tAdmissionDecision::Refuse("unknown admission " + item));
    }
    return decisions;
}

bool SelectSettings(const std::string& settings, const std::string& profile)
{
    const std::filesystem::path path(settings);
    std::error_code error;
    std::filesystem::current_path(path.parent_path().empty() ? "." : path.parent_path(), error);
    if (error)
        return false;
    tServerSettings::Instance()->SelectProfile(profile);
    return true;
}

// The manager's servers until input ends, then its shutdown.
int RunServers(const tRefPtr<tTcpSocketThread>& thread)
{
    const tInputEnd input;
    RegisterServiceServers();
    {
        tServerManager manager;
        manager.Start();
        manager.LaunchServers();
        PumpUntil([&] { return manager.AreServersRegistered() || input.Ended(); });
        Say("ready");
        PumpUntil([&] { return input.Ended(); });
        manager.BeginShutdown();
        PumpUntil([&] { return manager.IsFullyDown(); });
    }
    if (thread.IsValid())
        thread->Stop();
    Say("down");
    return 0;
}

int RunCentral(const std::string& settings, const std::string& profile, const std::string& admissions)
{
    if (!SelectSettings(settings, profile))
        return 3;
    tRefPtr<tTcpSocketThread> thread(new tTcpSocketThread);
    if (!thread->Start())
        return 2;
    tRefPtr<tTcpInterSwitchServer> listener(new tTcpInterSwitchServer(
        thread, "127.0.0.1", 0, tRefPtr<tLinkAdmission>(new nServerTest::tOrderedAdmission(ParseAdmissions(admissions)))));
    tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(listener.Get()), tSwitch::kDefaultHeartbeatSeconds);
    if (!listener->IsListening())
        return 2;
    Say("port " + std::to_string(listener->GetPort()));
    return RunServers(thread);
}

int RunServersMode(const std::string& settings, const std::string& profile)
{
    if (!SelectSettings(settings, profile))
        return 3;
    return RunServers({});
}

// Connects a plain switch to the central one; false when the link does not come up.
bool Connect(const tRefPtr<tTcpSocketThread>& thread, uint16_t port, const tInputEnd& input)
{
    tRefPtr<tInterSwitchConnection> link(new tTcpInterSwitchConnection(thread, "127.0.0.1", port, 1000));
    tSwitch::SetupConnected(link);
    PumpUntil([&] { return tSwitch::Instance()->IsConnected() || input.Ended(); });
    return tSwitch::Instance()->IsConnected();
}

void EndSwitch(const tRefPtr<tTcpSocketThread>& thread)
{
    tAddressMgr::Instance()->Reset();
    tSwitch::BeginShutdown();
    PumpUntil([] { return tSwitch::Shutdown(); });
    thread->Stop();
    Say("down");
}

int RunFakeDatabase(uint16_t port)
{
    const tInputEnd input;
    tRefPtr<tTcpSocketThread> thread(new tTcpSocketThread);
    if (!thread->Start() || !Connect(thread, port, input))
        return 2;
    auto* database = new nServerTest::tFakeRelay(" *~Server~* tDataBaseHandler");
    const nServerTest::tFakeTurns turns(*database, tCurrentTime());
    Say("ready");
    PumpUntil([&] { return input.Ended(); });
    if (database->RequestDelete(nullptr))
        delete database;
    EndSwitch(thread);
    return 0;
}

// The client's own relay: prints what it receives.
class tClientSink : public tDataHandler {
public:
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin&) override
    {
        const std::string bytes = nSwitchTest::BytesOf(data);
        nStoredProcedureArguments::tTurnAnnouncement announcement;
        if ((messageID & 0xFFFF) == 1 && nServerTest::ReadRecord(bytes, announcement)) {
            Say("turn " + std::to_string(announcement.GetTime().GetTurn()));
            return;
        }
        Say("message " + std::to_string(messageID & 0xFFFF));
    }
};

int RunClient(uint16_t port, const std::string& account)
{
    const tInputEnd input;
    tRefPtr<tTcpSocketThread> thread(new tTcpSocketThread);
    if (!thread->Start() || !Connect(thread, port, input))
        return 2;
    tAddressMgr::Instance()->Init();
    auto* sink = new tClientSink;
    sink->SetUniqueName(nSwitchTest::NameOf(account + " client"));
    tSwitchAccess::Get().RegisterLocalObject(sink);
    const tRefPtr<tAddress> own = sink->Register();
    const nStoredProcedureArguments::tRegisterForTurnBreakRequest request(own, 0, sink->GetUniqueName(), 1);
    tSwitch::Instance()->Send(*tAddressMgr::Instance()->GetClockRelayAddress(), 2, request);
    Say("ready");
    PumpUntil([&] { return input.Ended(); });
    if (sink->RequestDelete(nullptr))
        delete sink;
    EndSwitch(thread);
    return 0;
}

uint16_t PortOf(const std::string& text)
{
    try {
        const unsigned long port = std::stoul(text);
        return port <= 65535 ? static_cast<uint16_t>(port) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int Run(const std::vector<std::string>& arguments)
{
    const std::string mode = arguments.empty() ? std::string() : arguments[0];
    if (mode == "central" && arguments.size() == 4)
        return RunCentral(arguments[1], arguments[2], arguments[3]);
    if (mode == "servers" && arguments.size() == 3)
        return RunServersMode(arguments[1], arguments[2]);
    if (mode == "fake-db" && arguments.size() == 2 && PortOf(arguments[1]) != 0)
        return RunFakeDatabase(PortOf(arguments[1]));
    if (mode == "client" && arguments.size() == 3 && PortOf(arguments[1]) != 0)
        return RunClient(PortOf(arguments[1]), arguments[2]);
    Say("usage: central <settings> <profile> <admissions> | servers <settings> <profile> | "
        "fake-db <port> | client <port> <account>");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The campaign's stream flags, before any link exists.
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tSwitchThreadState::Instance()->SetValue(0);
    tThreadPool::Instance()->SetMaxThreadCount(1);
    const int result = Run(std::vector<std::string>(argv + 1, argv + argc));
    std::fflush(stdout);
    // The reader thread may still wait on input: end without running destructors.
    std::_Exit(result);
}
