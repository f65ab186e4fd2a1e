/*
 * Turns values into little-endian records and reads them back with a bounds check before each
 * read. The writer only appends to its byte vector. The reader moves fAt through memory it does
 * not own, and its first failure sticks: later reads give zeros or empty values, so a caller can
 * read a whole record and test Ok() once. The session description functions at the end work that
 * way, and both must keep the same field order.
 */
#include "platform/peer/PeerTypes.h"

#include "platform/LittleEndian.h"
#include "platform/RandomBytes.h"

#include <cstring>

namespace nPlatform {

// The first three groups of the GUID are stored little-endian, the rest as written: 36E95EE0
// becomes E0 5E E9 36, and 8577 becomes 77 85.
const tPeerGuid kTcpIpProvider{
    {0xE0, 0x5E, 0xE9, 0x36, 0x77, 0x85, 0xCF, 0x11, 0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82}};

bool NewPeerGuid(tPeerGuid& guid)
{
    return RandomBytes(guid.fBytes.data(), guid.fBytes.size());
}

void tPeerWriter::U16(uint16_t value)
{
    uint8_t bytes[2];
    PutLittleEndian(bytes, value);
    Raw(bytes, sizeof bytes);
}

void tPeerWriter::U32(uint32_t value)
{
    uint8_t bytes[4];
    PutLittleEndian(bytes, value);
    Raw(bytes, sizeof bytes);
}

void tPeerWriter::U64(uint64_t value)
{
    uint8_t bytes[8];
    PutLittleEndian(bytes, value);
    Raw(bytes, sizeof bytes);
}

void tPeerWriter::Raw(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    fBytes.insert(fBytes.end(), bytes, bytes + count);
}

void tPeerWriter::Text(const std::string& text)
{
    // The length must fit the u16 in front of it: a text of 70,000 bytes is written as length
    // 65,535 and its first 65,535 bytes.
    const std::size_t count = text.size() > 0xFFFF ? 0xFFFF : text.size();
    U16(static_cast<uint16_t>(count));
    Raw(text.data(), count);
}

void tPeerWriter::Block(const void* data, std::size_t count)
{
    U32(static_cast<uint32_t>(count));
    Raw(data, count);
}

bool tPeerReader::Take(std::size_t count)
{
    // fAt moves only after a successful check, so fSize - fAt cannot wrap, while fAt + count could
    // for a huge count.
    if (!fOk || fSize - fAt < count) {
        fOk = false;
        return false;
    }
    return true;
}

uint8_t tPeerReader::U8()
{
    if (!Take(1))
        return 0;
    return fData[fAt++];
}

uint16_t tPeerReader::U16()
{
    if (!Take(2))
        return 0;
    const auto value = GetLittleEndian<uint16_t>(fData + fAt);
    fAt += 2;
    return value;
}

uint32_t tPeerReader::U32()
{
    if (!Take(4))
        return 0;
    const auto value = GetLittleEndian<uint32_t>(fData + fAt);
    fAt += 4;
    return value;
}

uint64_t tPeerReader::U64()
{
    if (!Take(8))
        return 0;
    const auto value = GetLittleEndian<uint64_t>(fData + fAt);
    fAt += 8;
    return value;
}

tPeerGuid tPeerReader::Guid()
{
    tPeerGuid guid;
    Raw(guid.fBytes.data(), guid.fBytes.size());
    return guid;
}

bool tPeerReader::Raw(void* into, std::size_t count)
{
    if (!Take(count))
        return false;
    if (count != 0)
        std::memcpy(into, fData + fAt, count);
    fAt += count;
    return true;
}

bool tPeerReader::Skip(std::size_t count)
{
    if (!Take(count))
        return false;
    fAt += count;
    return true;
}

std::string tPeerReader::Text(std::size_t limit)
{
    const uint16_t count = U16();
    // After a short length field count is 0, yet Take(0) still fails because fOk is already false.
    // The checks come before the allocation, so a false length cannot ask for a large one.
    if (count > limit || !Take(count)) {
        fOk = false;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(fData + fAt), count);
    fAt += count;
    return text;
}

std::vector<uint8_t> tPeerReader::Block(std::size_t limit)
{
    const uint32_t count = U32();
    if (count > limit || !Take(count)) {
        fOk = false;
        return {};
    }
    std::vector<uint8_t> bytes(fData + fAt, fData + fAt + count);
    fAt += count;
    return bytes;
}

void WriteSessionDesc(tPeerWriter& writer, const tPeerSessionDesc& desc, bool withPassword)
{
    writer.U32(desc.fFlags);
    writer.Guid(desc.fInstance);
    writer.Guid(desc.fApplication);
    writer.U32(desc.fMaxPlayers);
    writer.U32(desc.fCurrentPlayers);
    writer.Text(desc.fName);
    if (withPassword)
        writer.Text(desc.fPassword);
    for (const uint32_t word : desc.fUser)
        writer.U32(word);
}

bool ReadSessionDesc(tPeerReader& reader, tPeerSessionDesc& desc, bool withPassword)
{
    // Filled on the side, so desc keeps its old value when the record is short.
    tPeerSessionDesc read;
    read.fFlags = reader.U32();
    read.fInstance = reader.Guid();
    read.fApplication = reader.Guid();
    read.fMaxPlayers = reader.U32();
    read.fCurrentPlayers = reader.U32();
    read.fName = reader.Text(0xFFFF);
    if (withPassword)
        read.fPassword = reader.Text(0xFFFF);
    for (uint32_t& word : read.fUser)
        word = reader.U32();
    if (!reader.Ok())
        return false;
    desc = std::move(read);
    return true;
}

}  // namespace nPlatform
