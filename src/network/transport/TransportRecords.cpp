/*
 * Turns the transport's records into bytes and back. Writers start from zeroed arrays or set every
 * byte, and put each number at a fixed offset through PutU32; readers check or pad the size before
 * GetU32 or the peer reader touches the data. A received message goes through ReadTransportMessage
 * first, whose payload view then feeds the probe or assignment reader.
 */
#include "network/transport/TransportRecords.h"

#include "platform/peer/PeerTypes.h"

#include <algorithm>
#include <cstring>

namespace direct_play {

using nPlatform::tPeerReader;

namespace {

void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The casts come before the shifts because a byte promotes to signed int, where a high byte of
// 0x80 or more would reach the sign bit.
uint32_t GetU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

std::array<uint8_t, tPlayerData::kSize> tPlayerData::mWrite() const
{
    // Bytes that no line below sets stay 0, among them 5 to 19; fName is not written.
    std::array<uint8_t, kSize> bytes{};
    PutU32(&bytes[0], fPlayerId);
    bytes[4] = fHost;
    PutU32(&bytes[20], fReserved1);
    PutU32(&bytes[24], fReserved2);
    std::copy(fAddress.begin(), fAddress.begin() + 4, bytes.begin() + 28);
    return bytes;
}

tPlayerData tPlayerData::Read(const void* data, std::size_t size)
{
    // Padding with zeros lets a short record be read at fixed offsets: 24 bytes still yield the
    // id, the host flag and fReserved1, while fReserved2 and the address become 0. Bytes past 36
    // are ignored.
    std::array<uint8_t, kSize> bytes{};
    if (data != nullptr)
        std::memcpy(bytes.data(), data, std::min(size, kSize));
    tPlayerData out;
    out.fPlayerId = GetU32(&bytes[0]);
    out.fHost = bytes[4];
    out.fReserved1 = GetU32(&bytes[20]);
    out.fReserved2 = GetU32(&bytes[24]);
    std::copy(bytes.begin() + 28, bytes.begin() + 34, out.fAddress.begin());
    return out;
}

void WriteTransportMessage(uint32_t kind, const void* payload, uint32_t size, std::vector<uint8_t>& into)
{
    // Widened before adding, so a size near the 32-bit limit cannot wrap. A reused buffer keeps
    // old bytes, so the zero words below must be written as well. Five payload bytes make 17 in
    // all, with the reserved word at offset 13.
    into.resize(std::size_t{size} + kTransportOverhead);
    PutU32(&into[0], kind);
    PutU32(&into[4], kind == kTransportData ? size : 0);
    if (size != 0)
        std::memcpy(&into[8], payload, size);
    PutU32(&into[8 + std::size_t{size}], 0);
}

std::vector<uint8_t> WriteTransportMessage(uint32_t kind, const void* payload, uint32_t size)
{
    std::vector<uint8_t> bytes;
    WriteTransportMessage(kind, payload, size, bytes);
    return bytes;
}

bool ReadTransportMessage(const void* data, uint32_t size, tTransportView& view)
{
    // This check also keeps the subtraction below from wrapping; exactly 12 bytes give an empty
    // payload.
    if (data == nullptr || size < kTransportOverhead)
        return false;
    tPeerReader reader(data, size);
    view.fKind = reader.U32();
    view.fLength = reader.U32();
    // Points into the caller's bytes, which must outlive the view.
    view.fPayload = reader.Here();
    view.fPayloadSize = size - kTransportOverhead;
    return reader.Ok();
}

std::array<uint8_t, tTimeProbe::kSize> tTimeProbe::mWrite() const
{
    std::array<uint8_t, kSize> bytes{};
    PutU32(&bytes[0], fTimeSent);
    PutU32(&bytes[4], fHostTime);
    // A negative count survives the trip: -1 is sent as four 0xFF bytes and cast back by Read.
    PutU32(&bytes[8], static_cast<uint32_t>(fRoundsLeft));
    return bytes;
}

bool tTimeProbe::Read(const uint8_t* data, uint32_t size, tTimeProbe& probe)
{
    // A short payload leaves the probe untouched; extra bytes are ignored.
    if (data == nullptr || size < kSize)
        return false;
    probe.fTimeSent = GetU32(data);
    probe.fHostTime = GetU32(data + 4);
    probe.fRoundsLeft = static_cast<int32_t>(GetU32(data + 8));
    return true;
}

std::array<uint8_t, tIdAssignment::kSize> tIdAssignment::mWrite() const
{
    std::array<uint8_t, kSize> bytes{};
    PutU32(&bytes[0], fDpid);
    PutU32(&bytes[4], fPlayerId);
    return bytes;
}

bool tIdAssignment::Read(const uint8_t* data, uint32_t size, tIdAssignment& assignment)
{
    // As with the probe, too few bytes change nothing and surplus ones are ignored.
    if (data == nullptr || size < kSize)
        return false;
    assignment.fDpid = GetU32(data);
    assignment.fPlayerId = GetU32(data + 4);
    return true;
}

}  // namespace direct_play
