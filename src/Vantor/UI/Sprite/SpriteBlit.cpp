/*
 * Draws packed sprites, rectangles and lines into 16-bit pixel rows, and answers whether a point
 * of a sprite is opaque. DrawSprite reads the header, cuts the clip to sprite and buffer, then
 * hands that clip to the raw, run or blend loop for the encoding and depth. Those loops trust the
 * clip and the sprite's own offsets, so the order is validate, clip, draw. Row addressing goes
 * through tTarget in every drawing path. The one piece of state kept between calls is the tint
 * table, rebuilt when the tint changes.
 */
#include "Vantor/UI/Sprite/SpriteBlit.h"

#include "Vantor/UI/Sprite/UISprite.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

using nPlatform::GetLittleEndian;

// The destination, with the row order hidden behind Row so that the loops count rows from the top
// in either layout. It does not own the buffer.
struct tTarget {
    uint8_t* fBuffer;
    ptrdiff_t fPitch;
    int32_t fHeight;
    bool fBottomUp;

    uint16_t* Row(int32_t r) const
    {
        // Bottom-up with a height of 4, row 0 is memory row 3 and row 3 is memory row 0. The
        // ptrdiff_t makes the product with the pitch pointer-sized.
        const ptrdiff_t row = fBottomUp ? fHeight - r - 1 : r;
        return reinterpret_cast<uint16_t*>(fBuffer + row * fPitch);
    }
};

// Half-open in both directions: fRight and fBottom are the first column and row not drawn, so
// equal edges are empty.
struct tClip {
    int32_t fLeft, fTop, fRight, fBottom;
    bool Empty() const { return fLeft >= fRight || fTop >= fBottom; }
};

uint16_t Word(const uint8_t* p)
{
    return GetLittleEndian<uint16_t>(p);
}

