#pragma once
// Test and benchmark support: whole-file writes and a builder of zip archives in memory,
// beside the temporary folder and whole-file read of platform/testing. Not used by the
// engine itself.
#include "Vantor/Base/File/ZipWriter.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace nTestFiles {

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One entry of a built archive and where the builder put things (for tests that damage
// archives): those of the engine's one zip writer.
using tZipItem = nZipWriter::tEntry;
using tZipLayout = nZipWriter::tLayout;

// A zip archive with local headers, data, central directory and end record.
inline std::vector<uint8_t> BuildZip(const std::vector<tZipItem>& items, const std::string& comment = {},
                                     tZipLayout* layout = nullptr)
{
    std::vector<uint8_t> out;
    std::string error;
    if (!nZipWriter::Write(items, comment, out, error, layout))
        throw std::runtime_error("cannot build zip: " + error);
    return out;
}

}  // namespace nTestFiles
