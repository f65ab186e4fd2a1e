/*
 * Picks the file object an image reads through, looking at the volume's state afresh on each call.
 */
#include "CORE/vxr3d/common/TexBmpZip.h"

#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <new>

tBasicFile* CreateVolumeFile(tZipArchive* volume)
{
    if (volume && volume->mGetState() == tZipArchive::kOpen)
        return new (std::nothrow) tBasicFileZipNamespace::tBasicFileZip(volume);
    return GetCrtFileSystem();
}
