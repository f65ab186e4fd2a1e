/*
 * Builds and takes apart the frames of the battle messages. The writer streams header and body
 * behind a two-byte gap and fills in the length once both sizes are known. The splitter checks
 * each length word and hands the bytes after it to NetReadFrame, which decodes the header and
 * leaves the body as a view, so the received bytes must outlive the frame.
 */
#include "network/msg/NetFrame.h"

#include "platform/LittleEndian.h"

#include <algorithm>

const tNetField* tNetMsg_Header::mGetFieldTable()
{
    static const auto kTable = NetFieldTable<tNetMsg_Header>(NetField<kNetCodeDouble>(&tNetMsg_Header::fTimeStamp),
                                                             NetField<kNetCodeByte>(&tNetMsg_Header::fMessageId),
                                                             NetField<kNetCodeLong>(&tNetMsg_Header::fTarget));
    return kTable.data();
}

int32_t NetWriteFrame(const tNetMsg_Header& header, const void* body, const tNetField* bodyTable,
                      std::span<uint8_t> out)
{
    if (out.size() < 2 + kNetMinFrame)
        return kNetStreamRefused;
    // The length word is not part of room: an out of 4096 bytes still gives header and body 1024
    // at most.
    const std::size_t room = std::min(out.size() - 2, kNetMaxFrame);
    const int32_t head = tNetMsg::mStreamOut(header, out.data() + 2, room);
    if (head == kNetStreamRefused)
        return kNetStreamRefused;
    int32_t tail = 0;
    if (body != nullptr) {
        tail = tNetMsg::mStreamOut(body, bodyTable, out.data() + 2 + head, room - static_cast<std::size_t>(head));
        if (tail == kNetStreamRefused)
            return kNetStreamRefused;
    }
    const auto length = static_cast<uint16_t>(head + tail);
    nPlatform::PutLittleEndian(out.data(), length);
    return length + 2;
}

bool NetReadFrame(std::span<const uint8_t> bytes, tNetFrame& frame)
{
    if (bytes.size() < kNetMinFrame || bytes.size() > kNetMaxFrame)
        return false;
    if (tNetMsg::mStreamIn(frame.fHeader, bytes.data(), kNetMinFrame) == kNetStreamRefused)
        return false;
    frame.fBody = bytes.subspan(kNetMinFrame);
    return true;
}

tNetFrameSplitter::tNext tNetFrameSplitter::mNext(tNetFrame& frame)
{
    if (fRefused)
        return tNext::kRefused;
    if (fAt == fBytes.size())
        return tNext::kEnd;
    if (fBytes.size() - fAt < 2) {
        fRefused = true;
        return tNext::kRefused;
    }
    const std::size_t length = nPlatform::GetLittleEndian<uint16_t>(fBytes.data() + fAt);
    // At least two bytes remain here, so the subtraction cannot wrap below zero.
    if (length < kNetMinFrame || length > kNetMaxFrame || length > fBytes.size() - fAt - 2 ||
        !NetReadFrame(fBytes.subspan(fAt + 2, length), frame)) {
        // Without a valid length the start of the next frame is unknown, so the refusal holds for
        // every later call.
        fRefused = true;
        return tNext::kRefused;
    }
    fAt += 2 + length;
    return tNext::kFrame;
}
