/*
 * Checks the list of visible areas twice: AddArea alone, with a list before and the exact list
 * expected after, and then filled by an object tree. The comparisons include the order of entries,
 * so they also fix where a new rectangle is placed.
 */
#include "Vantor/UI/Glue/AreaList.h"

#include "Vantor/UI/Core/ObjBase.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct tAreaCase {
    const char* fName;
    std::vector<tRect16> fBefore;
    tRect16 fAdded;
    std::vector<tRect16> fAfter;
};

class AreaListCases : public testing::TestWithParam<tAreaCase> {};

TEST_P(AreaListCases, KeepOutCoveredAreasAndReplaceCoveredEntries)
{
    std::vector<tRect16> areas = GetParam().fBefore;
    AddArea(areas, GetParam().fAdded);
    EXPECT_EQ(areas, GetParam().fAfter);
}

// kInner and kInner2 lie inside kBig, kAside touches none of the others, and kPartly shares only
// the corner from 90 to 100 with kBig.
const tRect16 kBig = MakeRect16(0, 0, 100, 100);
const tRect16 kInner = MakeRect16(10, 10, 20, 20);
const tRect16 kInner2 = MakeRect16(50, 50, 60, 60);
const tRect16 kAside = MakeRect16(200, 0, 210, 10);
const tRect16 kPartly = MakeRect16(90, 90, 120, 120);

INSTANTIATE_TEST_SUITE_P(Cases, AreaListCases,
                         testing::Values(tAreaCase{"IntoAnEmptyList", {}, kInner, {kInner}},
                                         tAreaCase{"InsideAnEntry", {kAside, kBig}, kInner, {kAside, kBig}},
                                         tAreaCase{"EqualToAnEntry", {kBig}, kBig, {kBig}},
                                         tAreaCase{"CoveringSeveral", {kInner, kAside, kInner2}, kBig, {kBig, kAside}},
                                         tAreaCase{"OverlappingPartly", {kBig}, kPartly, {kBig, kPartly}},
                                         tAreaCase{"Apart", {kInner}, kAside, {kInner, kAside}}),
                         [](const testing::TestParamInfo<tAreaCase>& info) { return std::string(info.param.fName); });

}  // namespace

namespace {

TEST(VisibleAreaTest, AnObjectAddsItsBoundsAndChildrenOnlyWhereNotCovered)
{
    tObjBase parent, inside, outside, hidden;
    parent.mSetBounds(0, 0, 50, 50);
    inside.mSetBounds(10, 10, 20, 20);
    outside.mSetBounds(60, 0, 70, 10);
    hidden.mSetBounds(80, 0, 90, 10);
    parent.mAddChild(&inside);
    parent.mAddChild(&outside);
    parent.mAddChild(&hidden);
    // With state 0 the child adds no area, although nothing covers it.
    hidden.mSetState(0);
    std::vector<tRect16> areas;
    parent.mAddVisibleArea(areas);
    EXPECT_EQ(areas, (std::vector<tRect16>{MakeRect16(0, 0, 50, 50), MakeRect16(60, 0, 70, 10)}));
    // The children are local objects, so they are taken out of the parent before they go out of
    // scope.
    parent.mRemoveChild(&inside, false);
    parent.mRemoveChild(&outside, false);
    parent.mRemoveChild(&hidden, false);
}

}  // namespace
