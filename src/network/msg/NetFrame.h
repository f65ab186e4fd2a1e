#pragma once
// Frames: a u16 length L, the 13-byte header and the body. L counts header and body
// and lies between 13 and 1024; any other length word is refused. A transport send
// carries frames back to back and nothing else.
//
// Frames come from peers: the splitter and the frame reader look at nothing past the
// bytes they are given, and a length word that runs past them is refused.
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgHeader.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kNetMinFrame = tNetMsg_Header::kWireSize;
inline constexpr std::size_t kNetMaxFrame = 1024;
// A whole frame with its length word.
inline constexpr std::size_t kNetMaxFrameWithLength = kNetMaxFrame + 2;

// A frame without its length word, as the queues hold it.
struct tNetFrame {
    tNetMsg_Header fHeader;
    std::span<const uint8_t> fBody;
};

// Header and body (body may be null: a frame without a body) into out, preceded by the
// length word. Answers the bytes written (L + 2), or kNetStreamRefused when out is too
// small or L would pass 1024.
int32_t NetWriteFrame(const tNetMsg_Header& header, const void* body, const tNetField* bodyTable,
                      std::span<uint8_t> out);

template <class T>
int32_t NetWriteFrame(const tNetMsg_Header& header, const T& body, std::span<uint8_t> out)
{
    return NetWriteFrame(header, &body, T::mGetFieldTable(), out);
}

// A frame of header and body without the length word (as a queue node keeps it).
// False when it is shorter than 13 or longer than 1024 bytes.
bool NetReadFrame(std::span<const uint8_t> bytes, tNetFrame& frame);

// Splits a received transport message into frames.
class tNetFrameSplitter {
public:
    enum class tNext {
        kFrame,    // frame holds the next frame
        kEnd,      // every byte has been taken
        kRefused,  // a length word out of range or past the end; the rest is dropped
    };

    explicit tNetFrameSplitter(std::span<const uint8_t> bytes) : fBytes(bytes) {}

    tNext mNext(tNetFrame& frame);

private:
    std::span<const uint8_t> fBytes;
    std::size_t fAt = 0;
    bool fRefused = false;
};
