// Coroutines writing into objects that live on the main coroutine's stack, with
// hand-overs in between: under the address sanitizer every such write must be seen as
// what it is, an access to a live local of a suspended context.
#include "Vantor/Base/Thread/CoopThreadTestSupport.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace nCoopTest;

namespace {

class CoopSharedStack : public CoopFixture {
protected:
    // Pushes value at every level on the way down and on the way up, resting at each,
    // so that hand-overs happen with frames of every depth on the coroutine's stack.
    void mPushNested(std::vector<int32_t>& into, int32_t depth, int32_t value)
    {
        std::array<char, 96> frame{};  // a local with guard zones around it
        frame[static_cast<size_t>(depth) % frame.size()] = static_cast<char>(value);
        into.push_back(value);
        fCoop.mRest();
        if (depth > 0)
            mPushNested(into, depth - 1, value);
        into.push_back(value + frame[static_cast<size_t>(depth) % frame.size()] - value);
        fCoop.mRest();
    }
    // Goes down until the frames span `bytes` below top, pushing and now and then resting.
    // Every level keeps 2 KiB on the stack whatever the optimiser does: the frame is
    // volatile, so each byte is written there, and it is read back after the call below,
    // so the frame lives on through it (no tail call).
    int32_t mDescendAndPush(std::vector<int32_t>& into, const char* top, std::size_t bytes, int32_t value)
    {
        std::array<volatile char, 2048> frame;  // written whole: every byte must be usable
        std::fill(frame.begin(), frame.end(), static_cast<char>(1));
        into.push_back(value);
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (static_cast<std::size_t>(top - here) >= bytes)
            return frame[0];
        if (into.size() % 16 == 0)
            fCoop.mRest();
        const int32_t below = mDescendAndPush(into, top, bytes, value);
        return below + frame[frame.size() - 1];
    }
};

TEST_F(CoopSharedStack, CoroutinePushesIntoAVectorOnTheMainStack)
{
    std::vector<int32_t> pushed;  // on this test's (the main coroutine's) stack
    constexpr int32_t kRounds = 400;
    bool done = false;
    mShareCoroutine([&] {
        for (int32_t i = 0; i < kRounds; ++i) {
            pushed.push_back(i);
            fCoop.mRest();
        }
        done = true;
        for (;;)
            fCoop.mRest();
    });
    int32_t mainTurns = 0;
    while (!done && mainTurns < 10 * kRounds) {
        fCoop.mRest();
        ++mainTurns;
    }
    ASSERT_TRUE(done);
    ASSERT_EQ(pushed.size(), static_cast<size_t>(kRounds));
    for (int32_t i = 0; i < kRounds; ++i)
        EXPECT_EQ(pushed[static_cast<size_t>(i)], i);
    StopParts();
}

// Two coroutines of shares 50 and 100 append to a string on the main stack at each of
// their turns while main rests. The test leaves them alive: the fixture's teardown comes
// after the string is gone and must not give them another turn.
TEST_F(CoopSharedStack, CoroutinesOfTwoSharesAppendToAStringOnTheMainStack)
{
    std::string written;  // on this test's (the main coroutine's) stack
    auto appender = [&written, this](char letter) {
        return [&written, this, letter] {
            for (;;) {
                written.push_back(letter);
                fCoop.mRest();
            }
        };
    };
    mShareCoroutine(appender('a'), 50);
    mShareCoroutine(appender('b'), 100);
    for (int32_t i = 0; i < 10; ++i)
        fCoop.mRest();
    // A turn of share 50 costs twice one of share 100.
    const auto as = std::count(written.begin(), written.end(), 'a');
    EXPECT_GE(as, 3) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), 'b'), 2 * as) << written;
    EXPECT_EQ(written.size(), static_cast<size_t>(3 * as)) << written;
}

