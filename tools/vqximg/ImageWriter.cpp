/*
 * Turns a drawn image into the bytes of a BMP, PCX or cursor file and describes such files in
 * text. WriteImage picks the writer by format; the BMP and cursor writers share the row packing,
 * palette and info header helpers, while PCX has its own plane and run coding. The writers append
 * in file order, so sizes and offsets are worked out before the data they describe. Run joins the
 * steps: it reads a recipe, draws it and writes the result, or with --dump passes an existing
 * image to the engine's readers.
 */
#include "tools/vqximg/ImageWriter.h"

#include "platform/LittleEndian.h"
#include "tools/common/ByteWriter.h"
#include "tools/common/ToolSupport.h"
#include "tools/vqximg/ImageReadBack.h"

#include <ostream>
#include <sstream>

namespace nVqxImg {
namespace {

// Reads a little-endian field and gives zero when it would run past the end. DumpImage relies on
// this, as its size checks cover less than some fields it reads: a 30-byte BMP with a 40-byte
// header size shows 0 colours.
template <class T>
T Get(const std::vector<uint8_t>& bytes, size_t at)
{
    return at + sizeof(T) <= bytes.size() ? nPlatform::GetLittleEndian<T>(bytes.data() + at) : T{};
}

// Bytes per row, rounded up to whole 32-bit words. Three pixels of 24 bits are 72 bits, (72 + 31)
// / 32 = 3 words, so 12 bytes.
uint32_t Pitch(int32_t width, int32_t depth)
{
    return ((static_cast<uint32_t>(width) * static_cast<uint32_t>(depth) + 31) / 32) * 4;
}

// Rows bottom first, packed most significant bits first, padded to 4 bytes.
std::vector<uint8_t> BottomUpRows(const tImage& image, bool maskTransparent)
{
    const uint32_t pitch = Pitch(image.fWidth, image.fDepth);
    // Must start as zeros: 1-bit and 4-bit pixels are only ORed in, and the padding is not written
    // again.
    std::vector<uint8_t> rows(pitch * static_cast<uint32_t>(image.fHeight), 0);
    for (int32_t y = 0; y < image.fHeight; ++y) {
        // Flips the order: with two rows, y = 0 lands in the second row of the buffer.
        uint8_t* row = rows.data() + static_cast<size_t>(image.fHeight - 1 - y) * pitch;
        for (int32_t x = 0; x < image.fWidth; ++x) {
            uint32_t value = image.mAt(x, y);
            // The mask is looked at only on request, so a BMP may have an empty one; a cursor
            // needs an entry for each pixel.
            if (maskTransparent && image.fMask[static_cast<size_t>(y * image.fWidth + x)] != 0)
                value = 0;
            switch (image.fDepth) {
            case 1:
                // The leftmost pixel takes the top bit; x = 2 shifts by 7 - 2 = 5, so a set pixel
                // gives 0x20.
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (value & 1) << (7 - x % 8));
                break;
            case 4:
                // Even columns fill the upper half of the byte, odd ones the lower half.
                row[x / 2] = static_cast<uint8_t>(row[x / 2] | (value & 15) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(value);
                break;
            default:
                // The value is 0xRRGGBB, so taking the low byte first yields blue, green, red.
                row[3 * x] = static_cast<uint8_t>(value);
                row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(value >> 16);
                break;
            }
        }
    }
    return rows;
}

// Entries go out low byte first: 0x102030 becomes 30 20 10, plus a zero byte if quads is set. An
// empty palette adds nothing, which is how 24-bit images pass through.
void PutPalette(std::vector<uint8_t>& out, const tImage& image, bool quads)
{
    for (uint32_t colour : image.fPalette) {
        out.push_back(static_cast<uint8_t>(colour));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour >> 16));
        if (quads)
            out.push_back(0);
    }
}

// The height is passed apart from the image because the cursor states a doubled one. The fields
// below must add up to the 40 bytes given in the first.
void PutInfoHeader(std::vector<uint8_t>& out, const tImage& image, int32_t height, uint32_t imageSize, uint32_t colours)
{
    nTools::Append<uint32_t>(out, 40);
    nTools::Append<int32_t>(out, image.fWidth);
    nTools::Append<int32_t>(out, height);
    nTools::Append<uint16_t>(out, 1);
    nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fDepth));
    nTools::Append<uint32_t>(out, 0);  // no compression
    nTools::Append<uint32_t>(out, imageSize);
    nTools::Append<int32_t>(out, 2835);  // 72 dots per inch
    nTools::Append<int32_t>(out, 2835);
    nTools::Append<uint32_t>(out, colours);
    nTools::Append<uint32_t>(out, 0);
}

