// Cast data that a scroll box, slider, navigator or table must survive: objects that
// contain themselves, assets of every other kind, and extreme sizes. Each loads without
// raising, ends, and leaves a tree the stage can draw.
#include "Vantor/UI/Cast/SampleCast.h"
#include "Vantor/UI/Scroll/NavigatorBox.h"
#include "Vantor/UI/Scroll/ScrollBox.h"
#include "Vantor/UI/Scroll/ScrollTestSupport.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Scroll/TableBox.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nCastTest::ErrorOf;

class NestingTest : public nScrollTest::ScrollCastTest {
protected:
    void AddAssets() override
    {
        // 1: a box holding itself; 2: a table holding 3, a box holding the table.
        fSelf = AddScrollBox("self", 100, 50, 1, "");
        auto table = std::make_unique<tTableAsset>(24, 1);
        table->mSetLayout(1, 1, 5, 5, 0);
        table->mAddCell(3, "", 0);
        fTable = fWriter.mAdd(std::move(table));
        fOuter = AddScrollBox("outer", 100, 50, 0, "");
        // 4: a table naming itself.
        auto named = std::make_unique<tTableAsset>(24, 1);
        named->fName = "loop";
        named->mSetLayout(1, 1, 5, 5, 0);
        named->mAddCell(0, "loop", 0);
        fLoop = fWriter.mAdd(std::move(named));
    }
    uint32_t fSelf = 0, fTable = 0, fOuter = 0, fLoop = 0;
};

TEST_F(NestingTest, ABoxHoldingItselfStaysEmpty)
{
    auto* box = Make<tScrollBox>(fSelf);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mGetChildCount(), 0u);
}

TEST_F(NestingTest, ContainmentLoopsThroughATableEndAtTheFirstRepeat)
{
    // The outer box's content is given by number here: the table, whose cell is the box.
    auto* outer = dynamic_cast<tScrollBoxAsset*>(gCastMgr.mGetCast(fOuter));
    ASSERT_NE(outer, nullptr);
    outer->fWordB = fTable;
    auto* box = Make<tScrollBox>(fOuter);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->mGetChildCount(), 1u);
    auto* table = dynamic_cast<tTableBox*>(box->mGetFirstChild());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mGetChildCount(), 0u) << "the box it lies in is not made again";
    auto* loop = Make<tTableBox>(fLoop);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->mGetChildCount(), 0u);
    fScene.mDrawDirty(true);
}

constexpr uint32_t kSampleSequence = 7;
constexpr uint32_t kSampleSound = 8;

class OtherKindsTest : public nScrollTest::ScrollCastTest {
protected:
    void AddAssets() override
    {
        nSampleCast::AddSample(fWriter);
        AddSlider("huge", -1, -1, 1, "");
        AddScrollBox("negative", -5, -7, 1, "");
        AddNavigator("flat", 0, 0, "negative", 1, 1);
        auto table = std::make_unique<tTableAsset>(24, 1);
        table->fArea = tPoint16{-1, -1};
        table->mSetLayout(3, 3, 65535, 65535, 15);
        // The sample's sequence (member 7) is a bare cast-level record, which a sequence
        // scene refuses with tX5Error_X5CAST_ReadSequence (the scenes' own tests show it):
        // its cell holds the sound instead.
        for (uint32_t member = 1; member <= 9; ++member)
            table->mAddCell(member == kSampleSequence ? kSampleSound : member, "", member);
        fWriter.mAdd(std::move(table));
    }
};

TEST_F(OtherKindsTest, EveryClassLoadsFromEveryAssetWithoutRaising)
{
    const std::function<tVisObject*()> makers[] = {
        [] { return new tSlider; },
        [] { return new tScrollBox; },
        [] { return new tNavigatorBox; },
        [] { return new tTableBox; },
    };
    for (uint32_t id = 1; id <= gCastMgr.mGetAssetCount(); ++id) {
        for (const auto& make : makers) {
            tVisObject* object = make();
            fScene.mAddChild(object);
            EXPECT_EQ(ErrorOf([&] { object->mLoadFromAsset(static_cast<int32_t>(id)); }), "(none)") << id;
            object->mMoveTo(3, 4);
            fScene.mDrawDirty(true);
            fScene.mRemoveChild(object, false);
            DeleteChildren(object);
            delete object;
        }
    }
}

}  // namespace
