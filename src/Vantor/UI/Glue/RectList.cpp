/*
 * Stores rectangles in one reallocated array and keeps the read position in the list itself, so a
 * list supports one walk at a time, and a returned pointer may dangle after mAdd grows the array.
 */
#include "Vantor/UI/Glue/RectList.h"

#include <cstdlib>

tQBoxRectListEx::~tQBoxRectListEx()
{
    std::free(fArray);
}

const tGLRect* tQBoxRectListEx::mFirst()
{
    fIndex = 0;
    return mNext();
}

const tGLRect* tQBoxRectListEx::mNext()
{
    if (fIndex >= fCount)
        return nullptr;
    return &fArray[fIndex++];
}

void tQBoxRectListEx::mAdd(const tGLRect& rect)
{
    // Grows one slot early: with capacity 16, the sixteenth add already enlarges it to 32.
    if (fCount + 1 >= fCapacity) {
        const int32_t capacity = fCapacity + kGrowth;
        auto* grown = static_cast<tGLRect*>(std::realloc(fArray, sizeof(tGLRect) * static_cast<size_t>(capacity)));
        if (grown == nullptr)
            return;
        fArray = grown;
        fCapacity = capacity;
    }
    fArray[fCount++] = rect;
}

void AddRectToList(const tGLRect& rect, void* list)
{
    static_cast<tQBoxRectListEx*>(list)->mAdd(rect);
}
