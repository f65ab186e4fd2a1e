#pragma once
// An image in a BMP or PCX file, described by its header and read only while locked.
//
// mInit opens the named file, takes it as a BMP when it starts with "BM" and as a PCX
// otherwise, reads the header and closes the file again. mLock reads the pixels (and
// the palette) into buffers the image owns; locks nest and the last mUnlock frees the
// buffers. Every read failure throws a tErrInfo located at "common\texBmp" (see
// TexBmpError.h) and leaves nothing half done: a failed mInit leaves the image
// undescribed, a failed first lock leaves it described and unlocked.
//
// Pixel rows stay as stored: pitch bytes each (padded to 4 bytes), bottom row first
// when mIsBottomUp. Palette entries are blue, green, red, 0. A PCX is decoded into the
// same layout: 8 bits per pixel for one plane, blue, green, red bytes for three.
//
// Sizes are checked before anything is allocated: a header whose width, height, depth
// or offsets cannot describe an image the 32-bit fields hold is refused, as is a
// compressed BMP and a palette of more than 256 colours; a lock refuses data the file
// is too short to hold before allocating for it.
//
// Virtual operations in this order: the file factory, the four readers (called with
// the image's file open and the buffers in place), the destructor, mInit, mClose.
#include "CORE/vxr3d/common/TexBmpError.h"
#include "CORE/vxr3d/glsurface/GLColor.h"

#include <cstdint>

class tBasicFile;

class tTexBmp {
public:
    enum eKind : int32_t { kKindNone = 0, kKindBmp = 1, kKindBmpOS2 = 2, kKindPcx = 3 };
    static constexpr int kNameSize = 260;

    tTexBmp() = default;
    tTexBmp(const tTexBmp&) = delete;
    tTexBmp& operator=(const tTexBmp&) = delete;

    // A new, unopened file object, or null: here a plain file through the C runtime.
    virtual tBasicFile* mCreateFile();
    virtual void mReadBmpHeader(tBasicFile& file);
    virtual void mReadPcxHeader(tBasicFile& file);
    virtual void mReadBmpBits(tBasicFile& file);
    virtual void mReadPcxBits(tBasicFile& file);
    virtual ~tTexBmp();
    // Describes the image in the named file (any previous one is forgotten first);
    // throws on a bad header. False, changing nothing, while the image is locked: its
    // buffers are still shown by someone.
    virtual bool mInit(const char* name);
    // Frees the buffers and forgets the image. True.
    virtual bool mClose();

    // False for an undescribed image; throws when the first lock cannot read.
    bool mLock();
    // False for an undescribed image or one not locked.
    bool mUnlock();

    int32_t mGetKind() const { return fKind; }
    const char* mGetName() const { return fName; }
    int32_t mGetBitsPerPixel() const { return fBitsPerPixel; }
    int32_t mGetWidth() const { return fWidth; }
    int32_t mGetHeight() const { return fHeight; }
    int32_t mGetPlanes() const { return fPlanes; }
    int32_t mGetBytesPerLine() const { return fBytesPerLine; }
    int32_t mGetPitch() const { return fPitch; }
    bool mIsBottomUp() const { return fBottomUp != 0; }
    int32_t mGetImageSize() const { return fImageSize; }
    int32_t mGetLockCount() const { return fLockCount; }
    uint32_t mGetDataOffset() const { return fDataOffset; }
    uint32_t mGetPaletteOffset() const { return fPaletteOffset; }
    uint32_t mGetPaletteCount() const { return fPaletteCount; }
    uint8_t* mGetPixels() const { return fPixels; }
    // fPaletteCount entries: blue, green, red, 0.
    tGLColor* mGetPaletteBuf() const { return fPaletteBuf; }

private:
    void mFreeBuffers();
    // Throws when the open file is too short for what the lock is about to read.
    void mCheckDataFits(tBasicFile& file) const;
    // Pitch and image size of the described width, height and depth; throws site when
    // they do not fit the 32-bit fields.
    void mSetSizes(const nTexBmpError::tSite& site);

    int32_t fKind = kKindNone;
    char fName[kNameSize] = {};
    int32_t fBitsPerPixel = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fPlanes = 0;
    int32_t fBytesPerLine = 0;
    int32_t fPitch = 0;
    uint8_t fBottomUp = 0;
    int32_t fImageSize = 0;
    int32_t fLockCount = 0;
    uint32_t fDataOffset = 0;
    uint32_t fPaletteOffset = 0;
    uint32_t fPaletteCount = 0;
    uint8_t* fPixels = nullptr;
    tGLColor* fPaletteBuf = nullptr;
};
