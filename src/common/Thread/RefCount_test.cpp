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
    EXPECT_EQ(count.GetCount(), 40000);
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
