/*
 * Checks the bare reference count, the handle that deletes at the last release, and the member and
 * function callbacks. A count starts at 0 and each handle adds its own reference, so a new object
 * given to a handle stands at 1. Deletions are seen through an int on the test's stack, which
 * stays readable after the object is gone.
 */
#include "common/Thread/RefCount.h"

#include "common/Thread/Callback.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RefCountTest, ReleaseReportsTheLastReference)
{
    tRefCount fresh;
    EXPECT_EQ(fresh.GetCount(), 0);
    fresh.AddRef();
    EXPECT_TRUE(fresh.Release());
    EXPECT_EQ(fresh.GetCount(), 0);

    // Two references: the first Release leaves 1 and returns false, the second leaves 0 and
    // returns true. These objects are on the stack, so nothing deletes them on true.
    tRefCount shared;
    shared.AddRef();
    shared.AddRef();
    EXPECT_FALSE(shared.Release());
    EXPECT_TRUE(shared.Release());
}

TEST(RefCountTest, CountsFromManyThreads)
{
    tRefCount count;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                count.AddRef();
        });
    for (auto& thread : threads)
        thread.join();
    // Read after the joins, because GetCount is a relaxed load and orders nothing by itself.
    EXPECT_EQ(count.GetCount(), 40000);
}

// Counts its destructions into a caller's counter.
class tCounted : public tRefCount {
public:
    explicit tCounted(int* destroyed) : fDestroyed(destroyed) {}
    ~tCounted() override { ++*fDestroyed; }

private:
    // Not owned, and must outlive the object, whose destructor writes through it.
    int* fDestroyed;
};

class tDerivedCounted : public tCounted {
public:
    using tCounted::tCounted;
};

TEST(RefPtrTest, CopiesShareAndTheLastReleaseDeletes)
{
    int destroyed = 0;
    tRefPtr<tCounted> first(new tCounted(&destroyed));
    EXPECT_EQ(first->GetCount(), 1);
    {
        tRefPtr<tCounted> second(first);
        EXPECT_EQ(first->GetCount(), 2);
        EXPECT_TRUE(second == first);
        tRefPtr<tCounted> third;
        third = second;
        EXPECT_EQ(first->GetCount(), 3);
    }
    EXPECT_EQ(first->GetCount(), 1);
    EXPECT_EQ(destroyed, 0);
    first.Reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(first.Get(), nullptr);
}

TEST(RefPtrTest, EmptyHandlesAndSelfAssignment)
{
    tRefPtr<tCounted> empty;
    EXPECT_FALSE(empty);
    tRefPtr<tCounted> copy(empty);
    EXPECT_FALSE(copy.IsValid());
    empty.Reset();  // releasing nothing is harmless

    int destroyed = 0;
    tRefPtr<tCounted> held(new tCounted(&destroyed));
    tRefPtr<tCounted>& alias = held;
    // The operator's temporary copy raises the count to 2 before the old reference goes, so the
    // object survives and ends at 1.
    held = alias;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(held->GetCount(), 1);
    held = tRefPtr<tCounted>();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtrTest, ResetToAnotherAndMoveAndBaseHandles)
{
    int destroyed = 0;
    tRefPtr<tCounted> held(new tCounted(&destroyed));
    held.Reset(new tCounted(&destroyed));
    EXPECT_EQ(destroyed, 1);

    // A move hands the pointer over without touching the count and leaves the source empty.
    tRefPtr<tCounted> moved(std::move(held));
    EXPECT_FALSE(held.IsValid());
    EXPECT_EQ(moved->GetCount(), 1);

    tRefPtr<tDerivedCounted> derived(new tDerivedCounted(&destroyed));
    // Converts a derived handle and takes a second reference, so the object outlives
    // derived.Reset() and dies at asBase.Reset(), through the virtual destructor.
    tRefPtr<tCounted> asBase(derived);
    EXPECT_EQ(derived->GetCount(), 2);
    derived.Reset();
    EXPECT_EQ(destroyed, 1);
    asBase.Reset();
    moved.Reset();
    EXPECT_EQ(destroyed, 3);
}

TEST(RefPtrTest, HandlesOnManyThreadsDeleteOnce)
{
    int destroyed = 0;
    {
        tRefPtr<tCounted> shared(new tCounted(&destroyed));
        std::vector<std::thread> threads;
        // The lambda captures the handle by value, so each thread owns a reference. Those are gone
        // after the joins, and only the handle in this block is left to delete.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([shared] {
                for (int i = 0; i < 10000; ++i) {
                    tRefPtr<tCounted> copy(shared);
                    copy.Reset();
                }
            });
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(shared->GetCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

class tRecorder {
public:
    void Take(const std::string& text) { fSeen.push_back(text); }
    long Twice(long value) { return value * 2; }
    std::vector<std::string> fSeen;
};

long Negate(long value)
{
    return -value;
}

TEST(CallbackTest, MemberAndFunctionCallbacks)
{
    tRecorder recorder;
    tMemberCallback<tRecorder, const std::string&> take(&recorder, &tRecorder::Take);
    // Calls through the base reference and directly on the callback must reach the same recorder,
    // in call order.
    tCallback<const std::string&>& base = take;
    base.Call("first");
    take("second");
    EXPECT_EQ(recorder.fSeen, (std::vector<std::string>{"first", "second"}));

    tMemberCallback<tRecorder, long, long> twice(&recorder, &tRecorder::Twice);
    EXPECT_EQ(twice.Call(21), 42);
    tFunctionCallback<long, long> negate(&Negate);
    tCallback<long, long>& asBase = negate;
    EXPECT_EQ(asBase.Call(5), -5);
}

}  // namespace
