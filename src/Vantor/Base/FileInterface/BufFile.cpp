/*
 * Reads an inner tFile in blocks and serves small reads from memory. After a refill the inner file
 * stands behind the buffered bytes, ahead of fLogicalPos, so moves, writes and the end test first
 * bring it back to the logical position. Opens and creates that succeed start over with an empty
 * buffer at position 0.
 */
#include "Vantor/Base/FileInterface/BufFile.h"

#include "Vantor/Base/Part/GenericException.h"

#include <algorithm>
#include <cstring>

tBufFile::tBufFile(int32_t bufferSize) : fBufferSize(bufferSize)
{
    if (bufferSize <= 0)
        throw GenericException();
    fBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(bufferSize));
}

tBufFile::~tBufFile() = default;

bool tBufFile::mStartOver(bool succeeded)
{
    if (succeeded) {
        mEmpty();
        fLogicalPos = 0;
    }
    return succeeded;
}

tPath tBufFile::mGetPath()
{
    return fFile.mGetPath();
}

bool tBufFile::mOpenByDialog(bool forWrite, const tString& extension, const tString& name)
{
    return mStartOver(fFile.mOpenByDialog(forWrite, extension, name));
}

bool tBufFile::mOpenByDialog(bool forWrite, const char* extension, const char* name)
{
    return mStartOver(fFile.mOpenByDialog(forWrite, extension, name));
}

// A successful probe leaves buffer and fLogicalPos alone, although it sets the inner position to
// 0; the next refill, move or write seeks back.
tPath tBufFile::mLocate(tPath path, bool probeOnly)
{
    tPath found = fFile.mLocate(path, probeOnly);
    mStartOver(found.mIsValid() && found.mExists() && !probeOnly);
    return found;
}

tPath tBufFile::mLocate(const tString& name, bool probeOnly)
{
    tPath found = fFile.mLocate(name, probeOnly);
    mStartOver(found.mIsValid() && found.mExists() && !probeOnly);
    return found;
}

bool tBufFile::mExists()
{
    return fFile.mExists();
}

bool tBufFile::mClose()
{
    return fFile.mClose();
}

bool tBufFile::mOpen(tPath path)
{
    return mStartOver(fFile.mOpen(path, false));
}

bool tBufFile::mOpen(const tString& name)
{
    return mStartOver(fFile.mOpen(name, false));
}

bool tBufFile::mOpen(const char* name)
{
    return mStartOver(fFile.mOpen(name, false));
}

bool tBufFile::mCreate(tPath path)
{
    return mStartOver(fFile.mCreate(path, false));
}

bool tBufFile::mCreate(const tString& name)
{
    return mStartOver(fFile.mCreate(name, false));
}

bool tBufFile::mCreate(const char* name)
{
    return mStartOver(fFile.mCreate(name, false));
}

bool tBufFile::mBringInnerToLogical()
{
    return fFile.mTell() == fLogicalPos || fFile.mSeek(fLogicalPos);
}

// At the end of the file the inner file may still stand earlier, after a seek within the buffer.
// The refill then seeks, reads 0 bytes and returns true; the next call sees the inner end and
// returns false, which stops mRead's loop.
bool tBufFile::mRefill()
{
    if (fFile.mIsEOF() || !mBringInnerToLogical())
        return false;
    const int32_t read = fFile.mRead(fBuffer.get(), fBufferSize);
    fBufferIndex = 0;
    // A failed read of -1 must leave the buffer empty, not with a negative fill.
    fBufferFill = std::max(read, 0);
    return read >= 0;
}

// Returns the bytes copied, fewer than count when a refill fails, and 0 for a count of 0 or less.
int32_t tBufFile::mRead(void* destination, int32_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    int32_t copied = 0;
    while (copied < count) {
        if (fBufferIndex == fBufferFill && !mRefill())
            break;
        const int32_t step = std::min(count - copied, fBufferFill - fBufferIndex);
        std::memcpy(out + copied, fBuffer.get() + fBufferIndex, static_cast<size_t>(step));
        fBufferIndex += step;
        fLogicalPos += step;
        copied += step;
    }
    return copied;
}

// With fill 1000 and index 500, a delta of -400 gives index 100, while 501 lies outside and
// empties the buffer.
void tBufFile::mMoveIndex(int64_t delta)
{
    if (fBufferIndex == fBufferFill)
        return;
    if (-delta > fBufferIndex || delta > fBufferFill - fBufferIndex)
        mEmpty();
    else
        fBufferIndex += static_cast<int32_t>(delta);
}

template <class tMove>
bool tBufFile::mMove(tMove move)
{
    // A skip is relative to the inner position, so it has to start from fLogicalPos. If the move
    // then fails, position and buffer remain as they were.
    if (!mBringInnerToLogical())
        return false;
    const int32_t before = fFile.mTell();
    if (!move())
        return false;
    fLogicalPos = fFile.mTell();
    mMoveIndex(int64_t{fLogicalPos} - before);
    return true;
}

bool tBufFile::mSkip(int32_t offset)
{
    return mMove([&] { return fFile.mSkip(offset); });
}

bool tBufFile::mSeek(int32_t position)
{
    return mMove([&] { return fFile.mSeek(position); });
}

bool tBufFile::mSeekFromEnd(int32_t offset)
{
    return mMove([&] { return fFile.mSeekFromEnd(offset); });
}

tPath tBufFile::mGetCurrentPath()
{
    return fFile.mGetPath();
}

int32_t tBufFile::mTell()
{
    return fLogicalPos;
}

int32_t tBufFile::mGetSize()
{
    return fFile.mGetSize();
}

bool tBufFile::mIsEOF()
{
    // Without this the end would be reported as soon as the last bytes were buffered, before the
    // caller had read them.
    mBringInnerToLogical();
    return fFile.mIsEOF();
}

int32_t tBufFile::mWrite(const void* source, int32_t count)
{
    if (!mBringInnerToLogical())
        return 0;
    const int32_t written = fFile.mWrite(source, count);
    if (written != -1) {
        // The buffer may hold the old bytes of the range just written, so it is dropped.
        mEmpty();
        fLogicalPos += written;
    }
    return written;
}
