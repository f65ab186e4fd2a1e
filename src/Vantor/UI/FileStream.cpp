/*
 * Forwards stream calls to the file and turns a result of 0 into a thrown text.
 */
#include "Vantor/UI/FileStream.h"

#include "Vantor/Base/FileInterface/File.h"

int32_t tFileStream::mTell()
{
    return fFile->mTell();
}

void tFileStream::mSeek(int32_t position)
{
    if (!fFile->mSeek(position))
        throw "file seek error";
}

tStream& tFileStream::mRead(void* buffer, int32_t count)
{
    // A count of 0 skips the call, as its result of 0 would pass for a failure.
    if (count != 0 && fFile->mRead(buffer, count) == 0)
        throw "file read error";
    return *this;
}

tStream& tFileStream::mWrite(const void* buffer, int32_t count)
{
    if (count != 0 && fFile->mWrite(buffer, count) == 0)
        throw "file write error";
    return *this;
}
