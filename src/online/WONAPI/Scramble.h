#pragma once
// The keyed scramble of the server list's challenges: the master service greets with a
// challenge, and the list client and the reporting side answer it under the game key.
// The answer is as many bytes as the challenge has, taken from HMAC-SHA256 under the key
// over the challenge followed by a block counter (u32, little-endian, from 0), block
// after block; it travels as printable text, six bits a character.
#include <cstdint>
#include <string>
#include <vector>

namespace WONAPI {

std::vector<uint8_t> ScrambleChallenge(const std::string& challenge, const std::string& gameKey);

// Six bits a character over "A-Z a-z 0-9 + /", most significant first: three bytes give
// four characters, a tail of one or two bytes two or three; no padding.
std::string EncodeScrambled(const std::vector<uint8_t>& bytes);

// The answer to a challenge as it is written on the wire.
std::string ScrambledAnswer(const std::string& challenge, const std::string& gameKey);

}  // namespace WONAPI
