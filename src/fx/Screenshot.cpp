/*
 * Encodes a frame image as a BMP in memory and writes it to a newly created, numbered file.
 * WriteScreenshot encodes first, then asks NextScreenshotName for names until one can be created,
 * writes, and removes the file again if the write fails. StartScreenshotThread runs that same path
 * on a detached thread that owns the image. The writers share nothing but the numbering, whose
 * lock is held while a name is made and not during file output.
 */
#include "fx/Screenshot.h"

#include "platform/DebugOutput.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/ThreadId.h"
#include "platform/ThreadPriority.h"
#include "platform/WriteAll.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr int32_t kNameTries = 100;

bool Masks(const tScreenshotImage& image, uint32_t red, uint32_t green, uint32_t blue)
{
    return image.fRedMask == red && image.fGreenMask == green && image.fBlueMask == blue;
}

// The numbering shared by every writer thread. It is never destroyed, so that a writer
// still running while the program ends finds it.
struct tNumbering {
    std::mutex fLock;
    // Below 0 means that the folder has not been scanned yet; the next name then triggers the
    // scan. Both this and the folder are read and changed under fLock.
    int64_t fNext = -1;
    std::string fFolder;
};

tNumbering& Numbering()
{
    static tNumbering* numbering = new tNumbering;
    return *numbering;
}

std::string NumberText(int64_t number)
{
    std::string digits = std::to_string(number);
    // Pads without cutting: 7 becomes "00007" and 100000 keeps its six digits.
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), '0');
    return digits;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool MatchesScreenshotName(const std::string& name)
{
    static constexpr char kPattern[] = "SCR?????.BMP";
    // The array's size includes the closing zero, hence the - 1: a name must have exactly 12
    // characters. The length check also keeps the loop below inside the pattern.
    if (name.size() != sizeof kPattern - 1)
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (kPattern[i] != '?' && Upper(name[i]) != kPattern[i])
            return false;
    return true;
}

void Report(const std::string& reason)
{
    nPlatform::DebuggerOutput("ScreenShot(): " + reason + "\n");
}

}  // namespace

std::vector<uint8_t> EncodeScreenshot(const tScreenshotImage& image, std::string& reason)
{
    const int32_t depth = image.fDepth;
    uint32_t compression = 0;
    switch (depth) {
    case 8:
        if (image.fPalette.empty()) {
            reason = "Could not get palette for 8bit surface";
            return {};
        }
        break;
    case 16:
        // Uncompressed 16-bit pixels are read as 5-5-5 in the format, so another layout such as
        // 5-6-5 (0xF800, 0x7E0, 0x1F) has to carry its masks.
        compression = Masks(image, 0x7C00, 0x3E0, 0x1F) ? 0 : 3;
        break;
    case 24:
        if (!Masks(image, 0xFF0000, 0xFF00, 0xFF)) {
            reason = "Pixel format for this 24BPP surface not supported";
            return {};
        }
        break;
    case 32:
        compression = Masks(image, 0xFF0000, 0xFF00, 0xFF) ? 0 : 3;
        break;
    default:
        reason = "Surface bitdepth not supported";
        return {};
    }
    // A negative size becomes 0 before the unsigned arithmetic; cast directly it would turn into a
    // huge number.
    const uint64_t width = image.fWidth > 0 ? static_cast<uint64_t>(image.fWidth) : 0;
    const uint64_t height = image.fHeight > 0 ? static_cast<uint64_t>(image.fHeight) : 0;
    const uint64_t pixelBytes = width * static_cast<uint64_t>((depth + 7) / 8);
    const uint64_t pitch = image.fPitch > 0 ? static_cast<uint64_t>(image.fPitch) : 0;
    // The last row needs its pixels but not the rest of its pitch: 4 x 4 at 24 bits with a pitch
    // of 15 needs 3 * 15 + 12 = 57 bytes, not 60. Height is known not to be 0 by the time (height
    // - 1) is worked out.
    if (width == 0 || height == 0 || pitch < pixelBytes || image.fPixels.size() < (height - 1) * pitch + pixelBytes) {
        reason = "Surface has no pixels to write";
        return {};
    }
    // Rounds the row up to whole 32-bit words: 641 pixels at 24 bits are 15384 bits, which gives
    // 481 words or 1924 bytes, one more than the 1923 of pixels.
    const uint64_t rowBytes = ((width * static_cast<uint64_t>(depth) + 31) / 32) * 4;
    const uint64_t imageBytes = rowBytes * height;
    const uint32_t extra = compression == 3 ? 12 : depth == 8 ? 1024 : 0;
    const uint32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + extra;
    // The offset and the image size go into 32-bit header fields, so their sum must fit in one;
    // this also keeps the cast of imageBytes below exact.
    if (imageBytes > UINT32_MAX - dataOffset) {
        reason = "Surface too large";
        return {};
    }

    // Filled with zeros, which supplies the row padding, the fourth byte of each palette entry and
    // the entries a short palette does not have.
    std::vector<uint8_t> file(dataOffset + imageBytes, 0);
    uint8_t* at = file.data();
    const auto put16 = [&at](uint16_t value) { nPlatform::PutLittleEndian<uint16_t>(at, value), at += 2; };
    const auto put32 = [&at](uint32_t value) { nPlatform::PutLittleEndian<uint32_t>(at, value), at += 4; };
    *at++ = 'B';
    *at++ = 'M';
    put32(0);  // file size: left 0
    put16(0);
    put16(0);
    put32(dataOffset);
    put32(kInfoHeaderBytes);
    put32(static_cast<uint32_t>(width));
    // A positive height tells readers that the rows are stored bottom first, which the copy loop
    // at the end has to match.
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(static_cast<uint16_t>(depth));
    put32(compression);
    put32(static_cast<uint32_t>(imageBytes));
    put32(0);
    put32(0);
    // A colour count of 0 stands for the full 256 at 8 bits, so the table keeps 1024 bytes even
    // when the image has fewer colours.
    put32(0);
    put32(0);
    if (compression == 3) {
        put32(image.fRedMask);
        put32(image.fGreenMask);
        put32(image.fBlueMask);
    } else if (depth == 8) {
        for (size_t i = 0; i < 256 && i < image.fPalette.size(); ++i) {
            at[4 * i] = image.fPalette[i][0];
            at[4 * i + 1] = image.fPalette[i][1];
            at[4 * i + 2] = image.fPalette[i][2];
        }
        at += 1024;
    }
    for (uint64_t row = 0; row < height; ++row) {
        // Row 0 of the file is the last row of the image: with a height of 5 it comes from row 4.
        // Source rows step by the pitch, file rows by rowBytes, and only the pixel bytes are
        // copied, so slack in the pitch never reaches the file.
        const uint8_t* from = image.fPixels.data() + (height - 1 - row) * pitch;
        std::copy(from, from + pixelBytes, at + row * rowBytes);
    }
    return file;
}

