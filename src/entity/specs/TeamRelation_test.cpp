/*
 * Checks IsHostile for each code from -1 to 8, so the values around the enumerators are covered as
 * well.
 */
#include "entity/specs/TeamRelation.h"

#include <gtest/gtest.h>
#include <utility>

namespace nTeamRelationTest {
namespace {

TEST(TeamRelation, OnlyNeutralAndHostileAreHostile)
{
    // 4 has no enumerator and, lying just below neutral, must still answer false.
    const std::pair<int32_t, bool> cases[] = {{-1, false}, {0, false}, {1, false}, {2, false}, {3, false},
                                              {4, false},  {5, true},  {6, true},  {7, false}, {8, false}};
    for (const auto& [relation, hostile] : cases)
        EXPECT_EQ(IsHostile(relation), hostile) << relation;
    // The codes the scripts and the messages carry.
    EXPECT_EQ(static_cast<int32_t>(kRelationNeutral), 5);
    EXPECT_EQ(static_cast<int32_t>(kRelationHostile), 6);
}

}  // namespace
}  // namespace nTeamRelationTest
