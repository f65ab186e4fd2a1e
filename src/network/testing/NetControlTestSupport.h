#pragma once
// Test support of the network control: frames built by hand, a stepping application
// timer, and a film stand-in. Not used by the programs.
#include "network/msg/NetField.h"
#include "network/msg/NetFrame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace nNetControlTest {

// A body of n raw bytes (n below 1100).
struct tBlob {
    tNetByteBuffer<1100> fBuffer;

    static const tNetField* mGetFieldTable()
    {
        static const auto kTable = NetFieldTable<tBlob>(NetField<kNetCodeBuffer>(&tBlob::fBuffer));
        return kTable.data();
    }
};

inline tBlob Blob(std::size_t bytes)
{
    tBlob blob;
    blob.fBuffer.fSize = static_cast<uint32_t>(bytes);
    for (std::size_t i = 0; i < bytes && i < sizeof blob.fBuffer.fBytes; ++i)
        blob.fBuffer.fBytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return blob;
}

// A blob whose frame (header and body, without the length word) is length bytes long.
inline tBlob BlobForFrame(std::size_t length)
{
    return Blob(length - kNetMinFrame - 4);
}

// One frame with its length word and no body, appended to payload.
inline void AppendFrame(std::vector<uint8_t>& payload, double stamp, uint8_t id, int32_t target)
{
    tNetMsg_Header header;
    header.fTimeStamp = stamp;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = target;
    uint8_t frame[kNetMaxFrameWithLength];
    const int32_t written = NetWriteFrame(header, nullptr, nullptr, std::span<uint8_t>(frame));
    payload.insert(payload.end(), frame, frame + written);
}

// The header of a frame as the queues hand it out.
inline tNetMsg_Header HeaderOf(const uint8_t* data, uint32_t length)
{
    tNetFrame frame;
    NetReadFrame(std::span<const uint8_t>(data, length), frame);
    return frame.fHeader;
}

// The application timer of a test: microseconds that the test sets.
inline int64_t gMicros = 0;
inline int64_t SteppedMicros()
{
    return gMicros;
}

}  // namespace nNetControlTest
