// Rounds of resets: a reset alone puts back its own state; in a round it resets the ones
// below first, each once, and a round opened inside another joins it.
#include "platform/ResetRound.h"

#include <gtest/gtest.h>
#include <string>

namespace nResetRoundTest {

namespace {

std::string gCalls;

// Two libraries on one base: left and right stand on base, top on both.
void ResetBase()
{
    if (!nPlatform::ResetBelowFirst(&ResetBase, {}))
        return;
    gCalls += "b";
}

void ResetLeft()
{
    if (!nPlatform::ResetBelowFirst(&ResetLeft, {&ResetBase}))
        return;
    gCalls += "l";
}

void ResetRight()
{
    if (!nPlatform::ResetBelowFirst(&ResetRight, {&ResetBase}))
        return;
    gCalls += "r";
}

void ResetTop()
{
    if (!nPlatform::ResetBelowFirst(&ResetTop, {&ResetLeft, &ResetRight}))
        return;
    gCalls += "t";
}

TEST(ResetRoundTest, AloneAResetPutsBackItsOwnStateOnly)
{
    gCalls.clear();
    ResetTop();
    ResetLeft();
    EXPECT_EQ(gCalls, "tl");
}

TEST(ResetRoundTest, InARoundEachLibraryIsResetOnceBeforeTheOnesAboveIt)
{
    gCalls.clear();
    {
        const nPlatform::tResetRound round;
        ResetTop();
        ResetRight();
        {
            const nPlatform::tResetRound inner;
            ResetBase();
        }
        ResetBase();
    }
    EXPECT_EQ(gCalls, "blrt");
    // The next round starts afresh.
    gCalls.clear();
    {
        const nPlatform::tResetRound round;
        ResetLeft();
        ResetTop();
    }
    EXPECT_EQ(gCalls, "blrt");
}

}  // namespace

}  // namespace nResetRoundTest
