/*
 * Turns rounds and single round payloads into little-endian bytes and back. On the link ReadHeader
 * comes first, since ReadBody needs its frame count and body length; a transport message goes
 * whole through ReadRoundPayload. The writers check no limits while the readers refuse what
 * exceeds them, so callers must keep their frames within the bounds.
 */
#include "network/session/testing/SessionLinkRound.h"

#include "platform/LittleEndian.h"

#include <algorithm>

namespace nSessionLink {

namespace {

// The width written is that of T, so the casts at the calls fix the layout: a bare size() would
// put a size_t on the wire.
template <class T>
void Put(std::string& bytes, T value)
{
    uint8_t word[sizeof(T)];
    nPlatform::PutLittleEndian(word, value);
    bytes.append(reinterpret_cast<const char*>(word), sizeof word);
}

}  // namespace

std::string WriteRound(const std::vector<tFrame>& frames, uint64_t hash)
{
    std::string body;
    for (const tFrame& frame : frames) {
        Put(body, frame.fTo);
        Put(body, static_cast<uint32_t>(frame.fBytes.size()));
        body.append(reinterpret_cast<const char*>(frame.fBytes.data()), frame.fBytes.size());
    }
    // The body is built first because its length goes into the header. One frame of 3 bytes makes
    // a body of 4 + 4 + 3 = 11 and a round of 28 bytes.
    std::string bytes(1, kRoundTag);
    Put(bytes, static_cast<uint32_t>(frames.size()));
    Put(bytes, static_cast<uint32_t>(body.size()));
    Put(bytes, hash);
    return bytes + body;
}

bool ReadHeader(std::span<const uint8_t, kHeaderSize> bytes, tHeader& header)
{
    if (bytes[0] != static_cast<uint8_t>(kRoundTag))
        return false;
    header.fFrames = nPlatform::GetLittleEndian<uint32_t>(bytes.data() + 1);
    header.fBodyBytes = nPlatform::GetLittleEndian<uint32_t>(bytes.data() + 5);
    header.fHash = nPlatform::GetLittleEndian<uint64_t>(bytes.data() + 9);
    // The fields are already filled when a bound refuses them, so header counts only after true.
    return header.fFrames <= kMostFrames && header.fBodyBytes <= kMostBodyBytes;
}

bool ReadBody(const tHeader& header, std::span<const uint8_t> body, std::vector<tFrame>& frames)
{
    frames.clear();
    if (header.fFrames > kMostFrames || body.size() != header.fBodyBytes)
        return false;
    // A refused round leaves no frame behind.
    std::vector<tFrame> read;
    std::size_t at = 0;
    for (uint32_t i = 0; i < header.fFrames; ++i) {
        // at never passes body.size(), so the subtraction cannot wrap.
        if (body.size() - at < 8)
            return false;
        tFrame frame;
        frame.fTo = nPlatform::GetLittleEndian<int32_t>(body.data() + at);
        const auto size = nPlatform::GetLittleEndian<uint32_t>(body.data() + at + 4);
        at += 8;
        // Compared with what remains rather than as at + size, so a huge length cannot overflow
        // the sum.
        if (size > kMostFrameBytes || size > body.size() - at)
            return false;
        frame.fBytes.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                            body.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        read.push_back(std::move(frame));
    }
    if (at != body.size())
        return false;
    frames = std::move(read);
    return true;
}

// No length field is needed: the message's own size gives it, so 10 bytes make a payload of 15.
std::vector<uint8_t> WriteFramePayload(int32_t to, std::span<const uint8_t> bytes)
{
    std::vector<uint8_t> payload(5 + bytes.size());
    payload[0] = static_cast<uint8_t>(kFrameTag);
    nPlatform::PutLittleEndian(payload.data() + 1, to);
    std::copy(bytes.begin(), bytes.end(), payload.begin() + 5);
    return payload;
}

// Same tag and size as a round's header but other fields: the frame number stands at 1 and the
// count at 5.
std::vector<uint8_t> WriteMarkPayload(uint32_t frameNumber, uint32_t count, uint64_t hash)
{
    std::vector<uint8_t> payload(kMarkSize);
    payload[0] = static_cast<uint8_t>(kRoundTag);
    nPlatform::PutLittleEndian(payload.data() + 1, frameNumber);
    nPlatform::PutLittleEndian(payload.data() + 5, count);
    nPlatform::PutLittleEndian(payload.data() + 9, hash);
    return payload;
}

bool ReadRoundPayload(std::span<const uint8_t> bytes, tRoundPayload& payload)
{
    if (bytes.empty())
        return false;
    if (bytes[0] == static_cast<uint8_t>(kFrameTag)) {
        // Five bytes are a valid frame without content; the size test first keeps the subtraction
        // from wrapping.
        if (bytes.size() < 5 || bytes.size() - 5 > kMostFrameBytes)
            return false;
        payload.fTag = kFrameTag;
        payload.fFrame.fTo = nPlatform::GetLittleEndian<int32_t>(bytes.data() + 1);
        payload.fFrame.fBytes.assign(bytes.begin() + 5, bytes.end());
        return true;
    }
    if (bytes[0] == static_cast<uint8_t>(kRoundTag) && bytes.size() == kMarkSize) {
        payload.fTag = kRoundTag;
        payload.fFrameNumber = nPlatform::GetLittleEndian<uint32_t>(bytes.data() + 1);
        payload.fCount = nPlatform::GetLittleEndian<uint32_t>(bytes.data() + 5);
        payload.fHash = nPlatform::GetLittleEndian<uint64_t>(bytes.data() + 9);
        return payload.fCount <= kMostFrames;
    }
    return false;
}

}  // namespace nSessionLink
