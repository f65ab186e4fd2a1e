/*
 * Checks the generators against exact values, either written out or found by stepping a plain seed
 * through CrtRandStep beside the sequence. The tests that touch the process-wide sequences run on
 * a fixture that first resets them and seeds the thread's own generator with 1. To show that
 * lockstep, set-up, local and thread state are separate, the tests mix draws and seedings of one
 * into another's run and expect its values not to move.
 */
#include "lockstep/RandomSequence.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

class RandomSequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRandomSequences();
        nPlatform::CrtSrand(1);
    }
};

TEST_F(RandomSequenceTest, GlobalSequenceStartsAtSeedOne)
{
    EXPECT_EQ(gRandomSequence.mGetSeed(), 1u);
    EXPECT_EQ(gRandomSequence.fMask, 0x7FFFFFFFu);
    EXPECT_EQ(gRandomSequence.fIncrement, 0x40000001u);
    EXPECT_EQ(gRandomSequence.fRange, 0x80000000u);
    // From seed 1 the first value is 201 + 0x40000001 = 0x400000CA. In the second step the high
    // parts add up to a multiple of 2^31, which the mask drops, leaving 202 * 201 + 1 = 0x9E9B.
    EXPECT_EQ(gRandomSequence.mNextValue(), 0x400000CAu);
    EXPECT_EQ(gRandomSequence.mNextValue(), 0x00009E9Bu);
    EXPECT_EQ(gRandomSequence.mNextValue(), 0x407C87B4u);
    EXPECT_EQ(gRandomSequence.fDrawCount, 0u);
    EXPECT_EQ(gRandom, &gRandomSequence);
}

// fBits is an int so that PrintTo writes it as a number; a uint8_t would be streamed as a
// character.
struct tWidthCase {
    int fBits;
    uint8_t fExpected;
};

void PrintTo(const tWidthCase& c, std::ostream* os)
{
    *os << "bits " << c.fBits;
}

// Needs no reset of the shared states: the sequences built here are linear and only their own
// fields are read.
class RandomWidthTest : public ::testing::TestWithParam<tWidthCase> {};

TEST_P(RandomWidthTest, WidthOutsideEightToThirtyOneGivesThirtyOne)
{
    tCRandomSequence sequence(static_cast<uint8_t>(GetParam().fBits), 5, 0);
    EXPECT_EQ(sequence.fMode, tCRandomSequence::eMode::kLinear);
    EXPECT_EQ(sequence.fBits, GetParam().fExpected);
    EXPECT_EQ(sequence.fMask, (1u << GetParam().fExpected) - 1);
    EXPECT_EQ(sequence.fIncrement, (1u << (GetParam().fExpected - 1)) + 1);
    tCRandomSequence fourth(5, 0, tCRandomSequence::eMode::kLinear, static_cast<uint8_t>(GetParam().fBits));
    EXPECT_EQ(fourth.fBits, GetParam().fExpected);
}

// 7 and 32 lie just outside the accepted widths, 8 and 31 just inside; 0 would make the shift by
// bits - 1 invalid if it were let through.
INSTANTIATE_TEST_SUITE_P(Widths, RandomWidthTest,
                         ::testing::Values(tWidthCase{7, 31}, tWidthCase{32, 31}, tWidthCase{8, 8}, tWidthCase{16, 16},
                                           tWidthCase{31, 31}, tWidthCase{0, 31}),
                         [](const ::testing::TestParamInfo<tWidthCase>& info) {
                             return "Bits" + std::to_string(info.param.fBits);
                         });

