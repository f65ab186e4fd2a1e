#pragma once
// Reads of the image readers: whole fields or nothing, the failure thrown at a site.
#include "CORE/vxr3d/common/TexBmpError.h"
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>

namespace nTexBmpRead {

// Exactly count bytes into buffer, else throws site.
inline void ReadExact(tBasicFile& file, void* buffer, uint32_t count, const nTexBmpError::tSite& site)
{
    if (file.mRead(buffer, count) != count)
        nTexBmpError::Throw(site);
}

inline uint8_t ReadByte(tBasicFile& file, const nTexBmpError::tSite& site)
{
    uint8_t value = 0;
    ReadExact(file, &value, 1, site);
    return value;
}

inline void SeekTo(tBasicFile& file, uint32_t offset, const nTexBmpError::tSite& site)
{
    if (offset > static_cast<uint32_t>(INT32_MAX) || !file.mSeek(static_cast<int32_t>(offset)))
        nTexBmpError::Throw(site);
}

// Widens count colour triples at the start of entries, in place, into 4-byte entries of
// blue, green, red, 0; from the last entry down, so that no triple is overwritten before
// it is read. A triple is blue, green, red, or red, green, blue when redFirst.
inline void WidenTriples(uint8_t* entries, uint32_t count, bool redFirst)
{
    const int redAt = redFirst ? 0 : 2;
    for (uint32_t i = count; i-- > 0;) {
        const uint8_t red = entries[3 * i + redAt];
        const uint8_t green = entries[3 * i + 1];
        const uint8_t blue = entries[3 * i + 2 - redAt];
        entries[4 * i] = blue;
        entries[4 * i + 1] = green;
        entries[4 * i + 2] = red;
        entries[4 * i + 3] = 0;
    }
}

}  // namespace nTexBmpRead
