/*
 * Turns rounds of queued frames and frame hashes into tagged byte messages on a child link, and
 * back. Each send builds its whole message in a string before Flush writes it, and the matching
 * receive reads the fields in the same order, so the two must change together. Nothing marks where
 * the next message starts, so after a failed receive the stream can't be picked up again.
 */
#include "entity/testing/BattleLink.h"

#include <bit>

namespace nBattle {
namespace {

constexpr char kRoundTag = 'R';
constexpr char kHashTag = 'H';
// A frame is at most a few hundred bytes and a round a few dozen frames; more is a
// broken stream.
constexpr uint32_t kMostFrames = 4096;
constexpr uint32_t kMostBytes = 65536;

// Shifts make the order low byte first on any host: 0x00000152 goes out as 52 01 00 00.
void PutWord(std::string& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((word >> shift) & 0xFFu));
}

void PutWord64(std::string& bytes, uint64_t word)
{
    PutWord(bytes, static_cast<uint32_t>(word));
    PutWord(bytes, static_cast<uint32_t>(word >> 32));
}

}  // namespace

// On failure the string keeps even the bytes already sent, so a second call would repeat them.
bool tBattleLink::Flush(std::string& bytes)
{
    for (char byte : bytes)
        if (!fLink.mSend(byte))
            return false;
    bytes.clear();
    return true;
}

bool tBattleLink::ReceiveBytes(void* into, std::size_t count)
{
    auto* out = static_cast<char*>(into);
    for (std::size_t i = 0; i < count; ++i)
        if (!fLink.mReceive(out[i]))
            return false;
    return true;
}

bool tBattleLink::ReceiveWord(uint32_t& word)
{
    // Unsigned bytes, so that 0x80 and above widen without sign extension.
    uint8_t bytes[4];
    if (!ReceiveBytes(bytes, sizeof bytes))
        return false;
    word = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool tBattleLink::SendRound(const tFrames& frames)
{
    std::string bytes(1, kRoundTag);
    PutWord(bytes, static_cast<uint32_t>(frames.size()));
    for (const auto& [stamp, frame] : frames) {
        // The stamp travels as its bit pattern, so the other side gets exactly the same double.
        PutWord64(bytes, std::bit_cast<uint64_t>(stamp));
        PutWord(bytes, static_cast<uint32_t>(frame.fSender));
        PutWord(bytes, static_cast<uint32_t>(frame.fTo));
        PutWord(bytes, static_cast<uint32_t>(frame.fBytes.size()));
        bytes.append(reinterpret_cast<const char*>(frame.fBytes.data()), frame.fBytes.size());
    }
    return Flush(bytes);
}

bool tBattleLink::ReceiveRound(tFrames& frames)
{
    char tag = 0;
    uint32_t count = 0;
    // A count of zero is a valid, empty round.
    if (!fLink.mReceive(tag) || tag != kRoundTag || !ReceiveWord(count) || count > kMostFrames)
        return false;
    // From here on a failure leaves the frames read so far in the caller's vector.
    frames.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t low = 0, high = 0, sender = 0, to = 0, size = 0;
        // The size is checked before the resize, so a broken stream can't demand gigabytes.
        if (!ReceiveWord(low) || !ReceiveWord(high) || !ReceiveWord(sender) || !ReceiveWord(to) || !ReceiveWord(size) ||
            size > kMostBytes)
            return false;
        nNetMsgTest::tWireFrame frame;
        frame.fSender = static_cast<int32_t>(sender);
        frame.fTo = static_cast<int32_t>(to);
        frame.fBytes.resize(size);
        if (!ReceiveBytes(frame.fBytes.data(), size))
            return false;
        frames.emplace_back(std::bit_cast<double>(static_cast<uint64_t>(high) << 32 | low), std::move(frame));
    }
    return true;
}

bool tBattleLink::SendHash(uint32_t hash)
{
    std::string bytes(1, kHashTag);
    PutWord(bytes, hash);
    return Flush(bytes);
}

bool tBattleLink::ReceiveHash(uint32_t& hash)
{
    char tag = 0;
    return fLink.mReceive(tag) && tag == kHashTag && ReceiveWord(hash);
}

}  // namespace nBattle
