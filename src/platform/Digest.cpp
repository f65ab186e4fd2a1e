/*
 * Wraps Crypto++ for MD5, HMAC-SHA256 and a constant-time comparison, and writes bytes as
 * hexadecimal text. The functions share no state, and Md5Hex passes its raw digest through
 * LowerHex.
 */
#include "platform/Digest.h"

// Has to come before md5.h, which provides the name CryptoPP::Weak only when this is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>
#include <cryptopp/misc.h>
#include <cryptopp/sha.h>

namespace nPlatform {

std::string Md5Hex(std::string_view text)
{
    CryptoPP::Weak::MD5 md5;
    uint8_t digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    return LowerHex(digest, sizeof digest);
}

bool EqualInConstantTime(const uint8_t* left, const uint8_t* right, std::size_t count)
{
    // Two empty blocks are equal without their pointers being looked at.
    return count == 0 || CryptoPP::VerifyBufsEqual(left, right, count);
}

std::string LowerHex(const uint8_t* bytes, std::size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: 0xA3 gives 'a', then '3'.
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 0xF]);
    }
    return hex;
}

std::vector<uint8_t> HmacSha256(const void* key, std::size_t keyLength, const void* data, std::size_t length)
{
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(static_cast<const CryptoPP::byte*>(key), keyLength);
    std::vector<uint8_t> code(kHmacSha256Bytes);
    hmac.CalculateDigest(code.data(), static_cast<const CryptoPP::byte*>(data), length);
    return code;
}

}  // namespace nPlatform
