// The captain's personality ladders and the weights and preferred range it gives its
// officers.
#include "ai/captain/CaptainTemper.h"

#include <gtest/gtest.h>
#include <vector>

namespace nAI {
namespace {

TEST(CaptainTemper, EveryLadderEdge)
{
    struct tCase {
        int32_t fN;
        int8_t fAggression, fBias, fBonus;
    };
    // The bounds of all three ladders appear together with the number just below them. A draw of
    // 30 shows that the ladders differ: it reaches aggression 1, but the bias stays at -1 because
    // its bound there is 31.
    const std::vector<tCase> cases = {
        {0, -1, -5, 0}, {1, -1, -4, 0}, {2, -1, -4, 0}, {3, -1, -3, 0}, {6, -1, -3, 0}, {7, -1, -2, 0}, {9, -1, -2, 0},
        {10, 0, -2, 1}, {14, 0, -2, 1}, {15, 0, -1, 1}, {29, 0, -1, 1}, {30, 1, -1, 2}, {31, 1, 0, 2},  {49, 1, 0, 2},
        {50, 1, 1, 3},  {69, 1, 1, 3},  {70, 1, 2, 4},  {85, 1, 2, 4},  {86, 1, 3, 4},  {89, 1, 3, 4},  {90, 1, 3, 5},
        {93, 1, 3, 5},  {94, 1, 4, 5},  {97, 1, 4, 5},  {98, 1, 5, 5},  {99, 1, 5, 5}};
    for (const tCase& c : cases) {
        EXPECT_EQ(nTemper::AggressionOf(c.fN), c.fAggression) << c.fN;
        EXPECT_EQ(nTemper::BiasOf(c.fN), c.fBias) << c.fN;
        EXPECT_EQ(nTemper::BonusOf(c.fN), c.fBonus) << c.fN;
    }
}

TEST(CaptainTemper, FiveDrawsInTheirOrder)
{
    // The values are chosen so that a changed order would show: 5 gives aggression -1, 99 bias 5,
    // 95 bonus 5, 0 bias -5 and 60 bonus 3.
    std::vector<int32_t> draws = {5, 99, 95, 0, 60};
    std::size_t next = 0;
    const tCaptainPersonality p = nTemper::DrawPersonality([&](int32_t n) {
        EXPECT_EQ(n, 100);
        return draws[next++];
    });
    // One draw for each trait and no more.
    EXPECT_EQ(next, 5u);
    EXPECT_EQ(p.fAggression, -1);
    EXPECT_EQ(p.fOffenceBias, 5);
    EXPECT_EQ(p.fDefenceBonus, 5);
    EXPECT_EQ(p.fHelmBias, -5);
    EXPECT_EQ(p.fDefenceMalus, 3);
}

TEST(CaptainTemper, WeightsByRaceGroupDrawAndBias)
{
    struct tCase {
        int32_t fOwnRace, fTargetRace;
        float fR;
        tCaptainPersonality fPersonality;
        float fHelm, fOffensive, fDefensive, fRange;
    };
    const tCaptainPersonality plain{};
    // The row for race 4 against 7 at 0.99 has helm and defence at 0.2475 + 0.75 = 0.9975, offence
    // at 0.495 + 0.25 = 0.745 and range 11.88 + 18 = 29.88. Personalities are listed in field
    // order, which is not the draw order: aggression, defence bonus, helm bias, defence malus,
    // offence bias. In the first biased row the offence is 0.5 - 0.25 - 0.2 = 0.05, lifted to 0.2.
    const std::vector<tCase> cases = {
        {0, 2, 0.0f, plain, 0.5f, 0.5f, 0.5f, 48.0f},
        {0, 2, 0.99f, plain, 0.995f, 0.995f, 0.995f, 79.68f},
        {3, 0, 0.0f, plain, 0.75f, 0.75f, 0.75f, 18.0f},
        {4, 7, 0.99f, plain, 0.9975f, 0.745f, 0.9975f, 29.88f},
        {1, 1, 0.0f, plain, 0.5f, 0.75f, 0.75f, 24.0f},
        {6, 5, 0.0f, plain, 0.5f, 0.25f, 0.5f, 60.0f},
        {9, 18, 0.99f, plain, 0.995f, 0.745f, 0.995f, 99.6f},
        // Biases of 5 at the clamps: the helm at 0.3 and 1.0, the others at 0.2 and 1.0.
        {0, 2, 0.0f, tCaptainPersonality{-1, 0, -5, 5, -5}, 0.3f, 0.2f, 0.25f, 48.0f},
        {0, 2, 0.99f, tCaptainPersonality{1, 5, 5, 0, 5}, 1.0f, 1.0f, 1.0f, 79.68f},
        {6, 2, 0.0f, tCaptainPersonality{-1, 0, 0, 5, -5}, 0.5f, 0.2f, 0.25f, 60.0f},
    };
    for (const tCase& c : cases) {
        // Command code 0 leaves the race's range alone, so the draw function is not needed.
        const tCaptainWeights w =
            nTemper::AggressiveState(c.fPersonality, c.fOwnRace, c.fTargetRace, 0, c.fR, [](int32_t) { return 0; });
        EXPECT_FLOAT_EQ(w.fHelm, c.fHelm) << c.fOwnRace << " " << c.fR;
        EXPECT_FLOAT_EQ(w.fOffensive, c.fOffensive) << c.fOwnRace << " " << c.fR;
        EXPECT_FLOAT_EQ(w.fDefensive, c.fDefensive) << c.fOwnRace << " " << c.fR;
        EXPECT_FLOAT_EQ(w.fPreferredRange, c.fRange) << c.fOwnRace << " " << c.fR;
    }
}

TEST(CaptainTemper, TheCommandShapesThePreferredRange)
{
    struct tCase {
        int32_t fCode;
        int32_t fDraw;
        float fRange;
    };
    // Race 2 at r = 0.5 starts from 40 * 0.5 + 60 = 80. Code 23 caps that at 60 less the draw, so
    // 14 gives 46; code 34 caps it at 25, so 4 gives 21; 30 halves it and 31 doubles it.
    for (const tCase& c : {tCase{0, 0, 80.0f}, tCase{23, 0, 60.0f}, tCase{23, 14, 46.0f}, tCase{34, 0, 25.0f},
                           tCase{34, 4, 21.0f}, tCase{11, 0, 0.0f}, tCase{30, 0, 40.0f}, tCase{31, 0, 160.0f}}) {
        // Stays 0 when nothing is drawn, and otherwise holds the limit the draw was asked with.
        int32_t asked = 0;
        const tCaptainWeights w = nTemper::AggressiveState({}, 2, 2, c.fCode, 0.5f, [&](int32_t n) {
            asked = n;
            return c.fDraw;
        });
        EXPECT_FLOAT_EQ(w.fPreferredRange, c.fRange) << c.fCode << " " << c.fDraw;
        EXPECT_EQ(asked, c.fCode == 23 ? 15 : c.fCode == 34 ? 5 : 0) << c.fCode;
    }
    // Below the caps nothing is drawn.
    int32_t draws = 0;
    // Race 3 has a range of 12 * 0.5 + 18 = 24 here, under both 60 and 25.
    nTemper::AggressiveState({}, 3, 2, 23, 0.5f, [&](int32_t) { return ++draws; });
    nTemper::AggressiveState({}, 3, 2, 34, 0.5f, [&](int32_t) { return ++draws; });
    EXPECT_EQ(draws, 0);
}

}  // namespace
}  // namespace nAI
