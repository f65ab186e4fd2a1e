#pragma once
// What the session layer tells of its links: the capabilities record GetCaps fills,
// and the time-outs every link of a session is given up after, which the record's
// figures are.
#include <cstdint>

namespace nPlatform {

// GetCaps: the figures of guaranteed sends rather than of plain ones.
constexpr uint32_t kGetCapsGuaranteed = 0x1;

// The record's flags.
constexpr uint32_t kCapsIsHost = 0x2;
constexpr uint32_t kCapsGuaranteedSupported = 0x4;

// Ten 32-bit words as the callers' records hold them (40 bytes).
struct tPeerCaps {
    uint32_t fSize = 40;
    uint32_t fFlags = 0;
    uint32_t fMaxBufferSize = 0;  // the largest message a send takes
    uint32_t fMaxQueueSize = 0;
    uint32_t fMaxPlayers = 0;  // 0: no limit
    uint32_t fHundredBaud = 0;
    uint32_t fLatency = 0;
    uint32_t fMaxLocalPlayers = 0;  // 0: no limit
    uint32_t fHeaderLength = 0;     // what the layer adds to a message
    uint32_t fTimeout = 0;          // ms a send waits for its peer before the link is given up
};

// The link time-outs (ms) of a session with these description flags: a keep-alive
// session gives up a silent peer sooner.
struct tPeerLinkTimeouts {
    uint32_t fMinimum = 0;
    uint32_t fMaximum = 0;
};
tPeerLinkTimeouts LinkTimeouts(uint32_t sessionFlags);

}  // namespace nPlatform
