#include "platform/Fiber.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using nPlatform::tFiber;

namespace {

// A fiber body from a callable kept by the test.
struct tScript {
    std::function<void()> fRun;
    static void Body(void* self) { static_cast<tScript*>(self)->fRun(); }
};

std::unique_ptr<tFiber> MakeFiber(tScript& script, std::size_t stackBytes = 64 * 1024)
{
    return tFiber::Create(stackBytes, &tScript::Body, &script);
}

class Fiber : public ::testing::Test {
protected:
    void SetUp() override
    {
        fThread = tFiber::AdoptThread(&fThread);
        ASSERT_NE(fThread, nullptr) << nPlatform::FiberErrorText();
    }

    std::unique_ptr<tFiber> fThread;  // this thread's own context
};

TEST_F(Fiber, RunsItsBodyAtTheFirstResumeAndFinishes)
{
    int runs = 0;
    tFiber* runningInBody = nullptr;
    tScript script{[&] {
        ++runs;
        runningInBody = tFiber::Running();
    }};
    std::unique_ptr<tFiber> fiber = MakeFiber(script);
    ASSERT_NE(fiber, nullptr) << nPlatform::FiberErrorText();
    EXPECT_EQ(fiber->Context(), &script);
    EXPECT_TRUE(fiber->IsSuspended());
    EXPECT_FALSE(fiber->IsFinished());
    EXPECT_EQ(runs, 0);  // creating runs nothing

    EXPECT_TRUE(fiber->Resume());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runningInBody, fiber.get());
    EXPECT_TRUE(fiber->IsFinished());
    EXPECT_FALSE(fiber->IsSuspended());
    EXPECT_EQ(tFiber::Running(), fThread.get());
    EXPECT_EQ(tFiber::Running()->Context(), &fThread);

    EXPECT_FALSE(fiber->Resume());  // a finished fiber stays finished
    EXPECT_EQ(nPlatform::FiberErrorText(), "the fiber has finished");
    EXPECT_EQ(runs, 1);
}

TEST_F(Fiber, ControlGoesWhereItIsHandedAndAFinishedFiberReturnsToItsLastResumer)
{
    std::string log;
    std::unique_ptr<tFiber> first, second;
    tScript a{[&] {
        log += "A1 ";
        EXPECT_TRUE(second->Resume());
        log += "A2 ";
    }};
    tScript b{[&] {
        log += "B1 ";
        EXPECT_TRUE(fThread->Resume());
        log += "B2 ";
    }};
    first = MakeFiber(a);
    second = MakeFiber(b);
    ASSERT_TRUE(first && second);

    EXPECT_TRUE(first->Resume());  // A hands to B, B hands back here
    log += "M1 ";
    EXPECT_TRUE(first->Resume());  // A goes on and finishes: back here, not to B
    log += "M2 ";
    EXPECT_TRUE(second->Resume());
    log += "M3";
    EXPECT_EQ(log, "A1 B1 M1 A2 M2 B2 M3");
    EXPECT_TRUE(first->IsFinished());
    EXPECT_TRUE(second->IsFinished());
}

TEST_F(Fiber, RefusedCallsReportAndChangeNothing)
{
    tScript self{[] {
        EXPECT_FALSE(tFiber::Running()->Resume());
        EXPECT_EQ(nPlatform::FiberErrorText(), "the fiber is the running one");
        EXPECT_EQ(tFiber::AdoptThread(), nullptr);
        EXPECT_EQ(nPlatform::FiberErrorText(), "the thread runs a fiber already");
    }};
    std::unique_ptr<tFiber> fiber = MakeFiber(self);
    ASSERT_NE(fiber, nullptr);
    EXPECT_TRUE(fiber->Resume());
    EXPECT_TRUE(fiber->IsFinished());

    EXPECT_EQ(tFiber::AdoptThread(), nullptr);
    EXPECT_EQ(tFiber::Create(4096, nullptr, nullptr), nullptr);
    EXPECT_EQ(nPlatform::FiberErrorText(), "a fiber needs a body");

    // Another thread that has not adopted itself cannot resume.
    tScript idle{[] {}};
    std::unique_ptr<tFiber> waiting = MakeFiber(idle);
    bool resumed = true;
    std::string text;
    std::thread other([&] {
        resumed = waiting->Resume();
        text = nPlatform::FiberErrorText();
    });
    other.join();
    EXPECT_FALSE(resumed);
    EXPECT_EQ(text, "no context runs on this thread");
    EXPECT_TRUE(waiting->IsSuspended());
    EXPECT_EQ(tFiber::Running(), fThread.get());
}

