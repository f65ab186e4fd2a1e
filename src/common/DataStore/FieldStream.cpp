/*
 * Moves raw bytes, little-endian numbers, varints and text lines through one memory block. Writes
 * append at fWrite and reads consume from fRead. Both are offsets with fRead <= fWrite <= fSize,
 * which the position setters keep, so the subtractions that size a copy cannot wrap. Multi-byte
 * writes end in WriteBytes, which cuts them at the end of the block, and fixed-size reads end in
 * ReadBytes, which hands out written data alone. The text helpers build on these and take their
 * indent from fDepth, so reader and writer must change the depth alike.
 */
#include "common/DataStore/FieldStream.h"

#include "common/DataStore/Varint.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>

// A null block gets size 0 whatever the caller passed, so every position clamps to offset 0.
tFieldStream::tFieldStream(void* block, uint32_t size)
    : fBase(static_cast<uint8_t*>(block)),
      fSize(block != nullptr ? size : 0)
{
}

// The block starts zero-filled. Size 0 allocates nothing and leaves fOwnsBlock at 0.
tFieldStream::tFieldStream(uint32_t size)
    : fBase(size > 0 ? new uint8_t[size]() : nullptr),
      fSize(size),
      fOwnsBlock(size > 0 ? 1 : 0)
{
}

tFieldStream::~tFieldStream()
{
    if (fOwnsBlock != 0)
        delete[] fBase;
    fBase = nullptr;
    fRead = 0;
    fWrite = 0;
}

// The block's bytes and fVersion stay; new writes go over the old bytes from offset 0.
void tFieldStream::Reset()
{
    fRead = 0;
    fWrite = 0;
    fWritesOff = 0;
    fReadsOff = 0;
    fDepth = 0;
}

namespace {

// The offset of a position in [0, size], clamped; positions outside the block clamp
// to its nearer end.
uint32_t OffsetOf(const uint8_t* base, uint32_t size, const uint8_t* position)
{
    // Compared as integers, because ordering pointers into different objects is unspecified and a
    // caller may pass any position.
    const auto b = reinterpret_cast<std::uintptr_t>(base);
    const auto p = reinterpret_cast<std::uintptr_t>(position);
    if (base == nullptr || p <= b)
        return 0;
    // The minimum is taken before narrowing, as the distance may not fit 32 bits. In a block of
    // 64, base + 100 gives 64.
    return static_cast<uint32_t>(std::min<std::uintptr_t>(p - b, size));
}

}  // namespace

void tFieldStream::SetReadPosition(const uint8_t* position)
{
    fRead = std::min(OffsetOf(fBase, fSize, position), fWrite);
}

void tFieldStream::SetWritePosition(const uint8_t* position)
{
    fWrite = std::max(OffsetOf(fBase, fSize, position), fRead);
}

void tFieldStream::SetWriteLength(uint32_t count)
{
    // Summed in 64 bits: fRead 8 plus count 0xFFFFFFFF would wrap to 7 in 32 bits, but here clamps
    // to fSize.
    fWrite = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{fRead} + count, fSize));
}

void tFieldStream::WriteBytes(const void* source, uint32_t count)
{
    if (fWritesOff != 0 || source == nullptr || fBase == nullptr)
        return;
    // With 3 bytes left, a 4-byte number stores its first 3 and the position lands on the end.
    const uint32_t n = std::min(count, fSize - fWrite);
    if (n > 0)
        std::memcpy(fBase + fWrite, source, n);
    fWrite += n;
}

uint32_t tFieldStream::ReadBytes(void* destination, uint32_t count)
{
    if (fReadsOff != 0 || destination == nullptr || fBase == nullptr)
        return 0;
    // A short read still takes what is left, so a number cut off uses up its bytes though its
    // value is not changed.
    const uint32_t n = std::min(count, fWrite - fRead);
    if (n > 0)
        std::memcpy(destination, fBase + fRead, n);
    fRead += n;
    return n;
}

using nPlatform::GetLittleEndian;
using nPlatform::PutLittleEndian;

void tFieldStream::WriteU16(uint16_t value)
{
    uint8_t bytes[2];
    PutLittleEndian(bytes, value);
    WriteBytes(bytes, sizeof bytes);
}

void tFieldStream::WriteU32(uint32_t value)
{
    uint8_t bytes[4];
    PutLittleEndian(bytes, value);
    WriteBytes(bytes, sizeof bytes);
}

