// The notification server's fan-out on the servers' bench: one event sparked for extra
// ID 7 reaches its 10 subscribers of ID 7 and the 1,000 of any ID, against the same 1,010
// event packets sent directly to those subscribers, both pumped until every one is
// delivered. Goal: the fan-out's rate at least half the direct sending's. The counter is
// that rate over the direct one (the direct time over the fan-out's, so the two lambdas
// are given to nBench::Ratio baseline first).
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/Servers/Notify/NotifyWatchdog.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Ratio.h"
#include "switch/SwitchThreadState.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nServerTest;
using nStoredProcedureArguments::tNotifyEvent;
using nStoredProcedureArguments::tRegisterForNotify;

constexpr int kAnySubscribers = 1000;
constexpr int kIDSubscribers = 10;
constexpr int32_t kExtraID = 7;
constexpr uint8_t kEvent = 2;

// A subscriber that only counts what reaches it (a fake relay would keep every packet).
class tCountingSubscriber : public nSwitch::tDataHandler {
public:
    tCountingSubscriber(const std::string& name, std::atomic<size_t>& count) : fCount(count)
    {
        SetUniqueName(nSwitchTest::NameOf(name));
        nSwitch::tSwitchAccess::Get().RegisterLocalObject(this);
        Register();
    }
    void HandleMessage(uint32_t, const nDataStore::tBuffer*, const nSwitch::tOrigin&) override
    {
        fCount.fetch_add(1, std::memory_order_relaxed);
    }

private:
    std::atomic<size_t>& fCount;
};

void BM_FanOut(benchmark::State& state)
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    tServerTestBench bench;
    tNotifyWatchdog watchdog;
    watchdog.Launch();
    bench.WaitFor([] { return !tAddressMgr::Instance()->GetNotifyRelayAddress()->IsTemporary(); },
                  "the server's publication");
    const tRefPtr<nSwitch::tAddress> notify = tAddressMgr::Instance()->GetNotifyRelayAddress();

    std::atomic<size_t> delivered{0};
    std::vector<tCountingSubscriber*> subscribers;
    struct tDirect {
        tRefPtr<nSwitch::tAddress> fAddress;
        uint32_t fDataID;
    };
    std::vector<tDirect> direct;
    for (int i = 0; i < kIDSubscribers + kAnySubscribers; ++i) {
        const std::string name = "subscriber " + std::to_string(i);
        subscribers.push_back(new tCountingSubscriber(name, delivered));
        const int32_t extraID = i < kIDSubscribers ? kExtraID : kNotifyAnyExtraID;
        const auto dataID = static_cast<uint32_t>(100 + i);
        const tNotify subscription(kNotifyCharacters, kEvent, extraID, nSwitchTest::NameOf(name), dataID);
        bench.InjectRecord(*notify, 2, tRegisterForNotify(subscription), nSwitch::tOrigin::Server(1));
        direct.push_back({subscribers.back()->GetAddress(), dataID});
    }
    bench.Pump();

    const tNotifyEvent sparked(kNotifyCharacters, kEvent, kExtraID);
    size_t expected = 0;
    const auto deliverAll = [&] {
        expected += direct.size();
        while (delivered.load(std::memory_order_relaxed) < expected)
            bench.Pump();
    };
    // The check that the fan-out reaches every subscriber before anything is timed.
    bench.InjectRecord(*notify, 3, sparked, nSwitch::tOrigin::Server(1));
    deliverAll();

    nBench::Ratio(
        state,
        [&] {
            nSwitch::tSwitchAccess& access = nSwitch::tSwitchAccess::Get();
            for (const tDirect& to : direct)
                access.Send(*to.fAddress, to.fDataID, sparked);
            deliverAll();
        },
        [&] {
            bench.InjectRecord(*notify, 3, sparked, nSwitch::tOrigin::Server(1));
            deliverAll();
        },
        "fanout_rate/direct_rate");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * direct.size()));
    for (tCountingSubscriber* subscriber : subscribers)
        if (subscriber->RequestDelete(nullptr))
            delete subscriber;
    bench.Pump();
    watchdog.Shutdown();
}
BENCHMARK(BM_FanOut)->Unit(benchmark::kMicrosecond);

}  // namespace
