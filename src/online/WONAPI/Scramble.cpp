/*
 * Turns a challenge and a key into a printable answer. ScrambleChallenge makes keyed bytes to the
 * length of the challenge, and EncodeScrambled writes them as text. Nothing is kept between calls,
 * so the same input gives the same answer.
 */
#include "online/WONAPI/Scramble.h"

#include "platform/Digest.h"

#include <algorithm>

namespace WONAPI {

std::vector<uint8_t> ScrambleChallenge(const std::string& challenge, const std::string& gameKey)
{
    std::vector<uint8_t> scrambled;
    scrambled.reserve(challenge.size());
    std::vector<uint8_t> input(challenge.begin(), challenge.end());
    // The four extra bytes hold the block counter and are the only input that changes between
    // blocks.
    input.resize(challenge.size() + 4);
    for (uint32_t block = 0; scrambled.size() < challenge.size(); ++block) {
        for (int i = 0; i < 4; ++i)
            input[challenge.size() + i] = static_cast<uint8_t>(block >> (8 * i));
        const std::vector<uint8_t> code =
            nPlatform::HmacSha256(gameKey.data(), gameKey.size(), input.data(), input.size());
        // The last block is cut to fit: 40 bytes take 32 from the first code and 8 from the
        // second.
        const std::size_t take = std::min(code.size(), challenge.size() - scrambled.size());
        scrambled.insert(scrambled.end(), code.begin(), code.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return scrambled;
}

std::string EncodeScrambled(const std::vector<uint8_t>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Rounds up: 4 bytes give (16 + 2) / 3 = 6 characters.
    text.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        uint32_t group = static_cast<uint32_t>(bytes[at]) << 16;
        if (count > 1)
            group |= static_cast<uint32_t>(bytes[at + 1]) << 8;
        if (count > 2)
            group |= bytes[at + 2];
        // A group of count bytes needs count + 1 characters: 0xFF alone gives the values 63 and
        // 48, written "/w".
        for (std::size_t c = 0; c <= count; ++c)
            text.push_back(kAlphabet[(group >> (18 - 6 * c)) & 0x3F]);
    }
    return text;
}

std::string ScrambledAnswer(const std::string& challenge, const std::string& gameKey)
{
    return EncodeScrambled(ScrambleChallenge(challenge, gameKey));
}

}  // namespace WONAPI