void tFieldStream::WriteU64(uint64_t value)
{
    uint8_t bytes[8];
    PutLittleEndian(bytes, value);
    WriteBytes(bytes, sizeof bytes);
}

void tFieldStream::WriteF32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(bits);
}

void tFieldStream::WriteF64(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU64(bits);
}

bool tFieldStream::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (ReadBytes(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = GetLittleEndian<uint16_t>(bytes);
    return true;
}

bool tFieldStream::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (ReadBytes(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = GetLittleEndian<uint32_t>(bytes);
    return true;
}

bool tFieldStream::ReadU64(uint64_t& value)
{
    uint8_t bytes[8];
    if (ReadBytes(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = GetLittleEndian<uint64_t>(bytes);
    return true;
}

bool tFieldStream::ReadF32(float& value)
{
    uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    std::memcpy(&value, &bits, sizeof bits);
    return true;
}

bool tFieldStream::ReadF64(double& value)
{
    uint64_t bits = 0;
    if (!ReadU64(bits))
        return false;
    std::memcpy(&value, &bits, sizeof bits);
    return true;
}

// The header states its limit without including Varint.h; this keeps the two constants equal.
static_assert(nVarint::kVarintBytes == tFieldStream::kMaxVarintBytes);

// A varint cut off by the end of the block keeps the bytes that fit, as a run of single
// bytes would.
void tFieldStream::WriteSignedVarint(int32_t value)
{
    uint8_t bytes[nVarint::kVarintBytes];
    WriteBytes(bytes, nVarint::PutSigned(bytes, value));
}

void tFieldStream::WriteUnsignedVarint(uint32_t value)
{
    uint8_t bytes[nVarint::kVarintBytes];
    WriteBytes(bytes, nVarint::PutUnsigned(bytes, value));
}

bool tFieldStream::ReadSignedVarint(int32_t& value)
{
    // The decoder works on bare pointers and bypasses ReadBytes, so the off flag and the null
    // block are checked here.
    if (fReadsOff != 0 || fBase == nullptr)
        return false;
    const uint32_t taken = nVarint::GetSigned(fBase + fRead, fBase + fWrite, value);
    fRead += taken;
    return taken != 0;
}

bool tFieldStream::ReadUnsignedVarint(uint32_t& value)
{
    if (fReadsOff != 0 || fBase == nullptr)
        return false;
    const uint32_t taken = nVarint::GetUnsigned(fBase + fRead, fBase + fWrite, value);
    fRead += taken;
    return taken != 0;
}

void tFieldStream::WriteIndent()
{
    for (int32_t i = 0; i < fDepth; ++i)
        WriteU8('\t');
}

void tFieldStream::SkipIndent()
{
    // Goes by count and does not look for tabs; a depth of zero or below skips nothing.
    uint8_t ignored = 0;
    for (int32_t i = 0; i < fDepth; ++i)
        ReadBytes(&ignored, 1);
}

void tFieldStream::WriteLine(std::string_view text)
{
    WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
    WriteU8('\n');
}

bool tFieldStream::ReadLine(std::string& line)
{
    line.clear();
    if (fReadsOff != 0 || fBase == nullptr || fRead >= fWrite)
        return false;
    const uint8_t* start = fBase + fRead;
    const uint32_t available = fWrite - fRead;
    const void* newline = std::memchr(start, '\n', available);
    const uint32_t length =
        newline != nullptr ? static_cast<uint32_t>(static_cast<const uint8_t*>(newline) - start) : available;
    line.assign(reinterpret_cast<const char*>(start), length);
    // The newline is taken but not returned: "ab\ncd" gives "ab" and moves 3, then "cd" and moves
    // 2.
    fRead += newline != nullptr ? length + 1 : length;
    return true;
}

// Leaves the depth alone; the caller raises it for the fields inside.
void tFieldStream::BeginBlock(const char* heading, uint32_t mode)
{
    if ((mode & kText) == 0)
        return;
    if ((mode & kWrite) != 0) {
        WriteIndent();
        WriteLine(heading != nullptr ? heading : "");
    } else {
        std::string dropped;
        SkipIndent();
        ReadLine(dropped);
    }
}

void tFieldStream::EndBlock(uint32_t mode)
{
    if ((mode & kText) == 0)
        return;
    if ((mode & kWrite) != 0) {
        WriteU8('\n');
    } else {
        // No indent is skipped, since the writing side puts none before this newline.
        std::string dropped;
        ReadLine(dropped);
    }
}
