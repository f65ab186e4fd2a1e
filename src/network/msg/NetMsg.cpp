/*
 * Moves message objects to and from their wire bytes by walking a field table up to its end entry.
 * mStream picks the direction once and runs the StreamTable built for it, which moves plain values
 * and vectors itself and hands other codes to StreamOtherField; both advance one shared position.
 * A field that does not fit refuses the whole message, though the fields before it have already
 * been moved. The last two functions use the same tables to work out where members lie on the
 * wire.
 */
#include "network/msg/NetMsg.h"

#include "Vantor/Base/File/ErrInfo.h"
#include "network/msg/NetWireOffset.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr const char* kModule = "network\\NetMsgClass";
constexpr int32_t kUnstreamableLine = 212;

// A positive code that is not known is a mistake in the table, not in the received bytes, so it
// throws instead of refusing the message.
[[noreturn]] void ThrowUnstreamable()
{
    tErrInfo info{};
    throw FormatLocatedMessage(info, kModule, kUnstreamableLine, "%s",
                               "tNetMsg::mStream(): Don't know how to stream this!\n");
}

// A value of n bytes (1, 2, 4 or 8) as an unsigned integer of the host, and back.
template <class tUnsigned>
void Move(uint8_t* wire, unsigned char* member, bool out)
{
    // The member's bits are copied, not converted, so floating-point values pass through
    // unchanged: the float 1.0 is 0x3F800000 and goes out as 00 00 80 3F on any host.
    tUnsigned value;
    if (out) {
        std::memcpy(&value, member, sizeof value);
        nPlatform::PutLittleEndian(wire, value);
    } else {
        value = nPlatform::GetLittleEndian<tUnsigned>(wire);
        std::memcpy(member, &value, sizeof value);
    }
}

