#pragma once
// Test support: a temporary folder for one test, removed with its contents afterwards,
// and the whole-file reads every test uses. Not used by the programs.
#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

// The whole contents of a file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
std::vector<uint8_t> ReadFileAsBytes(const std::string& path);
// The 16-bit samples of a WAV file's data chunk; empty when it has none.
std::vector<int16_t> ReadWaveSamples(const std::string& path);

// Removed with its contents by the destructor, or when the process exits normally if
// its owner is kept to the end of the process.
class tTestFolder {
public:
    // A fresh folder under the system's temporary folder; throws std::runtime_error
    // when none can be made, so that no test runs without one.
    tTestFolder();
    ~tTestFolder();
    tTestFolder(const tTestFolder&) = delete;
    tTestFolder& operator=(const tTestFolder&) = delete;

    const std::string& Path() const { return fPath; }
    std::string operator/(const std::string& relative) const { return fPath + "/" + relative; }

    // Writes a file (making its folders) under the folder.
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::string fPath;
};

}  // namespace nPlatform
