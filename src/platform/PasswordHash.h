#pragma once
// Salted password hashes: PBKDF2-HMAC-SHA256 over a random salt, kept as the text
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (lower-case hexadecimal), and
// checked in constant time. Failures are reported by result (an empty text or false)
// and leave a text that PasswordHashErrorText gives, per thread.
#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

inline constexpr const char* kPasswordHashScheme = "pbkdf2-sha256";
inline constexpr uint32_t kPasswordHashIterations = 100000;
inline constexpr uint32_t kPasswordSaltBytes = 16;
inline constexpr uint32_t kPasswordHashBytes = 32;
// A stored text asking for more rounds than this is refused: checking it would tie
// the caller up for minutes.
inline constexpr uint32_t kPasswordHashMaxIterations = 10000000;

// The stored text of the password under a fresh random salt; empty when the system
// gives no random bytes.
std::string HashPassword(const std::string& password);

// The stored text of the password under the given salt and rounds (1 or more); the
// form HashPassword builds on.
std::string HashPasswordWithSalt(const std::string& password, const std::vector<uint8_t>& salt, uint32_t iterations);

// The password hashes to the stored text. A stored text not of the form above, with
// 0 or too many rounds, no salt or a hash of another length, matches nothing.
bool CheckPassword(const std::string& password, const std::string& stored);

// Text of this thread's last failure of the calls above (at most 256 characters).
std::string PasswordHashErrorText();

}  // namespace nPlatform