// The variable-length and raw-block fields, and the unstreamable codes: false when the
// field does not fit (the stream is refused).
bool StreamOtherField(const tNetField* field, uint8_t* buffer, std::size_t size, std::size_t& at, unsigned char* member,
                      bool out)
{
    const int16_t code = field->fCode;
    // at moves on only after a field was found to fit, so it never passes size and the subtraction
    // cannot wrap.
    const auto fits = [&](std::size_t bytes) { return bytes <= size - at; };
    switch (code) {
    case kNetCodeString: {
        auto& text = *reinterpret_cast<tString*>(member);
        if (!fits(2))
            return false;
        if (out) {
            // The count is the length's low 16 bits, and exactly that many
            // characters follow, so that a reader stays in step.
            const auto count = static_cast<uint16_t>(text.mLength());
            // Three characters need 2 + 2 * 3 = 8 bytes.
            if (!fits(2 + 2 * std::size_t{count}))
                return false;
            nPlatform::PutLittleEndian(buffer + at, count);
            const char16_t* chars = text.mGetData();
            for (std::size_t i = 0; i < count; ++i)
                nPlatform::PutLittleEndian(buffer + at + 2 + 2 * i, static_cast<uint16_t>(chars[i]));
            at += 2 + 2 * std::size_t{count};
        } else {
            const auto count = nPlatform::GetLittleEndian<uint16_t>(buffer + at);
            // The count is the sender's claim, so it is checked before the member is touched: a
            // refused string keeps its old text.
            if (!fits(2 + 2 * std::size_t{count}))
                return false;
            text = tString();
            for (std::size_t i = 0; i < count; ++i)
                text += static_cast<char16_t>(nPlatform::GetLittleEndian<uint16_t>(buffer + at + 2 + 2 * i));
            at += 2 + 2 * std::size_t{count};
        }
        return true;
    }
    case kNetCodeText: {
        auto* chars = reinterpret_cast<char*>(member);
        const std::size_t capacity = field->fCapacity;
        // A capacity of 0 would make capacity - 1 below wrap to a huge number.
        if (capacity == 0 || !fits(2))
            return false;
        if (out) {
            // The search stops one short of the array's end, so an array without a terminator is
            // not read past: one of 8 chars sends 7 at most.
            const std::size_t count = strnlen(chars, capacity - 1);
            if (!fits(2 + count))
                return false;
            nPlatform::PutLittleEndian(buffer + at, static_cast<uint16_t>(count));
            std::memcpy(buffer + at + 2, chars, count);
            at += 2 + count;
        } else {
            const std::size_t count = nPlatform::GetLittleEndian<uint16_t>(buffer + at);
            if (!fits(2 + count))
                return false;
            // A text too long for the member is cut, not refused, but at still passes all of it so
            // that the next field is read from its right place. With a capacity of 8 and a count
            // of 10, 7 chars and the terminator are stored and at moves by 12.
            const std::size_t kept = std::min(count, capacity - 1);
            std::memcpy(chars, buffer + at + 2, kept);
            chars[kept] = '\0';
            at += 2 + count;
        }
        return true;
    }
    case kNetCodeBuffer: {
        uint32_t used;
        // The size is the first member of every tNetByteBuffer, whatever its capacity, so it can
        // be read without knowing the type.
        std::memcpy(&used, member, sizeof used);
        unsigned char* storage = member + tNetByteBuffer<1>::kBytesOffset;
        const std::size_t capacity = field->fCapacity;
        if (!fits(4))
            return false;
        if (out) {
            // A size past the storage is never believed: only the storage is sent.
            const std::size_t count = std::min<std::size_t>(used, capacity);
            if (!fits(4 + count))
                return false;
            nPlatform::PutLittleEndian(buffer + at, static_cast<uint32_t>(count));
            std::memcpy(buffer + at + 4, storage, count);
            at += 4 + count;
        } else {
            const std::size_t count = nPlatform::GetLittleEndian<uint32_t>(buffer + at);
            // The count is compared with what remains and not added to 4, because a count near 4 G
            // would wrap that sum where size_t has 32 bits.
            if (!fits(4) || count > size - at - 4)
                return false;
            const std::size_t from = std::min<std::size_t>(used, capacity);
            const std::size_t copied = std::min(count, capacity - from);
            std::memcpy(storage + from, buffer + at + 4, copied);
            used = static_cast<uint32_t>(std::min(count, capacity));
            std::memcpy(member, &used, sizeof used);
            at += 4 + count;
        }
        return true;
    }
    default:
        if (code > 0)
            ThrowUnstreamable();
        {
            // Only codes below -3 come here: 0 ends the walk and -1 to -3 have their own cases. A
            // code of -16 copies 16 bytes as they lie in memory, with no change of byte order.
            const auto bytes = static_cast<std::size_t>(-code);
            if (!fits(bytes))
                return false;
            if (out)
                std::memcpy(buffer + at, member, bytes);
            else
                std::memcpy(member, buffer + at, bytes);
            at += bytes;
        }
        return true;
    }
}

// A value of sizeof(tUnsigned) bytes at at, moved in the direction kOut; false when the
// buffer has no room for it.
template <class tUnsigned, bool kOut>
bool StreamFixed(uint8_t* buffer, std::size_t size, std::size_t& at, unsigned char* member)
{
    if (size - at < sizeof(tUnsigned))
        return false;
    Move<tUnsigned>(buffer + at, member, kOut);
    at += sizeof(tUnsigned);
    return true;
}

// The fixed-width values of n bytes (1, 2, 4, 8) and the vectors, the direction known
// at compile time; any other code goes to StreamOtherField.
template <bool kOut>
int32_t StreamTable(uint8_t* buffer, std::size_t size, unsigned char* object, const tNetField* table)
{
    std::size_t at = 0;
    for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field) {
        unsigned char* member = object + field->fOffset;
        bool fits = true;
        switch (field->fCode) {
        case kNetCodeByte:
            fits = StreamFixed<uint8_t, kOut>(buffer, size, at, member);
            break;
        case kNetCodeWord:
            fits = StreamFixed<uint16_t, kOut>(buffer, size, at, member);
            break;
        case kNetCodeLong:
            fits = StreamFixed<uint32_t, kOut>(buffer, size, at, member);
            break;
        case kNetCodeDouble:
            fits = StreamFixed<uint64_t, kOut>(buffer, size, at, member);
            break;
        case kNetCodeVector:
            // All 12 bytes are asked for first, so a vector is moved whole or not at all; its
            // words then go one by one to get the wire's byte order.
            fits = size - at >= 12;
            for (std::size_t word = 0; fits && word < 3; ++word)
                fits = StreamFixed<uint32_t, kOut>(buffer, size, at, member + 4 * word);
            break;
        default:
            fits = StreamOtherField(field, buffer, size, at, member, kOut);
            break;
        }
        if (!fits)
            return kNetStreamRefused;
    }
    return static_cast<int32_t>(at);
}

}  // namespace

