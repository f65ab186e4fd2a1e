#pragma once
// The messages of a link between switches over the online library's sockets. Each is one
// library message (u32 little-endian total length, counting itself, then the body); the
// body's first byte is the kind:
//   0 both ways: up to kMaxPiece bytes of the switch's packet stream;
//   1 outgoing link to the listener: the connection request, u8 version 1, u8 role, then
//     role 1 (one of our server processes) the 32-byte keyed proof of the challenge,
//     role 2 (a client) u16 length and the account's e-mail (at most kMaxEmailBytes),
//     u32 the presence session's key; at most kMaxRequestBody bytes in all;
//   2 listener to outgoing link: admitted;
//   3 either way: ping, u8 1, u8 5, u32 value; answered with u8 1, u8 6 and the value;
//   4 listener to outgoing link, once at accept: u8 4 and kChallengeBytes random bytes.
// The proof is HMAC-SHA256 under the link key of kProofLabel followed by the challenge.
#include "switch/LinkAdmission.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nLinkMessages {

enum eKind : uint8_t { kData = 0, kRequest = 1, kAccepted = 2, kPing = 3, kChallenge = 4 };

constexpr uint32_t kMaxPiece = 32767;
constexpr uint8_t kLengthField = 4;
constexpr uint8_t kRequestVersion = 1;
constexpr uint32_t kMaxRequestBody = 128;
constexpr uint32_t kMaxEmailBytes = 64;
constexpr const char* kProofLabel = "QVLINK1";
constexpr uint8_t kPingAsk = 5;
constexpr uint8_t kPingAnswer = 6;

// The proof of a challenge under a key.
std::array<uint8_t, nSwitch::tAdmissionRequest::kProofBytes>
Proof(const std::vector<uint8_t>& key,
      const std::array<uint8_t, nSwitch::tAdmissionRequest::kChallengeBytes>& challenge);

// The body of a connection request (from the kind byte on) for the request's role and
// proof or account. False for a role other than server or client or an e-mail too long.
bool BuildRequest(const nSwitch::tAdmissionRequest& request, std::vector<uint8_t>& body);

// Reads a connection request's body (from the kind byte on) into the request (its
// challenge left as it is); false, with the reason, when it is too long, of another
// version or role, or cut short or longer than its role needs.
bool ParseRequest(const uint8_t* body, uint32_t length, nSwitch::tAdmissionRequest& request, std::string& reason);

}  // namespace nLinkMessages
