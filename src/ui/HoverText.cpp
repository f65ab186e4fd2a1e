/*
 * Shows one line of text beside the pointer through a single label that is created on first need
 * and reused. UISetHoverText only stores the string; UIPlaceHoverLabel reads it, puts the label on
 * the current stage, lays it out and takes it off again when there is nothing to show. The label
 * and the string are process-wide statics reached through small accessors. Taking the label off
 * keeps the object, and only UIResetHoverLabel deletes it.
 */
#include "ui/HoverText.h"

#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/StageArea.h"
#include "ui/StateLabels.h"
#include "ui/UIFont.h"

#include <string>

namespace {

constexpr const char* kHoverFont = "Sans8";
constexpr int32_t kOffsetX = 12;
constexpr int32_t kOffsetY = 4;
constexpr int32_t kMargin = 2;
constexpr uint16_t kInk = 0x7FFF;
constexpr uint16_t kFill = 0x0000;

std::string& HoverText()
{
    static std::string text;
    return text;
}

// The label on the stage; its hit test always answers no, so it never takes the pointer.
class tHoverLabel : public tVisObject {
public:
    // Defined further down, because it needs Label(), which in turn needs this type.
    ~tHoverLabel() override;
    void mDraw(const tRect16* clip) override
    {
        tSurface* surface = mGetSurface();
        if (surface == nullptr || fFont == nullptr || fText.mLength() == 0)
            return;
        const tRect16 area = clip != nullptr ? IntersectRect16(fBounds, *clip) : fBounds;
        if (Rect16Empty(area))
            return;
        // The whole box is passed along with the clipped area, so a partial redraw still knows the
        // full outline.
        surface->mFillFramed(kFill, &fBounds, &area, 0, 0, 0);
        DrawFontText(surface, fFont, fBounds.fLeft + kMargin, fBounds.fTop + kMargin,
                     Rect16Width(fBounds) - 2 * kMargin, kInk, 0, fText, area);
    }
    bool mHitTest(int32_t, int32_t) override { return false; }

    // False without a font.
    bool mLayout(const std::string& text, int32_t x, int32_t y, const tRect16& stage)
    {
        // Looked up on first layout and kept; while it is missing, each later layout tries again.
        if (fFont == nullptr)
            fFont = FindUIFont(kHoverFont, 0);
        if (fFont == nullptr)
            return false;
        const std::u16string wide(text.begin(), text.end());
        fText = tString(text.c_str());
        const int32_t w = fFont->mGetTextWidth(wide.c_str(), static_cast<int32_t>(wide.size()));
        const tRect16 box = HoverLabelBox(w, fFont->mGetLineHeight(), x, y, stage);
        // A pointer at rest with the same text causes no redraw, although layout runs every frame.
        if (box.fLeft != fBounds.fLeft || box.fTop != fBounds.fTop || box.fRight != fBounds.fRight ||
            box.fBottom != fBounds.fBottom || text != fShown) {
            // Invalidated on both sides of the move: first the place being left, then the new one.
            // Without the first, the old box would stay on screen.
            mInvalidate();
            mSetBounds(box.fLeft, box.fTop, box.fRight, box.fBottom);
            mInvalidate();
        }
        fShown = text;
        return true;
    }

    tBitmapFont* fFont = nullptr;
    tString fText;
    std::string fShown;
};

tHoverLabel*& Label()
{
    static tHoverLabel* label = nullptr;
    return label;
}

tHoverLabel::~tHoverLabel()
{
    ReleaseUIFont(fFont);
    // Lets the next placement create a new label instead of using a deleted one.
    if (Label() == this)
        Label() = nullptr;
}

void TakeLabelOff()
{
    tHoverLabel* label = Label();
    if (label == nullptr || label->mGetParent() == nullptr)
        return;
    label->mInvalidate();
    label->mGetParent()->mRemoveChild(label, false);
}

}  // namespace

void UISetHoverText(const std::string& text)
{
    HoverText() = text;
}

std::string UIGetHoverText()
{
    return HoverText();
}

tRect16 HoverLabelBox(int32_t w, int32_t h, int32_t pointerX, int32_t pointerY, const tRect16& stage)
{
    const int32_t left = pointerX + kOffsetX;
    const int32_t top = pointerY + kOffsetY;
    // The margins are added on both sides before the move, so the whole box, not just the text, is
    // kept on the stage.
    return MoveRect16Inside(MakeRect16(left, top, left + w + 2 * kMargin, top + h + 2 * kMargin), stage);
}

void UIPlaceHoverLabel(int32_t pointerX, int32_t pointerY)
{
    tStageBase* stage = GetCurrentUIStage();
    const std::string& text = HoverText();
    if (text.empty() || stage == nullptr) {
        TakeLabelOff();
        return;
    }
    if (Label() == nullptr)
        Label() = new tHoverLabel;
    tHoverLabel* label = Label();
    // True for a new label, for one taken off earlier and for a change of stage; in the last case
    // it must leave the old stage before joining the new one.
    if (label->mGetParent() != stage) {
        TakeLabelOff();
        stage->mAddChild(label);
        label->mMarkShown();
    }
    if (!label->mLayout(text, pointerX, pointerY, CurrentStageArea()))
        TakeLabelOff();
}

tRect16 UIGetHoverLabelBox()
{
    const tHoverLabel* label = Label();
    return label != nullptr && label->mGetParent() != nullptr ? label->mGetBounds() : MakeRect16(0, 0, 0, 0);
}

void UIResetHoverLabel()
{
    TakeLabelOff();
    // The destructor clears the shared pointer, and deleting null does nothing, so repeated resets
    // are harmless.
    delete Label();
}
