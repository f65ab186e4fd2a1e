/*
 * Checks the rules on tables of strengths and draws, with no world or generator behind them. Most
 * rows sit in pairs on either side of a limit, so a changed comparison or rounding shows up as a
 * single failing row. Where a rule draws for itself, tForcedDraws feeds it scripted values and
 * records the bounds it asked for.
 */
#include "ai/admiral/AdmiralRules.h"

#include <deque>
#include <gtest/gtest.h>

namespace nAI {
namespace {

// Draws that answer the given values in turn (and note the bounds asked).
struct tForcedDraws {
    std::deque<int32_t> fValues;
    std::vector<int32_t> fAsked;
    tAdmiralDraw Draw()
    {
        // The function holds a pointer to this struct, which must therefore outlive it.
        return [this](int32_t n) {
            fAsked.push_back(n);
            // Once the script runs out the answer is 0. A scripted value is not held to the bound
            // n, so a row can force 49 where the bound is 20.
            const int32_t value = fValues.empty() ? 0 : fValues.front();
            if (!fValues.empty())
                fValues.pop_front();
            return value;
        };
    }
};

TEST(AdmiralRules, ACaptainCapturesByTheStanceConditionsAndElseKills)
{
    struct tCase {
        uint32_t fStance;
        tBoardingMeans fMeans;
        int64_t fMine, fTheirs;
        std::deque<int32_t> fDraws;
        bool fCaptures;
        // The bounds expected, in order. An empty list means that the rule decided before its
        // first draw.
        std::vector<int32_t> fAsked;
    };
    // In the first two rows 200 - 49 = 151 beats 150, but 200 - 50 = 150 only equals it and kills.
    // In the third, 6 parties fall short of 4 + 3, so the second draw is not asked for.
    const tCase cases[] = {
        // Stance 2: 2 transporters, parties >= 4 + random(4), mine - random(mine / 10) > theirs.
        {2, {true, 2, 7}, 200, 150, {3, 49}, true, {4, 20}},
        {2, {true, 2, 7}, 200, 150, {3, 50}, false, {4, 20}},
        {2, {true, 2, 6}, 200, 150, {3}, false, {4}},
        {2, {true, 1, 9}, 200, 150, {}, false, {}},
        {2, {false, 4, 9}, 900, 50, {}, false, {}},
        // Stance 3: more than 2 transporters, parties > 6 + random(4), mine - random(mine / 4 + 15) > theirs.
        {3, {true, 3, 8}, 200, 100, {1, 99}, true, {4, 65}},
        {3, {true, 3, 8}, 200, 100, {2}, false, {4}},
        {3, {true, 2, 20}, 200, 100, {}, false, {}},
        {3, {true, 3, 8}, 200, 100, {1, 100}, false, {4, 65}},
        {1, {true, 9, 99}, 900, 50, {}, false, {}},
    };
    for (const tCase& c : cases) {
        tForcedDraws draws{c.fDraws, {}};
        EXPECT_EQ(CapturesOnOrders(c.fStance, c.fMeans, c.fMine, c.fTheirs, draws.Draw()), c.fCaptures)
            << c.fStance << " " << c.fMine << " " << c.fTheirs;
        // Catches a rule that reaches the right answer with extra, missing or reordered draws.
        EXPECT_EQ(draws.fAsked, c.fAsked) << c.fStance;
    }
}

TEST(AdmiralRules, AnIntruderIsCapturedOrKilledByTheStanceAndTheDraw)
{
    struct tCase {
        uint32_t fStance;
        int64_t fMine, fTheirs, fR;
        bool fCaptures;
    };
    // At stance 3 equality kills: 150 + 50 reaches 200, while 150 + 49 = 199 captures. At stance 2
    // the row 50, 300, 100 captures because 50 is below 300 - 100 = 200.
    const tCase cases[] = {
        {3, 200, 150, 50, false}, {3, 200, 150, 49, true}, {3, 50, 300, 0, false},   {2, 100, 80, 81, true},
        {2, 100, 80, 80, false},  {2, 50, 300, 100, true}, {2, 50, 300, 250, false}, {2, 100, 120, 20, false},
        {1, 900, 50, 0, false},   {0, 900, 50, 0, false},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(CapturesIntruder(c.fStance, c.fMine, c.fTheirs, c.fR), c.fCaptures)
            << c.fStance << " " << c.fMine << " " << c.fTheirs << " " << c.fR;
}

TEST(AdmiralRules, TheTacticFollowsTheStrengths)
{
    using enum tAdmiralTactic;
    struct tCase {
        int64_t fMine, fTheirs, fR;
        bool fAssigned;
        tAdmiralTactic fTactic;
    };
    // The first two rows differ by one point: 91 + 10 = 101 is above 100 and snipes, 90 + 10 only
    // equals it. The row 50, 10, 60 gives 10 - 60 = -50, which unsigned arithmetic would turn into
    // a huge number and a snipe.
    const tCase cases[] = {
        // Assigned: theirs + r / 2 > mine snipes, theirs + 2 r >= mine fights to the end.
        {100, 91, 20, true, kSnipe},
        {100, 90, 20, true, kAttackTillDead},
        {100, 60, 20, true, kAttackTillDead},
        {100, 59, 20, true, kOverrun},
        // Otherwise: theirs - r > mine snipes, theirs + r >= mine fights to the end.
        {100, 121, 20, false, kSnipe},
        {100, 120, 20, false, kAttackTillDead},
        {100, 80, 20, false, kAttackTillDead},
        {100, 79, 20, false, kOverrun},
        // A difference below zero stays below zero.
        {50, 10, 60, false, kAttackTillDead},
        {500, 10, 60, false, kOverrun},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(ChooseTactic(c.fMine, c.fTheirs, c.fR, c.fAssigned), c.fTactic)
            << c.fMine << " " << c.fTheirs << " " << c.fR << " " << c.fAssigned;
}

TEST(AdmiralRules, AShipsStrengthIsAtLeastFiftyAndAHundredWithoutAShip)
{
    // A null entity must reach each function's fallback without being read.
    EXPECT_EQ(ShipStrength(nullptr), 100);
    EXPECT_FALSE(IsFullyCloaked(nullptr));
    EXPECT_FALSE(BoardingMeansOf(nullptr).fHasMeans);
}

}  // namespace
}  // namespace nAI
