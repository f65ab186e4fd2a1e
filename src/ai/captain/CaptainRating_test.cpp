// The captain's rating of one manoeuvre option and the choice between equal scores.
#include "ai/captain/CaptainRating.h"

#include <gtest/gtest.h>
#include <vector>

namespace nAI {
namespace {

using nRating::tContext;

// A context with the reach left at its default of 80 and the readiness bounds fixed, so that each
// band edge is known. The ready share and the count of ready weapons stay 0 until a test sets
// them.
tContext Close(float distance, int32_t facing)
{
    tContext c;
    c.fDistance = distance;
    c.fFacing = facing;
    c.fT1 = 0.7f;
    c.fT2 = 0.45f;
    c.fT3 = 0.2f;
    return c;
}

TEST(CaptainRating, NothingReadyWithinEightyScoresTwiceTheDefencePlusTheHelmWhenStronger)
{
    struct tCase {
        float fDistance;
        int32_t fFacing;
        bool fStronger;
        float fScore;
    };
    // h 8, o 5, d 3; at facing 0 a stronger ship's helm part is h / (81 - d).
    for (const tCase c : {tCase{80.0f, 2, false, 6.0f}, tCase{80.0f, 2, true, 14.0f}, tCase{0.0f, 3, true, 14.0f},
                          tCase{80.0f, 0, false, 6.0f}, tCase{80.0f, 0, true, 14.0f}, tCase{41.0f, 0, true, 6.2f},
                          tCase{0.0f, 5, false, 6.0f}}) {
        // With a ready share of 0 the base is 2 * 3 = 6 at any facing, and strength adds h. At
        // facing 2 that is 6 + 8 = 14; at facing 0 and range 41 h has shrunk to 0.2, giving 6.2;
        // at range 80 the divisor is 1 and h stays 8. Facing 5 without the engage flag counts as
        // not facing, so h is left alone.
        tContext context = Close(c.fDistance, c.fFacing);
        context.fStronger = c.fStronger;
        EXPECT_FLOAT_EQ(nRating::Score(context, 8.0f, 5.0f, 3.0f), c.fScore) << c.fDistance << " " << c.fFacing;
    }
}

TEST(CaptainRating, TheBandsOfReadinessAndRange)
{
    struct tCase {
        float fDistance;
        int32_t fFacing;
        bool fEngage;
        float fShare;
        int32_t fReady30;
        bool fWeaker;
        float fScore;
    };
    // With h 8, o 5 and d 3, a share of 0.8 gives 12 + 7.5 + 3 = 22.5 when facing and 12 + 5 + 3 =
    // 20 when not. The range limits are strict, so 160 still earns the defence part. The last row
    // is 11 + 8 + 3 = 22.
    const std::vector<tCase> cases = {
        {170.0f, 0, false, 1.0f, 0, false, 8.0f},                                             // beyond L + 80: H
        {160.5f, 0, false, 1.0f, 0, false, 8.0f}, {160.0f, 0, false, 1.0f, 0, false, 11.0f},  // beyond L: H + D
        {80.0f, 0, false, 0.8f, 0, false, 22.5f},                                             // facing: 1.5H + 1.5O + D
        {80.0f, 0, false, 0.5f, 0, false, 18.6f},                                             // 1.2H + 1.2O + D
        {80.0f, 1, true, 0.3f, 0, false, 16.0f},                                              // H + O + D
        {80.0f, 1, false, 0.8f, 0, false, 20.0f},  // not facing: 1.5H + O + D
        {80.0f, 4, false, 0.3f, 0, false, 11.0f},  // H + D
        {80.0f, 4, false, 0.3f, 1, true, 22.0f},   // ready30 above t3 adds H, weaker adds D
    };
    for (const tCase& c : cases) {
        tContext context = Close(c.fDistance, c.fFacing);
        context.fEngage = c.fEngage;
        context.fReadyShare = c.fShare;
        context.fReady30 = c.fReady30;
        context.fWeaker = c.fWeaker;
        EXPECT_NEAR(nRating::Score(context, 8.0f, 5.0f, 3.0f), c.fScore, 1e-4f)
            << c.fDistance << " " << c.fFacing << " " << c.fShare;
    }
}

TEST(CaptainRating, EqualScoresKeepTheLastChosenOptionElseACoinAboveHalfDecides)
{
    struct tCase {
        float fScore, fBest;
        int32_t fOption, fBestOption, fLast;
        float fCoin;
        bool fTakes;
        bool fAsks;
    };
    // A last choice of -1 matches no option, so a tie goes to the coin. The second row loses on
    // score although its option was the last chosen, and a coin of exactly 0.5 is not enough.
    const std::vector<tCase> cases = {
        {2.0f, 1.0f, 1, 0, -1, 0.9f, true, false}, {1.0f, 2.0f, 1, 0, 1, 0.9f, false, false},
        {1.0f, 1.0f, 2, 0, 2, 0.0f, true, false},  {1.0f, 1.0f, 2, 0, 0, 0.9f, false, false},
        {1.0f, 1.0f, 2, 0, 3, 0.51f, true, true},  {1.0f, 1.0f, 2, 0, 3, 0.5f, false, true},
        {1.0f, 1.0f, 2, 0, -1, 0.7f, true, true},
    };
    for (const tCase& c : cases) {
        // Records whether the coin was asked at all: in the captain's rating it is a draw from the
        // AI's random source, so a needless call would use up a number.
        bool asked = false;
        const bool takes = nRating::Takes(c.fScore, c.fBest, c.fOption, c.fBestOption, c.fLast, [&] {
            asked = true;
            return c.fCoin;
        });
        EXPECT_EQ(takes, c.fTakes) << c.fOption << " last " << c.fLast << " coin " << c.fCoin;
        EXPECT_EQ(asked, c.fAsks) << c.fOption << " last " << c.fLast;
    }
}

}  // namespace
}  // namespace nAI
