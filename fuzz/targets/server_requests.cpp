// Input bytes as requests to the four service servers on the bench: a byte picks the
// server, one the sender (this process, a server link, a client on the servers' own
// switch or on another one), two the procedure and code, the rest is the payload.
// Nothing may crash, and a client on another switch never gets anything delivered to
// the objects of the servers' switch.
#include "FuzzSupport.h"
#include "Meta/Servers/Messenger/MessengerWatchdog.h"
#include "Meta/Servers/News/NewsWatchdog.h"
#include "Meta/Servers/Notify/NotifyWatchdog.h"
#include "Meta/Servers/Time/ClockWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct tServers {
    tServers()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
        fLocal = &fBench->Fake("relay");
        fTurns = std::make_unique<nServerTest::tFakeTurns>(*fDatabase, tCurrentTime(0, 50, 60000, 2163, 0, 0, 0));
        for (tServerWatchdog* watchdog :
             {static_cast<tServerWatchdog*>(&fClock), static_cast<tServerWatchdog*>(&fNews),
              static_cast<tServerWatchdog*>(&fNotify), static_cast<tServerWatchdog*>(&fMessenger)})
            watchdog->Launch();
        fBench->Pump();
        fBench->Pump();
    }

    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    nServerTest::tFakeRelay* fDatabase = nullptr;
    nServerTest::tFakeRelay* fLocal = nullptr;
    std::unique_ptr<nServerTest::tFakeTurns> fTurns;
    tClockWatchdog fClock;
    tNewsWatchdog fNews;
    tNotifyWatchdog fNotify;
    tMessengerWatchdog fMessenger;
};

tServers& Servers()
{
    // Kept to the end of the process: the switch outlives every input.
    static tServers* servers = new tServers;
    return *servers;
}

constexpr tAddressMgr::eServer kServers[] = {tAddressMgr::kClock, tAddressMgr::kNews, tAddressMgr::kNotify,
                                             tAddressMgr::kMessenger};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tServers& servers = Servers();
    nFuzz::tReader reader(data, size);
    const tAddressMgr::eServer server = kServers[reader.U8() % 4];
    const uint8_t sender = reader.U8() % 4;
    const uint32_t procedure = reader.U8() % 4;
    const uint32_t code = reader.U8() % 70;
    const std::string payload(reinterpret_cast<const char*>(data) + (size < 4 ? size : 4), size < 4 ? 0 : size - 4);
    nSwitch::tOrigin origin = nSwitch::tOrigin::Local();
    if (sender == 1)
        origin = nSwitch::tOrigin::Server(1);
    else if (sender == 2)
        origin = nSwitch::tOrigin::Client(0, "alice");
    else if (sender == 3)
        origin = nSwitch::tOrigin::Client(5, "mallory");
    const size_t before = servers.fLocal->Count();
    servers.fBench->Inject(*tAddressMgr::Instance()->GetAddress(server), procedure << 16 | code, payload, origin);
    servers.fBench->Pump();
    if (sender == 3 && servers.fLocal->Count() != before) {
        std::fprintf(stderr, "a client on another switch reached this switch's relay\n");
        std::abort();
    }
    return 0;
}
