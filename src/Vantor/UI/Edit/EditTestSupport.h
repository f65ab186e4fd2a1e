#pragma once
// Test support for the text fields: a stage over a memory frame buffer with the test
// glyph font (every character 5 pixels wide), a field placed on it with the focus,
// keys and mouse events posted to the event queue and dispatched by the stage, and a
// sibling behind the field that records the keys the field left to its parents.
#include "Vantor/UI/Edit/TextEdit.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Text/FontTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nEditTest {

// Face 2, style 1, size 8, left: the test font.
constexpr uint32_t kStyle = 0x01010208u;
constexpr int32_t kGlyph = nFontTest::kWidth;
constexpr uint16_t kInk = 0x7C00;

inline std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += text[i] == 10 ? '|' : static_cast<char>(text[i]);
    return out;
}

// Takes the key events that reach it.
class tKeyRecorder : public tObjBase {
public:
    bool mHandleEvent(tUIEvent& event) override
    {
        if (event.mType() == nUIEvent::kKey)
            fKeys.push_back(event.mWord(1));
        return true;
    }
    std::vector<int32_t> fKeys;
};

class EditTest : public nFontTest::FontFolder {
protected:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 240;

    void SetUp() override
    {
        FontFolder::SetUp();
        WriteFont("mono8.fnt", nFontTest::MakeFont(kStyle & 0xFFFFFF, 32, 126));
        WriteList("mono8.fnt\n");
        fPixels.assign(size_t{kWidth} * kHeight, 0);
        fStage.mInitSurface(fPixels.data(), kWidth, kHeight, kWidth * 2, false);
        GetEvtMgr().mReset();
        fParents.mSetDepth(100);
        fStage.mAddChild(&fParents);
    }
    void TearDown() override
    {
        while (tObjBase* child = fStage.mGetFirstChild())
            fStage.mRemoveChild(child, false);
        GetEvtMgr().mReset();
        FontFolder::TearDown();
    }

    // On the stage in the bounds, drawn in the test font with ink kInk, focused.
    void Place(tTextEdit& field, int32_t left, int32_t top, int32_t right, int32_t bottom, bool focus = true)
    {
        tTextRecord label;
        label.fStyleWord = kStyle;
        label.fColors[0] = 0x80000000u | kInk;
        field.mSetLabel(label);
        field.mSetState(field.mGetState() | tObjBase::kMouse | tObjBase::kHitBounds);
        fStage.mAddChild(&field);
        field.mSetBounds(left, top, right, bottom);
        if (focus) {
            ASSERT_TRUE(field.mSetFocus(&field));
        }
    }
    // Each key through the queue and the stage's dispatch.
    void Type(const std::u16string& keys)
    {
        for (char16_t key : keys) {
            Post(key);
            fStage.mDispatchEvents();
        }
    }
    // The key went on past the field.
    bool PassedOn(int32_t key)
    {
        fParents.fKeys.clear();
        Post(key);
        fStage.mDispatchEvents();
        return !fParents.fKeys.empty();
    }
    void Mouse(int32_t type, int32_t x, int32_t y)
    {
        ASSERT_TRUE(GetEvtMgr().mPostEvent(tUIEvent::Mouse(type, x, y)));
        fStage.mDispatchEvents();
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return fPixels[size_t(y) * kWidth + size_t(x)]; }
    // Columns of the row holding the pixel, from x0 to x1 exclusive.
    std::vector<int> Columns(int32_t row, uint16_t pixel, int32_t x0 = 0, int32_t x1 = kWidth) const
    {
        std::vector<int> columns;
        for (int32_t x = x0; x < x1; ++x)
            if (Pixel(x, row) == pixel)
                columns.push_back(x);
        return columns;
    }
    void Draw(tObjBase& field)
    {
        const tRect16 clip = MakeRect16(0, 0, kWidth, kHeight);
        field.mDraw(&clip);
    }

    std::vector<uint16_t> fPixels;
    tStageBase fStage;
    tKeyRecorder fParents;

private:
    static void Post(int32_t key)
    {
        tUIEvent event;
        event.mSetType(nUIEvent::kKey);
        event.mSetWord(1, key);
        ASSERT_TRUE(GetEvtMgr().mPostEvent(event));
    }
};

}  // namespace nEditTest
