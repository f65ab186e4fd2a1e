#pragma once
// The images that may live in a zip volume. tTexBmpZip is given its volume at
// construction; tTexMgrBmp is the texture manager's entry, whose volume the manager
// owns (none unless it sets one). Both open a name inside the volume when it is set and
// open (a plain file of that name still comes first, see BasicFileZip.h), else as a
// plain file. Neither owns its volume, which must outlive the image's locks.
#include "CORE/vxr3d/common/TexBmp.h"

class tZipArchive;

// A new file in volume when volume is set and open, else a plain file; null when none
// can be made.
tBasicFile* CreateVolumeFile(tZipArchive* volume);

class tTexBmpZip : public tTexBmp {
public:
    explicit tTexBmpZip(tZipArchive* volume) : fVolume(volume) {}

    tBasicFile* mCreateFile() override { return CreateVolumeFile(fVolume); }

    tZipArchive* mGetVolume() const { return fVolume; }

private:
    tZipArchive* fVolume;
};

class tTexMgrBmp : public tTexBmp {
public:
    tTexMgrBmp() = default;

    tBasicFile* mCreateFile() override { return CreateVolumeFile(fVolume); }

    tZipArchive* mGetVolume() const { return fVolume; }
    void mSetVolume(tZipArchive* volume) { fVolume = volume; }

private:
    tZipArchive* fVolume = nullptr;
};
