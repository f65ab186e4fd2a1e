#pragma once
// The framework's rectangle and point: signed 16-bit values; right and bottom are
// exclusive. A rectangle is empty when left >= right or top >= bottom. Touching
// rectangles do not overlap.
#include <algorithm>
#include <cstdint>

struct tRect16 {
    int16_t fLeft = 0;
    int16_t fTop = 0;
    int16_t fRight = 0;
    int16_t fBottom = 0;

    bool operator==(const tRect16&) const = default;
};

struct tPoint16 {
    int16_t fX = 0;
    int16_t fY = 0;

    bool operator==(const tPoint16&) const = default;
};

inline void ZeroRect16(tRect16& r)
{
    r = tRect16{};
}
inline void SetRect16(tRect16& r, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    r = tRect16{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                static_cast<int16_t>(bottom)};
}
inline tRect16 MakeRect16(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    tRect16 r;
    SetRect16(r, left, top, right, bottom);
    return r;
}
inline void CopyRect16(tRect16& to, const tRect16& from)
{
    to = from;
}
inline void SetPoint16(tPoint16& p, int32_t x, int32_t y)
{
    p = tPoint16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

inline int32_t Rect16Width(const tRect16& r)
{
    return std::max(0, r.fRight - r.fLeft);
}
inline int32_t Rect16Height(const tRect16& r)
{
    return std::max(0, r.fBottom - r.fTop);
}
inline bool Rect16Empty(const tRect16& r)
{
    return r.fLeft >= r.fRight || r.fTop >= r.fBottom;
}

inline void OffsetRect16(tRect16& r, int32_t dx, int32_t dy)
{
    r.fLeft = static_cast<int16_t>(r.fLeft + dx);
    r.fRight = static_cast<int16_t>(r.fRight + dx);
    r.fTop = static_cast<int16_t>(r.fTop + dy);
    r.fBottom = static_cast<int16_t>(r.fBottom + dy);
}
inline void InsetRect16(tRect16& r, int32_t dx, int32_t dy)
{
    r.fLeft = static_cast<int16_t>(r.fLeft + dx);
    r.fRight = static_cast<int16_t>(r.fRight - dx);
    r.fTop = static_cast<int16_t>(r.fTop + dy);
    r.fBottom = static_cast<int16_t>(r.fBottom - dy);
}
inline bool PointInRect16(const tRect16& r, int32_t x, int32_t y)
{
    return r.fLeft <= x && x < r.fRight && r.fTop <= y && y < r.fBottom;
}
inline bool Rect16Overlaps(const tRect16& a, const tRect16& b)
{
    return a.fLeft < b.fRight && a.fTop < b.fBottom && a.fRight > b.fLeft && a.fBottom > b.fTop;
}
// a lies inside b.
inline bool Rect16Inside(const tRect16& a, const tRect16& b)
{
    return b.fLeft <= a.fLeft && b.fTop <= a.fTop && b.fRight >= a.fRight && b.fBottom >= a.fBottom;
}
// r moved, keeping its size, towards b: right when its left is left of b, left when its
// right is past b's, down when its top is above b, up when its bottom is below it.
inline tRect16 MoveRect16Inside(tRect16 r, const tRect16& b)
{
    if (r.fLeft < b.fLeft)
        OffsetRect16(r, b.fLeft - r.fLeft, 0);
    if (r.fRight > b.fRight)
        OffsetRect16(r, b.fRight - r.fRight, 0);
    if (r.fTop < b.fTop)
        OffsetRect16(r, 0, b.fTop - r.fTop);
    if (r.fBottom > b.fBottom)
        OffsetRect16(r, 0, b.fBottom - r.fBottom);
    return r;
}
inline void UnionRect16(tRect16& into, const tRect16& other)
{
    into.fLeft = std::min(into.fLeft, other.fLeft);
    into.fTop = std::min(into.fTop, other.fTop);
    into.fRight = std::max(into.fRight, other.fRight);
    into.fBottom = std::max(into.fBottom, other.fBottom);
}
inline tRect16 IntersectRect16(const tRect16& a, const tRect16& b)
{
    return tRect16{std::max(a.fLeft, b.fLeft), std::max(a.fTop, b.fTop), std::min(a.fRight, b.fRight),
                   std::min(a.fBottom, b.fBottom)};
}
