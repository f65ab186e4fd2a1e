#pragma once
// The database's whole-file reads and writes. A write cannot be left half done by a
// crash or a full disk (nPlatform::WriteFileReplacing, with this database's temporary
// names and mode 0644). Failures throw nException::tBaseException with the step, the
// path and the system's reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nDatabase {

using tFileBytes = std::vector<uint8_t>;

// The temporary files end in this marker followed by six characters; a crash can leave
// one behind, and the folder copies skip them.
constexpr std::string_view kTemporaryMarker = ".qvtmp.";
bool IsTemporaryFileName(std::string_view name);

// False when the file does not exist; any other failure to read throws.
bool ReadWholeFile(const std::string& path, tFileBytes& bytes);
void WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size);
inline void WriteFileAtomically(const std::string& path, const tFileBytes& bytes)
{
    WriteFileAtomically(path, bytes.data(), bytes.size());
}
void WriteFileAtomically(const std::string& path, std::string_view text);
// Copies a regular file's bytes to the target, through WriteFileAtomically.
void CopyFileAtomically(const std::string& from, const std::string& to);

// While one lives, this thread's WriteFileAtomically of a file that does not exist yet in
// the folder writes it there directly and flushes its bytes, without a temporary file:
// for a folder that is built under a temporary name and then put in place whole
// (nPlatform::ReplaceFolder), where no reader sees a file half written. Finish flushes
// the folder's names once, before the folder is put in place.
class tFreshFolderWrites {
public:
    explicit tFreshFolderWrites(std::string folder);
    ~tFreshFolderWrites();
    // Throws nException::tBaseException when the folder cannot be flushed.
    void Finish();
    const std::string& Folder() const { return fFolder; }

    tFreshFolderWrites(const tFreshFolderWrites&) = delete;
    tFreshFolderWrites& operator=(const tFreshFolderWrites&) = delete;

private:
    std::string fFolder;
    const tFreshFolderWrites* fOuter;
};

// Rewrites one byte of an existing file in place and flushes it, after checking that
// the four bytes at wordPosition hold expectedWord (little-endian). A one-byte write
// cannot be torn: the file holds either the old or the new byte.
void WriteByteInPlace(const std::string& path, uint64_t wordPosition, uint32_t expectedWord, uint32_t byteIndex,
                      uint8_t value);

}  // namespace nDatabase
