// A requested turn break through the clock server on the servers' bench: the lock and
// unlock through the fake database, the announcement to N registrants and their N
// acknowledgements, against N std::deque hand-offs plus two calls. Goal: growth at most
// linear in N (the ratio at 1,000 over the one at 100 at most 12 times their N ratio).
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Time/ClockWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Ratio.h"
#include "switch/SwitchThreadState.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <functional>
#include <string>

namespace {

using namespace nServerTest;
using namespace nStoredProcedureArguments;

void BM_RequestedTurnCycle(benchmark::State& state)
{
    const auto registrants = static_cast<int>(state.range(0));
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    tServerTestBench bench;
    tFakeRelay& database = bench.Fake(" *~Server~* tDataBaseHandler");
    tFakeRelay& requester = bench.Fake("requester");
    tFakeTurns turns(database, tCurrentTime(0, 50, 60000, 2163, 0, 0, 0));
    tClockWatchdog clock;
    clock.Launch();
    bench.Pump();
    tRefPtr<nSwitch::tAddress> clockAddress = tAddressMgr::Instance()->GetClockRelayAddress();
    for (int i = 0; i < registrants; ++i) {
        const std::string name = "registrant " + std::to_string(i);
        bench.Fake(name).OnMessage(1, [](const tReceived& received) {
            tTurnAnnouncement announcement;
            if (ReadRecord(received.fBytes, announcement))
                announcement.Acknowledge();
        });
        bench.InjectRecord(*clockAddress, 2,
                           tRegisterForTurnBreakRequest(requester.GetAddress(), 9, nSwitchTest::NameOf(name), 1),
                           nSwitch::tOrigin::Local());
    }
    bench.Pump();
    size_t completions = 0;
    auto ours = [&] {
        bench.InjectRecord(*clockAddress, 4, tCauseTurnBreak(requester.GetAddress(), 77), nSwitch::tOrigin::Local());
        ++completions;
        while (requester.Count(77) < completions)
            bench.Pump();
    };
    std::deque<std::function<void()>> queue;
    uint64_t sink = 0;
    auto baseline = [&] {
        for (int i = 0; i < registrants; ++i)
            queue.push_back([&sink] { ++sink; });
        while (!queue.empty()) {
            queue.front()();
            queue.pop_front();
        }
        std::function<void()> first = [&sink] { sink += 2; };
        std::function<void()> second = [&sink] { sink += 3; };
        first();
        second();
        benchmark::DoNotOptimize(sink);
    };
    nBench::Ratio(state, ours, baseline, "ours/deque");
    clock.Shutdown();
}

BENCHMARK(BM_RequestedTurnCycle)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