std::vector<uint8_t> WriteBmp(const tImage& image, bool os2)
{
    const std::vector<uint8_t> rows = BottomUpRows(image, false);
    // With a 40-byte info header and 256 colours the pixels start at 14 + 40 + 1024 = 1078.
    const uint32_t headers = 14 + (os2 ? 12 : 40);
    const auto paletteBytes = static_cast<uint32_t>(image.fPalette.size() * (os2 ? 3 : 4));
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    const uint32_t size = headers + paletteBytes + static_cast<uint32_t>(rows.size());
    // The size field has to agree with the padding at the end. An OS/2 image of 3 x 2 pixels at 1
    // bit needs 14 + 12 + 6 + 8 = 40 bytes and so states 54.
    nTools::Append<uint32_t>(out, os2 && size < 54 ? 54 : size);
    nTools::Append<uint32_t>(out, 0);
    nTools::Append<uint32_t>(out, headers + paletteBytes);
    if (os2) {
        nTools::Append<uint32_t>(out, 12);
        nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fWidth));
        nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fHeight));
        nTools::Append<uint16_t>(out, 1);
        nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fDepth));
    } else {
        PutInfoHeader(out, image, image.fHeight, static_cast<uint32_t>(rows.size()),
                      static_cast<uint32_t>(image.fPalette.size()));
    }
    PutPalette(out, image, !os2);
    out.insert(out.end(), rows.begin(), rows.end());
    // Only short OS/2 files get here, since the v3 headers alone fill 54 bytes.
    if (out.size() < 54)
        out.resize(54, 0);
    return out;
}

// Writes one run; count must be 1 to 63, as it shares its byte with the two top marker bits.
void PutRun(std::vector<uint8_t>& out, uint8_t value, int32_t count)
{
    // A single value below 0xC0 stands for itself. From 0xC0 up it would read as a run marker, so
    // 200 is written as C1 C8.
    if (count == 1 && value < 0xC0) {
        out.push_back(value);
        return;
    }
    out.push_back(static_cast<uint8_t>(0xC0 | count));
    out.push_back(value);
}

void PutPlaneRow(std::vector<uint8_t>& out, const std::vector<uint8_t>& values)
{
    size_t i = 0;
    while (i < values.size()) {
        int32_t count = 1;
        // Stops at 63, the most six bits can hold: 100 equal values become FF v and E5 v, runs of
        // 63 and 37.
        while (i + static_cast<size_t>(count) < values.size() && count < 63 &&
               values[i + static_cast<size_t>(count)] == values[i])
            ++count;
        PutRun(out, values[i], count);
        i += static_cast<size_t>(count);
    }
}

std::vector<uint8_t> WritePcx(const tImage& image)
{
    const int32_t planes = image.fDepth == 24 ? 3 : 1;
    std::vector<uint8_t> out;
    out.push_back(10);  // manufacturer
    out.push_back(5);   // version
    out.push_back(1);   // run-length coding
    out.push_back(8);   // bits per pixel and plane
    nTools::Append<uint16_t>(out, 0);
    nTools::Append<uint16_t>(out, 0);
    // The corners are inclusive, so a width of 4 is stored as 3.
    nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fWidth - 1));
    nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fHeight - 1));
    nTools::Append<uint16_t>(out, 72);
    nTools::Append<uint16_t>(out, 72);
    out.resize(out.size() + 48, 0);  // 16-colour palette, unused
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(planes));
    nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fWidth));
    nTools::Append<uint16_t>(out, 1);  // colour palette
    // Fills the rest of the header with zeros, so that the pixel data starts at byte 128.
    out.resize(128, 0);
    std::vector<uint8_t> values(static_cast<size_t>(image.fWidth));
    for (int32_t y = 0; y < image.fHeight; ++y) {
        for (int32_t plane = 0; plane < planes; ++plane) {
            // Planes 0, 1 and 2 shift by 16, 8 and 0; a palette index is taken unshifted.
            const int shift = planes == 1 ? 0 : 16 - 8 * plane;  // red, green, blue
            for (int32_t x = 0; x < image.fWidth; ++x)
                values[static_cast<size_t>(x)] = static_cast<uint8_t>(image.mAt(x, y) >> shift);
            // Coding each plane row by itself keeps runs from crossing into the next plane or row.
            PutPlaneRow(out, values);
        }
    }
    if (planes == 1) {
        // This marker must sit exactly 769 bytes before the end, where DumpImage looks for it, so
        // nothing may follow the 256 entries.
        out.push_back(12);
        for (uint32_t colour : image.fPalette) {
            out.push_back(static_cast<uint8_t>(colour >> 16));
            out.push_back(static_cast<uint8_t>(colour >> 8));
            out.push_back(static_cast<uint8_t>(colour));
        }
    }
    return out;
}

