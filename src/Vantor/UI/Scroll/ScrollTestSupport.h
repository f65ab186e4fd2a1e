#pragma once
// Test support for drag objects, sliders, scroll boxes, navigators and tables: a cast
// written by each test fixture (AddAssets), opened as the cast manager's, a main stage
// over a memory frame buffer, mouse events sent through the stage, and small builders of
// the assets those objects load.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Surface/Surface.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nScrollTest {

// An object that fills its bounds in one colour, cut to the clip.
class tPaint : public tObjBase {
public:
    explicit tPaint(uint16_t colour) : fColour(colour) { mSetState(mGetState() | kMouse); }
    void mDraw(const tRect16* clip) override
    {
        if (tSurface* surface = mGetSurface())
            surface->mFillFramed(fColour, &fBounds, clip, 0, 0, 0);
    }
    uint16_t fColour;
};

inline std::vector<uint8_t> Sprite(int16_t width, int16_t height, int16_t hotX = 0, int16_t hotY = 0,
                                   uint16_t colour = 0x001F)
{
    tUISpriteImage image;
    image.fWidth = width;
    image.fHeight = height;
    image.fHotX = hotX;
    image.fHotY = hotY;
    image.fPixels.assign(static_cast<size_t>(width * height), colour);
    return WriteUISprite(image);
}

class ScrollCastTest : public nCastTest::CastTest {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 200;

    void SetUp() override
    {
        CastTest::SetUp();
        GetEvtMgr().mReset();
        AddAssets();
        Put("scroll.x5", fWriter.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("scroll.x5"));
        fPixels.assign(static_cast<size_t>(kWidth * kHeight), 0);
        fScene.mInitSurface(fPixels.data(), kWidth, kHeight, kWidth * 2, false);
    }
    void TearDown() override
    {
        DeleteChildren(&fScene);
        fScene.mDeletePending();
        GetEvtMgr().mReset();
        gCastMgr.mClose();
        CastTest::TearDown();
    }
    virtual void AddAssets() = 0;

    uint32_t AddSprite(const char* name, int16_t width, int16_t height, int16_t hotX = 0, int16_t hotY = 0)
    {
        auto sprite = std::make_unique<tBmpAsset>(1, 1);
        sprite->fName = name;
        return fWriter.mAddItem(std::move(sprite), Sprite(width, height, hotX, hotY));
    }
    uint32_t AddShape(const char* name, uint16_t width, uint16_t height)
    {
        auto shape = std::make_unique<tBoundAsset>(13, 1);
        shape->fName = name;
        shape->fWidth = width;
        shape->fHeight = height;
        return fWriter.mAdd(std::move(shape));
    }
    uint32_t AddSlider(const char* name, int16_t width, int16_t height, uint32_t thumb, const char* bound)
    {
        auto slider = std::make_unique<tSliderAsset>(11, 1);
        slider->fName = name;
        slider->fPoint = tPoint16{width, height};
        slider->fWord = thumb;
        slider->fText = bound;
        return fWriter.mAdd(std::move(slider));
    }
    uint32_t AddScrollBox(const char* name, int16_t width, int16_t height, uint32_t member, const char* content)
    {
        auto box = std::make_unique<tScrollBoxAsset>(15, 1);
        box->fName = name;
        box->fPoint = tPoint16{width, height};
        box->fWordB = member;
        box->fText = content;
        return fWriter.mAdd(std::move(box));
    }
    uint32_t AddNavigator(const char* name, int16_t width, int16_t height, const char* bound, uint32_t background,
                          uint32_t viewRect)
    {
        auto navigator = std::make_unique<tNavigatorAsset>(16, 1);
        navigator->fName = name;
        navigator->fSize = tPoint16{width, height};
        navigator->fBoundName = bound;
        navigator->fBackground = background;
        navigator->fViewRect = viewRect;
        return fWriter.mAdd(std::move(navigator));
    }

    // Creates the object of the asset on the stage (loaded, not started).
    template <class T>
    T* Make(uint32_t id)
    {
        tObjBase* object = fScene.mCreateObject(id, &fScene, 0, 0, -1);
        auto* typed = dynamic_cast<T*>(object);
        EXPECT_NE(typed, nullptr) << "asset " << id;
        return typed;
    }
    // A mouse event through the stage.
    bool Mouse(int32_t type, int32_t x, int32_t y)
    {
        tUIEvent event = tUIEvent::Mouse(type, x, y, 0);
        return fScene.mHandleEvent(event);
    }
    // Presses at one point, moves to another and releases there.
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
    {
        Mouse(nUIEvent::kLeftDown, fromX, fromY);
        Mouse(nUIEvent::kMouseMove, toX, toY);
        Mouse(nUIEvent::kLeftUp, toX, toY);
    }
    // Lets the object and everything below it receive mouse events.
    static void TakeMouse(tObjBase& object)
    {
        object.mSetState(object.mGetState() | tObjBase::kMouse);
        for (tObjBase* child = object.mGetFirstChild(); child != nullptr; child = child->mGetNext())
            TakeMouse(*child);
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return fPixels[static_cast<size_t>(y * kWidth + x)]; }

    tCastWriter fWriter;
    tMainStage fScene;
    std::vector<uint16_t> fPixels;
};

}  // namespace nScrollTest
