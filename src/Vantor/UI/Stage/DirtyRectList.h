#pragma once
// The rectangles of a stage's surface that changed since the last frame. mAdd keeps a
// rectangle cut to the bounds (an empty cut is dropped) at the front of the list,
// without merging; a node that cannot be allocated (MemBlocks.h) drops its rectangle.
// mMerge then joins every pair that overlaps (touching ones stay apart) into their
// union, restarting the walk after each join, until no pair overlaps.
#include "Vantor/UI/Core/Rect16.h"

#include <cstddef>
#include <vector>

class tDirtyRectList {
public:
    tDirtyRectList() = default;
    virtual ~tDirtyRectList();

    void mSetBounds(const tRect16& bounds) { fBounds = bounds; }
    const tRect16& mGetBounds() const { return fBounds; }
    void mAdd(const tRect16* rect);
    // False when the list is empty.
    bool mMerge();
    void mClear();
    bool mIsEmpty() const { return fFirst == nullptr; }
    size_t mCount() const;
    // The rectangles in list order.
    std::vector<tRect16> mRects() const;

    template <class tVisit>
    void mForEach(tVisit visit) const
    {
        for (const tNode* node = fFirst; node != nullptr; node = node->fNext)
            visit(node->fRect);
    }

    tDirtyRectList(const tDirtyRectList&) = delete;
    tDirtyRectList& operator=(const tDirtyRectList&) = delete;

private:
    struct tNode {
        tNode* fNext;
        tNode* fPrevious;
        tRect16 fRect;
    };
    void mRemove(tNode* node);

    tRect16 fBounds;
    tNode* fFirst = nullptr;
};
