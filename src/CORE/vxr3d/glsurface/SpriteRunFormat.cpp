/*
 * Picks the run layout for a destination depth and decodes one row of an encoded image back into
 * runs. ReadSpriteRow follows the row's table entry to its code words and checks each read against
 * the image size before making it.
 */
#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

std::optional<tSpriteRunFormat> SpriteRunFormatForDepth(uint32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8:
        return kSpriteRuns8;
    case 16:
        return kSpriteRuns16;
    case 24:
        return kSpriteRuns24;
    case 32:
        return kSpriteRuns32;
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<tSpriteRun>> ReadSpriteRow(const uint8_t* image, size_t size, const tSpriteRunFormat& format,
                                                     uint32_t row, uint32_t width)
{
    // Offsets are 64-bit, so neither 4 × row nor a large count times the pixel size can wrap past
    // the bounds tests.
    const uint64_t entry = 4ull * row;
    if (entry + 4 > size)
        return std::nullopt;
    uint64_t at = nPlatform::GetLittleEndian<uint32_t>(image + entry);
    std::vector<tSpriteRun> runs;
    uint64_t covered = 0;
    while (covered < width) {
        if (at + format.fCodeBytes > size)
            return std::nullopt;
        const uint32_t code = format.mGetCode(image + at);
        at += format.fCodeBytes;
        tSpriteRun run{format.mKind(code), code & format.fMaxCount, {}};
        // A zero count would add nothing to covered, so the loop could go on without nearing
        // width.
        if (run.fCount == 0)
            return std::nullopt;
        const uint64_t pixels = run.fKind == tSpriteRunKind::kLiteral  ? run.fCount
                                : run.fKind == tSpriteRunKind::kRepeat ? 1
                                                                       : 0;
        if (at + pixels * format.fPixelBytes > size)
            return std::nullopt;
        for (uint64_t i = 0; i < pixels; ++i, at += format.fPixelBytes)
            run.fPixels.push_back(format.mGetPixel(image + at));
        covered += run.fCount;
        runs.push_back(std::move(run));
    }
    // The last run may overshoot: a run of 4 in a row of width 3.
    if (covered != width)
        return std::nullopt;
    return runs;
}
