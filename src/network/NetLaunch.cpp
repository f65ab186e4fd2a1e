/*
 * Hands pages and programs to the platform's spawn functions, tests paths, and turns bytes into
 * zero-free pairs and back. The launch functions keep no state here. Escaping fills one static
 * buffer, so its result lasts only until the next successful escape.
 */
#include "network/NetLaunch.h"

#include "platform/ProcessSpawn.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace nNetLaunch {

bool OpenWebPage(const std::string& url, const std::string& launcherArgument)
{
    if (url.empty() || launcherArgument.empty()) {
        return false;
    }
    return nPlatform::OpenUrl("xdg-open", url);
}

bool RunCommand(const std::string& program, const std::vector<std::string>& args)
{
    return nPlatform::SpawnDetached(program, args);
}

bool RunCommandAndWait(const std::string& program, const std::vector<std::string>& args)
{
    int exitCode = 0;
    return nPlatform::SpawnAndWait(program, args, exitCode);
}

bool FileExists(const std::string& path)
{
    // The error_code overload reports failure without throwing; a directory counts as existing
    // too.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status);
}

const uint8_t* EscapeZeroBytes(std::size_t length, const uint8_t* bytes)
{
    static std::array<uint8_t, kEscapeBufferSize> sBuffer{};
    // 999 bytes make 1998 plus the terminator, 1999 of the buffer's 2000.
    if (length > kMaxEscaped || (length > 0 && bytes == nullptr)) {
        return nullptr;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < length; ++i) {
        sBuffer[at++] = bytes[i] == 0 ? 2 : 1;
        sBuffer[at++] = bytes[i] == 0 ? 0xFE : bytes[i];
    }
    sBuffer[at] = 0;
    return sBuffer.data();
}

std::size_t UnescapeZeroBytes(std::size_t length, uint8_t* bytes)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        // Writing at i / 2 never overtakes reading; an odd last byte is ignored.
        bytes[out++] = bytes[i] == 2 ? 0 : bytes[i + 1];
    }
    return out;
}

}  // namespace nNetLaunch
