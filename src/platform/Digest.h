#pragma once
// Message digests the online services need: MD5 (the presence log-on's challenge and
// proof) as 32 lower-case hexadecimal characters, and HMAC-SHA256 (the keyed scramble of
// the server list's challenges, the switch links' proofs).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nPlatform {

inline constexpr std::size_t kHmacSha256Bytes = 32;

std::string Md5Hex(std::string_view text);

// Bytes as lower-case hexadecimal, two characters a byte.
std::string LowerHex(const uint8_t* bytes, std::size_t count);
inline std::string LowerHex(const std::vector<uint8_t>& bytes)
{
    return LowerHex(bytes.data(), bytes.size());
}

// The two blocks of count bytes are equal, compared in time that does not depend on
// where they differ (for proofs and keys).
bool EqualInConstantTime(const uint8_t* left, const uint8_t* right, std::size_t count);

// The 32-byte code of data under key.
std::vector<uint8_t> HmacSha256(const void* key, std::size_t keyLength, const void* data, std::size_t length);

}  // namespace nPlatform
