/*
 * Moves a scroll box's content and reports each change: the offset is stored first, then watchers
 * are notified, then the box shifts its content and, unless asked to be quiet, refreshes its
 * ranges.
 */
#include "Vantor/UI/Scroll/ScrollNotifier.h"

#include "Vantor/UI/Scroll/ScrollBox.h"

void tScrollNotifier::mScrollTo(int16_t wantedX, int16_t wantedY, bool quiet)
{
    if (fBusy)
        return;
    int32_t x = wantedX;
    int32_t y = wantedY;
    // Content 250 wide in a view 100 wide stops at -150: a wanted -200 leaves 50 visible, less
    // than 100, so x becomes 100 - 250.
    if (x + fContentSize.fWidth < fViewSize.fWidth)
        x = fViewSize.fWidth - fContentSize.fWidth;
    if (y + fContentSize.fHeight < fViewSize.fHeight)
        y = fViewSize.fHeight - fContentSize.fHeight;
    // Content smaller than the view therefore stays at offset 0.
    if (x > 0)
        x = 0;
    if (y > 0)
        y = 0;
    const int32_t dx = x - fOffset.fX;
    const int32_t dy = y - fOffset.fY;
    if (dx == 0 && dy == 0)
        return;
    SetPoint16(fOffset, x, y);
    fBusy = true;
    mNotify(kChanged);
    if (fBox != nullptr) {
        fBox->mMoveContent(dx, dy);
        if (!quiet)
            fBox->mUpdateRanges();
    }
    fBusy = false;
}

void tScrollNotifier::mSetContent(int16_t x, int16_t y, int16_t width, int16_t height)
{
    if (fBusy)
        return;
    fOffset = tPoint16{x, y};
    fContentSize = tScrollSize{width, height};
    fBusy = true;
    mNotify(kChanged);
    fBusy = false;
}

void tScrollRange::mSetValue(int32_t value)
{
    // Compared after the clamp, so a request past a limit already reached does not scroll.
    const int32_t old = mGetValue();
    tMinMaxInt::mSetValue(value);
    if (mGetValue() != old && fBox != nullptr)
        fBox->mScrollFromRanges();
}
