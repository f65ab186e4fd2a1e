/*
 * Finds values in backslash texts by searching for the key with a backslash on both sides, cuts
 * complete messages from a receive buffer, and draws random letters for challenges. Nothing is
 * kept between calls: a caller appends what it receives to its own buffer and calls TakeMessage
 * until it returns false.
 */
#include "KeyValueText.h"

#include "platform/RandomBytes.h"

#include <stdexcept>
#include <vector>

namespace nFakeSvc {

namespace {

// Gives the position just after the key's closing backslash, where the value starts, or npos.
std::size_t FindKey(std::string_view message, std::string_view key)
{
    std::string marker;
    marker.reserve(key.size() + 2);
    marker.push_back('\\');
    marker.append(key);
    marker.push_back('\\');
    const std::size_t at = message.find(marker);
    return at == std::string_view::npos ? at : at + marker.size();
}

}  // namespace

bool FindValue(std::string_view message, std::string_view key, std::string& value)
{
    const std::size_t at = FindKey(message, key);
    if (at == std::string_view::npos)
        return false;
    // In "\valid\\email\" the value of "valid" starts at 7, where the next backslash already
    // stands, so it is found and empty.
    const std::size_t end = message.find('\\', at);
    value.assign(message.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    return true;
}

bool HasKey(std::string_view message, std::string_view key)
{
    return FindKey(message, key) != std::string_view::npos;
}

bool TakeMessage(std::string& buffer, std::string& message)
{
    const std::size_t at = buffer.find(kFinal);
    if (at == std::string::npos)
        return false;
    // From "\a\1\final\rest" the message is "\a\1" and "rest" stays in the buffer for the next
    // call.
    message.assign(buffer, 0, at);
    buffer.erase(0, at + kFinal.size());
    return true;
}

std::string RandomLetters(std::size_t count)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<uint8_t> bytes(count);
    if (!nPlatform::RandomBytes(bytes.data(), bytes.size()))
        throw std::runtime_error(nPlatform::RandomBytesErrorText());
    std::string letters;
    letters.reserve(count);
    // 256 = 4 * 52 + 48: the bytes above 207 are drawn again so that no letter is favoured.
    for (uint8_t byte : bytes) {
        while (byte >= 208) {
            if (!nPlatform::RandomBytes(&byte, 1))
                throw std::runtime_error(nPlatform::RandomBytesErrorText());
        }
        // Byte 130 gives 130 % 52 = 26, the letter 'a'.
        letters.push_back(kLetters[byte % 52]);
    }
    return letters;
}

}  // namespace nFakeSvc
