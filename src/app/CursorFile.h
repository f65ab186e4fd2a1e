#pragma once
// Windows cursor files (.cur, little-endian) as the game's cursor manager reads them:
// one 8-bit image of at most 32 × 32 pixels with its palette, one-bit mask (set =
// transparent) and hot spot. Errors are thrown as tErrInfo located in module
// "app\vqxMouseMgr_Ex":
//   "Cursor file is invalid.\n"    type other than 2 or image count other than 1;
//   "Cursor image is too big.\n"   width or height of 33 or more, a bit count other
//                                  than 8 or a compressed image;
//   "Error reading cursor image.\n" any field, palette entry or row cut short, or a
//                                  file that cannot be opened;
//   "Out of memory.\n".
// Every read is checked. The palette keeps at most 256 entries (more are skipped in the
// file); a pixel whose index lies outside it shows as the colour key.
#include <cstddef>
#include <cstdint>
#include <vector>

class tStream_Base;

struct tCursorImage {
    static constexpr int32_t kMaxSize = 32;
    static constexpr uint32_t kMaxPalette = 256;

    int16_t fHotX = 0;
    int16_t fHotY = 0;
    uint16_t fWidth = 0;
    uint16_t fHeight = 0;
    // Width × 8 bits rounded up to 32 bits, in bytes.
    uint32_t fImageRowLength = 0;
    // One palette index per pixel, rows top to bottom.
    std::vector<uint8_t> fImage;
    // Width bits rounded up to 32 bits, in bytes.
    uint32_t fMaskRowLength = 0;
    // One bit per pixel, most significant first, rows top to bottom.
    std::vector<uint8_t> fMask;
    // Four bytes an entry: blue, green, red, 255.
    std::vector<uint8_t> fPalette;

    uint32_t mPaletteCount() const { return static_cast<uint32_t>(fPalette.size() / 4); }
    bool mIsTransparent(int32_t x, int32_t y) const
    {
        return (fMask[static_cast<size_t>(y) * fMaskRowLength + static_cast<size_t>(x / 8)] & (0x80u >> (x % 8))) != 0;
    }
    uint8_t mIndex(int32_t x, int32_t y) const
    {
        return fImage[static_cast<size_t>(y) * fImageRowLength + static_cast<size_t>(x)];
    }
};

// Reads one cursor from the stream's position 0 on.
tCursorImage ReadCursorFile(tStream_Base& stream);
// Opens the file through the engine's file system and reads it.
tCursorImage LoadCursorFile(const char* name);

// The module name of the reports.
inline constexpr const char* kMouseMgrModule = "app\\vqxMouseMgr_Ex";
// Throws the located report of the text.
[[noreturn]] void ThrowCursorError(int32_t line, const char* text);
