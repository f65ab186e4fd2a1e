/*
 * Reads a plain file or a stored archive entry through one inner C runtime file. mOpenRead tries
 * the plain name first, then finds the entry and opens the archive itself, with fDataOffset
 * translating entry positions into archive positions. While fInArchive is set, size, position and
 * end come from the fields, and mSeekTo and mRead keep fPosition in step with the inner file.
 * Otherwise calls pass straight to the inner file.
 */
#include "Vantor/Base/File/BasicFileZip.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <new>

namespace tBasicFileZipNamespace {

tBasicFileZip::tBasicFileZip(tZipArchive* archive)
    : fInner(new (std::nothrow) tBasicFileCRTNamespace::tBasicFileCRT),
      fArchive(archive)
{
}

bool tBasicFileZip::mOpenRead(const char* name)
{
    mClose();
    if (!fInner)
        return false;
    if (fInner->mOpenRead(name)) {
        fInArchive = false;
        return true;
    }
    if (!fArchive)
        return false;
    const tZipEntry* entry = fArchive->mFind(name);
    // Method 0 means stored in the zip format: the entry's bytes lie in the archive unchanged and
    // can be read without unpacking, provided both sizes agree.
    if (!entry || entry->fMethod != 0 || entry->fCompressedSize != entry->fUncompressedSize)
        return false;
    if (!fInner->mOpenRead(fArchive->mGetName()))
        return false;
    fSize = entry->fUncompressedSize;
    fPosition = 0;
    fDataOffset = entry->fDataOffset;
    fInArchive = true;
    // Needs the fields and fInArchive set first, since the flag selects the archive route. It
    // moves the inner file from the archive's start to the entry's first byte.
    if (!mSeek(0)) {
        mClose();
        return false;
    }
    return true;
}

bool tBasicFileZip::mOpenWrite(const char* name)
{
    mClose();
    if (!fInner || !fInner->mOpenWrite(name))
        return false;
    fInArchive = false;
    return true;
}

bool tBasicFileZip::mIsOpen()
{
    return fInner && fInner->mIsOpen();
}

bool tBasicFileZip::mClose()
{
    fInArchive = false;
    fSize = fPosition = fDataOffset = 0;
    return !fInner || fInner->mClose();
}

bool tBasicFileZip::mIsEOF()
{
    if (!fInner)
        return false;
    // In an archive the end is reached as soon as the position equals the size, with no read past
    // it needed.
    return fInArchive ? fPosition >= fSize : fInner->mIsEOF();
}

uint32_t tBasicFileZip::mRead(void* buffer, uint32_t count)
{
    if (!fInner)
        return 0;
    if (!fInArchive)
        return fInner->mRead(buffer, count);
    // Without this limit a read would run on into whatever follows the entry. At position 98 of
    // 100, a request for 4 becomes 2.
    const uint32_t left = fPosition < fSize ? fSize - fPosition : 0;
    if (count > left)
        count = left;
    if (count == 0)
        return 0;
    const uint32_t got = fInner->mRead(buffer, count);
    fPosition += got;
    return got;
}

uint32_t tBasicFileZip::mWrite(const void* buffer, uint32_t count)
{
    if (!fInner || fInArchive)
        return 0;
    return fInner->mWrite(buffer, count);
}

uint32_t tBasicFileZip::mTell()
{
    if (!fInner)
        return 0;
    return fInArchive ? fPosition : fInner->mTell();
}

uint32_t tBasicFileZip::mSize()
{
    if (!fInner)
        return 0;
    return fInArchive ? fSize : fInner->mSize();
}

bool tBasicFileZip::mSeekTo(int64_t target)
{
    if (target < 0 || target > fSize)
        return false;
    // Added in 64 bits because the sum can exceed what mSeek accepts: 2147483000 + 1000 is above
    // INT32_MAX and is refused.
    const int64_t inner = static_cast<int64_t>(fDataOffset) + target;
    if (inner <= INT32_MAX && fInner->mSeek(static_cast<int32_t>(inner))) {
        fPosition = static_cast<uint32_t>(target);
        return true;
    }
    // Takes the position back from the inner file, so the two agree after a failed seek.
    fPosition = fInner->mTell() - fDataOffset;
    return false;
}

bool tBasicFileZip::mSeek(int32_t offset)
{
    if (!fInner)
        return false;
    return fInArchive ? mSeekTo(offset) : fInner->mSeek(offset);
}

bool tBasicFileZip::mSeekRelative(int32_t offset)
{
    if (!fInner)
        return false;
    return fInArchive ? mSeekTo(static_cast<int64_t>(fPosition) + offset) : fInner->mSeekRelative(offset);
}

bool tBasicFileZip::mSeekFromEnd(int32_t offset)
{
    if (!fInner)
        return false;
    return fInArchive ? mSeekTo(static_cast<int64_t>(fSize) + offset) : fInner->mSeekFromEnd(offset);
}

}  // namespace tBasicFileZipNamespace
