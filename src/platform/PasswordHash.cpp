/*
 * Makes and checks stored password texts. HashPassword draws a salt and passes it to
 * HashPasswordWithSalt, which derives the hash and writes the text; CheckPassword takes such a
 * text apart, derives again with the salt and rounds found in it and compares the bytes. Both ways
 * go through Derive, so a change there makes the texts already stored stop matching. Failures
 * leave their reason in a thread-local text, which a success does not clear.
 */
#include "platform/PasswordHash.h"

#include "platform/Digest.h"
#include "platform/RandomBytes.h"

#include <charconv>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <cstring>
#include <optional>

namespace nPlatform {

namespace {

thread_local std::string tlPasswordHashError;

void PasswordHashFail(const std::string& text)
{
    tlPasswordHashError = text.substr(0, 256);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads two digits a byte, in either case: "73" gives 7 * 16 + 3 = 115. Empty text, an odd length
// or a foreign character gives nullopt, so a result holds at least one byte.
std::optional<std::vector<uint8_t>> FromHex(std::string_view text)
{
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::vector<uint8_t> Derive(const std::string& password, const std::vector<uint8_t>& salt, uint32_t iterations,
                            std::size_t length)
{
    // The 0 is a purpose byte that PBKDF2 does not use, and the time limit of 0.0 leaves the round
    // count alone to decide the work.
    std::vector<uint8_t> derived(length);
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf2;
    pbkdf2.DeriveKey(derived.data(), derived.size(), 0, reinterpret_cast<const CryptoPP::byte*>(password.data()),
                     password.size(), salt.data(), salt.size(), iterations, 0.0);
    return derived;
}

// The salt from the kernel's generator; false when it gives too few bytes.
bool RandomSalt(std::vector<uint8_t>* salt)
{
    salt->assign(kPasswordSaltBytes, 0);
    if (RandomBytes(salt->data(), salt->size()))
        return true;
    PasswordHashFail(RandomBytesErrorText());
    return false;
}

}  // namespace

std::string HashPassword(const std::string& password)
{
    std::vector<uint8_t> salt;
    if (!RandomSalt(&salt))
        return std::string();
    return HashPasswordWithSalt(password, salt, kPasswordHashIterations);
}

std::string HashPasswordWithSalt(const std::string& password, const std::vector<uint8_t>& salt, uint32_t iterations)
{
    // Same range as in CheckPassword, so that no text is made here whose rounds would be refused
    // there.
    if (iterations == 0 || iterations > kPasswordHashMaxIterations) {
        PasswordHashFail("password hash rounds out of range: " + std::to_string(iterations));
        return std::string();
    }
    const std::vector<uint8_t> hash = Derive(password, salt, iterations, kPasswordHashBytes);
    return std::string(kPasswordHashScheme) + "$" + std::to_string(iterations) + "$" +
           LowerHex(salt.data(), salt.size()) + "$" + LowerHex(hash.data(), hash.size());
}

bool CheckPassword(const std::string& password, const std::string& stored)
{
    // scheme$rounds$salt$hash
    const std::string prefix = std::string(kPasswordHashScheme) + "$";
    std::string_view rest(stored);
    if (rest.substr(0, prefix.size()) != prefix) {
        PasswordHashFail("not a stored password hash");
        return false;
    }
    rest.remove_prefix(prefix.size());
    const std::size_t saltAt = rest.find('$');
    // Stays npos when either '$' is missing, so one test covers both.
    const std::size_t hashAt = saltAt == std::string_view::npos ? saltAt : rest.find('$', saltAt + 1);
    if (hashAt == std::string_view::npos) {
        PasswordHashFail("not a stored password hash");
        return false;
    }
    const std::string_view rounds = rest.substr(0, saltAt);
    uint32_t iterations = 0;
    // For an unsigned type from_chars takes no sign or blank and reports overflow; it stops
    // quietly at the first other character, so the test below also wants the end reached ("1x"
    // fails).
    const auto parsed = std::from_chars(rounds.data(), rounds.data() + rounds.size(), iterations);
    const auto salt = FromHex(rest.substr(saltAt + 1, hashAt - saltAt - 1));
    const auto hash = FromHex(rest.substr(hashAt + 1));
    // All of this is settled before Derive runs, so a malformed text costs no rounds. The length
    // test also keeps the comparison at the full 32 bytes.
    if (rounds.empty() || parsed.ec != std::errc() || parsed.ptr != rounds.data() + rounds.size() || iterations == 0 ||
        iterations > kPasswordHashMaxIterations || !salt || !hash || hash->size() != kPasswordHashBytes) {
        PasswordHashFail("malformed stored password hash");
        return false;
    }
    const std::vector<uint8_t> derived = Derive(password, *salt, iterations, hash->size());
    // Looks at all bytes wherever the first difference lies, so the time taken does not tell how
    // much matched. A mismatch sets no error text.
    return CryptoPP::VerifyBufsEqual(derived.data(), hash->data(), hash->size());
}

std::string PasswordHashErrorText()
{
    return tlPasswordHashError;
}

}  // namespace nPlatform
