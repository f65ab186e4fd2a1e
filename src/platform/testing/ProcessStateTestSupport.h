#pragma once
// Test support: the body of a library's test main. Before each test it calls the given
// resets of process-wide state, so that the test program run by hand, every test in one
// process, behaves as CTest's one process per test. A library's reset resets the
// libraries it stands on, so a main names the reset of its top library; the resets of
// one test start are one round, in which each library is reset once.
#include "platform/ResetRound.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nPlatformTest {

using tProcessReset = void (*)();

// Calls the resets as each test starts, before its fixture is made.
class tProcessStateReset : public testing::EmptyTestEventListener {
public:
    explicit tProcessStateReset(std::vector<tProcessReset> resets) : fResets(std::move(resets)) {}
    void OnTestStart(const testing::TestInfo&) override
    {
        const nPlatform::tResetRound round;
        for (tProcessReset reset : fResets)
            reset();
    }

private:
    std::vector<tProcessReset> fResets;
};

inline int RunTests(int argc, char** argv, std::initializer_list<tProcessReset> resets)
{
    testing::InitGoogleTest(&argc, argv);
    // The listener list owns what it is given.
    testing::UnitTest::GetInstance()->listeners().Append(new tProcessStateReset(resets));
    return RUN_ALL_TESTS();
}

}  // namespace nPlatformTest
