/*
 * Checks the base world's defaults and both conversions, first on the default map, then on a
 * derived world whose size overrides alone switch the cells to 100 units. Coordinates are compared
 * exactly, which works because the small whole numbers involved are exact in float.
 */
#include "ai/manager/AIWorld.h"

#include <gtest/gtest.h>

namespace nAI {
namespace {

TEST(AIWorld, WithoutAMissionTheMapIs256CellsOf16UnitsAndNothingIsPlaced)
{
    const tAIWorld world;
    EXPECT_EQ(world.MapWidth(), 256);
    EXPECT_EQ(world.MapHeight(), 256);
    EXPECT_EQ(world.MissionRelation(1, 2), 0);
    EXPECT_FALSE(world.PlacedEntityFlag());
    EXPECT_EQ(world.GameType(), 0);
    EXPECT_EQ(world.LocalTeam(), -1);
}

TEST(AIWorld, WorldPointsAndCellsConvertBothWays)
{
    const tAIWorld world;
    struct tCase {
        tVector3 fPoint;
        tMapPoint fCell;
    };
    // x = 128 - round(world y / 16), y = 128 - round(world x / 16); halves to even.
    const tCase cases[] = {
        {{0, 0, 0}, {128, 128}},
        {{160, -320, 55}, {148, 118}},
        {{8, 24, 0}, {126, 128}},  // 0.5 -> 0, 1.5 -> 2
        {{-2048, 2032, 0}, {1, 256}},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(world.WorldToMapPoint(c.fPoint), c.fCell) << c.fPoint.fX << " " << c.fPoint.fY;
    }
    // 160 and -320 are whole multiples of 16, so this cell leads back to the x and y it came from;
    // the height of 55 is lost and returns as 0.
    const tVector3 back = world.MapToWorldPoint({148, 118});
    EXPECT_EQ(back.fX, 160.0f);
    EXPECT_EQ(back.fY, -320.0f);
    EXPECT_EQ(back.fZ, 0.0f);
}

TEST(AIWorld, AnotherMapSizeUsesCellsOf100Units)
{
    class tWide : public tAIWorld {
    public:
        int32_t MapWidth() const override { return 100; }
        int32_t MapHeight() const override { return 60; }
    } world;
    // 250 / 100 = 2.5 rounds to the even 2, so y = 30 - 2 = 28; -149 / 100 rounds to -1, so x = 50
    // + 1 = 51. The way back therefore gives (200, -100), not the starting point.
    EXPECT_EQ(world.WorldToMapPoint({250, -149, 0}), (tMapPoint{51, 28}));
    const tVector3 point = world.MapToWorldPoint({51, 28});
    EXPECT_EQ(point.fX, 200.0f);
    EXPECT_EQ(point.fY, -100.0f);
}

}  // namespace
}  // namespace nAI
