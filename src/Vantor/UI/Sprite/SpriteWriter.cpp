/*
 * Turns a sprite description into the bytes of a sprite item, and rows of plain values into runs.
 * WriteUISprite reserves the header, appends the palette and then either the pixels or a row table
 * with its runs, and fills the header in last, when the size is known. RunsOfRow is a separate
 * helper whose result can be stored as a row of the description. The description is not validated,
 * so a caller can also write sprites that CheckSprite refuses.
 */
#include "Vantor/UI/Sprite/SpriteWriter.h"

#include "Vantor/UI/Sprite/UISprite.h"
#include "platform/LittleEndian.h"

#include <algorithm>

namespace {

using nPlatform::PutLittleEndian;

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    uint8_t bytes[2];
    PutLittleEndian(bytes, value);
    out.insert(out.end(), bytes, bytes + 2);
}

// Overwrites four bytes that must already exist; it does not grow the vector.
void Put32At(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    PutLittleEndian(out.data() + at, value);
}

// Appends a row's runs in units of 1 (8-bit runs) or 2 bytes.
void PutRuns(std::vector<uint8_t>& out, const tUISpriteRow& row, uint32_t unit)
{
    const int32_t maxCount = unit == 1 ? 0x3F : 0x3FFF;
    const uint32_t repeatFlag = unit == 1 ? 0x40 : 0x4000;
    const uint32_t transparentFlag = unit == 1 ? 0x80 : 0x8000;
    // At unit 1 only the low byte of a value is kept, so 0x1234 is written as 0x34.
    const auto put = [&](uint32_t value) {
        if (unit == 1)
            out.push_back(static_cast<uint8_t>(value));
        else
            Put16(out, static_cast<uint16_t>(value));
    };
    for (const tUISpriteRun& run : row) {
        // Splits a run at the largest count. A repeat of 100 in bytes becomes 63 and 37, with
        // controls 0x7F and 0x65, each followed by the value. A count of 0 or less writes nothing.
        for (int32_t done = 0; done < run.fCount;) {
            const int32_t n = std::min(maxCount, run.fCount - done);
            switch (run.fKind) {
            case tUISpriteRun::kTransparent:
                put(transparentFlag | repeatFlag | uint32_t(n));
                break;
            case tUISpriteRun::kRepeat:
                put(repeatFlag | uint32_t(n));
                put(run.fValues.empty() ? 0 : run.fValues[0]);
                break;
            case tUISpriteRun::kLiteral:
                put(uint32_t(n));
                // done carries the position over from one piece of a split literal to the next;
                // values missing from the run are written as 0.
                for (int32_t i = 0; i < n; ++i)
                    put(size_t(done + i) < run.fValues.size() ? run.fValues[size_t(done + i)] : 0);
                break;
            }
            done += n;
        }
    }
}

}  // namespace

std::vector<uint8_t> WriteUISprite(const tUISpriteImage& image)
{
    std::vector<uint8_t> out(nUISprite::kHeaderSize, 0);
    // A negative height gives no rows, but it still goes into the header as it is.
    const size_t rows = size_t(std::max<int16_t>(image.fHeight, 0));
    const bool withPalette = image.fBitsPerPixel == 8;
    if (withPalette) {
        for (size_t i = 0; i < 256; ++i)
            Put16(out, i < image.fPalette.size() ? image.fPalette[i] : 0);
    }
    if (image.fEncoding != nUISprite::kRunLength) {
        // Writes as many pixels as are given, without comparing them with width x height.
        for (uint16_t value : image.fPixels) {
            if (image.fBitsPerPixel == 8)
                out.push_back(static_cast<uint8_t>(value));
            else
                Put16(out, value);
        }
    } else if (image.fBitsPerPixel == 32) {
        const size_t table = out.size();
        // The table is reserved before the runs because the offsets are known only as the runs are
        // appended. A row without a description keeps offset 0, the start of the first row's
        // streams.
        out.resize(table + 16 * rows, 0);
        const size_t start = out.size();
        for (size_t r = 0; r < rows && r < image.fStreams.size(); ++r) {
            for (size_t s = 0; s < 4; ++s) {
                // Taken before the stream is appended, so it marks the stream's first byte.
                // Streams of 4, 2, 2 and 5 bytes get offsets 0, 4, 6 and 8.
                Put32At(out, table + 16 * r + 4 * s, static_cast<uint32_t>(out.size() - start));
                PutRuns(out, image.fStreams[r][s], 1);
            }
        }
    } else {
        const uint32_t unit = image.fBitsPerPixel == 8 ? 1 : 2;
        const size_t table = out.size();
        out.resize(table + 4 * rows, 0);
        const size_t start = out.size();
        for (size_t r = 0; r < rows && r < image.fRows.size(); ++r) {
            // Offsets count units, not bytes: after a 16-bit row of 10 bytes the next one starts
            // at 5.
            Put32At(out, table + 4 * r, static_cast<uint32_t>((out.size() - start) / unit));
            PutRuns(out, image.fRows[r], unit);
        }
    }
    PutLittleEndian(out.data() + 0, image.fWidth);
    PutLittleEndian(out.data() + 2, image.fHeight);
    PutLittleEndian(out.data() + 4, image.fHotX);
    PutLittleEndian(out.data() + 6, image.fHotY);
    PutLittleEndian(out.data() + 10, image.fBitsPerPixel);
    PutLittleEndian(out.data() + 12, image.fOpacity);
    PutLittleEndian(out.data() + 14, image.fEncoding);
    PutLittleEndian(out.data() + 16, static_cast<uint32_t>(out.size() - nUISprite::kHeaderSize));
    return out;
}

// With 0 as the transparent value, 5 5 1 2 2 0 becomes a repeat of two 5s, a literal 1, a repeat
// of two 2s and a transparent run of 1.
tUISpriteRow RunsOfRow(const std::vector<uint16_t>& values, std::optional<uint16_t> transparent)
{
    tUISpriteRow row;
    size_t i = 0;
    while (i < values.size()) {
        size_t j = i + 1;
        while (j < values.size() && values[j] == values[i])
            ++j;
        const auto same = static_cast<int32_t>(j - i);
        // Tested before the repeat, so equal transparent values become a transparent run and even
        // a single one is kept out of the literals.
        if (transparent && values[i] == *transparent) {
            row.push_back(tUISpriteRun::Transparent(same));
        } else if (same >= 2) {
            row.push_back(tUISpriteRun::Repeat(same, values[i]));
        } else {
            // A literal up to the next pair of equal values or transparent value.
            size_t k = i + 1;
            while (k < values.size() && !(transparent && values[k] == *transparent) &&
                   !(k + 1 < values.size() && values[k + 1] == values[k]))
                ++k;
            if (!row.empty() && row.back().fKind == tUISpriteRun::kLiteral) {
                row.back().fValues.insert(row.back().fValues.end(), values.begin() + long(i), values.begin() + long(k));
                row.back().fCount = static_cast<int32_t>(row.back().fValues.size());
            } else {
                row.push_back(
                    tUISpriteRun::Literal(std::vector<uint16_t>(values.begin() + long(i), values.begin() + long(k))));
            }
            // The literal may reach further than the run of equal values measured above, so the
            // next step has to start at its end.
            j = k;
        }
        i = j;
    }
    return row;
}
