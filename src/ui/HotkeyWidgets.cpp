/*
 * Keeps one shared pointer to the key label being edited and moves it, together with the grey
 * mark, on each button press. A label drops its mark when a value is attached or changed, while
 * the shared pointer stays until the next press or the label's destruction.
 */
#include "ui/HotkeyWidgets.h"

#include "Vantor/UI/Surface/Surface.h"
#include "values/Notifier.h"

namespace {

tHKEntry*& Edited()
{
    static tHKEntry* entry = nullptr;
    return entry;
}

}  // namespace

tHKEntry* EditedHotkeyEntry()
{
    return Edited();
}

tHKEntry::~tHKEntry()
{
    // Without this the shared pointer would dangle after the label is gone.
    if (Edited() == this)
        Edited() = nullptr;
}

void tHKEntry::mSetSelected(bool selected)
{
    fSelected = selected ? 1 : 0;
    mInvalidate();
}

void tHKEntry::mDraw(const tRect16* clip)
{
    // Filled before the base class draws, so the text lies on top.
    if (fSelected != 0 && fSurface != nullptr) {
        const tRect16 area = clip != nullptr ? IntersectRect16(fBounds, *clip) : fBounds;
        if (!Rect16Empty(area))
            fSurface->mFillRect(kMarkColour, &area, 0, 0, 0);
    }
    tVQXStatic::mDraw(clip);
}

void tHKEntry::mOnNotify(int32_t code)
{
    tVQXStatic::mOnNotify(code);
    if ((code == tNotifier::kAttached || code == tNotifier::kChanged) && fSelected != 0)
        mSetSelected(false);
}

void tHKButton::mPress(tPoint16 point)
{
    if (tHKEntry* edited = Edited())
        edited->mSetSelected(false);
    // Searched on a press and then remembered, so later presses skip the walk.
    if (fEntry == nullptr && fParent != nullptr) {
        for (tObjBase* child = fParent->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
            auto* entry = dynamic_cast<tHKEntry*>(child);
            if (entry == nullptr)
                continue;
            const tRect16& b = entry->mGetBounds();
            const int32_t cx = (b.fLeft + b.fRight) / 2;
            const int32_t cy = (b.fTop + b.fBottom) / 2;
            // Strict comparisons: a centre on the button's edge doesn't count.
            if (cx > fBounds.fLeft && cx < fBounds.fRight && cy > fBounds.fTop && cy < fBounds.fBottom) {
                fEntry = entry;
                break;
            }
        }
    }
    if (fEntry != nullptr)
        fEntry->mSetSelected(true);
    Edited() = fEntry;
    tPushBtn::mPress(point);
}
