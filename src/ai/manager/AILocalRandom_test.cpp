/*
 * Checks tAILocalRandom against a reference sequence of the same kind and seed, and that its draws
 * neither move the other sequences nor depend on a second generator.
 */
#include "ai/manager/AILocalRandom.h"

#include <gtest/gtest.h>
#include <vector>

namespace nAI {
namespace {

std::vector<int32_t> Draws(tAILocalRandom& random)
{
    std::vector<int32_t> values;
    for (int i = 0; i < 8; ++i)
        values.push_back(random.NextBelow(1000));
    return values;
}

TEST(AILocalRandom, DrawsTheLinear31BitSequenceFromSeed1AndTouchesNoOtherSequence)
{
    tCRandomSequence reference(static_cast<uint8_t>(31), 1, 0);
    ResetRandomSequences();
    const uint32_t shared = gRandomSequence.fState;
    const uint32_t local = LocalRandom().fState;
    const uint32_t setup = SetupRandom().fState;
    tAILocalRandom random;
    // Both sides make the same calls in the same order, since each later comparison rests on the
    // draws before it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(random.NextBelow(1 << 30), reference.mRandomBelow(1 << 30));
    EXPECT_FLOAT_EQ(random.NextFraction(), reference.mRandomFractionFloat());
    EXPECT_DOUBLE_EQ(random.NextFractionDouble(), reference.mRandomFraction());
    EXPECT_EQ(gRandomSequence.fState, shared);
    EXPECT_EQ(LocalRandom().fState, local);
    EXPECT_EQ(SetupRandom().fState, setup);
}

TEST(AILocalRandom, TwoGeneratorsShareNoDrawsAndResetStartsAgain)
{
    tAILocalRandom a, b;
    const std::vector<int32_t> first = Draws(a);
    (void)Draws(a);
    // The first generator is 16 draws in by now; the second still gets the opening eight, so no
    // state is shared.
    EXPECT_EQ(Draws(b), first);
    a.Reset();
    EXPECT_EQ(Draws(a), first);
    EXPECT_EQ(a.NextBelow(0), 0);
    EXPECT_EQ(a.NextBelow(-3), 0);
}

}  // namespace
}  // namespace nAI
