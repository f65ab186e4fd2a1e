/*
 * Builds a small cast, opens it through gCastMgr, makes controls from it by kind and id, and
 * checks what each took from its asset: images, maximum value, label, colours and bounds. SetUp
 * adds the assets in a fixed order and the tests name them by position, counted from 1: bitmaps 1
 * to 3, push button 4, text button 5, value button 6, shape 7, labelled push button 8. An asset
 * added anywhere but at the end shifts the ids that the tests pass to Make.
 */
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
#include "Vantor/UI/StaticText/StaticText.h"
#include "Vantor/UI/Surface/Surface.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class ControlLoadTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        tCastWriter writer;
        // These go first because the sprite lists below name them as members 1 to 3.
        for (int i = 0; i < 3; ++i)
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 1), nCastTest::Sprite2x2());
        auto push = std::make_unique<tPushBtnAsset>(8, 0);
        push->fSprites.fNormal = {1, 2};
        push->fSprites.fDisabled = {3};
        writer.mAdd(std::move(push));
        auto text = std::make_unique<tTextButtonAsset>(23, 0);
        text->fLabel.fText = tString("NoSuchLabel");
        // Asks for the default in each slot, then gives slot 0 a colour of its own, so that one
        // load covers both cases.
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
        auto labelled = std::make_unique<tPushBtnAsset>(8, 0);
        labelled->fSprites.fNormal = {1};
        labelled->fLabel.fText = tString("Play");
        writer.mAdd(std::move(labelled));
        Put("controls.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("controls.x5"));
        SetCurrentUIStage(&fScene);
    }
    void TearDown() override
    {
        // The global stage must not keep pointing at fScene, which ends with the fixture.
        SetCurrentUIStage(nullptr);
        gCastMgr.mClose();
        CastTest::TearDown();
    }
    // Creates an object through the kind factory and loads it from the asset of that id. An object
    // of the wrong type is deleted and null is returned, so callers assert on the result; the
    // check here is an EXPECT because ASSERT needs a void function.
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
    // Pressing sets the value to 1, which picks the second entry of {1, 2}.
    button->mSetPressed(tPoint16{});
    EXPECT_EQ(button->mGetShownSprite(), 2u);
    // The value is still 1, but the disabled list {3} has no entry there, so its last one is
    // shown.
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
    // The load adds 20 to the measured caption width, so this holds whatever the font measures.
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

TEST_F(ControlLoadTest, AButtonsLabelBecomesAStaticTextChildOverTheButton)
{
    auto button = Make<tPushBtn>(8, 8);
    ASSERT_NE(button, nullptr);
    auto* label = dynamic_cast<tStaticText*>(button->mGetFirstChild());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(button->mGetChildCount(), 1u);
    EXPECT_EQ(label->mGetRecord().fText, tString("Play"));
    EXPECT_EQ(label->mGetBounds(), button->mGetBounds());
    EXPECT_EQ(Make<tPushBtn>(8, 4)->mGetChildCount(), 0u);  // no label, no child
    // Detached before it is deleted, so that the button, which is destroyed later, keeps no
    // pointer to it.
    button->mRemoveChild(label, false);
    delete label;
}

struct tBevelPixel {
    int fX;
    int fY;
    uint16_t fPixel;
};

// A text button drawn at (0, 0, 20, 10): face, light and dark edge and the black outer
// edge of its state (the asset's face colour 0x1234 replaces the normal default).
TEST_F(ControlLoadTest, ATextButtonDrawsTheBevelOfItsState)
{
    auto button = Make<tTextButton>(23, 5);
    ASSERT_NE(button, nullptr);
    tSurface surface(0, 0, 24, 14, 48, 0, 0);
    button->mSetSurface(&surface);
    // Replaces the size measured at load, so that the edges fall on known pixels.
    button->mSetBounds(0, 0, 20, 10);
    const tRect16 clip = MakeRect16(0, 0, 24, 14);
    auto check = [&](const char* state, std::initializer_list<tBevelPixel> pixels) {
        button->mDraw(&clip);
        for (const tBevelPixel& p : pixels)
            EXPECT_EQ(surface.mRow(p.fY)[p.fX], p.fPixel) << state << " at " << p.fX << ", " << p.fY;
    };
    // The black edge lies at x 19 and y 9, the last pixels inside the bounds, and the dark line
    // just within it at 18 and 8.
    check("normal", {{5, 4, 0x1234},
                     {5, 0, 0x5AD6},
                     {0, 5, 0x5AD6},
                     {5, 8, 0x1CE7},
                     {18, 5, 0x1CE7},
                     {5, 9, 0x0000},
                     {19, 5, 0x0000}});
    button->mSetPressed(tPoint16{});
    // When pressed, black moves to the top and left, the light line lies inside it at 1, and the
    // dark line takes the outermost right and bottom pixels.
    check("pressed", {{5, 5, 0x3DEF},
                      {5, 0, 0x0000},
                      {0, 5, 0x0000},
                      {5, 1, 0x1CE7},
                      {1, 5, 0x1CE7},
                      {5, 9, 0x5AD6},
                      {19, 5, 0x5AD6}});
    button->mSetReleased(tPoint16{});
    button->mSetDisabled(1);
    check("disabled", {{5, 4, 0x1CE7}, {5, 0, 0x3DEF}, {5, 8, 0x0000}, {19, 5, 0x0000}});
    // The surface is destroyed before the button, so the button has to let go of it first.
    button->mSetSurface(nullptr);
}

}  // namespace
