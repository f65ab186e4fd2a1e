#include "network/session/testing/SessionLinkRound.h"

#include "platform/LittleEndian.h"

namespace nSessionLink {

namespace {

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
        if (body.size() - at < 8)
            return false;
        tFrame frame;
        frame.fTo = nPlatform::GetLittleEndian<int32_t>(body.data() + at);
        const auto size = nPlatform::GetLittleEndian<uint32_t>(body.data() + at + 4);
        at += 8;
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

}  // namespace nSessionLink
