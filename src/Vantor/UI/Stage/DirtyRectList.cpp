/*
 * Keeps the changed rectangles in a doubly linked list whose nodes live in MemBlocks memory. mAdd
 * builds a node in place there and mRemove undoes that in two steps. mMerge and mClear, which the
 * destructor calls, take nodes out through mRemove alone.
 */
#include "Vantor/UI/Stage/DirtyRectList.h"

#include "Vantor/UI/Stage/MemBlocks.h"

#include <new>

tDirtyRectList::~tDirtyRectList()
{
    mClear();
}

void tDirtyRectList::mAdd(const tRect16* rect)
{
    if (rect == nullptr || Rect16Empty(*rect))
        return;
    tRect16 kept = *rect;
    if (!Rect16Inside(kept, fBounds)) {
        kept = IntersectRect16(kept, fBounds);
        if (Rect16Empty(kept))
            return;
    }
    void* memory = MemAlloc(false, sizeof(tNode));
    if (memory == nullptr)
        return;
    tNode* node = new (memory) tNode{fFirst, nullptr, kept};
    if (fFirst != nullptr)
        fFirst->fPrevious = node;
    fFirst = node;
}

void tDirtyRectList::mRemove(tNode* node)
{
    // A node with no previous one is the head, so the head moves on instead.
    if (node->fPrevious != nullptr)
        node->fPrevious->fNext = node->fNext;
    else
        fFirst = node->fNext;
    if (node->fNext != nullptr)
        node->fNext->fPrevious = node->fPrevious;
    // The node was built by placement new, so its destructor is run by hand before its block goes
    // back.
    node->~tNode();
    MemFree(node);
}

bool tDirtyRectList::mMerge()
{
    if (fFirst == nullptr)
        return false;
    bool joined = true;
    while (joined) {
        joined = false;
        // A join ends both loops and the walk restarts at the head, because the grown rectangle
        // may now overlap a node already passed.
        for (tNode* a = fFirst; a != nullptr && !joined; a = a->fNext) {
            for (tNode* b = a->fNext; b != nullptr; b = b->fNext) {
                if (Rect16Overlaps(a->fRect, b->fRect)) {
                    UnionRect16(a->fRect, b->fRect);
                    mRemove(b);
                    joined = true;
                    break;
                }
            }
        }
    }
    return true;
}

void tDirtyRectList::mClear()
{
    while (fFirst != nullptr)
        mRemove(fFirst);
}

size_t tDirtyRectList::mCount() const
{
    size_t n = 0;
    for (const tNode* node = fFirst; node != nullptr; node = node->fNext)
        ++n;
    return n;
}

std::vector<tRect16> tDirtyRectList::mRects() const
{
    std::vector<tRect16> rects;
    mForEach([&rects](const tRect16& r) { rects.push_back(r); });
    return rects;
}
