#pragma once
// The render pass's per-frame lists: a growable array that is emptied at the start of
// every 3D pass and refilled, keeping its storage so that the frame loop does not
// allocate once the lists have grown. A list grows by 10 elements one element before it
// is full (when count + 1 reaches the capacity); a growth that fails drops only the new
// element. The users read fCount and fData directly. Entity pointers are valid only in
// the frame that filled the list and the 2D drawing after it.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "battle/screen/TacticalRecords.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <new>

class tEntity;

namespace tState_Namespace_Tactical {

struct tDepthEntry {
    tEntity* fEntity = nullptr;
    int32_t fKey = 0;
};

struct tOffscreenEntry {
    tEntity* fEntity = nullptr;
    float fX = 0.0f;
    float fY = 0.0f;
    float fZ = 0.0f;
    float fW = 0.0f;
};

// Where a list's arrays come from: null from Allocate is a failed growth.
template <class T>
struct tDrawListHeap {
    static T* Allocate(int32_t count) { return new (std::nothrow) T[static_cast<std::size_t>(count)]; }
    static void Free(T* data) { delete[] data; }
};

template <class T, class tHeap = tDrawListHeap<T>>
class tDrawList {
public:
    static constexpr int32_t kMinCapacity = 10;
    static constexpr int32_t kGrowth = 10;

    // A failed first allocation leaves capacity 0: every append then tries to grow.
    explicit tDrawList(int32_t capacity)
    {
        const int32_t wanted = std::max(capacity, kMinCapacity);
        fData = tHeap::Allocate(wanted);
        fCapacity = fData != nullptr ? wanted : 0;
    }
    ~tDrawList()
    {
        tHeap::Free(fData);
        fData = nullptr;
    }
    tDrawList(const tDrawList&) = delete;
    tDrawList& operator=(const tDrawList&) = delete;

    void Clear() { fCount = 0; }

    // Refilled with the elements, in order (a failed growth drops the element as Append does).
    tDrawList& operator=(std::initializer_list<T> elements)
    {
        Clear();
        for (const T& element : elements)
            Append(element);
        return *this;
    }

    T* begin() { return fData; }
    T* end() { return fData + fCount; }
    const T* begin() const { return fData; }
    const T* end() const { return fData + fCount; }

    void Append(const T& element)
    {
        if (fCount + 1 >= fCapacity && !Grow())
            return;
        fData[fCount++] = element;
    }

    // Screen rectangles: with the centre, or with the left and top corner as the centre.
    void Append(const tGLRect& rect, int32_t centreX, int32_t centreY,
                int32_t entityId) requires std::same_as<T, tScreenRectEntry>
    {
        Append(tScreenRectEntry{rect.fLeft, rect.fTop, rect.fRight, rect.fBottom, centreX, centreY, entityId});
    }
    void Append(const tGLRect& rect, int32_t entityId) requires std::same_as<T, tScreenRectEntry>
    {
        Append(rect, rect.fLeft, rect.fTop, entityId);
    }
    void Append(tEntity* entity, int32_t key) requires std::same_as<T, tDepthEntry>
    {
        Append(tDepthEntry{entity, key});
    }
    void Append(tEntity* entity, float x, float y, float z, float w) requires std::same_as<T, tOffscreenEntry>
    {
        Append(tOffscreenEntry{entity, x, y, z, w});
    }

    // Largest key first; equal keys end in no defined order. The keys are compared, not
    // subtracted, so any two keys order consistently.
    void SortByDepth() requires std::same_as<T, tDepthEntry>
    {
        std::sort(fData, fData + fCount, [](const tDepthEntry& a, const tDepthEntry& b) { return b.fKey < a.fKey; });
    }

    T* fData = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = 0;

private:
    bool Grow()
    {
        if (fCapacity > INT32_MAX - kGrowth)
            return false;
        const int32_t capacity = fCapacity + kGrowth;
        T* const data = tHeap::Allocate(capacity);
        if (data == nullptr)
            return false;
        std::copy(fData, fData + fCount, data);
        tHeap::Free(fData);
        fData = data;
        fCapacity = capacity;
        return true;
    }
};

// The lists' element kinds.
using tScreenRectList = tDrawList<tScreenRectEntry>;
using tEntityList = tDrawList<tEntity*>;
using tDepthList = tDrawList<tDepthEntry>;
using tOffscreenList = tDrawList<tOffscreenEntry>;

}  // namespace tState_Namespace_Tactical
