/*
 * Formats a site's line and text into a tErrInfo and throws it.
 */
#include "CORE/vxr3d/common/TexBmpError.h"

#include "Vantor/Base/File/ErrInfo.h"

namespace nTexBmpError {

void Throw(const tSite& site)
{
    tErrInfo info;
    throw FormatLocatedMessage(info, kTexBmpSource, site.fLine, "%s", site.fText);
}

}  // namespace nTexBmpError
