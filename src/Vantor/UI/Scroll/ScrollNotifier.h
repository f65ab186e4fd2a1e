#pragma once
// The observable state of a scroll box.
//
// tScrollNotifier: where the content's top-left corner lies relative to the box (0 or
// negative after any scroll), the content's size and the view's size. Navigators watch
// it. Its busy flag guards against re-entry while it notifies.
//
// tScrollRange: one axis as a range: the value is the scrolled distance (minus the
// offset), the maximum the content size less the box size (0 when negative), the visible
// part the box size. Setting its value (a bound slider does) scrolls the box; the box
// itself sets it quietly so that it is not scrolled back.
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Values/SubRangeInt.h"
#include "values/Notifier.h"

#include <cstdint>

class tScrollBox;

struct tScrollSize {
    int16_t fWidth = 0;
    int16_t fHeight = 0;

    bool operator==(const tScrollSize&) const = default;
};

class tScrollNotifier : public tNotifier {
public:
    tScrollNotifier() = default;
    ~tScrollNotifier() override = default;

    // Clamps the wanted offset so that the content covers the view where it can and
    // never starts right of or below the box; when it changes: notifies, moves the
    // box's content and, unless quiet, updates the box's ranges.
    void mScrollTo(int16_t x, int16_t y, bool quiet);
    // Stores offset and size as given (not clamped) and notifies.
    void mSetContent(int16_t x, int16_t y, int16_t width, int16_t height);
    // Without notification.
    void mSetView(int16_t width, int16_t height) { fViewSize = tScrollSize{width, height}; }

    const tPoint16& mGetOffset() const { return fOffset; }
    const tScrollSize& mGetContentSize() const { return fContentSize; }
    const tScrollSize& mGetViewSize() const { return fViewSize; }
    tScrollBox* mGetBox() const { return fBox; }
    void mSetBox(tScrollBox* box) { fBox = box; }

private:
    tPoint16 fOffset;
    tScrollSize fContentSize;
    tScrollSize fViewSize;
    bool fBusy = false;
    tScrollBox* fBox = nullptr;
};

class tScrollRange : public tSubRangeInt {
public:
    tScrollRange() = default;
    ~tScrollRange() override = default;

    // The clamped set; a changed value scrolls the box to it.
    void mSetValue(int32_t value) override;
    // The clamped set alone: the box is not scrolled.
    void mSetValueQuiet(int32_t value) { tMinMaxInt::mSetValue(value); }

    tScrollBox* mGetBox() const { return fBox; }
    void mSetBox(tScrollBox* box) { fBox = box; }

private:
    tScrollBox* fBox = nullptr;
};
