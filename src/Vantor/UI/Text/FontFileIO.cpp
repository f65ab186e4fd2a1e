/*
 * Reads font files and the font list through one archive file object kept for the reader's
 * lifetime. Failures come back as false, 0 or null, and a call without an open file does nothing.
 * The text reader adds a buffer, an end flag and one byte of push-back, all reset when a file is
 * opened.
 */
#include "Vantor/UI/Text/FontFileIO.h"

#include "Vantor/UI/Text/FontFiles.h"

#include <limits>

tFontFileIO::tFontFileIO() : fFile(NewFontArchiveFile()) {}

tFontFileIO::~tFontFileIO()
{
    mClose();
}

bool tFontFileIO::mOpen(const char* name)
{
    // Empties fOpenName first, so name must not point into it.
    mClose();
    if (fFile == nullptr || name == nullptr || !fFile->mOpenRead(name)) {
        fOpenName.clear();
        return false;
    }
    fOpenName = name;
    return true;
}

void tFontFileIO::mClose()
{
    if (fFile != nullptr && fFile->mIsOpen())
        fFile->mClose();
    fOpenName.clear();
}

bool tFontFileIO::mIsOpen() const
{
    return fFile != nullptr && fFile->mIsOpen();
}

uint32_t tFontFileIO::mRead(void* buffer, uint32_t count)
{
    if (fFile == nullptr || !fFile->mIsOpen() || buffer == nullptr)
        return 0;
    return fFile->mRead(buffer, count);
}

bool tFontFileIO::mSeek(uint32_t position)
{
    // The underlying seek takes a signed position, and a larger value would turn negative.
    if (fFile == nullptr || !fFile->mIsOpen() || position > uint32_t{std::numeric_limits<int32_t>::max()})
        return false;
    return fFile->mSeek(static_cast<int32_t>(position));
}

uint32_t tFontFileIO::mSize() const
{
    return fFile != nullptr && fFile->mIsOpen() ? fFile->mSize() : 0;
}

bool tTextFontFileIO::mOpen(const char* name)
{
    fAtEnd = false;
    fPos = 0;
    fLen = 0;
    fPushBack = -1;
    return fFile.mOpen(name);
}

int tTextFontFileIO::mGetChar()
{
    if (fAtEnd)
        return -1;
    if (fPushBack >= 0) {
        const int pushed = fPushBack;
        fPushBack = -1;
        return pushed;
    }
    if (fPos >= fLen) {
        fPos = 0;
        fLen = static_cast<int32_t>(fFile.mRead(fBuffer, kBufferSize));
        if (fLen <= 0) {
            fLen = 0;
            fAtEnd = true;
            return -1;
        }
    }
    return fBuffer[fPos++];
}

char* tTextFontFileIO::mGetLine(char* buffer, int max)
{
    if (fAtEnd || buffer == nullptr || max < 1)
        return nullptr;
    int stored = 0;
    while (stored < max - 1) {
        const int c = mGetChar();
        // The call that meets the end still returns what it has, perhaps an empty line; the
        // following call gives null.
        if (c < 0 || c == '\n')
            break;
        if (c == '\r') {
            const int next = mGetChar();
            // A lone CR also ends a line, so the byte read to look for LF is kept for the next
            // line.
            if (next >= 0 && next != '\n')
                fPushBack = next;
            break;
        }
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = 0;
    return buffer;
}
