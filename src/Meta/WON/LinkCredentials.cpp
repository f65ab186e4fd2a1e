/*
 * Loads the link key after checking the path, the file's type, its permissions and its size, in
 * that order; the first check that fails gives the reason. The caller's key is emptied at the
 * start and filled after the last check, so a failure never leaves part of a key in it.
 */
#include "Meta/WON/LinkCredentials.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace nLinkKey {

bool ReadLinkKey(const std::string& path, std::vector<uint8_t>& key, std::string& reason)
{
    namespace fs = std::filesystem;
    key.clear();
    if (path.empty()) {
        reason = "no link key file is set";
        return false;
    }
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status)) {
        reason = "the link key file " + path + " cannot be read";
        return false;
    }
    // Modes 0600 and 0400 pass; 0640 fails by the group's read bit and 0700 by the owner's execute
    // bit.
    const fs::perms others = fs::perms::group_all | fs::perms::others_all | fs::perms::owner_exec;
    if ((status.permissions() & others) != fs::perms::none) {
        reason = "the link key file " + path + " may be read by others than its owner (it must be mode 0600)";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (file)
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        reason = "the link key file " + path + " cannot be read";
        return false;
    }
    // The bytes are taken raw: a newline at the end counts towards the size and is part of the
    // key.
    if (bytes.size() < kMinKeyBytes || bytes.size() > kMaxKeyBytes) {
        reason = "the link key file " + path + " holds " + std::to_string(bytes.size()) + " bytes, not " +
                 std::to_string(kMinKeyBytes) + " to " + std::to_string(kMaxKeyBytes);
        return false;
    }
    key = std::move(bytes);
    return true;
}

}  // namespace nLinkKey
