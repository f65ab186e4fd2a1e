/*
 * Checks a byte stream that stops at the end of its block, and a group that runs scripts and
 * gathers its children's areas. The stream tests give the stream fewer bytes than the vector
 * holds, so an overrun would show. The group tests read script variables back through the shared
 * script fixture.
 */
#include "Vantor/UI/Group/BufferStream.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Script/ScriptTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(BufferStream, ReadsInsideTheBlockAndRefusesAnOverrun)
{
    std::vector<uint8_t> block = {1, 0, 2, 0, 0, 0, 9};
    tBufferStream stream(block.data(), block.size() - 1);  // the 9 lies outside
    uint16_t a = 0;
    uint32_t b = 0;
    stream >> a >> b;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2u);
    uint8_t c = 0;
    EXPECT_THROW(stream >> c, const char*);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(stream.mTell(), 6);
    EXPECT_THROW(stream.mSeek(7), const char*);
}

TEST(BufferStream, WritesStayInsideTheBlock)
{
    std::vector<uint8_t> block(3, 0xEE);
    tBufferStream stream(block.data(), 2);
    stream << uint8_t{5};
    // One byte of the two is left, so the two-byte write is refused whole: the 0xEE at index 1
    // survives as well as the one outside.
    EXPECT_THROW(stream << uint16_t{0x0102}, const char*);
    EXPECT_EQ(block, (std::vector<uint8_t>{5, 0xEE, 0xEE}));
}

class VisGroupTest : public nScriptTest::ScriptTest {};

TEST_F(VisGroupTest, StartRunsEventZeroAndScriptEventsReachTheMachine)
{
    tVisGroup group;
    group.mSetAssetId(8);
    EXPECT_TRUE(group.mIsActive());
    fStage.mAddChild(&group);
    group.mGetMachine().mLoadScript(nScriptTest::Assemble(
        ".event 0 s\n.entry \"Go\" g\n.var i int\ns: var i\npush 1\nstore\nend\ng: var i\npush 2\nstore\nend"));
    group.mStart();
    EXPECT_EQ(Integer("i"), 1);
    tUIEvent event;
    event.mSetType(nUIEvent::kScriptEvent);
    tString name("Go");
    event.mSetObject(1, &name);
    EXPECT_TRUE(group.mHandleEvent(event));
    EXPECT_EQ(Integer("i"), 2);
}

TEST_F(VisGroupTest, AShownGroupAddsOnlyItsChildrensAreas)
{
    tVisGroup group;
    tObjBase child;
    group.mAddChild(&child);
    child.mSetBounds(10, 10, 20, 20);
    group.mAdjustChildRect(child.mGetBounds());
    EXPECT_EQ(group.mGetBounds(), MakeRect16(10, 10, 20, 20));
    std::vector<tRect16> areas;
    group.mAddVisibleArea(areas);
    // A second area here would mean the group had added its own bounds, which equal the child's at
    // this point.
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], MakeRect16(10, 10, 20, 20));
}

}  // namespace
