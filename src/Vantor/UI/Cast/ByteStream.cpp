/*
 * Reads and writes share the single position fAt and advance it, so reading back what was just
 * written needs a seek first.
 */
#include "Vantor/UI/Cast/ByteStream.h"

#include <cstring>

void tByteStream::mSeek(int32_t position)
{
    if (position < 0 || static_cast<size_t>(position) > fBytes.size())
        throw "file seek error";
    fAt = position;
}

tStream& tByteStream::mRead(void* buffer, int32_t count)
{
    if (count <= 0)
        return *this;
    if (static_cast<size_t>(fAt) + static_cast<size_t>(count) > fBytes.size())
        throw "file read error";
    std::memcpy(buffer, fBytes.data() + fAt, static_cast<size_t>(count));
    fAt += count;
    return *this;
}

tStream& tByteStream::mWrite(const void* buffer, int32_t count)
{
    if (count <= 0)
        return *this;
    const size_t end = static_cast<size_t>(fAt) + static_cast<size_t>(count);
    // A write inside the existing bytes overwrites them; the vector grows just by the part that
    // reaches past its end.
    if (end > fBytes.size())
        fBytes.resize(end);
    std::memcpy(fBytes.data() + fAt, buffer, static_cast<size_t>(count));
    fAt += count;
    return *this;
}
