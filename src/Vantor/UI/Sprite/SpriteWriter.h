#pragma once
// Writes UI sprites (UISprite.h) in all six layouts from a plain description: raw
// pixels, or rows of runs given one by one (so that a caller chooses where runs start
// and end). Runs longer than the layout's count are split. RunsOfRow makes the runs of
// a row of values: repeats for two or more equal values, literals otherwise, and
// transparent runs for the transparent value when one is given.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct tUISpriteRun {
    enum tKind : uint8_t { kTransparent, kRepeat, kLiteral };
    tKind fKind = kLiteral;
    int32_t fCount = 0;
    std::vector<uint16_t> fValues;  // one for a repeat, fCount for a literal

    static tUISpriteRun Transparent(int32_t count) { return {kTransparent, count, {}}; }
    static tUISpriteRun Repeat(int32_t count, uint16_t value) { return {kRepeat, count, {value}}; }
    static tUISpriteRun Literal(std::vector<uint16_t> values)
    {
        const auto n = static_cast<int32_t>(values.size());
        return {kLiteral, n, std::move(values)};
    }
};

using tUISpriteRow = std::vector<tUISpriteRun>;

struct tUISpriteImage {
    int16_t fWidth = 0;
    int16_t fHeight = 0;
    int16_t fHotX = 0;
    int16_t fHotY = 0;
    int16_t fBitsPerPixel = 16;
    int16_t fOpacity = 255;
    int16_t fEncoding = 0;
    std::vector<uint16_t> fPalette;                     // 8 bits: 256 RGB555 values (missing ones are 0)
    std::vector<uint16_t> fPixels;                      // raw: width x height indices or values, rows from the top
    std::vector<tUISpriteRow> fRows;                    // 8- and 16-bit runs, one row each
    std::vector<std::array<tUISpriteRow, 4>> fStreams;  // 32-bit runs: red, green, blue, weight
};

std::vector<uint8_t> WriteUISprite(const tUISpriteImage& image);

tUISpriteRow RunsOfRow(const std::vector<uint16_t>& values, std::optional<uint16_t> transparent);