int64_t FirstScreenshotNumber(const std::vector<std::string>& names)
{
    // Starting at -1 makes the result 0 when no name matches. A matching name without a leading
    // digit, such as "SCRabcde.BMP", counts as 0 and so gives at least 1.
    int64_t largest = -1;
    for (const std::string& name : names) {
        if (!MatchesScreenshotName(name))
            continue;
        int64_t number = 0;
        for (size_t i = 3; i < 8 && name[i] >= '0' && name[i] <= '9'; ++i)
            number = number * 10 + (name[i] - '0');
        largest = std::max(largest, number);
    }
    return largest + 1;
}

void RestartScreenshotNumbering(const std::string& folder)
{
    tNumbering& numbering = Numbering();
    const std::lock_guard<std::mutex> hold(numbering.fLock);
    numbering.fNext = -1;
    numbering.fFolder = folder;
}

std::string NextScreenshotName()
{
    tNumbering& numbering = Numbering();
    const std::lock_guard<std::mutex> hold(numbering.fLock);
    if (numbering.fNext < 0) {
        if (numbering.fFolder.empty()) {
            numbering.fFolder = nPlatform::ProgramFolder();
            if (!nPlatform::FolderWritable(numbering.fFolder))
                numbering.fFolder = nPlatform::CurrentFolder();
        }
        // The size test keeps a root folder "/" from becoming empty; the prefix below then drops
        // it, so that the path is "/SCR00000.BMP" with one slash.
        while (numbering.fFolder.size() > 1 && numbering.fFolder.back() == '/')
            numbering.fFolder.pop_back();
        std::vector<nPlatform::tEntry> entries;
        std::vector<std::string> names;
        // A folder that cannot be listed leaves the names empty and numbering starts at 0; the
        // failure shows later, when the file is created.
        if (nPlatform::ListFolder(numbering.fFolder, entries))
            for (nPlatform::tEntry& entry : entries)
                names.push_back(std::move(entry.fName));
        numbering.fNext = FirstScreenshotNumber(names);
    }
    const std::string prefix = numbering.fFolder == "/" ? std::string() : numbering.fFolder;
    // The number is used up here, whether or not a file is made under it, so two threads never get
    // the same one between restarts.
    return prefix + "/SCR" + NumberText(numbering.fNext++) + ".BMP";
}

bool WriteScreenshot(const tScreenshotImage& image)
{
    std::string reason;
    // Encoded before a name is asked for, so an image that cannot be written uses up no number.
    const std::vector<uint8_t> file = EncodeScreenshot(image, reason);
    if (file.empty()) {
        Report(reason);
        return false;
    }
    std::string name;
    int fd = -1;
    for (int32_t tries = 0; fd < 0 && tries < kNameTries; ++tries) {
        name = NextScreenshotName();
        fd = nPlatform::OpenFile(name, nPlatform::tOpen::kCreateNew);
        // A failed open with the name present means that another file holds it, and the loop goes
        // on to the next number. Any other failure would repeat under each name, so it ends the
        // attempt at once.
        if (fd < 0 && !nPlatform::NameExists(name)) {
            Report("Could not create file " + name + ": " + nPlatform::FileAccessErrorText());
            return false;
        }
    }
    if (fd < 0) {
        Report("File already exists: " + name);
        return false;
    }
    const bool written =
        nPlatform::WriteAll(fd, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    nPlatform::CloseFile(fd);
    if (!written) {
        Report("Write error: " + name);
        nPlatform::RemoveName(name);
    }
    return written;
}

bool StartScreenshotThread(std::unique_ptr<tScreenshotImage> image, std::function<void(bool)> done)
{
    if (image == nullptr)
        return false;
    try {
        // The thread's function owns the image, so it is freed on each path, also when no thread
        // can start; mutable allows the reset below.
        std::thread writer([image = std::move(image), done = std::move(done)]() mutable {
            nPlatform::SetThreadPriority(nPlatform::CurrentThreadId(), nPlatform::tThreadPriority::kBelowNormal);
            const bool written = WriteScreenshot(*image);
            // Freed before the callback, so the pixels are not held while done runs. That call is
            // made on the writer thread, and what it touches must allow for this.
            image.reset();
            if (done)
                done(written);
        });
        writer.detach();
        return true;
    } catch (const std::system_error& error) {
        Report(std::string("Could not start the writer thread: ") + error.what());
        return false;
    }
}