// Destroying an unfinished fiber runs its destructors on its own stack, lets its
// catch-all handlers see the forced unwind, and brings control back to the destroyer.
TEST_F(Fiber, DestroyingASuspendedFiberUnwindsItOnItsOwnStack)
{
    struct tGuard {
        tFiber** fSeen;
        ~tGuard() { *fSeen = tFiber::Running(); }
    };
    tFiber* unwoundOn = nullptr;
    bool handlerSawUnwind = false;
    bool afterwards = false;
    std::unique_ptr<tFiber> fiber;
    tScript script{[&] {
        tGuard guard{&unwoundOn};
        try {
            for (;;)
                fThread->Resume();
        } catch (...) {
            handlerSawUnwind = tFiber::IsForcedUnwind();
            if (handlerSawUnwind)
                throw;
        }
        afterwards = true;
    }};
    fiber = MakeFiber(script);
    ASSERT_NE(fiber, nullptr);
    EXPECT_TRUE(fiber->Resume());
    EXPECT_TRUE(fiber->Resume());
    tFiber* const own = fiber.get();
    fiber.reset();
    EXPECT_EQ(unwoundOn, own);
    EXPECT_TRUE(handlerSawUnwind);
    EXPECT_FALSE(afterwards);
    EXPECT_EQ(tFiber::Running(), fThread.get());
    EXPECT_FALSE(tFiber::IsForcedUnwind());  // nothing in flight here
}

TEST_F(Fiber, DestroyingAFiberThatNeverRanRunsNothing)
{
    bool ran = false;
    tScript script{[&] { ran = true; }};
    MakeFiber(script).reset();
    EXPECT_FALSE(ran);
    EXPECT_EQ(tFiber::Running(), fThread.get());
}

// Once the thread has given up its own context, a suspended fiber is still unwound.
TEST_F(Fiber, SuspendedFiberOutlivingTheThreadContextIsUnwoundWhenDestroyed)
{
    bool unwound = false;
    struct tGuard {
        bool* fDone;
        ~tGuard() { *fDone = true; }
    };
    tFiber* thread = fThread.get();
    tScript script{[&] {
        tGuard guard{&unwound};
        thread->Resume();
    }};
    std::unique_ptr<tFiber> fiber = MakeFiber(script);
    ASSERT_NE(fiber, nullptr);
    EXPECT_TRUE(fiber->Resume());
    fThread.reset();
    EXPECT_EQ(tFiber::Running(), nullptr);
    fiber.reset();
    EXPECT_TRUE(unwound);
    EXPECT_EQ(tFiber::Running(), nullptr);
}

// A fiber destroyed by another fiber goes back to that one; the destroyer may then
// finish even though the fiber that resumed it is gone.
TEST_F(Fiber, FiberDestroyedByAnotherFiberGivesControlBackToIt)
{
    std::string log;
    std::unique_ptr<tFiber> victim, destroyer;
    tScript v{[&] {
        struct tGuard {
            std::string* fLog;
            ~tGuard() { *fLog += "v-unwound "; }
        } guard{&log};
        log += "v ";
        destroyer->Resume();
        log += "never ";
    }};
    tScript d{[&] {
        log += "d ";
        EXPECT_TRUE(victim->Resume());  // victim hands control back to this fiber
        victim.reset();
        log += "d-after ";
    }};
    victim = MakeFiber(v);
    destroyer = MakeFiber(d);
    EXPECT_TRUE(destroyer->Resume());
    EXPECT_EQ(log, "d v v-unwound d-after ");
    EXPECT_TRUE(destroyer->IsFinished());
}

// Work on a fiber that reaches into the thread's own stack, between hand-overs and from
// nested calls, with exceptions thrown and caught on the fiber's stack.
TEST_F(Fiber, FiberWritesIntoAVectorOnTheThreadsStack)
{
    std::vector<int32_t> pushed;  // on this thread's stack
    constexpr int32_t kDepth = 20;
    constexpr int32_t kPasses = 30;
    std::function<void(int32_t)> nested = [&](int32_t depth) {
        char frame[64] = {};
        frame[depth % 64] = 1;
        pushed.push_back(depth);
        try {
            if (depth % 5 == 0)
                throw std::runtime_error("caught on the fiber");
        } catch (const std::runtime_error&) {
            pushed.push_back(-depth);
        }
        fThread->Resume();
        if (depth > 0)
            nested(depth - 1);
        pushed.push_back(depth + frame[depth % 64] - 1);
    };
    tScript script{[&] {
        for (int32_t pass = 0; pass < kPasses; ++pass)
            nested(kDepth);
    }};
    std::unique_ptr<tFiber> fiber = MakeFiber(script, 256 * 1024);
    ASSERT_NE(fiber, nullptr);
    int32_t turns = 0;
    while (!fiber->IsFinished()) {
        ASSERT_TRUE(fiber->Resume());
        pushed.push_back(1000);
        ++turns;
    }
    EXPECT_EQ(turns, kPasses * (kDepth + 1) + 1);
    for (int32_t depth = 1; depth <= kDepth; ++depth)
        EXPECT_EQ(std::count(pushed.begin(), pushed.end(), depth), 2 * kPasses) << depth;
    EXPECT_EQ(std::count(pushed.begin(), pushed.end(), -5), kPasses);
}

