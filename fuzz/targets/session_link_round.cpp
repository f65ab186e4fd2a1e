// Arbitrary bytes as a round of the session battle program's two-process link (the
// first 17 bytes its header, the rest its body) and as one 'F' or 'R' payload of the
// round connection over a transport. Nothing may read past the bytes, accept a frame
// beyond the bounds, or accept a round or a payload that does not write back to the same
// bytes.
#include "network/session/testing/SessionLinkRound.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same bytes as one payload of the round connection over a transport.
    nSessionLink::tRoundPayload payload;
    if (nSessionLink::ReadRoundPayload(std::span<const uint8_t>(data, size), payload)) {
        const std::vector<uint8_t> written =
            payload.fTag == nSessionLink::kFrameTag
                ? nSessionLink::WriteFramePayload(payload.fFrame.fTo, payload.fFrame.fBytes)
                : nSessionLink::WriteMarkPayload(payload.fFrameNumber, payload.fCount, payload.fHash);
        if (written.size() != size || std::memcmp(written.data(), data, size) != 0 ||
            payload.fFrame.fBytes.size() > nSessionLink::kMostFrameBytes || payload.fCount > nSessionLink::kMostFrames)
            std::abort();
    }
    if (size < nSessionLink::kHeaderSize)
        return 0;
    nSessionLink::tHeader header;
    if (!nSessionLink::ReadHeader(std::span<const uint8_t, nSessionLink::kHeaderSize>(data, nSessionLink::kHeaderSize),
                                  header))
        return 0;
    const std::span<const uint8_t> body(data + nSessionLink::kHeaderSize, size - nSessionLink::kHeaderSize);
    std::vector<nSessionLink::tFrame> frames;
    if (!nSessionLink::ReadBody(header, body, frames))
        return 0;
    if (frames.size() != header.fFrames)
        std::abort();
    for (const nSessionLink::tFrame& frame : frames)
        if (frame.fBytes.size() > nSessionLink::kMostFrameBytes)
            std::abort();
    const std::string written = nSessionLink::WriteRound(frames, header.fHash);
    if (written.size() != size || std::memcmp(written.data(), data, size) != 0)
        std::abort();
    return 0;
}
