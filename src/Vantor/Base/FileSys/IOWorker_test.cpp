/*
 * Exercises the volume workers through ordinary path reads and writes that carry callbacks. The
 * test thread posts requests and then either polls the callbacks or stops all parts, while the
 * transfers and completions happen on the worker's thread. Special callbacks record the order of
 * completion or hold the worker still, so that a test can look at a known moment. Buffers and
 * callbacks are used by the worker after the call has returned, so each test keeps them in place
 * until its requests are done.
 */
#include "Vantor/Base/FileSys/IOWorker.h"

#include "Vantor/Base/FileSys/FileSysTestSupport.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace nFileSysTest;

namespace {

// Waits (generously: two minutes) until every callback reports done.
bool AllDone(const std::vector<tPathCallback*>& callbacks)
{
    for (int i = 0; i < 4800; ++i) {
        bool done = true;
        for (tPathCallback* c : callbacks)
            done = done && c->mIsDone();
        if (done)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Giving up with false lets the test fail with a message instead of hanging.
    return false;
}

// Notes the order in which completions arrive.
class tOrderedCallback : public tPathCallback {
public:
    tOrderedCallback(int index, std::vector<int>& order, std::mutex& lock) : fIndex(index), fOrder(order), fLock(lock)
    {
    }
    void mComplete(tPath path, uint8_t incomplete, uint32_t count) override
    {
        {
            // The index goes in before the base class publishes done. Once every callback reports
            // done, the test thread can therefore read the order without taking the lock.
            std::lock_guard<std::mutex> guard(fLock);
            fOrder.push_back(fIndex);
        }
        tPathCallback::mComplete(path, incomplete, count);
    }

private:
    int fIndex;
    std::vector<int>& fOrder;
    std::mutex& fLock;
};

// Holds the worker inside its callback until released. A gate left shut by a failed
// assertion opens when it goes out of scope and lets the worker leave it first, so the
// failure is reported instead of the stop hanging.
class tGateCallback : public tPathCallback {
public:
    ~tGateCallback() override
    {
        mOpen();
        // Waits only if the worker has entered: it may still be using this object. Without an
        // entry nothing would set done, and the wait would last its full two minutes.
        if (fInside)
            AllDone({this});
    }
    void mComplete(tPath path, uint8_t incomplete, uint32_t count) override
    {
        // Set before fEntered, so a test that has seen the entry can rely on the destructor seeing
        // it too. A gate serves one completion, as a promise accepts only one value.
        fInside = true;
        fEntered.set_value();
        fReleased.wait();
        tPathCallback::mComplete(path, incomplete, count);
    }
    void mOpen()
    {
        // The destructor opens the gate again after a test has done so, and a second set_value
        // would throw.
        if (!fOpened) {
            fOpened = true;
            fRelease.set_value();
        }
    }
    std::promise<void> fEntered;

private:
    std::atomic<bool> fInside{false};
    std::promise<void> fRelease;
    // Must be declared after fRelease, because members are initialised in that order and this one
    // takes its future from it.
    std::shared_future<void> fReleased = fRelease.get_future().share();
    bool fOpened = false;
};

class IOWorkerTest : public FileSysTest {};

TEST_F(IOWorkerTest, ReadWithACallbackReturnsAtOnce)
{
    MakeFile("a", "aaaa");
    MakeFile("b", "bbbb");
    tFileSession session;
    tPath a = Parse(session, "a");
    tPath b = Parse(session, "b");
    char bufA[4] = {};
    char bufB[4] = {};
    tGateCallback gate;
    tPathCallback second;
    EXPECT_EQ(a.mRead(bufA, 0, 4, &gate), 4u);
    // Waiting for the entry makes sure that the worker is busy before the second read is posted.
    ASSERT_EQ(gate.fEntered.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
    // The worker is held inside the first callback; this read still returns at once.
    EXPECT_EQ(b.mRead(bufB, 0, 4, &second), 4u);
    // One thread serves both files, so the second read cannot have finished while the gate is
    // shut.
    EXPECT_FALSE(second.mIsDone());
    gate.mOpen();
    ASSERT_TRUE(AllDone({&gate, &second}));
    EXPECT_EQ(std::string(bufA, 4), "aaaa");
    EXPECT_EQ(std::string(bufB, 4), "bbbb");
    EXPECT_EQ(second.mIsIncomplete(), 0);
    EXPECT_EQ(second.mGetCount(), 4u);
}

TEST_F(IOWorkerTest, RequestsOfOneVolumeRunInOrder)
{
    constexpr int kCount = 40;
    tFileSession session;
    std::vector<int> order;
    std::mutex lock;
    std::vector<std::unique_ptr<tOrderedCallback>> callbacks;
    std::vector<tPathCallback*> all;
    // Sized once at the start, because the worker reads straight from these strings; growing the
    // vector could move short texts that are stored inside the string objects.
    std::vector<std::string> data(kCount);
    for (int i = 0; i < kCount; ++i) {
        data[i] = "item" + std::to_string(i);
        // Held by pointer, so the address given to the worker stays the same when the vector
        // grows.
        callbacks.push_back(std::make_unique<tOrderedCallback>(i, order, lock));
        all.push_back(callbacks.back().get());
        tPath path = Parse(session, "w" + std::to_string(i));
        path.mWrite(data[i].data(), 0, static_cast<uint32_t>(data[i].size()), callbacks.back().get());
    }
    ASSERT_TRUE(AllDone(all));
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i)
        expected.push_back(i);
    EXPECT_EQ(order, expected);
    // All the paths were parsed alike and share one volume name, so a single worker serves all 40
    // writes.
    EXPECT_EQ(twIOManager::Current()->mWorkerCount(), 1u);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(callbacks[i]->mIsIncomplete(), 0);
    tPart::mStopAll();  // flushes and closes nothing still queued
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(ReadFile("w" + std::to_string(i)), data[i]);
}

TEST_F(IOWorkerTest, StoppingRunsEveryQueuedRequestFirst)
{
    MakeFile("src", std::string(1000, 'z'));
    tFileSession session;
    std::vector<std::unique_ptr<tPathCallback>> callbacks;
    std::vector<std::vector<char>> buffers;
    std::vector<tPath> paths;
    for (int i = 0; i < 30; ++i) {
        // Distinct records: one file each, so no record is shared with the main thread.
        MakeFile("r" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
        paths.push_back(Parse(session, "r" + std::to_string(i)));
    }
    // All buffers get their final place before the first read is posted; the worker writes to
    // these addresses.
    buffers.resize(paths.size(), std::vector<char>(1000));
    for (size_t i = 0; i < paths.size(); ++i) {
        callbacks.push_back(std::make_unique<tPathCallback>());
        paths[i].mRead(buffers[i].data(), 0, 1000, callbacks.back().get());
    }
    // There is deliberately no wait before this: the stop itself has to finish whatever is still
    // queued.
    tPart::mStopAll();
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_TRUE(callbacks[i]->mIsDone()) << i;
        // The last byte shows that the whole block arrived: file 27 is filled with 'b', since 27 %
        // 26 is 1.
        EXPECT_EQ(buffers[i][999], static_cast<char>('a' + i % 26));
    }
    EXPECT_EQ(twIOManager::Current(), nullptr);
}

TEST_F(IOWorkerTest, ShortAndFailedTransfersAreIncomplete)
{
    MakeFile("short", "12345");
    tFileSession session;
    char buffer[10] = {};
    tPathCallback pastEnd;
    // The path is a temporary, but the request keeps its own copy of the handle and the session
    // keeps the record. Five of ten bytes exist, so the count is 5 and the transfer incomplete.
    Parse(session, "short").mRead(buffer, 0, 10, &pastEnd);
    tPathCallback missing;
    Parse(session, "missing").mRead(buffer, 0, 10, &missing);
    ASSERT_TRUE(AllDone({&pastEnd, &missing}));
    EXPECT_EQ(pastEnd.mIsIncomplete(), 1);
    EXPECT_EQ(pastEnd.mGetCount(), 5u);
    EXPECT_EQ(missing.mIsIncomplete(), 1);
    EXPECT_EQ(missing.mGetCount(), 0u);
}

TEST_F(IOWorkerTest, AnotherVolumeGetsAnotherWorker)
{
    MakeFile("v", "v");
    tFileSession session;
    tPath parsed = Parse(session, "v");
    // The same file reached in another session through the listed volume, which is named
    // "/" where the parsed one has no name.
    tFileSession other;
    tDir dir = other.mGetVolumeIterator().mGetFirst().mGetRootDir();
    std::string rest = fRoot.substr(1);
    // Opens one folder per round. For a root of /a/b the text is "a/b": the loop opens a and
    // leaves "b", which has no slash and is opened after the loop.
    for (size_t slash; (slash = rest.find('/')) != std::string::npos; rest.erase(0, slash + 1))
        dir = dir.mGetNamedDir(T(rest.substr(0, slash)));
    dir = dir.mGetNamedDir(T(rest));
    tPath listed = dir.mGetNamedPath(T("v"));
    ASSERT_NE(listed.mGetId(), parsed.mGetId());
    char one = 0;
    char two = 0;
    tPathCallback first;
    tPathCallback second;
    parsed.mRead(&one, 0, 1, &first);
    listed.mRead(&two, 0, 1, &second);
    ASSERT_TRUE(AllDone({&first, &second}));
    // Workers are told apart by volume name and not by device: the same file under the names "/"
    // and none gets two.
    EXPECT_EQ(twIOManager::Current()->mWorkerCount(), 2u);
    EXPECT_EQ(one, 'v');
    EXPECT_EQ(two, 'v');
}

TEST_F(IOWorkerTest, WithoutAManagerTheCallbackHearsAtOnce)
{
    MakeFile("f", "f");
    tFileSession session;
    tPath path = Parse(session, "f");
    twIOManager* saved = twIOManager::Current();
    // With no manager there is no worker to post to. The saved one is put back before the results
    // are checked, so the rest of the process finds it again.
    twIOManager::SetCurrent(nullptr);
    char c = 0;
    tPathCallback callback;
    EXPECT_EQ(path.mRead(&c, 0, 1, &callback), 1u);
    twIOManager::SetCurrent(saved);
    // No polling is needed, as the callback was called before mRead returned.
    EXPECT_TRUE(callback.mIsDone());
    EXPECT_EQ(callback.mIsIncomplete(), 1);
    EXPECT_EQ(callback.mGetCount(), 0xFFFFFFFFu);
}

TEST_F(IOWorkerTest, ReadWithoutACallbackNeverStartsAWorker)
{
    MakeFile("f", "f");
    tFileSession session;
    char c = 0;
    Parse(session, "f").mRead(&c, 0, 1, nullptr);
    // Workers are started only by queueing a request, so a count of 0 shows that this read never
    // went to the queue.
    EXPECT_EQ(twIOManager::Current()->mWorkerCount(), 0u);
}

}  // namespace
