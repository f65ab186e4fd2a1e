#pragma once
// The readers of the glyph font store. tFontFileIO reads one file at a time by name
// through a file over the fonts archive (FontFiles.h): a name is served from disk when
// such a file exists, else from the archive's stored entry of that name. It remembers
// the name of the open file (empty after a failed open), so that consecutive glyphs of
// one font are read without reopening. tTextFontFileIO reads the font list: bytes
// through a 512-byte buffer, and lines ending at CR, LF or CR LF.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>
#include <memory>
#include <string>

class tFontFileIO {
public:
    // Takes a new file over the fonts archive; without one every open fails.
    tFontFileIO();
    tFontFileIO(const tFontFileIO&) = delete;
    tFontFileIO& operator=(const tFontFileIO&) = delete;
    ~tFontFileIO();

    // Closes the current file and opens the named one for reading.
    bool mOpen(const char* name);
    void mClose();
    bool mIsOpen() const;
    // Bytes read; 0 without file.
    uint32_t mRead(void* buffer, uint32_t count);
    // Reads exactly count bytes, or fails.
    bool mReadAll(void* buffer, uint32_t count) { return mRead(buffer, count) == count; }
    bool mSeek(uint32_t position);
    // The open file's size in bytes; 0 without file.
    uint32_t mSize() const;
    const std::string& mGetOpenName() const { return fOpenName; }
    bool mHasFile() const { return fFile != nullptr; }

private:
    std::unique_ptr<tBasicFile> fFile;
    std::string fOpenName;
};

class tTextFontFileIO {
public:
    static constexpr int kBufferSize = 512;

    tTextFontFileIO() = default;
    virtual ~tTextFontFileIO() = default;

    // Opens the named file and starts reading it from its first byte.
    virtual bool mOpen(const char* name);
    // The next byte (0 to 255), or -1 at the end.
    int mGetChar();
    // The next line into buffer (max bytes: at most max - 1 characters and the
    // terminator); a longer line continues at the next call. Null once the end was met.
    char* mGetLine(char* buffer, int max);

private:
    tFontFileIO fFile;
    uint8_t fBuffer[kBufferSize] = {};
    bool fAtEnd = false;
    int32_t fPos = 0;
    int32_t fLen = 0;
    int32_t fPushBack = -1;
};
