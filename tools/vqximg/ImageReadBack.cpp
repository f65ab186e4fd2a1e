/*
 * Brings image and cursor files into one plain form, tReadBack, by letting the engine's own
 * readers decode them. Row order, bit packing and palette byte order are undone while copying, so
 * two results can be compared value by value whatever the file format was. Reader refusals, by
 * return value or by tErrInfo, leave through nTools::Fail with the path in front. DumpReadBack
 * then condenses either kind of result into one line of text with checksums.
 */
#include "tools/vqximg/ImageReadBack.h"

#include "CORE/vxr3d/common/TexBmp.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/File/Stream.h"
#include "Vantor/Base/File/ZipWriter.h"
#include "app/CursorFile.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace nVqxImg {

tReadBack ReadThroughEngine(const std::string& path)
{
    const std::string absolute = std::filesystem::absolute(path).string();
    tTexBmp image;
    tReadBack result;
    try {
        // The pixels are read between mLock and mUnlock, so both ways out of the copy loop below
        // have to unlock.
        if (!image.mInit(absolute.c_str()) || !image.mLock())
            nTools::Fail(path + ": the image loader refused it");
    } catch (const tErrInfo& error) {
        nTools::Fail(path + ": the image loader refused it: " + error.fMessage);
    }
    result.fKind = image.mGetKind();
    result.fWidth = image.mGetWidth();
    result.fHeight = image.mGetHeight();
    result.fDepth = image.mGetBitsPerPixel();
    for (uint32_t i = 0; i < image.mGetPaletteCount(); ++i) {
        const tGLColor& entry = image.mGetPaletteBuf()[i];
        const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);  // blue, green, red, 0
        // Bytes 40 80 FF 00 become 0xFF8040.
        result.fPalette.push_back(uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0]);
    }
    // Rows are found by the pitch, not by width times depth, because a stored row may carry
    // padding at its end.
    const auto pitch = static_cast<size_t>(image.mGetPitch());
    for (int32_t y = 0; y < result.fHeight; ++y) {
        // In a bottom-up image of 11 rows, y 0 is stored row 10 and y 10 is stored row 0.
        const int32_t stored = image.mIsBottomUp() ? result.fHeight - 1 - y : y;
        const uint8_t* row = image.mGetPixels() + static_cast<size_t>(stored) * pitch;
        for (int32_t x = 0; x < result.fWidth; ++x) {
            uint32_t value = 0;
            switch (result.fDepth) {
            case 1:
                // The leftmost pixel sits in the top bit: x 10 is byte 1 shifted right by 5.
                value = (row[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                // The even pixel is the high half of the byte: x 5 is the low half of byte 2.
                value = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
                break;
            case 8:
                value = row[x];
                break;
            case 24:
                value = uint32_t{row[3 * x + 2]} << 16 | uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
                break;
            default:
                // Fail throws, so the unlock after the loops would not be reached from here.
                image.mUnlock();
                nTools::Fail(path + ": depth " + std::to_string(result.fDepth) + " is not one the tool writes");
            }
            result.fPixels.push_back(value);
        }
    }
    image.mUnlock();
    return result;
}

tReadBack ReadCursorThroughEngine(const std::string& path)
{
    const std::string absolute = std::filesystem::absolute(path).string();
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !file->mOpenRead(absolute.c_str()))
        nTools::Fail(path + ": cannot open it");
    tCursorImage cursor;
    try {
        // The stream works on the raw pointer and ends with the try block, while the unique_ptr
        // outside keeps the file alive longer.
        tStream_BasicFile stream(file.get(), false);
        cursor = ReadCursorFile(stream);
    } catch (const tErrInfo& error) {
        nTools::Fail(path + ": the cursor reader refused it: " + error.fMessage);
    }
    tReadBack result;
    result.fKind = 4;
    result.fWidth = cursor.fWidth;
    result.fHeight = cursor.fHeight;
    result.fDepth = 8;
    result.fHotX = cursor.fHotX;
    result.fHotY = cursor.fHotY;
    for (uint32_t i = 0; i < cursor.mPaletteCount(); ++i) {
        const uint8_t* entry = cursor.fPalette.data() + size_t{i} * 4;  // blue, green, red, 255
        result.fPalette.push_back(uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0]);
    }
    for (int32_t y = 0; y < result.fHeight; ++y) {
        for (int32_t x = 0; x < result.fWidth; ++x) {
            // Pixels and mask grow together, so index y * width + x means the same pixel in both.
            result.fPixels.push_back(cursor.mIndex(x, y));
            result.fMask.push_back(cursor.mIsTransparent(x, y) ? 1 : 0);
        }
    }
    return result;
}

std::string DumpReadBack(const tReadBack& image)
{
    static const char* const kKinds[] = {"none", "BMP", "BMP OS/2", "PCX", "CUR"};
    std::vector<uint8_t> bytes;
    for (uint32_t value : image.fPixels) {
        // Each value goes in as four bytes, low byte first, so the checksum depends neither on the
        // host's byte order nor on the depth: 0xFF8040 gives 40 80 FF 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    char line[192];
    const int length =
        std::snprintf(line, sizeof line, "%s %dx%d depth %d colours %zu pixels crc %08X",
                      kKinds[image.fKind >= 0 && image.fKind <= 4 ? image.fKind : 0], image.fWidth, image.fHeight,
                      image.fDepth, image.fPalette.size(), nZipWriter::Crc32(bytes.data(), bytes.size()));
    // snprintf returns the length it wanted, which can exceed the buffer. The check keeps the
    // append inside the array and the size left from wrapping around.
    if (image.fKind == 4 && length > 0 && static_cast<size_t>(length) < sizeof line)
        std::snprintf(line + length, sizeof line - static_cast<size_t>(length), " mask crc %08X hot spot %d,%d",
                      nZipWriter::Crc32(image.fMask.data(), image.fMask.size()), image.fHotX, image.fHotY);
    return std::string(line) + "\n";
}

}  // namespace nVqxImg
