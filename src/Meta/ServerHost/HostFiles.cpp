/*
 * Reads and makes the small files a campaign host depends on: the password, the link key and the
 * process logs. Each function works on its own from a path and keeps no state; those that can fail
 * return false with a reason that names the problem but not the secret. File modes are part of the
 * contract, checked on reading and set on writing.
 */
#include "Meta/ServerHost/HostFiles.h"

#include "platform/FileAccess.h"
#include "platform/RandomBytes.h"
#include "platform/ReplaceFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace nHostFiles {

namespace {

// Octal 077 covers read, write and execute for group and others: 0640 leaves 040 and is refused,
// while 0600 and 0400 leave 0.
constexpr uint32_t kGroupAndOthers = 077;

}  // namespace

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& reason)
{
    password.clear();
    uint32_t mode = 0;
    if (!nPlatform::GetMode(path, mode)) {
        reason = "the password file " + path + " is missing";
        return false;
    }
    if ((mode & kGroupAndOthers) != 0) {
        // The mask allows at most 7777, four digits and the terminator, so the buffer suffices.
        char octal[8];
        std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
        reason = "the password file " + path + " has mode " + octal + ": only its owner may read it (0600)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file || !std::getline(file, password)) {
        reason = "the password file " + path + " cannot be read";
        return false;
    }
    // getline drops only the line feed; a file with CRLF endings would otherwise add a carriage
    // return to the password.
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    if (password.empty()) {
        reason = "the password file " + path + " holds no password on its first line";
        return false;
    }
    return true;
}

bool MakeLinkKeyFile(const std::string& path, bool& written, std::string& reason)
{
    written = false;
    if (path.empty()) {
        reason = "no server link key file is set";
        return false;
    }
    // An existing file is success with written still false; its length and content are not looked
    // at.
    uint32_t mode = 0;
    if (nPlatform::GetMode(path, mode))
        return true;
    std::vector<uint8_t> key(kLinkKeyBytes);
    if (!nPlatform::RandomBytes(key.data(), key.size())) {
        reason = "no random bytes for the link key: " + nPlatform::RandomBytesErrorText();
        return false;
    }
    nPlatform::tReplaceOptions options;
    options.fMode = kPrivateMode;
    const nPlatform::tReplaceResult result = nPlatform::WriteFileReplacing(
        path, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()), options);
    std::fill(key.begin(), key.end(), uint8_t{0});
    if (!result.Replaced()) {
        reason = nPlatform::ReplaceFileErrorText();
        return false;
    }
    written = true;
    return true;
}

bool PrepareLogFile(const std::string& path, std::string& reason)
{
    // Append mode creates a missing file and keeps the lines of an existing one. The result rests
    // on SetMode, which also brings an older log to 0640.
    if (std::FILE* file = nPlatform::OpenStream(path, "ab"))
        std::fclose(file);
    if (!nPlatform::SetMode(path, kLogMode)) {
        reason = "the log file " + path + " cannot be made: " + nPlatform::FileAccessErrorText();
        return false;
    }
    return true;
}

std::string LastLogLine(const std::string& path)
{
    // A file that cannot be opened gives no lines and so "". Blank lines at the end are passed
    // over: "a", "" gives "a".
    std::ifstream file(path, std::ios::binary);
    std::string line;
    std::string last;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            last = line;
    }
    return last;
}

}  // namespace nHostFiles
