/*
 * Opens a sound by name and reads it either as a plain file or as a byte range inside the sound
 * archive. The inner file does the I/O in both cases, and fInArchive decides whether a call is
 * passed straight on or worked out against the entry. For an entry, fEntryPosition counts from the
 * entry's first byte and fEntryOffset turns it into an archive position. Synchronous seeks go
 * through mSeekEntry and queued reads through mQueueEntryRead; both helpers expect their callers
 * to have checked fFile.
 */
#include "engine/sound/SoundFileZip.h"

#include "Vantor/Base/File/SoundZipDirectory.h"

#include <new>
#include <string>

namespace {

tSoundZipDirectory gArchive;

}  // namespace

tSoundZipDirectory& EngineSoundArchive()
{
    return gArchive;
}

namespace nEngineSound {

// Sound files keep the directory pointer they took at construction, so it must stay valid across a
// reset. An entry already open is not affected, because its size and offset were copied when it
// was opened.
void ResetArchive()
{
    // Rebuilt in place, so that the directory keeps its one address.
    gArchive.~tSoundZipDirectory();
    new (&gArchive) tSoundZipDirectory();
}

}  // namespace nEngineSound

tBasicSoundFileZip::tBasicSoundFileZip() : fFile(NewSoundFile()), fDirectory(&EngineSoundArchive()) {}

tBasicSoundFileZip::~tBasicSoundFileZip()
{
    if (fFile)
        fFile->mClose();
}

bool tBasicSoundFileZip::mOpenRead(const char* name)
{
    // The earlier file is closed first, so a failed open, even one with a null name, leaves
    // nothing open.
    mClose();
    if (!fFile || name == nullptr)
        return false;
    fInArchive = 0;
    if (fFile->mOpenRead(name))
        return true;
    for (int32_t i = 0; i < fDirectory->mGetSearchNameCount(); ++i) {
        const char* folderChars = fDirectory->mGetSearchName(i).mGetChars();
        std::string path = folderChars != nullptr ? folderChars : "";
        // A separator is added only where the folder lacks one: "search" and "tone.raw" give
        // "search/tone.raw".
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
        if (fFile->mOpenRead(path.c_str()))
            return true;
    }
    const tZipEntry* entry = fDirectory->mFind(name);
    // Reads hand out the archive's bytes as they lie, so an entry that would need unpacking is
    // refused.
    if (entry == nullptr || entry->fMethod != 0 || entry->fCompressedSize != entry->fUncompressedSize)
        return false;
    if (!fFile->mOpenRead(fDirectory->mGetName()))
        return false;
    // Size and offset must be set before mSeekEntry, which checks and computes with them.
    fEntrySize = entry->fUncompressedSize;
    fEntryOffset = entry->fDataOffset;
    fEntryPosition = 0;
    fInArchive = 1;
    // If the entry's start can't be reached, the archive is closed again, so that a failed open
    // does not leave it open.
    if (!mSeekEntry(0)) {
        mClose();
        return false;
    }
    return true;
}

bool tBasicSoundFileZip::mOpenWrite(const char* name)
{
    if (!fFile)
        return false;
    // This also clears fInArchive, without which mWrite would refuse the new file.
    mClose();
    return fFile->mOpenWrite(name);
}

bool tBasicSoundFileZip::mIsOpen()
{
    return fFile && fFile->mIsOpen();
}

bool tBasicSoundFileZip::mClose()
{
    if (!fFile)
        return true;
    fInArchive = 0;
    fEntrySize = 0;
    fEntryPosition = 0;
    fEntryOffset = 0;
    return fFile->mClose();
}

bool tBasicSoundFileZip::mIsEOF()
{
    if (!fFile)
        return false;
    // An entry is at its end as soon as the position reaches its size; no read has to come up
    // short first.
    return fInArchive ? fEntryPosition >= fEntrySize : fFile->mIsEOF();
}

uint32_t tBasicSoundFileZip::mRead(void* buffer, uint32_t count)
{
    if (!fFile)
        return 0;
    if (!fInArchive)
        return fFile->mRead(buffer, count);
    // Without this clip a read would run on into the archive bytes behind the entry. With size 200
    // and position 190, a request for 100 becomes 10.
    const uint32_t left = fEntryPosition < fEntrySize ? fEntrySize - fEntryPosition : 0;
    if (count > left)
        count = left;
    if (count == 0)
        return 0;
    const uint32_t read = fFile->mRead(buffer, count);
    fEntryPosition += read;
    return read;
}