int32_t tNetMsg::mStream(uint8_t* buffer, std::size_t size, int32_t direction, void* message, const tNetField* table)
{
    auto* object = static_cast<unsigned char*>(message);
    // Any direction other than kDirectionIn writes to the buffer.
    if (direction != kDirectionIn)
        return StreamTable<true>(buffer, size, object, table);
    return StreamTable<false>(buffer, size, object, table);
}

namespace {

// Wire bytes of a field of fixed width (values, vectors, raw blocks); 0 for the others.
std::size_t FixedWidthOf(int16_t code)
{
    if (code == kNetCodeByte || code == kNetCodeWord || code == kNetCodeLong || code == kNetCodeDouble ||
        code == kNetCodeVector)
        return static_cast<std::size_t>(code);
    // The codes -1 to -3 have a length that depends on their content, so only those below count as
    // raw blocks: -20 is 20 bytes.
    if (code < kNetCodeBuffer)
        return static_cast<std::size_t>(-code);
    return 0;
}

}  // namespace

int32_t NetWireOffsetIn(const tNetField* table, std::size_t memberOffset)
{
    std::size_t wire = 0;
    for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field) {
        // The member is compared before its width is asked for, so a string can itself be found,
        // but nothing behind it can. In the frame header's table (8, 1 and 4 bytes) fMessageId is
        // at 8 and fTarget at 9.
        if (field->fOffset == memberOffset)
            return wire <= INT32_MAX ? static_cast<int32_t>(wire) : -1;
        const std::size_t bytes = FixedWidthOf(field->fCode);
        if (bytes == 0)
            return -1;
        wire += bytes;
    }
    return -1;
}

// Joins the table's entries into runs of bytes that lie together both in the object and on the
// wire. The layout counts as fixed only when the whole table has been taken; any field of variable
// length, or too many runs, gives an empty layout instead.
tNetMsg::tFixedLayout tNetMsg::mFixedLayoutOf(const tNetField* table)
{
    tFixedLayout layout;
    // Big-endian hosts reorder the values' bytes: they always walk the table.
    if constexpr (std::endian::native != std::endian::little)
        return layout;
    std::size_t wire = 0;
    for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field) {
        const std::size_t bytes = FixedWidthOf(field->fCode);
        if (bytes == 0)
            return tFixedLayout{};  // a text, string or buffer, or a code not streamable
        if (layout.fRunCount > 0) {
            tFixedLayout::tRun& last = layout.fRuns[layout.fRunCount - 1u];
            // Entries follow each other on the wire anyway, so only the member side needs a test.
            // Four bytes at offset 0, four at 4 and one at 12 give two runs: 8 bytes from member 0
            // to wire 0, and 1 byte from member 12 to wire 8.
            if (std::size_t{last.fMember} + last.fBytes == field->fOffset && last.fBytes + bytes <= UINT16_MAX) {
                last.fBytes = static_cast<uint16_t>(last.fBytes + bytes);
                wire += bytes;
                continue;
            }
        }
        // A new run needs a free place in fRuns and a wire offset that fits 16 bits.
        if (layout.fRunCount == tFixedLayout::kMaxRuns || wire > UINT16_MAX)
            return tFixedLayout{};
        layout.fRuns[layout.fRunCount++] = {field->fOffset, static_cast<uint16_t>(wire), static_cast<uint16_t>(bytes)};
        wire += bytes;
    }
    layout.fFixed = true;
    layout.fSize = wire;
    return layout;
}
