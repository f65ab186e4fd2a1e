#include <gtest/gtest.h>

#include <memory>

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Control/PushBtn.h"
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Control/TextButton.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scene/ObjectCreators.h"

namespace {

class ControlLoadTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        tCastWriter writer;
        for (int i = 0; i < 3; ++i)
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), nCastTest::Sprite2x2());
        auto push = std::make_unique<tPushBtnAsset>(8, 0);
        push->fSprites.fNormal = {1, 2};
        push->fSprites.fDisabled = {3};
        writer.mAdd(std::move(push));
        auto text = std::make_unique<tTextButtonAsset>(23, 0);
        text->fLabel.fText = tString("NoSuchLabel");
        for (uint32_t& colour : text->fColours.fColours)
            colour = tTextButton::kUseDefault;
        text->fColours.fColours[0] = 0x80001234u;
        writer.mAdd(std::move(text));
        auto value = std::make_unique<tValueBtnAsset>(10, 0);
        value->fLargestValue = 2;
        value->fSprites.fNormal = {1, 2, 3};
        writer.mAdd(std::move(value));
        auto shape = std::make_unique<tBoundAsset>(13, 0);
        shape->fWidth = 30;
        shape->fHeight = 20;
        writer.mAdd(std::move(shape));
        Put("controls.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("controls.x5"));
        SetCurrentUIStage(&fScene);
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        gCastMgr.mClose();
        CastTest::TearDown();
    }
    template <class T>
    std::unique_ptr<T> Make(uint16_t kind, uint32_t id)
    {
        tObjBase* object = CreateObjectForKind(kind, id);
        auto* typed = dynamic_cast<T*>(object);
        EXPECT_NE(typed, nullptr) << kind;
        if (typed == nullptr)
            delete object;
        else
            typed->mLoadFromAsset(static_cast<int32_t>(id));
        return std::unique_ptr<T>(typed);
    }

    tMainStage fScene;
};

TEST_F(ControlLoadTest, APushButtonShowsTheImageOfItsValueAndState)
{
    auto button = Make<tPushBtn>(8, 4);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mGetShownSprite(), 1u);
    EXPECT_NE(button->mGetSprite(), nullptr);
    button->mSetPressed(tPoint16{});
    EXPECT_EQ(button->mGetShownSprite(), 2u);
    button->mSetDisabled(1);
    EXPECT_EQ(button->mGetShownSprite(), 3u);
}

TEST_F(ControlLoadTest, AValueButtonTakesItsMaximumAndImages)
{
    auto button = Make<tValueBtn>(10, 6);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mGetMaxValue(), 2);
    button->SetCommand(2);
    EXPECT_EQ(button->mGetShownSprite(), 3u);
}

TEST_F(ControlLoadTest, ATextButtonWithAnUnknownLabelShowsQuestionMarksAndTakesDefaultColours)
{
    auto button = Make<tTextButton>(23, 5);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mGetCaption(), tString("???"));
    EXPECT_EQ(button->mGetColors()[0], 0x80001234u);
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(button->mGetColors()[i], TextButtonDefaultColors()[i]) << i;
    EXPECT_GE(button->mGetBounds().fRight, 20);
}

TEST_F(ControlLoadTest, ShapesAndGenericObjectsAreMadeByKind)
{
    auto shape = Make<tRectShape>(13, 7);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->mGetBounds(), MakeRect16(0, 0, 30, 20));
    // A shape loaded from an asset of another kind keeps its bounds.
    tRectShape other;
    other.mSetBounds(1, 2, 3, 4);
    other.mLoadFromAsset(4);
    EXPECT_EQ(other.mGetBounds(), MakeRect16(1, 2, 3, 4));
    EXPECT_EQ(other.mGetAssetId(), 4);
    EXPECT_NE(Make<tGenericRect>(25, 7), nullptr);
    EXPECT_NE(Make<tGenericBitmap>(26, 1), nullptr);
}

}  // namespace