uint32_t tBasicSoundFileZip::mWrite(const void* buffer, uint32_t count)
{
    // Entries are read-only; writing here would overwrite the archive itself.
    if (!fFile || fInArchive)
        return 0;
    return fFile->mWrite(buffer, count);
}

uint32_t tBasicSoundFileZip::mTell()
{
    if (!fFile)
        return 0;
    return fInArchive ? fEntryPosition : fFile->mTell();
}

uint32_t tBasicSoundFileZip::mSize()
{
    if (!fFile)
        return 0;
    return fInArchive ? fEntrySize : fFile->mSize();
}

bool tBasicSoundFileZip::mSeekEntry(int64_t position)
{
    // Position equal to the size is allowed and means the end. The sum is taken in 64 bits and
    // held to INT32_MAX because the inner seek takes a signed 32-bit offset.
    if (position < 0 || position > fEntrySize || fEntryOffset + position > INT32_MAX)
        return false;
    if (fFile->mSeek(static_cast<int32_t>(fEntryOffset + position))) {
        fEntryPosition = static_cast<uint32_t>(position);
        return true;
    }
    // After a failed seek the entry position is taken from where the inner file really stands,
    // with anything before the entry counted as 0.
    const uint32_t at = fFile->mTell();
    fEntryPosition = at > fEntryOffset ? at - fEntryOffset : 0;
    return false;
}

bool tBasicSoundFileZip::mSeek(int32_t offset)
{
    if (!fFile)
        return false;
    return fInArchive ? mSeekEntry(offset) : fFile->mSeek(offset);
}

bool tBasicSoundFileZip::mSeekRelative(int32_t offset)
{
    if (!fFile)
        return false;
    // Widening first keeps a step before the start negative: position 10 with offset -20 gives
    // -10, which mSeekEntry refuses.
    return fInArchive ? mSeekEntry(static_cast<int64_t>(fEntryPosition) + offset) : fFile->mSeekRelative(offset);
}

bool tBasicSoundFileZip::mSeekFromEnd(int32_t offset)
{
    if (!fFile)
        return false;
    return fInArchive ? mSeekEntry(static_cast<int64_t>(fEntrySize) + offset) : fFile->mSeekFromEnd(offset);
}

uint32_t tBasicSoundFileZip::mReadAt(void* buffer, uint32_t count, uint32_t position)
{
    if (!fFile)
        return 0;
    if (!fInArchive)
        return fFile->mReadAt(buffer, count, position);
    // This moves the shared position, so later calls to mRead go on after the bytes read here.
    if (!mSeekEntry(position))
        return 0;
    return mRead(buffer, count);
}

bool tBasicSoundFileZip::mIsAsynchReadInProgress()
{
    return fFile && fFile->mIsAsynchReadInProgress();
}

bool tBasicSoundFileZip::mQueueEntryRead(void* buffer, uint32_t count, tReadDone done, void* context)
{
    // The inner file knows nothing of the entry's end, so the count is clipped before queuing;
    // with nothing left, no read is queued and the answer is false.
    const uint32_t left = fEntryPosition < fEntrySize ? fEntrySize - fEntryPosition : 0;
    if (count > left)
        count = left;
    if (count == 0)
        return false;
    return fFile->mAsynchReadAt(buffer, count, fEntryOffset + fEntryPosition, done, context);
}

bool tBasicSoundFileZip::mAsynchReadAt(void* buffer, uint32_t count, uint32_t position, tReadDone done, void* context)
{
    if (!fFile)
        return false;
    if (!fInArchive)
        return fFile->mAsynchReadAt(buffer, count, position, done, context);
    // The seek both checks the position and sets fEntryPosition, from which mQueueEntryRead
    // computes the archive position.
    if (!mSeekEntry(position))
        return false;
    return mQueueEntryRead(buffer, count, done, context);
}

bool tBasicSoundFileZip::mReadAsync(void* buffer, uint32_t count, tReadDone done, void* context)
{
    if (!fFile)
        return false;
    if (!fInArchive)
        return fFile->mReadAsync(buffer, count, done, context);
    return mQueueEntryRead(buffer, count, done, context);
}
