/*
 * Computes the proof of a challenge and turns connection requests into bytes and back.
 * BuildRequest and ParseRequest mirror each other: three bytes of kind, version and role, then the
 * role's own fields, with numbers low byte first. A change to the layout has to be made in both.
 * ParseRequest writes to the request once the checks for its role have passed, so a refused body
 * leaves it untouched.
 */
#include "Meta/WON/LinkMessages.h"

#include "platform/Digest.h"

#include <algorithm>
#include <cstring>

namespace nLinkMessages {

using nSwitch::tAdmissionRequest;

std::array<uint8_t, tAdmissionRequest::kProofBytes>
Proof(const std::vector<uint8_t>& key, const std::array<uint8_t, tAdmissionRequest::kChallengeBytes>& challenge)
{
    // The label goes in without its terminating zero, so 7 bytes come before the challenge; both
    // ends must hash the same text.
    std::vector<uint8_t> text(kProofLabel, kProofLabel + std::strlen(kProofLabel));
    text.insert(text.end(), challenge.begin(), challenge.end());
    const std::vector<uint8_t> code = nPlatform::HmacSha256(key.data(), key.size(), text.data(), text.size());
    std::array<uint8_t, tAdmissionRequest::kProofBytes> proof{};
    // Bounded by the shorter of the two; bytes of the proof not covered stay zero.
    std::copy_n(code.begin(), std::min(code.size(), proof.size()), proof.begin());
    return proof;
}

bool BuildRequest(const tAdmissionRequest& request, std::vector<uint8_t>& body)
{
    // Replaces whatever the body held. When false is returned these three bytes are still in it,
    // so the caller must not send it.
    body = {kRequest, kRequestVersion, static_cast<uint8_t>(request.fRole)};
    if (request.fRole == tAdmissionRequest::kServer) {
        body.insert(body.end(), request.fProof.begin(), request.fProof.end());
        return true;
    }
    if (request.fRole != tAdmissionRequest::kClient || request.fEmail.size() > kMaxEmailBytes)
        return false;
    // The size is at most kMaxEmailBytes here, so the cast loses nothing. A 16-byte e-mail gives 3
    // + 2 + 16 + 4 = 25 bytes in all.
    const auto length = static_cast<uint16_t>(request.fEmail.size());
    body.push_back(static_cast<uint8_t>(length));
    body.push_back(static_cast<uint8_t>(length >> 8));
    body.insert(body.end(), request.fEmail.begin(), request.fEmail.end());
    // Low byte first: 0x01020304 goes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        body.push_back(static_cast<uint8_t>(request.fSessionKey >> shift));
    return true;
}

bool ParseRequest(const uint8_t* body, uint32_t length, tAdmissionRequest& request, std::string& reason)
{
    if (length > kMaxRequestBody) {
        reason = "connection request of " + std::to_string(length) + " bytes";
        return false;
    }
    // Makes the reads of body[1] and body[2] valid and keeps length - 3 from wrapping below zero.
    if (length < 3 || body[0] != kRequest) {
        reason = "connection request cut short";
        return false;
    }
    if (body[1] != kRequestVersion) {
        reason = "connection request of version " + std::to_string(body[1]);
        return false;
    }
    const uint8_t role = body[2];
    const uint8_t* rest = body + 3;
    const uint32_t left = length - 3;
    if (role == tAdmissionRequest::kServer) {
        if (left != tAdmissionRequest::kProofBytes) {
            reason = "server request of the wrong length";
            return false;
        }
        request.fRole = tAdmissionRequest::kServer;
        std::copy_n(rest, tAdmissionRequest::kProofBytes, request.fProof.begin());
        return true;
    }
    if (role != tAdmissionRequest::kClient) {
        reason = "connection request of role " + std::to_string(role);
        return false;
    }
    // The two length bytes must be there before they are read.
    if (left < 2) {
        reason = "client request cut short";
        return false;
    }
    const uint32_t emailBytes = rest[0] | (uint32_t{rest[1]} << 8);
    // The size must match exactly, with no bytes left over: an e-mail of 16 needs left to be 22.
    // This also guarantees the four key bytes read below.
    if (emailBytes > kMaxEmailBytes || left != 2 + emailBytes + 4) {
        reason = "client request of the wrong length";
        return false;
    }
    request.fRole = tAdmissionRequest::kClient;
    request.fEmail.assign(reinterpret_cast<const char*>(rest + 2), emailBytes);
    const uint8_t* key = rest + 2 + emailBytes;
    request.fSessionKey = key[0] | (uint32_t{key[1]} << 8) | (uint32_t{key[2]} << 16) | (uint32_t{key[3]} << 24);
    return true;
}

}  // namespace nLinkMessages
