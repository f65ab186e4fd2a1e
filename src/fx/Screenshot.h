#pragma once
// Screenshots: an image of the frame written as a Windows bitmap (BMP) file named SCR
// and a five-digit number beside the program, on a writer thread of its own at
// below-normal priority so that the frame loop never waits for the disk.
//
// The numbering is one state for the whole run, shared by every writer thread: on the
// first name the folder is scanned once for "SCR?????.BMP" (any case) and numbering
// goes on above the largest number seen; each name is taken under a lock, and a file is
// only ever created new, so an existing file is never overwritten (its name is skipped).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An image to write: rows top first, pitch bytes apart.
struct tScreenshotImage {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fPitch = 0;
    // Bits per pixel: 8 (with a palette), 16, 24 or 32.
    int32_t fDepth = 0;
    uint32_t fRedMask = 0;
    uint32_t fGreenMask = 0;
    uint32_t fBlueMask = 0;
    // At 8 bits: up to 256 colours, of which the first three bytes of each are written.
    std::vector<std::array<uint8_t, 4>> fPalette;
    std::vector<uint8_t> fPixels;
};

// The BMP file of the image, rows bottom first, each padded to a multiple of 4 bytes:
// 24 bits with masks 0xFF0000, 0xFF00, 0xFF, 32 bits with those masks or 16 bits with
// 0x7C00, 0x3E0, 0x1F uncompressed; other 16- and 32-bit masks as bit fields
// (compression 3, the masks after the headers); 8 bits with a palette of 256 entries.
// Empty, with the reason, for any other depth or masks, an 8-bit image without a
// palette, a size that is not positive or pixels that do not hold the rows.
std::vector<uint8_t> EncodeScreenshot(const tScreenshotImage& image, std::string& reason);

// The next number of a folder holding these names: one above the largest number of the
// names matching "SCR?????.BMP" in any case (the five characters read as decimal up to
// the first non-digit), 0 when none matches.
int64_t FirstScreenshotNumber(const std::vector<std::string>& names);

// The path of the next screenshot: the folder, "/SCR", the number (at least five digits)
// and ".BMP"; each call takes the next number.
std::string NextScreenshotName();

// Numbering starts again, over the folder given; empty: the program folder, or the
// current folder when no file can be made in the program folder. For tests; the program
// keeps its first numbering.
void RestartScreenshotNumbering(const std::string& folder = std::string());

// Writes the image into a new file under the next free name; true when it is written. A
// failure is reported on the debugger output and leaves no file behind.
bool WriteScreenshot(const tScreenshotImage& image);

// Writes the image on a detached thread at below-normal priority, which frees it and
// then calls done (when given) with the outcome. False when no thread could start; the
// image is freed and done is not called.
bool StartScreenshotThread(std::unique_ptr<tScreenshotImage> image, std::function<void(bool)> done = {});
