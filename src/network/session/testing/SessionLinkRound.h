#pragma once
// Test support: what the two processes of the session battle program trade after every
// frame over their parent–child link, one round each way: the frames this machine sent
// the other since the last round (addressee and bytes) and this machine's world hash of
// the frame. A round is a header of 17 bytes ('R', the frame count, the body's length,
// the hash; little-endian) and a body of the frames, each its addressee (32 bits), its
// length (32 bits) and its bytes. The sender is never in a round: the receiving end
// stamps the link's other player. Bytes from the other process are outside input: a
// round beyond the bounds or whose body does not hold its frames exactly is refused.
// The round connection over a transport trades the same frames and hash as payloads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nSessionLink {

inline constexpr char kRoundTag = 'R';
inline constexpr std::size_t kHeaderSize = 17;
// A frame is at most a network control's packet; a round holds a frame's sends.
inline constexpr uint32_t kMostFrameBytes = 12000;
inline constexpr uint32_t kMostFrames = 1024;
inline constexpr uint32_t kMostBodyBytes = 1u << 20;

struct tFrame {
    int32_t fTo = 0;
    std::vector<uint8_t> fBytes;
};

struct tHeader {
    uint32_t fFrames = 0;
    uint32_t fBodyBytes = 0;
    uint64_t fHash = 0;
};

// The round's bytes, header and body.
std::string WriteRound(const std::vector<tFrame>& frames, uint64_t hash);
// False for a wrong tag or a count or length beyond the bounds.
bool ReadHeader(std::span<const uint8_t, kHeaderSize> bytes, tHeader& header);
// The header's frames from its body; false unless the body holds exactly that many
// frames within the bounds (frames then empty).
bool ReadBody(const tHeader& header, std::span<const uint8_t> body, std::vector<tFrame>& frames);

// The round connection's payloads over a transport, one a message: a frame, 'F' with its
// addressee (32 bits) and its bytes; a round's mark, 'R' with the frame number, the count
// of the frames before it and the world hash (17 bytes). The sender is the transport's.
inline constexpr char kFrameTag = 'F';
inline constexpr std::size_t kMarkSize = 17;

struct tRoundPayload {
    char fTag = 0;
    tFrame fFrame;              // of 'F'
    uint32_t fFrameNumber = 0;  // of 'R'
    uint32_t fCount = 0;
    uint64_t fHash = 0;
};

std::vector<uint8_t> WriteFramePayload(int32_t to, std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteMarkPayload(uint32_t frameNumber, uint32_t count, uint64_t hash);
// False for another tag, a mark not of its size, or a frame beyond the bounds.
bool ReadRoundPayload(std::span<const uint8_t> bytes, tRoundPayload& payload);

}  // namespace nSessionLink