TEST_F(RandomSequenceTest, HistoryAnswersRecentDrawsAndRemakesOlderOnes)
{
    tCRandomSequence sequence(static_cast<uint8_t>(31), 9, 3);
    uint32_t drawn[5];
    for (uint32_t& value : drawn)
        value = sequence.mDraw();
    EXPECT_EQ(sequence.fDrawCount, 5u);
    // The history of 3 holds draws 5, 4 and 3 at indices 0, 1 and 2, so these two checks cover its
    // newest and oldest entries.
    EXPECT_EQ(sequence.mGetDraw(5), drawn[4]);
    EXPECT_EQ(sequence.mGetDraw(3), drawn[2]);
    EXPECT_EQ(sequence.mGetDraw(6), 0u);
    EXPECT_EQ(sequence.mGetDraw(0), 0u);
    // Older than the history: two fresh values from the current state, the second back.
    tCRandomSequence copy = sequence;
    // A linear sequence keeps its whole state in the object, so the copy can run ahead to find the
    // expected value without moving the original.
    copy.mNextValue();
    uint32_t second = copy.mNextValue();
    EXPECT_EQ(sequence.mGetDraw(2), second);
    EXPECT_EQ(sequence.fDrawCount, 5u);

    tCRandomSequence plain(static_cast<uint8_t>(31), 9, 0);
    plain.mDraw();
    plain.mDraw();
    EXPECT_EQ(plain.mGetDraw(1), 0u);
    EXPECT_EQ(plain.mGetDraw(2), 0u);
}

TEST_F(RandomSequenceTest, NextValueDoesNotCount)
{
    tCRandomSequence sequence(static_cast<uint8_t>(20), 3, 2);
    sequence.mDraw();
    sequence.mNextValue();
    sequence.mNextValue();
    EXPECT_EQ(sequence.fDrawCount, 1u);
}

