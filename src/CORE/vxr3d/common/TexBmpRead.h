#pragma once
// Reads of the image readers: whole fields or nothing, the failure thrown at a site.
#include <cstdint>

#include "CORE/vxr3d/common/TexBmpError.h"
#include "Vantor/Base/File/BasicFile.h"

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

}  // namespace nTexBmpRead
