/*
 * Holds directories and their services in a tree whose root is a plain member, so the root exists
 * from the start and cannot be missing. One helper cuts paths into components for lookup and
 * creation alike; lookup stops with null at the first missing component, creation fills the gaps
 * in. Expiry and counting walk the tree recursively. Nothing leaves by itself: a service past its
 * time is still found and counted until the caller runs mExpire with its own clock.
 */
#include "DirectoryTree.h"

#include "online/WONAPI/Buffers.h"
#include "platform/Socket.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace nFakeSvc {

std::string SixByteAddress(uint32_t address, uint16_t port)
{
    const char bytes[6] = {static_cast<char>(port >> 8),     static_cast<char>(port),
                           static_cast<char>(address >> 24), static_cast<char>(address >> 16),
                           static_cast<char>(address >> 8),  static_cast<char>(address)};
    return std::string(bytes, sizeof bytes);
}

namespace {

std::vector<std::u16string> Components(const std::u16string& path)
{
    std::vector<std::u16string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        // Without the clamp to the size, a last component would leave slash at npos and slash + 1
        // would wrap to 0, restarting the loop. "/a//b" gives "a" and "b", and ends with at = 6
        // past the size of 5.
        const std::size_t slash = std::min(path.find(u'/', at), path.size());
        if (slash > at)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

}  // namespace

tDirectoryTree::tDirectoryTree()
{
    fRoot.fPath = u"/";
}

tDirNode* tDirectoryTree::mFind(const std::u16string& path)
{
    tDirNode* node = &fRoot;
    for (const std::u16string& part : Components(path)) {
        const auto found = node->fDirs.find(part);
        if (found == node->fDirs.end())
            return nullptr;
        node = found->second.get();
    }
    return node;
}

tDirNode& tDirectoryTree::mMake(const std::u16string& path)
{
    tDirNode* node = &fRoot;
    for (const std::u16string& part : Components(path)) {
        // Looking the name up inserts an empty pointer when it is new, so the null test tells a
        // new directory from an existing one.
        auto& child = node->fDirs[part];
        if (!child) {
            child = std::make_unique<tDirNode>();
            child->fName = part;
            // The root's own path is "/", which would double the slash: its children start from an
            // empty prefix.
            child->fPath = (node == &fRoot ? u"" : node->fPath) + u"/" + part;
        }
        node = child.get();
    }
    return *node;
}

// Name and address together identify a service, so one name may stand at two addresses. The
// pointer leads into the node's vector and holds only until services are added or removed there.
tDirService* tDirectoryTree::mFindService(tDirNode& node, const std::u16string& name, const std::string& address)
{
    for (tDirService& service : node.fServices)
        if (service.fName == name && service.fAddress == address)
            return &service;
    return nullptr;
}

namespace {

void ExpireUnder(tDirNode& node, uint64_t nowMs)
{
    // A service that expires at 5000 is kept at 4999 and dropped at 5000. Directories stay even
    // when emptied.
    std::erase_if(node.fServices, [&](const tDirService& s) { return s.fExpires != 0 && s.fExpires <= nowMs; });
    for (auto& [name, child] : node.fDirs)
        ExpireUnder(*child, nowMs);
}

std::size_t CountUnder(const tDirNode& node)
{
    std::size_t count = node.fServices.size();
    for (const auto& [name, child] : node.fDirs)
        count += CountUnder(*child);
    return count;
}

bool ReadAddress(const std::string& text, std::string& address)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const uint32_t ip = nPlatform::ParseLooseIPv4(text.substr(0, colon));
    const std::string portText = text.substr(colon + 1);
    // The digit and length checks come before std::stoul, which throws on an empty or overlong
    // number; "70000" passes them and falls to the range check.
    if (ip == 0xFFFFFFFF || portText.empty() || portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const unsigned long port = std::stoul(portText);
    if (port > 65535)
        return false;
    address = SixByteAddress(ip, static_cast<uint16_t>(port));
    return true;
}

}  // namespace

void tDirectoryTree::mExpire(uint64_t nowMs)
{
    ExpireUnder(fRoot, nowMs);
}

std::size_t tDirectoryTree::mServiceCount() const
{
    return CountUnder(fRoot);
}

bool tDirectoryTree::mLoadSeed(const std::string& path, uint32_t owner, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "the directory seed " + path + " cannot be read";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        std::string kind, first, second, third, more;
        words >> kind >> first >> second >> third;
        // What follows the third word must be blank for data and service lines, a carriage return
        // counting as blank.
        std::getline(words, more);
        const bool blank = more.find_first_not_of(" \t\r") == std::string::npos;
        bool good = false;
        if (kind.empty() || kind[0] == '#') {
            good = true;
        } else if (kind == "dir" && !first.empty() && second.empty()) {
            mMake(WONAPI::StringToWString(first));
            good = true;
        } else if (kind == "data" && !second.empty() && blank) {
            mMake(WONAPI::StringToWString(first)).fData.push_back({second, third});
            good = second.size() <= 255;
        } else if (kind == "version" && !second.empty() && third.empty()) {
            mMake(u"/Version/" + WONAPI::StringToWString(first)).fData.push_back({second, std::string()});
            good = second.size() <= 255;
        } else if (kind == "service" && !third.empty() && blank) {
            tDirService service;
            service.fName = WONAPI::StringToWString(second);
            service.fDisplayName = service.fName;
            service.fOwner = owner;
            if (ReadAddress(third, service.fAddress)) {
                mMake(WONAPI::StringToWString(first)).fServices.push_back(service);
                good = true;
            }
        }
        if (!good) {
            error = "line " + std::to_string(number) + " of the directory seed is not understood";
            // Loading stops here, with the entries of earlier lines already in the tree.
            return false;
        }
    }
    return true;
}

}  // namespace nFakeSvc
