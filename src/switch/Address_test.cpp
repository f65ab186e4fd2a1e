/*
 * Checks tAddress through its public methods: first values, comparison, text and body, then the
 * notices. The callback tests hold the address in a tRefPtr, cap the shared pool at one thread and
 * call Pump to run what is queued, so they can look at the state before and after delivery. The
 * removal test instead lets the pool run freely and makes a callback block, to see how removal and
 * a running call are ordered. Recorders and callbacks are plain locals, so no job may still call
 * them once a test ends.
 */
#include "switch/Address.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/testing/SwitchTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using nSwitch::tAddress;
using nSwitchTest::TextOf;
using nSwitchTest::tStatusRecorder;

std::vector<uint8_t> BodyOf(const tAddress& address)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    address.WriteBody(output);
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

struct tValidCase {
    const char* fName;
    int32_t fSwitchID;
    int32_t fObjectID;
    bool fValid;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of its bytes.
void PrintTo(const tValidCase& c, std::ostream* out)
{
    *out << c.fName;
}

class AddressValidTest : public testing::TestWithParam<tValidCase> {};

TEST_P(AddressValidTest, ValidUnlessSwitchOrObjectIsInvalid)
{
    const tValidCase& c = GetParam();
    EXPECT_EQ(tAddress(c.fSwitchID, c.fObjectID).IsValid(), c.fValid);
}

// Each failing case has just one bad ID, so the loss of either check would show. The name function
// returns fName, which must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AddressValidTest,
                         testing::Values(tValidCase{"LocalSwitchObject0", -1, 0, true},
                                         tValidCase{"Switch0Object0", 0, 0, true},
                                         tValidCase{"InvalidSwitch", -2, 0, false},
                                         tValidCase{"InvalidObject", 0, -1, false}),
                         [](const testing::TestParamInfo<tValidCase>& info) { return std::string(info.param.fName); });

TEST(AddressTest, DefaultIsInvalidAndEqualityIgnoresTheFlag)
{
    const tAddress address;
    EXPECT_FALSE(address.IsValid());
    EXPECT_EQ(address.GetSwitchID(), -2);
    EXPECT_EQ(address.GetObjectID(), -1);
    EXPECT_FALSE(address.IsTemporary());
    EXPECT_TRUE(tAddress(3, 4, true) == tAddress(3, 4, false));
    EXPECT_FALSE(tAddress(3, 4) == tAddress(3, 5));
    EXPECT_TRUE(tAddress(-1, 9) < tAddress(0, 0));
    // This needs a signed comparison: as an unsigned number, -1 would sort after 0.
    EXPECT_TRUE(tAddress(2, -1) < tAddress(2, 0));
    EXPECT_FALSE(tAddress(2, 0) < tAddress(2, 0));
}

TEST(AddressTest, TextForms)
{
    EXPECT_EQ(TextOf(tAddress(0, 5, true)), "T0:5");
    EXPECT_EQ(TextOf(tAddress(-1, 2)), "-1:2");
}

TEST(AddressTest, BodyIsTwoLittleEndianIDs)
{
    EXPECT_EQ(BodyOf(tAddress(-1, 2)), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}));
}

