#pragma once
// Rectangle sequences. tQBoxRectListEx is a growable array of rectangles (four signed
// 32-bit values) walked with mFirst and mNext; the glue keeps the rectangles the blit
// part reported during a frame in one (AddRectToList is the callback that fills it).
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>

class tQBoxRectList {
public:
    virtual ~tQBoxRectList() = default;
    // The next rectangle, none at the end.
    virtual const tGLRect* mFirst() = 0;
    virtual const tGLRect* mNext() = 0;
};

class tQBoxRectListEx : public tQBoxRectList {
public:
    static constexpr int32_t kGrowth = 16;

    tQBoxRectListEx() = default;
    ~tQBoxRectListEx() override;
    tQBoxRectListEx(const tQBoxRectListEx&) = delete;
    tQBoxRectListEx& operator=(const tQBoxRectListEx&) = delete;

    const tGLRect* mFirst() override;
    const tGLRect* mNext() override;

    // Appends; when the array cannot grow the rectangle is dropped and the array kept.
    void mAdd(const tGLRect& rect);
    void mClear() { fCount = 0; }
    int32_t mGetCount() const { return fCount; }

private:
    tGLRect* fArray = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = 0;
    int32_t fIndex = 0;
};

// The rectangle callback form of mAdd; data is the list.
void AddRectToList(const tGLRect& rect, void* list);
