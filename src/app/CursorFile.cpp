/*
 * Decodes a one-image, 8-bit cursor stream into a tCursorImage in file order: directory fields, a
 * seek to the image, its info header, palette, colour rows, then mask rows. Reads go through
 * tFieldReader, which throws on a short read, so ReadImage handles whole values only. Fields that
 * are not needed must still be read, because each read moves the stream to the next one.
 * ReadCursorFile turns a failed allocation into the same kind of report, and LoadCursorFile
 * supplies the stream from a named file.
 */
#include "app/CursorFile.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/File/Stream.h"

#include <memory>
#include <new>

namespace {

constexpr const char* kInvalid = "Cursor file is invalid.\n";
constexpr const char* kTooBig = "Cursor image is too big.\n";
constexpr const char* kReadError = "Error reading cursor image.\n";

// Little-endian fields, each read whole or reported.
class tFieldReader {
public:
    explicit tFieldReader(tStream_Base& stream) : fStream(stream) {}

    template <class tValue>
    tValue mRead()
    {
        uint8_t bytes[sizeof(tValue)];
        if (!fStream.mGet(bytes, sizeof bytes))
            ThrowCursorError(__LINE__, kReadError);
        uint64_t value = 0;
        // Runs from the last byte down, so the first byte ends up lowest on any machine: bytes 02
        // 00 give 2.
        for (size_t i = sizeof bytes; i-- > 0;)
            value = value << 8 | bytes[i];
        return static_cast<tValue>(value);
    }
    void mReadBytes(uint8_t* to, uint32_t count)
    {
        if (count != 0 && !fStream.mGet(to, count))
            ThrowCursorError(__LINE__, kReadError);
    }
    void mSkip(uint64_t count)
    {
        // Reads and drops pieces of at most 256 bytes, so a huge count from the file costs no
        // memory and ends as a read error where the file ends.
        uint8_t scrap[256];
        while (count > 0) {
            const auto part = static_cast<uint32_t>(count < sizeof scrap ? count : sizeof scrap);
            mReadBytes(scrap, part);
            count -= part;
        }
    }
    // A position the stream cannot take (past 2 GB) would leave the reads where they were.
    void mSeek(uint32_t position)
    {
        fStream.mSeek(position);
        if (fStream.mTell() != position)
            ThrowCursorError(__LINE__, kReadError);
    }

private:
    tStream_Base& fStream;
};

// Rows stored bottom first in the file, placed top first.
void ReadRows(tFieldReader& reader, std::vector<uint8_t>& rows, uint32_t rowLength, uint32_t count)
{
    rows.assign(static_cast<size_t>(rowLength) * count, 0);
    // With two rows, the first one read lands at offset rowLength and the second at 0. Padding
    // bytes are kept as part of each row.
    for (uint32_t row = count; row-- > 0;)
        reader.mReadBytes(rows.data() + static_cast<size_t>(row) * rowLength, rowLength);
}

tCursorImage ReadImage(tStream_Base& stream)
{
    tFieldReader reader(stream);
    reader.mSeek(0);
    reader.mRead<uint16_t>();  // reserved
    const auto type = reader.mRead<uint16_t>();
    const auto count = reader.mRead<uint16_t>();
    if (type != 2 || count != 1)
        ThrowCursorError(__LINE__, kInvalid);

    tCursorImage cursor;
    const auto width = reader.mRead<uint8_t>();
    const auto height = reader.mRead<uint8_t>();
    reader.mRead<uint8_t>();  // colour count
    reader.mRead<uint8_t>();  // reserved
    cursor.fHotX = static_cast<int16_t>(reader.mRead<uint16_t>());
    cursor.fHotY = static_cast<int16_t>(reader.mRead<uint16_t>());
    reader.mRead<uint32_t>();  // size in bytes
    const auto offset = reader.mRead<uint32_t>();
    if (width > tCursorImage::kMaxSize || height > tCursorImage::kMaxSize)
        ThrowCursorError(__LINE__, kTooBig);
    cursor.fWidth = width;
    cursor.fHeight = height;

    // The offset counts from the stream's position 0, not from the end of the directory.
    reader.mSeek(offset);
    reader.mRead<uint32_t>();  // header size
    // The info height covers colour and mask rows together, hence the halving below: 66 gives 33
    // and is refused. Both info sizes are only checked; the rows use the directory's width and
    // height.
    const auto infoWidth = reader.mRead<int32_t>();
    const auto infoHeight = reader.mRead<int32_t>();
    reader.mRead<uint16_t>();  // planes
    const auto bitCount = reader.mRead<uint16_t>();
    const auto compression = reader.mRead<uint32_t>();
    reader.mRead<uint32_t>();  // image size
    reader.mRead<uint32_t>();  // x resolution
    reader.mRead<uint32_t>();  // y resolution
    const auto coloursUsed = reader.mRead<uint32_t>();
    reader.mRead<uint32_t>();  // important colours
    // Unsigned compares: a negative size is as unusable as a big one.
    if (static_cast<uint32_t>(infoWidth) > tCursorImage::kMaxSize ||
        static_cast<uint32_t>(infoHeight / 2) > tCursorImage::kMaxSize || bitCount != 8 || compression != 0)
        ThrowCursorError(__LINE__, kTooBig);

    // Zero colours used means the full 256 of 8 bits. The 64-bit type keeps the byte count passed
    // to mSkip from wrapping at 0xFFFFFFFF entries.
    const uint64_t entries = coloursUsed != 0 ? coloursUsed : uint64_t{1} << bitCount;
    const uint64_t kept = entries < tCursorImage::kMaxPalette ? entries : tCursorImage::kMaxPalette;
    cursor.fPalette.resize(static_cast<size_t>(kept) * 4);
    for (uint64_t i = 0; i < kept; ++i) {
        reader.mReadBytes(cursor.fPalette.data() + i * 4, 4);
        cursor.fPalette[i * 4 + 3] = 255;
    }
    // Leaves the stream at the first colour row: 300 entries skip 44, or 176 bytes.
    reader.mSkip((entries - kept) * 4);

    // Width 9 gives (72 + 31) / 32 * 4 = 12 bytes for colours and (9 + 31) / 32 * 4 = 4 for the
    // mask.
    cursor.fImageRowLength = (uint32_t{width} * 8 + 31) / 32 * 4;
    cursor.fMaskRowLength = (uint32_t{width} + 31) / 32 * 4;
    ReadRows(reader, cursor.fImage, cursor.fImageRowLength, height);
    ReadRows(reader, cursor.fMask, cursor.fMaskRowLength, height);
    return cursor;
}

}  // namespace

void ThrowCursorError(int32_t line, const char* text)
{
    tErrInfo info;
    throw FormatLocatedMessage(info, kMouseMgrModule, line, "%s", text);
}

tCursorImage ReadCursorFile(tStream_Base& stream)
{
    // Only bad_alloc is caught; a tErrInfo from ReadImage passes through with its own text.
    try {
        return ReadImage(stream);
    } catch (const std::bad_alloc&) {
        ThrowCursorError(__LINE__, "Out of memory.\n");
    }
}

tCursorImage LoadCursorFile(const char* name)
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || name == nullptr || !file->mOpenRead(name))
        ThrowCursorError(__LINE__, kReadError);
    // Declared after the file it reads, so it is destroyed first, also when the read throws.
    tStream_BasicFile stream(file.get(), false);
    tCursorImage cursor = ReadCursorFile(stream);
    file->mClose();
    return cursor;
}