TEST(AddressTest, WritingATemporaryAddressReportsAndStillWrites)
{
    tTestLogFile log;
    EXPECT_EQ(BodyOf(tAddress(0, 5, true)), (std::vector<uint8_t>{0, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_NE(log.Messages().find("fTempAddress == false failed the validate in SwitchAddress(333)"),
              std::string::npos);
}

TEST(AddressTest, SettersReportBadValuesAndStoreThem)
{
    tTestLogFile log;
    tAddress address;
    // Both values used here lie one below the invalid marker, so the checks fail, yet the getters
    // return them.
    address.SetSwitchID(-3);
    EXPECT_EQ(address.GetSwitchID(), -3);
    address.SetObjectID(-2);
    EXPECT_EQ(address.GetObjectID(), -2);
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find("switchID > kInvalidSwitch failed the validate in SwitchAddress(271)"), std::string::npos);
    EXPECT_NE(messages.find("objectID > kInvalidObject failed the validate in SwitchAddress(282)"), std::string::npos);
}

class AddressCallbackTest : public testing::Test {
protected:
    // The pool is one object for the whole process, so each test sets the limit itself and does
    // not rely on what an earlier test left.
    void SetUp() override { tThreadPool::Instance()->SetMaxThreadCount(1); }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }
};

TEST_F(AddressCallbackTest, NotifyIDsAreReusedLowestFirst)
{
    tRefPtr<tAddress> address(new tAddress(0, 1));
    tStatusRecorder a, b, c, d;
    EXPECT_EQ(address->AddNotifyCallback(&a.fCallback, false), 0u);
    EXPECT_EQ(address->AddNotifyCallback(&b.fCallback, false), 1u);
    EXPECT_EQ(address->AddNotifyCallback(&c.fCallback, false), 2u);
    address->RemoveNotifyCallback(1);
    EXPECT_EQ(address->AddNotifyCallback(&d.fCallback, false), 1u);
}

TEST_F(AddressCallbackTest, RemovingUnknownIDsReportsAndChangesNothing)
{
    tTestLogFile log;
    tRefPtr<tAddress> address(new tAddress(0, 1));
    tStatusRecorder a, b;
    address->AddNotifyCallback(&a.fCallback, false);
    address->AddNotifyCallback(&b.fCallback, false);
    address->RemoveNotifyCallback(1);
    // Slot 1 is already free by now, and 99 is out of range: that makes two reports. The second
    // search below starts one character after the first hit, so it must find another.
    address->RemoveNotifyCallback(1);
    address->RemoveNotifyCallback(99);
    const std::string expected =
        "notifyID < fNotifyCallbacks.size() && fNotifyCallbacks[ notifyID ] failed the validate in SwitchAddress(260)";
    const std::string messages = log.Messages();
    const std::size_t first = messages.find(expected);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(messages.find(expected, first + 1), std::string::npos);
    // Shows that the failed removals left a in its slot: it hears of the change, b does not.
    address->SetTemporary(true);
    Pump();
    EXPECT_EQ(a.fSeen, std::vector<uint32_t>{1});
    EXPECT_TRUE(b.fSeen.empty());
}

TEST_F(AddressCallbackTest, ChangesQueueOneNoticeEachRunByThePump)
{
    tRefPtr<tAddress> address(new tAddress(0, 1));
    tStatusRecorder a;
    address->AddNotifyCallback(&a.fCallback, false);
    address->SetTemporary(true);
    // The flag is already set, so this adds no notice and the queue still holds the one job from
    // the call above.
    address->SetTemporary(true);
    EXPECT_TRUE(a.fSeen.empty());
    EXPECT_EQ(tThreadPool::Instance()->QueuedCount(), 1u);
    address->SetTemporary(false);
    Pump();
    // The flag is back to 0 when the pump starts, yet the first notice reports 1: each carries the
    // value from its own change.
    EXPECT_EQ(a.fSeen, (std::vector<uint32_t>{1, 0}));
}

TEST_F(AddressCallbackTest, ACallbackRemovedBeforeThePumpIsNotCalled)
{
    tRefPtr<tAddress> address(new tAddress(0, 1));
    tStatusRecorder a, b;
    const uint32_t idA = address->AddNotifyCallback(&a.fCallback, false);
    address->AddNotifyCallback(&b.fCallback, false);
    address->SetTemporary(true);
    // Two notices are queued by now. The one for a stays in line and uses up a job, but its
    // generation no longer matches, so nothing is called.
    address->RemoveNotifyCallback(idA);
    Pump();
    EXPECT_TRUE(a.fSeen.empty());
    EXPECT_EQ(b.fSeen, std::vector<uint32_t>{1});
}

TEST_F(AddressCallbackTest, NotifyNowQueuesTheCurrentFlag)
{
    tRefPtr<tAddress> address(new tAddress(0, 1, true));
    tStatusRecorder a;
    address->AddNotifyCallback(&a.fCallback, true);
    Pump();
    EXPECT_EQ(a.fSeen, std::vector<uint32_t>{1});
}

TEST_F(AddressCallbackTest, ReadingClearsTheFlagAndNotifiesEveryCallback)
{
    tRefPtr<tAddress> address(new tAddress(0, 5, true));
    tStatusRecorder a, b;
    address->AddNotifyCallback(&a.fCallback, false);
    address->AddNotifyCallback(&b.fCallback, false);
    nDataStore::tBuffer buffer;
    // Two little-endian IDs, 7 and 9. The body holds no flag, so reading it turns a temporary
    // address into a plain one.
    const uint8_t bytes[] = {7, 0, 0, 0, 9, 0, 0, 0};
    buffer.Append(bytes, sizeof bytes);
    nDataStore::tInput input(&buffer);
    address->ReadBody(input);
    EXPECT_FALSE(address->IsTemporary());
    EXPECT_EQ(address->GetSwitchID(), 7);
    EXPECT_EQ(address->GetObjectID(), 9);
    Pump();
    EXPECT_EQ(a.fSeen, std::vector<uint32_t>{0});
    EXPECT_EQ(b.fSeen, std::vector<uint32_t>{0});
}

TEST_F(AddressCallbackTest, CopyFromNotifiesOnlyWhenTheFlagChanges)
{
    tRefPtr<tAddress> address(new tAddress(0, 1));
    tStatusRecorder a;
    address->AddNotifyCallback(&a.fCallback, false);
    address->CopyFrom(tAddress(4, 4));
    Pump();
    EXPECT_TRUE(a.fSeen.empty());
    EXPECT_EQ(address->GetSwitchID(), 4);
    address->CopyFrom(tAddress(4, 6, true));
    Pump();
    EXPECT_EQ(a.fSeen, std::vector<uint32_t>{1});
}

// Blocks in its call until told to go on, then notes that the call ended.
class tBlockingCallback : public tAddress::tStatusCallback {
public:
    void Call(tAddress::tStatusChangeInfo) override
    {
        // Set before waiting, so that the test can tell that the call has begun and is being held.
        fRunning.store(true);
        nSwitchTest::WaitUntil([this] { return fGo.load(); }, "the go-ahead");
        Note("call ended");
    }
    void Note(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(fMutex);
        fEvents.push_back(event);
    }

    std::atomic<bool> fRunning{false};
    std::atomic<bool> fGo{false};
    std::mutex fMutex;
    std::vector<std::string> fEvents;
};

TEST(AddressRemovalTest, RemovalWaitsForARunningCall)
{
    // The callback must block on a pool thread while this one goes on, so the limit is lifted and
    // no pump is used.
    tThreadPool::Instance()->SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
    tRefPtr<tAddress> address(new tAddress(0, 1));
    tBlockingCallback callback;
    const uint32_t id = address->AddNotifyCallback(&callback, false);
    address->SetTemporary(true);
    nSwitchTest::WaitUntil([&] { return callback.fRunning.load(); }, "the callback to run");
    std::atomic<bool> removing{false};
    std::thread remover([&] {
        removing.store(true);
        address->RemoveNotifyCallback(id);
        callback.Note("removed");
    });
    nSwitchTest::WaitUntil([&] { return removing.load(); }, "the remover to start");
    // The remover may be waiting by now or may not have entered RemoveNotifyCallback yet. The
    // order holds either way: "call ended" is noted inside the call, and the removal returns only
    // after that.
    callback.fGo.store(true);
    remover.join();
    // The callback is a local, so the pool must be done with it before the test ends. After this
    // its events can be read without the mutex.
    nSwitchTest::WaitUntil([] { return tThreadPool::Instance()->AllThreadsStopped(); }, "the pool to finish");
    EXPECT_EQ(callback.fEvents, (std::vector<std::string>{"call ended", "removed"}));
}

}  // namespace
