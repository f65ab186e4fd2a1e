/*
 * Moves a checked position through a fixed memory block: seeks set it, reads and writes copy there
 * and then advance it.
 */
#include "Vantor/UI/Group/BufferStream.h"

#include <cstring>

void tBufferStream::mSeek(int32_t position)
{
    // The end itself is a valid position: with 10 bytes, 10 is accepted and 11 throws.
    if (position < 0 || static_cast<size_t>(position) > fSize)
        throw "file seek error";
    fAt = static_cast<size_t>(position);
}

tStream& tBufferStream::mRead(void* buffer, int32_t count)
{
    if (count <= 0)
        return *this;
    // fAt never passes fSize, so this unsigned subtraction cannot wrap.
    if (static_cast<size_t>(count) > fSize - fAt)
        throw "file read error";
    std::memcpy(buffer, fData + fAt, static_cast<size_t>(count));
    fAt += static_cast<size_t>(count);
    return *this;
}

tStream& tBufferStream::mWrite(const void* buffer, int32_t count)
{
    if (count <= 0)
        return *this;
    if (static_cast<size_t>(count) > fSize - fAt)
        throw "file write error";
    std::memcpy(fData + fAt, buffer, static_cast<size_t>(count));
    fAt += static_cast<size_t>(count);
    return *this;
}
