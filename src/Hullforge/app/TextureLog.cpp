/*
 * Hooks into the texture table's loading and appends the names of deep textures to a log file.
 */
#include "Hullforge/app/TextureLog.h"

#include "CORE/vxr3d/common/TexBmpZip.h"
#include "fx/TexMgrBmpTable.h"
#include "platform/FileAccess.h"

#include <cstdio>

namespace nTextureLog {

void NoteLoadedTexture(const tTexMgrBmp& texture)
{
    // Textures of exactly 8 bits and those without a name leave no line.
    if (texture.mGetBitsPerPixel() <= 8 || !texture.mGetName())
        return;
    if (std::FILE* file = nPlatform::OpenStream(kFileName, "a")) {
        std::fprintf(file, "%s\n", texture.mGetName());
        std::fclose(file);
    }
}

void Watch(bool on)
{
    tTexMgrBmpTable::SetLoadedHook(on ? NoteLoadedTexture : nullptr);
}

}  // namespace nTextureLog
