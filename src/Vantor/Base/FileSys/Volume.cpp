/*
 * Answers questions about a volume by asking the file system afresh on each call, so no figure is
 * cached in the record. The size getters go through Query, which throws on failure, and Clamp,
 * which fits the 64-bit figures into 32 bits. The root folder is registered with the manager on
 * request.
 */
#include "Vantor/Base/FileSys/Volume.h"

#include "Vantor/Base/FileSys/Dir.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "platform/FileAccess.h"

#include <limits>

namespace {

nPlatform::tVolumeInfo Query(const tString& root)
{
    nPlatform::tVolumeInfo info;
    if (!nPlatform::QueryVolume(nNativeText::ToNative(root), info))
        throw "Error in system getting cluster size";
    return info;
}

uint32_t Clamp(uint64_t value)
{
    return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(value);
}

}  // namespace

twVolume::twVolume(const tString& name, const tString& root) : tgVolume(name), fRoot(root)
{
    // With an empty label the full name is just the root: "" and "/" give "/".
    fFullName = name;
    fFullName += root;
}

uint32_t twVolume::mGetClusterSize() const
{
    return Clamp(Query(fRoot).fBlockSize);
}

uint32_t twVolume::mGetTotalClusters() const
{
    return Clamp(Query(fRoot).fTotalBlocks);
}

uint32_t twVolume::mGetFreeClusters() const
{
    return Clamp(Query(fRoot).fFreeBlocks);
}

uint32_t twVolume::mGetType() const
{
    nPlatform::tVolumeInfo info;
    if (!nPlatform::QueryVolume(nNativeText::ToNative(fRoot), info))
        throw "Error in system getting vol type";
    // The kind is compared as 32 bits because the constants with the top bit set, such as
    // 0xFF534D42, would not match a sign-extended f_type.
    switch (static_cast<uint32_t>(info.fKind)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
        return 3;
    case 0x9660u:      // ISO 9660
    case 0x15013346u:  // UDF
        return 2;
    default:
        return 1;
    }
}

tDir twVolume::mGetRootDir() const
{
    // The root folder has an empty name and an invalid parent handle. It takes over the volume's
    // session before it is added.
    twDir root(tString(), fSelf, tDir());
    root.mSetSession(fSession);
    return tFSCookiePart::Instance()->mGetManager().mAddDir(root);
}
