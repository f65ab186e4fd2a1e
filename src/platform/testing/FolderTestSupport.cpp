#include "platform/testing/FolderTestSupport.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

namespace nPlatform {

namespace {

// The folders of this process not yet removed, each with the process that made it. A
// folder whose owner is kept to the end of the process (a server left running for every
// input of a fuzz target) goes at exit all the same; a forked child that exits leaves its
// parent's folders alone.
struct tLiveFolders {
    std::mutex fLock;
    std::map<std::string, pid_t> fMade;
};

tLiveFolders& LiveFolders()
{
    // Never destroyed: folders kept in static objects leave it after every destructor.
    static tLiveFolders* live = [] {
        auto* made = new tLiveFolders;
        std::atexit([] {
            tLiveFolders& folders = LiveFolders();
            const std::lock_guard<std::mutex> hold(folders.fLock);
            for (const auto& [path, process] : folders.fMade)
                if (process == ::getpid()) {
                    std::error_code ignored;
                    std::filesystem::remove_all(path, ignored);
                }
            folders.fMade.clear();
        });
        return made;
    }();
    return *live;
}

}  // namespace

std::vector<uint8_t> ReadFileAsBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        bytes.clear();
    return bytes;
}

std::vector<int16_t> ReadWaveSamples(const std::string& path)
{
    const std::vector<uint8_t> file = ReadFileAsBytes(path);
    std::vector<int16_t> samples;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint32_t size =
            file[at + 4] | (file[at + 5] << 8) | (file[at + 6] << 16) | (uint32_t{file[at + 7]} << 24);
        const bool data =
            std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4) == "data";
        at += 8;
        if (data) {
            const size_t end = std::min(file.size(), at + size);
            for (; at + 1 < end; at += 2)
                samples.push_back(static_cast<int16_t>(static_cast<uint16_t>(file[at] | (file[at + 1] << 8))));
            break;
        }
        at += size;
    }
    return samples;
}

std::string ReadFileText(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFileAsBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

tTestFolder::tTestFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    fPath = pattern;
    tLiveFolders& live = LiveFolders();
    const std::lock_guard<std::mutex> hold(live.fLock);
    live.fMade[fPath] = ::getpid();
}

tTestFolder::~tTestFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
    tLiveFolders& live = LiveFolders();
    const std::lock_guard<std::mutex> hold(live.fLock);
    live.fMade.erase(fPath);
}

void tTestFolder::Write(const std::string& relative, const std::string& text) const
{
    const std::filesystem::path path = std::filesystem::path(fPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace nPlatform
