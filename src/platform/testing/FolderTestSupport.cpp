#include "platform/testing/FolderTestSupport.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/FileAccess.h"

namespace nPlatform {

std::vector<uint8_t> ReadFileAsBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        bytes.clear();
    return bytes;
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
}

tTestFolder::~tTestFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
}

void tTestFolder::Write(const std::string& relative, const std::string& text) const
{
    const std::filesystem::path path = std::filesystem::path(fPath) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace nPlatform
