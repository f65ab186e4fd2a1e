#pragma once
// A temporary folder for one test, removed with its contents afterwards.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace nPlatform {

// The whole contents of a file; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class tTestFolder {
public:
    tTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_platform_XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            fPath = pattern;
    }
    ~tTestFolder()
    {
        std::error_code ignored;
        if (!fPath.empty())
            std::filesystem::remove_all(fPath, ignored);
    }
    tTestFolder(const tTestFolder&) = delete;
    tTestFolder& operator=(const tTestFolder&) = delete;

    const std::string& Path() const { return fPath; }
    std::string operator/(const std::string& relative) const { return fPath + "/" + relative; }

    // Writes a file (making its folders) under the folder.
    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::path path = std::filesystem::path(fPath) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::string fPath;
};

}  // namespace nPlatform
