#include "common/Database/StreamBuffer.h"

#include "common/DataStore/Buffer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"

#include <algorithm>
#include <cstdint>

namespace nDataStore {

void WriteStreamBuffer(std::ostream& stream, const tBuffer& buffer)
{
    const uint32_t size = buffer.Size();
    const char length[4] = {char(size & 0xFF), char((size >> 8) & 0xFF), char((size >> 16) & 0xFF),
                            char((size >> 24) & 0xFF)};
    stream.write(length, 4);
    stream.write(reinterpret_cast<const char*>(buffer.Data()), static_cast<std::streamsize>(size));
}

void ReadStreamBuffer(std::istream& stream, tBuffer& buffer)
{
    unsigned char length[4] = {0, 0, 0, 0};
    stream.read(reinterpret_cast<char*>(length), 4);
    if (stream.gcount() < 4)
        throw nException::tOutOfBounds("std::istream inputStream", 0, static_cast<uint32_t>(stream.gcount()), 4,
                                       QV_SOURCE_FILE, __LINE__);
    const uint32_t wanted = uint32_t(length[0]) | uint32_t(length[1]) << 8 | uint32_t(length[2]) << 16 |
                            uint32_t(length[3]) << 24;
    // In pieces, so that a length read from a damaged file reserves nothing up front.
    uint32_t got = 0;
    char piece[65536];
    while (got < wanted && stream) {
        const uint32_t ask = std::min<uint32_t>(wanted - got, sizeof piece);
        stream.read(piece, ask);
        const auto read = static_cast<uint32_t>(stream.gcount());
        buffer.Append(piece, read);
        got += read;
        if (read < ask)
            break;
    }
    if (got < wanted)
        throw nException::tOutOfBounds("std::istream inputStream", 0, got, wanted, QV_SOURCE_FILE, __LINE__);
}

}  // namespace nDataStore