TEST_F(RandomSequenceTest, SeedRestartsALinearSequence)
{
    // The larger seeds do not fit the 24-bit width. They need no reducing first, since 2^24
    // divides 2^32: wrapping in 32 bits and then masking gives the same low bits.
    for (uint32_t seed : {0u, 7u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        tCRandomSequence sequence(static_cast<uint8_t>(24), 3, 0);
        sequence.mNextValue();
        sequence.mDraw();
        sequence.mSetSeed(seed);
        EXPECT_EQ(sequence.mGetSeed(), seed);
        EXPECT_EQ(sequence.mNextValue(), (seed * 201u + sequence.fIncrement) & sequence.fMask) << seed;
    }
}

TEST_F(RandomSequenceTest, ModeZeroRunsOnTheLockstepStateNotTheThreadsGenerator)
{
    tCRandomSequence entity(1, 0);
    EXPECT_EQ(entity.fMode, tCRandomSequence::eMode::kCrt);
    EXPECT_EQ(entity.fRange, 32768u);
    EXPECT_EQ(entity.mGetCrtState(), &LockstepCrtState());
    // 41, 18467 and 6334 are the C runtime's first values after seed 1. Drawing and reseeding the
    // thread's generator in between would break this run if the entity sequence used it.
    EXPECT_EQ(entity.mNextValue(), 41u);
    nPlatform::CrtRand();
    nPlatform::CrtSrand(999);
    EXPECT_EQ(entity.mNextValue(), 18467u);
    nPlatform::CrtRand();
    EXPECT_EQ(entity.mNextValue(), 6334u);

    // The global sequence's seeding restarts the entity instance from that seed.
    gRandomSequence.mSetSeed(1);
    // Seeded after the global sequence, so the last check can tell that neither the entity draws
    // nor the seeding with 77 reached the thread's generator.
    nPlatform::CrtSrand(5);
    EXPECT_EQ(entity.mNextValue(), 41u);
    gRandomSequence.mSetSeed(77);
    uint32_t state = 77;
    EXPECT_EQ(entity.mNextValue(), static_cast<uint32_t>(nPlatform::CrtRandStep(state)));
    // The thread's generator went on from its own seed.
    uint32_t thread = 5;
    EXPECT_EQ(nPlatform::CrtRand(), nPlatform::CrtRandStep(thread));
}

TEST_F(RandomSequenceTest, LocalGeneratorNeverReachesTheLockstepSequences)
{
    tCRandomSequence& local = LocalRandom();
    EXPECT_EQ(local.fBits, 31);
    EXPECT_EQ(local.mGetSeed(), 1u);
    EXPECT_NE(local.mGetCrtState(), &LockstepCrtState());

    // The lockstep values with no local draws, then the same with local draws between.
    auto lockstep = [](bool disturb) {
        // Each run starts from the same reset state, so the local draws are the only difference
        // between the two lists of 12 values.
        ResetRandomSequences();
        tCRandomSequence entity(1, 0);
        std::vector<uint32_t> values;
        for (int i = 0; i < 6; ++i) {
            if (disturb) {
                LocalRandom().mSetSeed(1000u + static_cast<uint32_t>(i));
                LocalRandom().mDraw();
                LocalRandom().mNextValue();
            }
            values.push_back(gRandomSequence.mNextValue());
            values.push_back(entity.mNextValue());
        }
        return values;
    };
    EXPECT_EQ(lockstep(false), lockstep(true));

    ResetRandomSequences();
    // Equals the global sequence's first value, as both are linear with width 31 and seed 1.
    EXPECT_EQ(LocalRandom().mNextValue(), 0x400000CAu);
}

TEST_F(RandomSequenceTest, SetupSequenceFollowsEverySeedingButNoLockstepDraw)
{
    tCRandomSequence& setup = SetupRandom();
    EXPECT_EQ(setup.fMode, tCRandomSequence::eMode::kCrt);
    EXPECT_EQ(setup.fRange, 32768u);
    EXPECT_EQ(setup.mGetCrtState(), &SetupCrtState());
    EXPECT_NE(setup.mGetCrtState(), &LockstepCrtState());

    // Seeded by the shared sequence and by the entity instance, which share its state.
    tCRandomSequence entity(1, 0);
    for (tCRandomSequence* seeder : {&gRandomSequence, &entity}) {
        seeder->mSetSeed(4242);
        // Lockstep draws and the thread's generator leave it where the seed put it.
        gRandomSequence.mDraw();
        entity.mDraw();
        nPlatform::CrtRand();
        // CrtRandStep advances the variable it is given, so the two checks below compare two
        // successive steps from 4242.
        uint32_t state = 4242;
        EXPECT_EQ(setup.mDraw(), static_cast<uint32_t>(nPlatform::CrtRandStep(state)));
        EXPECT_EQ(setup.mDraw(), static_cast<uint32_t>(nPlatform::CrtRandStep(state)));
    }
    // Its own seeding and draws do not reach the lockstep state.
    gRandomSequence.mSetSeed(7);
    // The set-up state names no further state to seed, so 99 stops there and the entity sequence
    // still goes on from 7.
    setup.mSetSeed(99);
    setup.mDraw();
    uint32_t lockstep = 7;
    EXPECT_EQ(entity.mNextValue(), static_cast<uint32_t>(nPlatform::CrtRandStep(lockstep)));

    ResetRandomSequences();
    EXPECT_EQ(SetupRandom().mDraw(), 41u);
    EXPECT_EQ(SetupRandom().fDrawCount, 1u);
}

TEST_F(RandomSequenceTest, OtherModesRepeatTheSeedAndScalingUsesTheRange)
{
    // No enumerator has the value 7, but the enum's fixed underlying type makes the cast valid;
    // mGenerate then leaves fState at the seed.
    tCRandomSequence fixed(static_cast<tCRandomSequence::eMode>(7), 42, 0);
    EXPECT_EQ(fixed.mNextValue(), 42u);
    EXPECT_EQ(fixed.mNextValue(), 42u);

    tCRandomSequence sequence(static_cast<uint8_t>(8), 0, 0);
    // The 600 draws pass through the 256-value period more than twice. Values alternate between
    // odd and even, starting with 129, so mRandomBelow receives the odd ones, among them the top
    // value: 10 * 255 / 256 = 9.96, cut to 9.
    for (int i = 0; i < 300; ++i) {
        int32_t below = sequence.mRandomBelow(10);
        EXPECT_GE(below, 0);
        EXPECT_LT(below, 10);
        double fraction = sequence.mRandomFraction();
        EXPECT_GE(fraction, 0.0);
        EXPECT_LT(fraction, 1.0);
    }
    tCRandomSequence a(static_cast<uint8_t>(8), 3, 0);
    // 603 + 129 = 732, which masked to 8 bits is 220, so the fraction is 220 / 256 = 0.859375.
    uint32_t next = (3u * 201u + 129u) & 255u;
    EXPECT_FLOAT_EQ(a.mRandomFractionFloat(), static_cast<float>(next) / 256.0f);
}

}  // namespace