TEST_F(CoopSharedStack, NestedCallsOfSeveralCoroutinesPushBetweenHandOvers)
{
    std::vector<int32_t> pushed;
    std::array<int32_t, 3> finished{};
    constexpr int32_t kDepth = 12;
    constexpr int32_t kPasses = 6;
    for (int32_t c = 0; c < 3; ++c) {
        mShareCoroutine([&, c] {
            for (int32_t pass = 0; pass < kPasses; ++pass)
                mPushNested(pushed, kDepth, c);
            ++finished[static_cast<size_t>(c)];
            for (;;)
                fCoop.mRest();
        });
    }
    for (int32_t turn = 0; turn < 2000 && finished != std::array<int32_t, 3>{1, 1, 1}; ++turn) {
        pushed.push_back(-1);  // main writes between the coroutines' turns too
        fCoop.mRest();
    }
    EXPECT_EQ(finished, (std::array<int32_t, 3>{1, 1, 1}));
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(std::count(pushed.begin(), pushed.end(), c), 2 * (kDepth + 1) * kPasses) << c;
    StopParts();
}

// Coroutines come and go, so new ones run on stacks that ended ones gave back.
TEST_F(CoopSharedStack, ShortLivedCoroutinesPushFromFreshStacks)
{
    std::vector<int32_t> pushed;
    constexpr int32_t kGenerations = 40;
    for (int32_t g = 0; g < kGenerations; ++g) {
        tScriptClient& client = mShareCoroutine([&, g] { mPushNested(pushed, 4, g); });
        for (int32_t turn = 0; turn < 200 && mRecord(&client) != nullptr; ++turn)
            fCoop.mRest();
        ASSERT_EQ(mRecord(&client), nullptr) << g;
        // A coroutine that is still suspended when it is deleted unwinds from deep down.
        tScriptClient& dropped = mShareCoroutine([&, g] { mPushNested(pushed, 6, 1000 + g); });
        for (int32_t turn = 0; turn < 5; ++turn)
            fCoop.mRest();
        fCoop.mEndThread(&dropped);
        fCoop.mRest();
        ASSERT_EQ(mRecord(&dropped), nullptr) << g;
    }
    for (int32_t g = 0; g < kGenerations; ++g)
        EXPECT_EQ(std::count(pushed.begin(), pushed.end(), g), 2 * 5) << g;
    StopParts();
}

// Stacks come and go in groups of different sizes, so that a new stack lies where the
// tops of several old ones were; the coroutines go deep into their stacks between rests.
TEST_F(CoopSharedStack, DeepCallsOnStacksOfMixedSizesPushIntoTheMainStack)
{
    std::vector<int32_t> pushed;
    struct tGroup {
        int32_t fCount;
        int32_t fStackBytes;
    };
    constexpr tGroup kGroups[] = {{4, 256 * 1024}, {1, 1 << 20},    {3, 300 * 1024},
                                  {1, 2 << 20},    {6, 256 * 1024}, {2, 1 << 20}};
    int32_t generation = 0;
    for (int32_t round = 0; round < 2; ++round) {
        for (const tGroup& group : kGroups) {
            std::vector<tScriptClient*> clients;
            for (int32_t i = 0; i < group.fCount; ++i) {
                const int32_t g = generation++;
                const std::size_t depth = static_cast<std::size_t>(group.fStackBytes) * 3 / 4;
                tScriptClient& client = mClient([&, g, depth] {
                    const char* top = static_cast<const char*>(__builtin_frame_address(0));
                    mDescendAndPush(pushed, top, depth, g);
                });
                fCoop.mCreateThread(&client, group.fStackBytes);
                fCoop.mSetThreadShare(&client, 100);
                clients.push_back(&client);
            }
            for (tScriptClient* client : clients)
                for (int32_t turn = 0; turn < 100000 && mRecord(client) != nullptr; ++turn)
                    fCoop.mRest();
            for (tScriptClient* client : clients)
                ASSERT_EQ(mRecord(client), nullptr);
        }
    }
    for (int32_t g = 0; g < generation; ++g)
        EXPECT_GT(std::count(pushed.begin(), pushed.end(), g), 10) << g;
    StopParts();
}

}  // namespace
