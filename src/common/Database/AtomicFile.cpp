/*
 * Reads and writes the database's files and turns failures into exceptions. Whole-file writes meet
 * in the pointer form of WriteFileAtomically, which the text form and CopyFileAtomically call. It
 * replaces the target through a temporary file, unless the thread's innermost tFreshFolderWrites
 * names the target's folder and the name is still free; then WriteFresh writes directly. Those
 * objects form a stack for each thread, linked by fOuter from tlFreshFolder. WriteByteInPlace
 * stands apart: it checks and changes an existing file.
 */
#include "common/Database/AtomicFile.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "platform/FileAccess.h"
#include "platform/LittleEndian.h"
#include "platform/ReplaceFile.h"
#include "platform/ReplaceFolder.h"

#include <algorithm>
#include <filesystem>

namespace nDatabase {

namespace {

[[noreturn]] void Throw(const std::string& message, int line)
{
    throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, line);
}

// what, the path and the reason of the file layer's last failure on this thread.
[[noreturn]] void Fail(const char* what, const std::string& path, int line)
{
    // The text is that of the last failure, so call this before any other file operation on the
    // thread.
    Throw(std::string(what) + " " + path + ": " + nPlatform::FileAccessErrorText(), line);
}

// The target's name, the marker and six letters or digits, which the folder copies
// know to skip.
std::string TemporaryName(const std::string& target, uint64_t unique)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Multiplying by an odd number spreads neighbouring values apart, and the shift brings high
    // bits down to where the first digits are taken.
    uint64_t mixed = unique * 0x9E3779B97F4A7C15ull;
    mixed ^= mixed >> 29;
    std::string name = target + std::string(kTemporaryMarker);
    for (int i = 0; i < 6; ++i) {
        name += kDigits[mixed % 62];
        mixed /= 62;
    }
    return name;
}

thread_local const tFreshFolderWrites* tlFreshFolder = nullptr;

}  // namespace

// Remembers the object that was current before; the destructor puts it back, so nested ones must
// end in reverse order on the same thread.
tFreshFolderWrites::tFreshFolderWrites(std::string folder) : fFolder(std::move(folder)), fOuter(tlFreshFolder)
{
    tlFreshFolder = this;
}

tFreshFolderWrites::~tFreshFolderWrites()
{
    tlFreshFolder = fOuter;
}

void tFreshFolderWrites::Finish()
{
    if (!nPlatform::FlushFolder(fFolder))
        Fail("Could not flush the folder", fFolder, __LINE__);
}

namespace {

bool IsInFreshFolder(const std::string& path)
{
    // The folders are compared as path text: a Folder() with a trailing slash does not match, and
    // the write then goes through a temporary file.
    return tlFreshFolder != nullptr && std::filesystem::path(path).parent_path() == tlFreshFolder->Folder() &&
           !nPlatform::NameExists(path);
}

// A new file's bytes, written and flushed; a failure removes what was made.
void WriteFresh(const std::string& path, const uint8_t* data, std::size_t size)
{
    const int file = nPlatform::OpenFile(path, nPlatform::tOpen::kReadWrite);
    if (file < 0)
        Fail("Could not make", path, __LINE__);
    // The mode that a replaced file gets.
    bool written = nPlatform::SetMode(path, 0644);
    // Pieces of at most 1 GiB keep the size within 32 bits: 2.5 GiB takes three. A short write
    // counts as a failure, and empty data skips the loop but is still flushed.
    for (std::size_t done = 0; written && done < size;) {
        const uint32_t piece = static_cast<uint32_t>(std::min<std::size_t>(size - done, 1u << 30));
        const int64_t moved = nPlatform::WriteAt(file, data + done, piece, static_cast<int64_t>(done));
        written = moved == int64_t(piece);
        done += piece;
    }
    const bool flushed = written && nPlatform::SyncFileData(file);
    // Taken before the close and the removal, which could replace the reason.
    const std::string reason = nPlatform::FileAccessErrorText();
    nPlatform::CloseFile(file);
    if (!flushed) {
        nPlatform::RemoveName(path);
        Throw(std::string(written ? "Could not flush " : "Could not write ") + path + ": " + reason, __LINE__);
    }
}

}  // namespace

bool IsTemporaryFileName(std::string_view name)
{
    const std::size_t at = name.rfind(kTemporaryMarker);
    // The marker has 7 characters, so 13 must remain from it on: "db.bin.qvtmp.a1B2c3" has 19 and
    // the marker starts at 6. Which six characters follow is not checked.
    return at != std::string_view::npos && name.size() - at == kTemporaryMarker.size() + 6;
}

bool ReadWholeFile(const std::string& path, tFileBytes& bytes)
{
    switch (nPlatform::ReadFileBytes(path, bytes).fStep) {
    case nPlatform::tReadStep::kNone:
        return true;
    case nPlatform::tReadStep::kMissing:
        return false;
    case nPlatform::tReadStep::kOpen:
        Fail("Could not open", path, __LINE__);
    case nPlatform::tReadStep::kNotRegular:
        Fail("Not a regular file:", path, __LINE__);
    case nPlatform::tReadStep::kRead:
        break;
    }
    Fail("Could not read", path, __LINE__);
}

void WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size)
{
    if (IsInFreshFolder(path)) {
        WriteFresh(path, data, size);
        return;
    }
    nPlatform::tReplaceOptions options;
    options.fTemporaryName = TemporaryName;
    options.fMode = 0644;
    // The replacing layer's text already names the step and the path, so Throw is used and not
    // Fail.
    if (!nPlatform::WriteFileReplacing(path, std::string_view(reinterpret_cast<const char*>(data), size), options))
        Throw(nPlatform::ReplaceFileErrorText(), __LINE__);
}

void WriteFileAtomically(const std::string& path, std::string_view text)
{
    WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void CopyFileAtomically(const std::string& from, const std::string& to)
{
    tFileBytes bytes;
    // A missing source is an error here, though ReadWholeFile reports it by a plain false.
    if (!ReadWholeFile(from, bytes))
        Fail("Could not open", from, __LINE__);
    WriteFileAtomically(to, bytes);
}

void WriteByteInPlace(const std::string& path, uint64_t wordPosition, uint32_t expectedWord, uint32_t byteIndex,
                      uint8_t value)
{
    const nPlatform::tFileDescriptor file(nPlatform::OpenFile(path, nPlatform::tOpen::kUpdate));
    if (!file)
        Fail("Could not open", path, __LINE__);
    uint8_t word[4] = {0, 0, 0, 0};
    const int64_t got = nPlatform::ReadAt(file.Get(), word, 4, static_cast<int64_t>(wordPosition));
    if (got < 0)
        Fail("Could not read", path, __LINE__);
    // Everything is checked before the write. Fewer than four bytes read means that the entry runs
    // past the end of the file.
    if (got != 4 || nPlatform::GetLittleEndian<uint32_t>(word) != expectedWord || byteIndex > 3)
        Throw("The file " + path + " does not hold the expected entry at offset " + std::to_string(wordPosition) +
                  "; it was left unchanged",
              __LINE__);
    // Index 0 is the word's lowest byte and 3 its highest: position 1 with index 3 writes offset
    // 4.
    const int64_t written = nPlatform::WriteAt(file.Get(), &value, 1, static_cast<int64_t>(wordPosition + byteIndex));
    if (written < 0)
        Fail("Could not write", path, __LINE__);
    if (written != 1)
        Throw("Could not write " + path + ": the byte was not taken", __LINE__);
    if (!nPlatform::SyncFileData(file.Get()))
        Fail("Could not flush", path, __LINE__);
}

}  // namespace nDatabase
