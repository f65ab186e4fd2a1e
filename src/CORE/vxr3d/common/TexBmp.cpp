/*
 * Runs the life of one image: described from its file header, locked while its pixels are in
 * memory, and closed. mInit picks a header reader, which fills the size, offset and palette
 * fields. The first mLock opens the file again by fName, checks its length against those fields
 * and has the reader for fKind fill the buffers, which later locks share through fLockCount. A
 * fKind of kKindNone marks an image without a description, which mLock and mUnlock turn down.
 * Failures unwind by exception, so each catch restores a consistent state before passing the error
 * on.
 */
#include "CORE/vxr3d/common/TexBmp.h"

#include "CORE/vxr3d/common/TexBmpRead.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/MemAlloc.h"

#include <cstring>
#include <memory>

using nTexBmpError::Throw;

namespace {

// A PCX run writes at most 63 values from one or two bytes, so a row of n values takes
// at least n / 63 bytes, rounded up.
constexpr int64_t kLongestPcxRun = 63;

}  // namespace

tTexBmp::~tTexBmp()
{
    // During destruction the call reaches this class's mClose, not an override in a derived class.
    mClose();
}

tBasicFile* tTexBmp::mCreateFile()
{
    return GetCrtFileSystem();
}

bool tTexBmp::mInit(const char* name)
{
    if (fLockCount > 0)
        return false;
    std::unique_ptr<tBasicFile> file(mCreateFile());
    mClose();
    if (!file)
        Throw(nTexBmpError::kInitNoFile);
    if (!name)
        name = "";
    // Opening is not checked: a file that cannot be opened fails in its first read.
    file->mOpenRead(name);
    // The signature test consumes two bytes, so the starting position is kept and restored: either
    // reader expects to begin at the header's first byte.
    const uint32_t start = file->mTell();
    uint8_t signature[2] = {};
    const bool isBmp = file->mRead(signature, 2) == 2 && signature[0] == 'B' && signature[1] == 'M';
    file->mSeek(static_cast<int32_t>(start));
    try {
        if (isBmp)
            mReadBmpHeader(*file);
        else
            mReadPcxHeader(*file);
    } catch (...) {
        // The readers set fKind and other fields before their last checks, so a late throw would
        // otherwise leave a half-described image that mLock accepts.
        mClose();
        throw;
    }
    std::strncpy(fName, name, kNameSize - 1);
    // strncpy writes no terminator when the name fills all the bytes it may copy.
    fName[kNameSize - 1] = '\0';
    file->mClose();
    return true;
}

bool tTexBmp::mClose()
{
    mFreeBuffers();
    fKind = kKindNone;
    fName[0] = '\0';
    fBitsPerPixel = fWidth = fHeight = fPlanes = fBytesPerLine = fPitch = 0;
    fBottomUp = 0;
    fImageSize = fLockCount = 0;
    fDataOffset = fPaletteOffset = fPaletteCount = 0;
    return true;
}

bool tTexBmp::mLock()
{
    if (fKind == kKindNone)
        return false;
    if (fLockCount == 0) {
        std::unique_ptr<tBasicFile> file(mCreateFile());
        if (!file)
            Throw(nTexBmpError::kLockNoFile);
        file->mOpenRead(fName);
        try {
            mCheckDataFits(*file);
            fPixels = static_cast<uint8_t*>(tMemAlloc(static_cast<size_t>(fImageSize)));
            if (!fPixels)
                Throw(nTexBmpError::kLockNoMemory);
            switch (fKind) {
            case kKindBmp:
            case kKindBmpOS2:
                mReadBmpBits(*file);
                break;
            case kKindPcx:
                mReadPcxBits(*file);
                break;
            default:
                Throw(nTexBmpError::kLockBadKind);
            }
        } catch (...) {
            // fLockCount is raised only after a full read, so it is still 0 here and the next
            // mLock starts afresh.
            mFreeBuffers();
            throw;
        }
        file->mClose();
    }
    ++fLockCount;
    return true;
}

bool tTexBmp::mUnlock()
{
    if (fKind == kKindNone)
        return false;
    // An unlock without a lock takes the count to -1; putting it back to 0 keeps the next mLock
    // reading the file.
    if (--fLockCount < 0) {
        fLockCount = 0;
        return false;
    }
    if (fLockCount == 0)
        mFreeBuffers();
    return true;
}

void tTexBmp::mFreeBuffers()
{
    tMemFree(fPixels);
    tMemFree(fPaletteBuf);
    fPixels = nullptr;
    fPaletteBuf = nullptr;
}

// Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, a pitch of 16 bytes.
void tTexBmp::mSetSizes(const nTexBmpError::tSite& site)
{
    if (fWidth < 1 || fHeight < 1 || fBitsPerPixel < 1)
        Throw(site);
    // Below 2^48 for any 32-bit width and depth; the product is taken only once the
    // pitch is known to fit, so that it cannot overflow either.
    const int64_t pitch = (int64_t{fWidth} * fBitsPerPixel + 31) / 32 * 4;
    if (pitch > INT32_MAX || pitch * fHeight > INT32_MAX)
        Throw(site);
    const int64_t imageSize = pitch * fHeight;
    fPitch = static_cast<int32_t>(pitch);
    fImageSize = static_cast<int32_t>(imageSize);
}

void tTexBmp::mCheckDataFits(tBasicFile& file) const
{
    const int64_t size = file.mSize();
    if (fKind == kKindPcx) {
        const int64_t rowValues = int64_t{fWidth} * fPlanes;
        // A lower bound only: 8 pixels in three planes are 24 values, at least 1 byte a row. Data
        // that passes can still run out while being decoded, which mReadPcxBits reports.
        const int64_t leastBytes = (rowValues + kLongestPcxRun - 1) / kLongestPcxRun * fHeight;
        if (fDataOffset > size || leastBytes > size - fDataOffset)
            Throw(nTexBmpError::kPcxBitsShort);
        if (fPaletteCount != 0 && fPaletteOffset + int64_t{768} > size)
            Throw(nTexBmpError::kPcxTriplesShort);
        return;
    }
    if (fPaletteCount != 0) {
        // The 64-bit entry size makes the sum below 64-bit too, so a large offset cannot wrap
        // round and pass.
        const int64_t entrySize = fKind == kKindBmpOS2 ? 3 : 4;
        if (fPaletteOffset + entrySize * fPaletteCount > size)
            Throw(fKind == kKindBmpOS2 ? nTexBmpError::kBmpTriplesShort : nTexBmpError::kBmpQuadsShort);
    }
    if (fDataOffset + int64_t{fImageSize} > size)
        Throw(nTexBmpError::kBmpBitsShort);
}
