// The address book over a counting stand-in switch and over the real local switch.
#include "Meta/Servers/AddressMgr.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace nServerTest {
namespace {

// Counts a lookup before passing it on to the test switch, so that a test can tell an address kept
// by the book from one asked for again.
class tCountingSwitch : public nSwitchTest::tTestSwitch {
public:
    tRefPtr<nSwitch::tAddress> FindAddress(const nSwitch::tUniqueName& name) override
    {
        fLookups.fetch_add(1);
        return nSwitchTest::tTestSwitch::FindAddress(name);
    }
    std::atomic<int> fLookups{0};
};

TEST(tAddressMgrTest, TwoGettersMakeOneLookupOfOneAddress)
{
    tCountingSwitch counting;
    tAddressMgr* book = tAddressMgr::Instance();
    book->Init();
    tRefPtr<nSwitch::tAddress> first = book->GetNewsRelayAddress();
    tRefPtr<nSwitch::tAddress> second = book->GetNewsRelayAddress();
    // The same object, not merely an equal address: the second getter is served from the entry the
    // first one filled, so the count stays at 1.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(counting.fLookups.load(), 1);
    EXPECT_EQ(tAddressMgr::NameOf(tAddressMgr::kNews).GetBytes(), " *~Server~* tNewsRelayS");
    EXPECT_EQ(tAddressMgr::NameOf(tAddressMgr::kDatabase).GetBytes(), " *~Server~* tDataBaseHandler");

    book->Reset();
    EXPECT_FALSE(book->IsSetUp());
    book->Init();
    tRefPtr<nSwitch::tAddress> again = book->GetNewsRelayAddress();
    // Reset and Init emptied the entry, so this getter asks the switch again and the count goes
    // from 1 to 2.
    EXPECT_EQ(counting.fLookups.load(), 2);
    EXPECT_EQ(again.Get(), first.Get());  // the switch keeps the name's address
    // The book outlives the local switch, so its entries are emptied before that switch is
    // destroyed.
    book->Reset();
}

TEST(tAddressMgrTest, FirstLookupsOnSixteenThreadsMakeOneObject)
{
    tCountingSwitch counting;
    tAddressMgr::Instance()->Init();
    std::vector<nSwitch::tAddress*> seen(16);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Each thread spins until the sixteenth has arrived, so that the first lookups overlap
            // instead of running one after another.
            ready.fetch_add(1);
            while (ready.load() < 16)
                std::this_thread::yield();
            // Each thread writes its own slot of a vector sized beforehand, so the slots need no
            // lock. The raw pointer outlives the returned reference because the book's entry keeps
            // one until Reset.
            seen[i] = tAddressMgr::Instance()->GetClockRelayAddress().Get();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (nSwitch::tAddress* address : seen)
        EXPECT_EQ(address, seen[0]);
    EXPECT_EQ(counting.fLookups.load(), 1);
    tAddressMgr::Instance()->Reset();
}

// The address is taken and a message sent to it before the name is published; the fake relay made
// afterwards must receive that message, and the book's entry must still be the same object.
TEST(tAddressMgrTest, ATemporaryAddressCompletesInPlaceAndItsMessageArrives)
{
    tServerTestBench bench;
    tRefPtr<nSwitch::tAddress> early = tAddressMgr::Instance()->GetNewsRelayAddress();
    ASSERT_TRUE(early->IsTemporary());
    bench.Inject(*early, 0x00000003, "abc", nSwitch::tOrigin::Local());
    tFakeRelay& news = bench.Fake(" *~Server~* tNewsRelayS");
    bench.WaitFor([&] { return news.Count() == 1; }, "the held message");
    EXPECT_FALSE(early->IsTemporary());
    EXPECT_EQ(tAddressMgr::Instance()->GetNewsRelayAddress().Get(), early.Get());
    EXPECT_EQ(news.Received()[0].fBytes, "abc");
    EXPECT_EQ(news.Received()[0].fMessageID, 3U);
}

TEST(tAddressMgrTest, InitGivesTurnAnnouncementsTheClock)
{
    tServerTestBench bench;
    tFakeRelay& clock = bench.Fake(" *~Server~* tClockRelayS");
    // The announcement is given no clock address here, so the acknowledgement can arrive only if
    // the lookup set by Init finds the fake clock.
    nStoredProcedureArguments::tTurnAnnouncement announcement(tCurrentTime(), true);
    announcement.Acknowledge();
    bench.WaitFor([&] { return clock.Count() == 1; }, "the acknowledgement");
    EXPECT_EQ(clock.Received()[0].fMessageID, 5U);
}

}  // namespace
}  // namespace nServerTest