std::vector<uint8_t> WriteCursor(const tImage& image)
{
    const std::vector<uint8_t> colours = BottomUpRows(image, true);
    // The mask has its own row length: at width 32 it takes 4 bytes a row, whereas 8-bit colour
    // rows take 32.
    const uint32_t maskPitch = Pitch(image.fWidth, 1);
    std::vector<uint8_t> mask(maskPitch * static_cast<uint32_t>(image.fHeight), 0);
    for (int32_t y = 0; y < image.fHeight; ++y) {
        for (int32_t x = 0; x < image.fWidth; ++x) {
            if (image.fMask[static_cast<size_t>(y * image.fWidth + x)] != 0)
                mask[static_cast<size_t>(image.fHeight - 1 - y) * maskPitch + static_cast<size_t>(x / 8)] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    const auto pixelBytes = static_cast<uint32_t>(colours.size() + mask.size());
    // Covers all that follows the directory and entry. A 2 x 2 cursor at 1 bit has 40 + 8 + 8 + 8
    // = 64 bytes.
    const auto imageBytes = static_cast<uint32_t>(40 + image.fPalette.size() * 4) + pixelBytes;
    std::vector<uint8_t> out;
    nTools::Append<uint16_t>(out, 0);
    nTools::Append<uint16_t>(out, 2);
    nTools::Append<uint16_t>(out, 1);
    // One byte cannot hold 256, so zero stands for it.
    out.push_back(static_cast<uint8_t>(image.fWidth == 256 ? 0 : image.fWidth));
    out.push_back(static_cast<uint8_t>(image.fHeight == 256 ? 0 : image.fHeight));
    out.push_back(static_cast<uint8_t>(image.fDepth < 8 ? 1 << image.fDepth : 0));
    out.push_back(0);
    nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fHotX));
    nTools::Append<uint16_t>(out, static_cast<uint16_t>(image.fHotY));
    nTools::Append<uint32_t>(out, imageBytes);
    nTools::Append<uint32_t>(out, 22);
    // Twice the height because colour and mask rows are stacked as one bitmap, and pixelBytes
    // counts both.
    PutInfoHeader(out, image, 2 * image.fHeight, pixelBytes, 0);
    PutPalette(out, image, true);
    out.insert(out.end(), colours.begin(), colours.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

}  // namespace

std::vector<uint8_t> WriteImage(const tImage& image)
{
    switch (image.fFormat) {
    case tImageFormat::kBmp:
        return WriteBmp(image, false);
    case tImageFormat::kOs2:
        return WriteBmp(image, true);
    case tImageFormat::kPcx:
        return WritePcx(image);
    case tImageFormat::kCursor:
        return WriteCursor(image);
    }
    // Reached only with a value outside the enumeration, which yields no bytes.
    return {};
}

// The 62 bytes are the 22 of directory and entry plus the 40-byte info header, so each field
// DumpImage reads for a cursor is present.
bool IsCursor(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 62 && Get<uint16_t>(bytes, 0) == 0 && Get<uint16_t>(bytes, 2) == 2;
}

std::string DumpImage(const std::vector<uint8_t>& bytes)
{
    std::ostringstream out;
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        const auto header = Get<uint32_t>(bytes, 14);
        // The core header has 16-bit sizes and the longer one 32-bit sizes, so the fields after it
        // lie at different offsets.
        if (header == 12)
            out << "BMP OS/2 " << Get<uint16_t>(bytes, 18) << "x" << Get<uint16_t>(bytes, 20) << " depth "
                << Get<uint16_t>(bytes, 24);
        else
            out << "BMP v3 " << Get<int32_t>(bytes, 18) << "x" << Get<int32_t>(bytes, 22) << " depth "
                << Get<uint16_t>(bytes, 28) << " colours " << Get<uint32_t>(bytes, 46);
        out << " data at " << Get<uint32_t>(bytes, 10) << "\n";
    } else if (bytes.size() >= 128 && bytes[0] == 10) {
        // Turns the inclusive corners back into a size: 3 - 0 + 1 = 4.
        out << "PCX v" << int{bytes[1]} << " " << Get<uint16_t>(bytes, 8) - Get<uint16_t>(bytes, 4) + 1 << "x"
            << Get<uint16_t>(bytes, 10) - Get<uint16_t>(bytes, 6) + 1 << " planes " << int{bytes[65]} << " palette "
            << (bytes.size() >= 769 && bytes[bytes.size() - 769] == 12 ? "256" : "none") << "\n";
    } else if (IsCursor(bytes)) {
        // Halves the stored height to leave out the mask rows.
        out << "CUR " << Get<int32_t>(bytes, 26) << "x" << Get<int32_t>(bytes, 30) / 2 << " depth "
            << Get<uint16_t>(bytes, 36) << " hot spot " << Get<uint16_t>(bytes, 10) << "," << Get<uint16_t>(bytes, 12)
            << "\n";
    } else {
        nTools::Fail("not a BMP, PCX or cursor file");
    }
    return out.str();
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() == 2 && args[0] == "--dump") {
        const std::string text = nTools::ReadWholeFile(args[1]);
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        // Cursors go through the game's cursor reader, BMP and PCX through the engine's loader.
        out << DumpReadBack(IsCursor(bytes) ? ReadCursorThroughEngine(args[1]) : ReadThroughEngine(args[1]));
        return 0;
    }
    // A leading "--" is refused here, so a mistyped option is not opened as a recipe. The size
    // test comes first and guards args[0].
    if (args.size() != 2 || args[0].starts_with("--")) {
        out << "usage: vqximg <recipe> <out>\n       vqximg --dump <image>\n";
        return 2;
    }
    const tImage image = DrawRecipe(nTools::ReadWholeFile(args[0]), args[0]);
    // Drawing and encoding are finished before WriteOutput is called, so a recipe that fails
    // leaves no output file.
    nTools::WriteOutput(args[1], WriteImage(image));
    return 0;
}

}  // namespace nVqxImg