// The fiber that makes another may end first; what the new fiber keeps of its making
// must not live in the maker's frames.
TEST_F(Fiber, FiberMadeOnAFiberThatEndsFirstRunsAndEnds)
{
    constexpr int kRounds = 20;
    int ran = 0;
    tScript made{[&] {
        std::vector<int32_t> local(8, 1);
        ran += local[3];
        fThread->Resume();
        ran += local[5];
    }};
    for (int round = 0; round < kRounds; ++round) {
        std::unique_ptr<tFiber> child;
        tScript maker{[&] {
            std::vector<char> frame(256, 0);  // the maker's own locals around the making
            child = MakeFiber(made);
            frame[static_cast<size_t>(round)] = 1;
            EXPECT_TRUE(child->Resume());  // the child hands control to the thread
            EXPECT_EQ(frame[static_cast<size_t>(round)], 1);
        }};
        std::unique_ptr<tFiber> parent = MakeFiber(maker);
        ASSERT_NE(parent, nullptr);
        EXPECT_TRUE(parent->Resume());
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(parent->Resume());  // the maker ends
        EXPECT_TRUE(parent->IsFinished());
        parent.reset();
        EXPECT_TRUE(child->Resume());  // the child ends after its maker
        EXPECT_TRUE(child->IsFinished());
    }
    EXPECT_EQ(ran, 2 * kRounds);
}

TEST_F(Fiber, ManyFibersTakeManyTurns)
{
    constexpr int kFibers = 100;
    constexpr int kTurns = 200;
    std::vector<int> turns(kFibers, 0);
    std::vector<tScript> scripts;
    scripts.reserve(kFibers);
    std::vector<std::unique_ptr<tFiber>> fibers;
    for (int i = 0; i < kFibers; ++i) {
        scripts.push_back(tScript{[&, i] {
            for (;;) {
                ++turns[static_cast<size_t>(i)];
                // Every other fiber hands on to its neighbour rather than straight back.
                if (i % 2 == 0 && i + 1 < kFibers)
                    fibers[static_cast<size_t>(i) + 1]->Resume();
                else
                    fThread->Resume();
            }
        }});
        fibers.push_back(MakeFiber(scripts.back()));
        ASSERT_NE(fibers.back(), nullptr);
    }
    for (int t = 0; t < kTurns; ++t)
        for (int i = 0; i < kFibers; i += 2)
            ASSERT_TRUE(fibers[static_cast<size_t>(i)]->Resume());
    for (int i = 0; i < kFibers; ++i)
        EXPECT_EQ(turns[static_cast<size_t>(i)], kTurns) << i;
    fibers.clear();  // all unwound from here
    EXPECT_EQ(tFiber::Running(), fThread.get());
}

struct tStackCase {
    const char* fName;
    std::size_t fAsked;
};

void PrintTo(const tStackCase& c, std::ostream* out)
{
    *out << c.fName << " (" << c.fAsked << " bytes)";
}

class FiberStack : public Fiber, public ::testing::WithParamInterface<tStackCase> {};

// Descends until the frames span at least `bytes` below the first one.
int32_t Descend(const char* top, std::size_t bytes)
{
    volatile char pad[512];
    pad[0] = 1;
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (static_cast<std::size_t>(top - here) >= bytes)
        return pad[0];
    return Descend(top, bytes) + pad[0];
}

TEST_P(FiberStack, GivesAtLeastTheStackAskedFor)
{
    const tStackCase& c = GetParam();
    int32_t depth = 0;
    tScript script{[&] {
        const char* top = static_cast<const char*>(__builtin_frame_address(0));
        depth = Descend(top, c.fAsked * 3 / 4);
    }};
    std::unique_ptr<tFiber> fiber = MakeFiber(script, c.fAsked);
    ASSERT_NE(fiber, nullptr) << nPlatform::FiberErrorText();
    EXPECT_GE(fiber->StackBytes(), c.fAsked);
    EXPECT_LT(fiber->StackBytes(), c.fAsked + 4096 * 4);
    EXPECT_TRUE(fiber->Resume());
    EXPECT_TRUE(fiber->IsFinished());
    EXPECT_GT(depth, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FiberStack,
                         ::testing::Values(tStackCase{"Small", 64 * 1024}, tStackCase{"Default", 256 * 1024},
                                           tStackCase{"Large", 1024 * 1024}, tStackCase{"Unaligned", 100 * 1000}),
                         [](const ::testing::TestParamInfo<tStackCase>& info) {
                             return std::string(info.param.fName);
                         });

}  // namespace
