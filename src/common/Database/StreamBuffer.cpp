/*
 * Moves a tBuffer to and from a standard stream as a little-endian length followed by that many
 * bytes. The reader adds each piece to the buffer as it arrives, so a read that throws can leave
 * part of the bytes there.
 */
#include "common/Database/StreamBuffer.h"

#include "common/DataStore/Buffer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstdint>

namespace nDataStore {

void WriteStreamBuffer(std::ostream& stream, const tBuffer& buffer)
{
    const uint32_t size = buffer.Size();
    uint8_t length[4];
    nPlatform::PutLittleEndian(length, size);
    stream.write(reinterpret_cast<const char*>(length), 4);
    stream.write(reinterpret_cast<const char*>(buffer.Data()), static_cast<std::streamsize>(size));
}

void ReadStreamBuffer(std::istream& stream, tBuffer& buffer)
{
    unsigned char length[4] = {0, 0, 0, 0};
    stream.read(reinterpret_cast<char*>(length), 4);
    if (stream.gcount() < 4)
        throw nException::tOutOfBounds("std::istream inputStream", 0, static_cast<uint32_t>(stream.gcount()), 4,
                                       QV_SOURCE_FILE, __LINE__);
    const uint32_t wanted = nPlatform::GetLittleEndian<uint32_t>(length);
    // In pieces, so that a length read from a damaged file reserves nothing up front.
    uint32_t got = 0;
    char piece[65536];
    while (got < wanted && stream) {
        // A length of 70000 is read as 65536 and then 4464 bytes; a length of 0 skips the loop and
        // passes the last check.
        const uint32_t ask = std::min<uint32_t>(wanted - got, sizeof piece);
        stream.read(piece, ask);
        const auto read = static_cast<uint32_t>(stream.gcount());
        buffer.Append(piece, read);
        got += read;
        // A short piece means the stream has ended, and the check below turns that into the
        // exception.
        if (read < ask)
            break;
    }
    if (got < wanted)
        throw nException::tOutOfBounds("std::istream inputStream", 0, got, wanted, kBufferBoundsSource,
                                       kStreamBufferLine);
}

}  // namespace nDataStore