uint16_t Pack(int32_t r, int32_t g, int32_t b)
{
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Each product is truncated on its own, so the sum is at most 31 * 255 / 256 = 30 and cannot carry
// into the next channel. It also means opacity 255 would not give the exact colour, which is why
// callers write the colour directly in that case.
uint16_t Blend(uint16_t dst, uint16_t colour, int32_t opacity)
{
    const auto channel = [&](int shift) {
        const int32_t d = (dst >> shift) & 31;
        const int32_t c = (colour >> shift) & 31;
        return (d * (255 - opacity)) / 256 + (c * opacity) / 256;
    };
    return Pack(channel(10), channel(5), channel(0));
}

// fBuilt tells a table not yet filled from one filled for colour 0, which fColour alone could not.
struct tTintTable {
    bool fBuilt = false;
    uint32_t fColour = 0;
    uint16_t fEntries[256] = {};
};

// The returned pointer is into static storage: a later call with another tint overwrites the
// entries behind it. DrawSprite uses it within a single draw.
const uint16_t* TintTable(uint32_t tint)
{
    static tTintTable table;
    if (!table.fBuilt || table.fColour != tint) {
        for (int32_t i = 0; i < 256; ++i)
            table.fEntries[i] = TintEntry(tint, i);
        table.fColour = tint;
        table.fBuilt = true;
    }
    return table.fEntries;
}

// Raw layouts: rows of width values from the top.
template <class tPixel>
void DrawRaw(const tClip& clip, int32_t left, int32_t top, int32_t width, const tTarget& target, tPixel pixel)
{
    for (int32_t r = clip.fTop; r < clip.fBottom; ++r) {
        uint16_t* row = target.Row(r);
        // The source index of buffer column 0, possibly negative; adding x gives the pixel. With
        // left 2 and width 3, sprite row 1 gives 3 - 2 = 1, so x 4 reads index 5, the last pixel
        // of that row.
        const int64_t source = int64_t{r - top} * width - left;
        for (int32_t x = clip.fLeft; x < clip.fRight; ++x)
            pixel(row[x], source + x);
    }
}

// Writes one colour over n pixels. Full opacity takes the plain fill, which is both exact and free
// of reads from the destination.
void Put(uint16_t* out, int32_t n, uint16_t colour, int32_t opacity)
{
    if (opacity == 255) {
        std::fill(out, out + n, colour);
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        out[i] = Blend(out[i], colour, opacity);
}

// 8- and 16-bit runs. unit is the size of a control or value; colourOf maps a value to
// a pixel; fill, when set, is written over transparent runs.
template <class tColourOf>
void DrawRuns(const uint8_t* table, const uint8_t* runs, const uint8_t* end, uint32_t unit, const tClip& clip,
              int32_t left, int32_t top, const tTarget& target, int32_t opacity, tColourOf colourOf,
              const uint16_t* fill)
{
    // The top two bits of a control are flags and the rest is the count, so a run holds at most 63
    // pixels with unit 1 and 16383 with unit 2.
    const uint32_t countMask = unit == 1 ? 0x3F : 0x3FFF;
    const uint32_t repeatFlag = unit == 1 ? 0x40 : 0x4000;
    const uint32_t transparentFlag = unit == 1 ? 0x80 : 0x8000;
    const auto read = [unit](const uint8_t* p) -> uint32_t { return unit == 1 ? *p : Word(p); };
    for (int32_t r = clip.fTop; r < clip.fBottom; ++r) {
        // The row table holds offsets in units, not bytes, counted from the start of the runs.
        // Rows above the clip are passed over by this lookup without decoding them.
        const uint8_t* p = runs + size_t{GetLittleEndian<uint32_t>(table + 4 * size_t(r - top))} * unit;
        uint16_t* row = target.Row(r);
        int32_t x = left;
        while (x < clip.fRight && p < end) {  // a row may end with the data
            const uint32_t control = read(p);
            p += unit;
            const int32_t count = static_cast<int32_t>(control & countMask);
            const bool transparent = (control & transparentFlag) != 0;
            const bool repeat = (control & repeatFlag) != 0;
            const uint8_t* values = p;
            // A transparent run stores no values, a repeat run one and a literal run count of
            // them. p must move past them before any clipping decision, or the next control would
            // be read from the middle of the values.
            p += transparent ? 0 : (repeat ? unit : size_t(count) * unit);
            if (x + count < clip.fLeft) {
                x += count;
                continue;
            }
            // With x 4, count 3 and clip left 5, skip is 1 and n is 7 - 5 = 2. A run ending
            // exactly at clip left gets here with n = 0 and draws nothing.
            const int32_t skip = std::max(0, clip.fLeft - x);
            const int32_t n = std::min(x + count, clip.fRight) - (x + skip);
            uint16_t* out = row + x + skip;
            if (n > 0) {
                if (transparent) {
                    if (fill != nullptr)
                        std::fill(out, out + n, *fill);
                } else if (repeat) {
                    Put(out, n, colourOf(read(values)), opacity);
                } else if (unit == 2 && opacity == 255 && std::endian::native == std::endian::little &&
                           fill == nullptr) {
                    std::memcpy(out, values + size_t(skip) * 2, size_t(n) * 2);
                } else {
                    for (int32_t i = 0; i < n; ++i) {
                        const uint16_t colour = colourOf(read(values + size_t(skip + i) * unit));
                        out[i] = opacity == 255 ? colour : Blend(out[i], colour, opacity);
                    }
                }
            }
            x += count;
        }
    }
}

// One byte stream of a 32-bit row: 8-bit runs of values.
struct tStream {
    const uint8_t* fNext;
    int32_t fLeft = 0;
    bool fRepeat = false;
    const uint8_t* fValue = nullptr;

    void Start(uint8_t control)
    {
        fLeft = control & 0x3F;
        fRepeat = (control & 0x40) != 0;
        fValue = fNext;
        // fValue stays on the first value while fNext already points to the next control, so a
        // repeat run can give the same byte again and again.
        fNext += fRepeat ? 1 : fLeft;
    }
    uint8_t Take()
    {
        // The next control is read only when a value is wanted, so a finished stream is not read
        // past its last run.
        if (fLeft == 0)
            Start(*fNext++);
        const uint8_t value = *fValue;
        if (!fRepeat)
            ++fValue;
        --fLeft;
        return value;
    }
};

// Mixes three colour streams into the destination under a weight stream. The weight controls are
// decoded here because they also say which pixels are transparent; Take looks at no such flag.
void DrawBlend(const uint8_t* table, const uint8_t* streams, const uint8_t* end, const tClip& clip, int32_t left,
               int32_t top, const tTarget& target)
{
    for (int32_t r = clip.fTop; r < clip.fBottom; ++r) {
        // A table entry is four 32-bit offsets in the order red, green, blue, weight, in bytes
        // from the start of the streams.
        const uint8_t* entry = table + 16 * size_t(r - top);
        tStream red{streams + GetLittleEndian<uint32_t>(entry)};
        tStream green{streams + GetLittleEndian<uint32_t>(entry + 4)};
        tStream blue{streams + GetLittleEndian<uint32_t>(entry + 8)};
        tStream weight{streams + GetLittleEndian<uint32_t>(entry + 12)};
        uint16_t* row = target.Row(r);
        int32_t x = left;
        // Weight run by weight run; the colour streams are taken pixel by pixel.
        while (x < clip.fRight && weight.fNext < end) {
            const uint8_t control = *weight.fNext++;
            const int32_t count = control & 0x3F;
            // The colour streams hold no values for transparent pixels, so x moves on without a
            // Take. Taking here would shift the colours of the rest of the row.
            if ((control & 0x80) != 0) {
                x += count;
                continue;
            }
            const bool repeat = (control & 0x40) != 0;
            const uint8_t* weights = weight.fNext;
            weight.fNext += repeat ? 1 : count;
            const int32_t stop = std::min(x + count, clip.fRight);
            // Values are taken for pixels left of the clip too, as the streams can only be read in
            // order; only the write depends on the clip. Stopping at clip right is fine because
            // each row starts with new streams.
            for (int32_t i = 0; x < stop; ++i, ++x) {
                const int32_t w = repeat ? weights[0] : weights[i];
                const int32_t sr = red.Take();
                const int32_t sg = green.Take();
                const int32_t sb = blue.Take();
                if (x >= clip.fLeft) {
                    const uint16_t d = row[x];
                    // Channels stay 5 bits: a stream value too bright for the weight saturates.
                    const auto mix = [w](int32_t dc, int32_t v) { return std::min(31, (dc * w) / 256 + v); };
                    row[x] = Pack(mix((d >> 10) & 31, sr), mix((d >> 5) & 31, sg), mix(d & 31, sb));
                }
            }
        }
    }
}

// The run of a row holding column x decides whether it is opaque.
bool RunHit(const uint8_t* p, const uint8_t* end, uint32_t unit, int32_t x)
{
    const uint32_t countMask = unit == 1 ? 0x3F : 0x3FFF;
    const uint32_t repeatFlag = unit == 1 ? 0x40 : 0x4000;
    const uint32_t transparentFlag = unit == 1 ? 0x80 : 0x8000;
    int32_t start = 0;
    while (p < end) {
        const uint32_t control = unit == 1 ? *p : Word(p);
        p += unit;
        const int32_t count = static_cast<int32_t>(control & countMask);
        const bool transparent = (control & transparentFlag) != 0;
        if (x < start + count)
            return !transparent;
        p += transparent ? 0 : ((control & repeatFlag) != 0 ? unit : size_t(count) * unit);
        start += count;
    }
    return false;  // past a row that ends with the data
}

}  // namespace

// Index 0 gives the full tint and larger indices darken it. A channel of 31 at index 128 is 31 *
// 127 / 255 = 15.4, stored as 15. Bits of the tint above the 15 colour bits are not used.
uint16_t TintEntry(uint32_t tint, int32_t index)
{
    const float f = static_cast<float>(255 - index) * 0.003921569f;
    const auto channel = [&](int shift) { return static_cast<int32_t>(static_cast<float>((tint >> shift) & 31) * f); };
    return Pack(channel(10), channel(5), channel(0));
}

void DrawSprite(const void* sprite, int32_t left, int32_t top, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                int32_t clipBottom, void* buffer, int32_t pitch, int32_t bufferHeight, bool bottomUp, uint32_t tint,
                bool transparency)
{
    // An odd pitch would put every second row on an odd address, which uint16_t access does not
    // allow for.
    if (sprite == nullptr || buffer == nullptr || pitch <= 0 || (pitch & 1) != 0 || bufferHeight <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(sprite);
    const tUISpriteHeader h = tUISpriteHeader::Read(bytes);
    if (h.fWidth <= 0 || h.fHeight <= 0)
        return;
    // Starting from left and top as well as 0 keeps r - top and x - left from going negative,
    // which the size_t casts in the row lookups need. pitch / 2 is the buffer width in pixels.
    tClip clip{std::max({clipLeft, left, 0}), std::max({clipTop, top, 0}),
               std::min({clipRight, left + h.fWidth, pitch / 2}),
               std::min({clipBottom, top + h.fHeight, bufferHeight})};
    if (clip.Empty())
        return;
    const tTarget target{static_cast<uint8_t*>(buffer), pitch, bufferHeight, bottomUp};
    const uint8_t* data = bytes + nUISprite::kHeaderSize;
    const uint16_t* tintTable = tint != 0 ? TintTable(tint) : nullptr;
    const bool rawTransparent = h.fEncoding == nUISprite::kRawTransparent;

    if (h.fEncoding == nUISprite::kRaw || rawTransparent) {
        if (h.fBitsPerPixel == 8) {
            const uint8_t* palette = data;
            const uint8_t* indices = data + nUISprite::kPaletteSize;
            DrawRaw(clip, left, top, h.fWidth, target, [&](uint16_t& out, int64_t at) {
                const uint8_t index = indices[at];
                // Index 0 falls through in two cases: the encoding has no transparency, or a tint
                // is given without the flag. In the second case entry 0 writes the full tint.
                if (index == 0 && rawTransparent && (tintTable == nullptr || transparency))
                    return;
                out = tintTable != nullptr ? tintTable[index] : Word(palette + 2 * size_t{index});
            });
        } else if (h.fBitsPerPixel == 16) {
            // Without transparency and on a little-endian host the stored row is already in
            // destination form, so the clipped part is copied whole. Otherwise each value has to
            // be swapped or tested.
            if (!rawTransparent && std::endian::native == std::endian::little) {
                for (int32_t r = clip.fTop; r < clip.fBottom; ++r) {
                    const size_t at = (size_t(r - top) * size_t(h.fWidth) + size_t(clip.fLeft - left)) * 2;
                    std::memcpy(target.Row(r) + clip.fLeft, data + at, size_t(clip.fRight - clip.fLeft) * 2);
                }
                return;
            }
            DrawRaw(clip, left, top, h.fWidth, target, [&](uint16_t& out, int64_t at) {
                const uint16_t value = Word(data + 2 * at);
                if (!rawTransparent || value < 0x8000)
                    out = value;
            });
        }
        return;
    }
    // Placed after the raw branch, so the header's opacity has no effect on raw sprites. For
    // 32-bit runs it matters only as this test for 0, since DrawBlend takes its weights from the
    // stream.
    if (h.fEncoding != nUISprite::kRunLength || h.fOpacity == 0)
        return;
    const int32_t opacity = std::clamp<int32_t>(h.fOpacity, 0, 255);
    // The data size counts from the end of the header, so it takes in the palette and row tables
    // as well as the runs.
    const uint8_t* end = data + h.fDataBytes;
    const size_t rows = size_t(h.fHeight);
    if (h.fBitsPerPixel == 8) {
        const uint8_t* table = data + nUISprite::kPaletteSize;
        // Run offsets count from behind the row table, which has 4 bytes per row here and 16 per
        // row for the four streams of a 32-bit sprite.
        const uint8_t* runs = table + 4 * rows;
        if (tintTable == nullptr) {
            // The palette in host order once per draw: every pixel is then one lookup.
            uint16_t palette[256];
            for (size_t i = 0; i < 256; ++i)
                palette[i] = Word(data + 2 * i);
            DrawRuns(
                table, runs, end, 1, clip, left, top, target, opacity, [&palette](uint32_t v) { return palette[v]; },
                nullptr);
        } else {
            // A local copy: the destination cannot alias it, so entries stay in registers.
            uint16_t tints[256];
            std::memcpy(tints, tintTable, sizeof(tints));
            DrawRuns(
                table, runs, end, 1, clip, left, top, target, opacity, [&tints](uint32_t v) { return tints[v]; },
                transparency ? nullptr : &tints[0]);
        }
    } else if (h.fBitsPerPixel == 16) {
        const uint8_t* table = data;
        DrawRuns(
            table, table + 4 * rows, end, 2, clip, left, top, target, opacity,
            [](uint32_t v) { return static_cast<uint16_t>(v); }, nullptr);
    } else if (h.fBitsPerPixel == 32) {
        DrawBlend(data, data + 16 * rows, end, clip, left, top, target);
    }
}

// True means the sprite was accepted, not that pixels changed: a clip that leaves nothing still
// returns true.
bool DrawSpriteChecked(const void* sprite, size_t size, int32_t left, int32_t top, int32_t clipLeft, int32_t clipTop,
                       int32_t clipRight, int32_t clipBottom, void* buffer, int32_t pitch, int32_t bufferHeight,
                       bool bottomUp, uint32_t tint, bool transparency)
{
    if (!ValidateSprite(sprite, size))
        return false;
    DrawSprite(sprite, left, top, clipLeft, clipTop, clipRight, clipBottom, buffer, pitch, bufferHeight, bottomUp, tint,
               transparency);
    return true;
}

bool SpriteHitTestChecked(const void* sprite, size_t size, int32_t x, int32_t y)
{
    return ValidateSprite(sprite, size) && SpriteHitTest(sprite, x, y);
}

bool SpriteHitTest(const void* sprite, int32_t x, int32_t y)
{
    if (sprite == nullptr)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(sprite);
    const tUISpriteHeader h = tUISpriteHeader::Read(bytes);
    // Moves the point from hot spot coordinates to sprite columns and rows: with a hot spot at
    // column 2, x 0 tests column 2. The range check has to come after this.
    x += h.fHotX;
    y += h.fHotY;
    if (x < 0 || x >= h.fWidth || y < 0 || y >= h.fHeight)
        return false;
    const uint8_t* data = bytes + nUISprite::kHeaderSize;
    const uint8_t* end = data + h.fDataBytes;
    const size_t at = size_t(y) * size_t(h.fWidth) + size_t(x);
    const size_t rows = size_t(h.fHeight);
    switch (h.fEncoding) {
    case nUISprite::kRaw:
        return true;
    case nUISprite::kRawTransparent:
        if (h.fBitsPerPixel == 8)
            return data[nUISprite::kPaletteSize + at] != 0;
        if (h.fBitsPerPixel == 16)
            return Word(data + 2 * at) < 0x8000;
        return true;
    case nUISprite::kRunLength:
        if (h.fBitsPerPixel == 8) {
            const uint8_t* table = data + nUISprite::kPaletteSize;
            return RunHit(table + 4 * rows + GetLittleEndian<uint32_t>(table + 4 * size_t(y)), end, 1, x);
        }
        if (h.fBitsPerPixel == 16)
            return RunHit(data + 4 * rows + size_t{GetLittleEndian<uint32_t>(data + 4 * size_t(y))} * 2, end, 2, x);
        if (h.fBitsPerPixel == 32)
            return RunHit(data + 16 * rows + GetLittleEndian<uint32_t>(data + 16 * size_t(y) + 12), end, 1, x);
        return false;
    default:
        return false;
    }
}

void FillRect16(uint16_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom, void* buffer, int32_t pitch,
                int32_t bufferHeight, bool bottomUp)
{
    if (buffer == nullptr || pitch <= 0 || right - left < 0 || bottom - top < 0)
        return;
    // The caller clips; the buffer's edges are kept all the same.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, pitch / 2);
    bottom = std::min(bottom, bufferHeight);
    const tTarget target{static_cast<uint8_t*>(buffer), pitch, bufferHeight, bottomUp};
    for (int32_t r = top; r < bottom; ++r) {
        uint16_t* row = target.Row(r);
        // Cutting to the buffer can leave left beyond right, for example 10 to 12 in a buffer 8
        // wide becomes 10 to 8, and std::fill needs an ordered range.
        if (left < right)
            std::fill(row + left, row + right, colour);
    }
}

// Both end points belong to the line. Horizontal and vertical lines are looped directly; the rest
// are cut to the clip first, so the stepping loop does not walk far outside it.
void DrawLine16(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tRect16& clipRect, void* buffer,
                int32_t pitch, int32_t bufferHeight, bool bottomUp)
{
    if (buffer == nullptr || pitch <= 0)
        return;
    const tClip clip{std::max<int32_t>(clipRect.fLeft, 0), std::max<int32_t>(clipRect.fTop, 0),
                     std::min<int32_t>(clipRect.fRight, pitch / 2), std::min<int32_t>(clipRect.fBottom, bufferHeight)};
    if (clip.Empty())
        return;
    const tTarget target{static_cast<uint8_t*>(buffer), pitch, bufferHeight, bottomUp};
    // The clip lies inside the buffer, so this one test also keeps writes in the buffer when
    // rounding moves a step off the computed ends.
    const auto plot = [&](int64_t x, int64_t y) {
        if (x >= clip.fLeft && x < clip.fRight && y >= clip.fTop && y < clip.fBottom)
            target.Row(static_cast<int32_t>(y))[x] = colour;
    };
    // From here y does not decrease from the first point to the second, so only x needs a step
    // direction and the top and bottom tests can each look at one end.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 == x2) {
        if (x1 < clip.fLeft || x1 >= clip.fRight)
            return;
        for (int32_t y = std::max(y1, clip.fTop); y <= std::min(y2, clip.fBottom - 1); ++y)
            plot(x1, y);
        return;
    }
    if (y1 == y2) {
        if (y1 < clip.fTop || y1 >= clip.fBottom)
            return;
        for (int32_t x = std::max(std::min(x1, x2), clip.fLeft); x <= std::min(std::max(x1, x2), clip.fRight - 1); ++x)
            plot(x, y1);
        return;
    }
    // Both differences are nonzero after the two returns above, so they can serve as divisors.
    // They are widened first, as the distance between two int32_t values may not fit in one.
    const int64_t dx = int64_t{x2} - x1;
    const int64_t dy = int64_t{y2} - y1;
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    if ((ax < clip.fLeft && bx < clip.fLeft) || (ax >= clip.fRight && bx >= clip.fRight))
        return;
    // Moves an end outside the columns to the edge and shifts y by the slope. From (0, 0) to (4,
    // 4) with clip left 2, y gains 2 * 4 / 4, so the line starts at (2, 2).
    const auto clipX = [&](int64_t& x, int64_t& y) {
        if (x < clip.fLeft) {
            y += (clip.fLeft - x) * dy / dx;
            x = clip.fLeft;
        } else if (x >= clip.fRight) {
            y += (clip.fRight - x) * dy / dx;
            x = clip.fRight - 1;
        }
    };
    clipX(ax, ay);
    clipX(bx, by);
    if (by < clip.fTop || ay >= clip.fBottom)
        return;
    if (ay < clip.fTop) {
        // The same cut for the top edge, made after the columns; the clamp keeps the shifted x
        // inside the columns already settled.
        ax = std::clamp<int64_t>(ax + (clip.fTop - ay) * dx / dy, clip.fLeft, clip.fRight - 1);
        ay = clip.fTop;
    }
    if (by >= clip.fBottom) {
        bx = std::clamp<int64_t>(bx + (clip.fBottom - by) * dx / dy, clip.fLeft, clip.fRight - 1);
        by = clip.fBottom - 1;
    }
    if (by < ay)
        return;
    const int64_t stepX = bx < ax ? -1 : 1;
    const int64_t adx = std::abs(bx - ax);
    const int64_t ady = by - ay;
    const int64_t n = std::max(adx, ady);
    // Each axis adds its own distance and steps when the sum passes n; starting at half of n
    // centres the steps. With adx 4 and ady 2 the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
    int64_t e1 = n / 2;
    int64_t e2 = n / 2;
    int64_t x = ax;
    int64_t y = ay;
    for (int64_t i = 0; i <= n; ++i) {
        plot(x, y);
        e1 += adx;
        if (e1 > n) {
            e1 -= n;
            x += stepX;
        }
        e2 += ady;
        if (e2 > n) {
            e2 -= n;
            ++y;
        }
    }
}
