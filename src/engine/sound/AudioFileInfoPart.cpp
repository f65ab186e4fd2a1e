/*
 * Keeps the audio files in a handle-indexed registry and runs each lookup or change under the
 * sound tables lock, because the reader thread uses the same tables. A new file gets its handle
 * from mAddAudioFile, is reached through that handle, and is deleted by mRemoveAudioFile or mStop.
 * A queued read takes a record from mStartAsynchRead, is identified by that index on completion,
 * and gives the record back through mEndAsynchRead. The records exist only between mStart and
 * mStop.
 */
#include "engine/sound/AudioFileInfoPart.h"

#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundTablesLock.h"
#include "engine/sound/SoundTrace.h"

namespace {

constexpr const char* kAudioFileInfoPartSource = "tAudioFile";
constexpr int32_t kReadRecords = 128;

}  // namespace

tAudioFileInfoPart::tAudioFileInfoPart() = default;

tAudioFileInfoPart::~tAudioFileInfoPart() = default;

bool tAudioFileInfoPart::mReadyToStart()
{
    return tMemoryPart::IsAvailable();
}

void tAudioFileInfoPart::mStart()
{
    StartAsynchReader();
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    fReadRecords = std::make_unique<tStandardMemoryArray<tAsynchReadInfo>>(kReadRecords);
}

void tAudioFileInfoPart::mStop()
{
    {
        tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
        // Asks for the first handle again each time, because mDeleteFile has just taken the
        // previous one out of the registry.
        for (uint32_t handle = fFiles.mFirst(); handle != 0; handle = fFiles.mFirst())
            mDeleteFile(handle);
        fFiles.mClear();
        fReadRecords.reset();
    }
    // Outside the block above on purpose: stopping joins the reader thread, whose passes take the
    // same lock, so joining while holding it could wait forever.
    StopAsynchReader();
}

// Shared body of the getters below: the callable runs while the lock is held, so the file cannot
// be removed under it, and a stale handle yields 0.
template <typename tValue>
int32_t tAudioFileInfoPart::mFileValue(uint32_t handle, tValue value)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    const tBasicAudioFile* file = fFiles.mGet(handle);
    return file != nullptr ? value(*file) : 0;
}

int32_t tAudioFileInfoPart::mGetNumberOfFrames(uint32_t handle)
{
    return mFileValue(handle, [](const tBasicAudioFile& file) { return file.mGetNumberOfFrames(); });
}

int32_t tAudioFileInfoPart::mGetNumberOfSegments(uint32_t handle)
{
    return mFileValue(handle, [](const tBasicAudioFile& file) { return file.mGetNumberOfSegments(); });
}

int32_t tAudioFileInfoPart::mGetDataLength(uint32_t handle)
{
    return mFileValue(handle, [](const tBasicAudioFile& file) { return file.mGetDataLength(); });
}

int32_t tAudioFileInfoPart::mGetSoundLength(uint32_t handle)
{
    return mFileValue(handle, [](const tBasicAudioFile& file) { return file.mGetSoundLength(); });
}

int32_t tAudioFileInfoPart::mGetNumberOfLinks(uint32_t handle)
{
    return mFileValue(handle, [](const tBasicAudioFile& file) { return file.mGetNumberOfLinks(); });
}

int32_t tAudioFileInfoPart::mGetLinkDepth(uint32_t handle)
{
    return mFileValue(handle, [](const tBasicAudioFile& file) { return file.mGetLinkDepth(); });
}

int32_t tAudioFileInfoPart::mStartAsynchRead(uint32_t fileHandle, int32_t segment)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    if (!fReadRecords)
        return -1;
    const int32_t index = fReadRecords->mAdd();
    // The record is filled before the lock is released, so another thread never finds it half set.
    // If the array gave no record, only the index is passed back.
    if (tAsynchReadInfo* info = fReadRecords->mGet(index)) {
        info->fSegment = segment;
        info->fFileHandle = fileHandle;
    }
    return index;
}

tAsynchReadInfo* tAudioFileInfoPart::mGetAsynchReadInfo(int32_t index)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    return fReadRecords ? fReadRecords->mGet(index) : nullptr;
}

void tAudioFileInfoPart::mEndAsynchRead(int32_t index)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    if (fReadRecords)
        fReadRecords->mRelease(index);
}

uint32_t tAudioFileInfoPart::mAddAudioFile(tBasicAudioFile* file)
{
    if (file == nullptr)
        return 0;
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    const uint32_t handle = fFiles.mAdd(file);
    // Set under the same lock as the registration, so no other thread can look up the file before
    // it knows its handle.
    if (handle != 0)
        file->mSetHandle(handle);
    return handle;
}

void tAudioFileInfoPart::mRemoveAudioFile(uint32_t handle)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    mDeleteFile(handle);
}

// The caller must hold the tables lock: between the delete and mForget the slot still names a file
// that is being destroyed or already gone. An unknown handle does nothing.
void tAudioFileInfoPart::mDeleteFile(uint32_t handle)
{
    // Deleted while still registered, so that its own selections find it and give back
    // their references as they go; whatever still counts then is a clone elsewhere.
    tBasicAudioFile* file = fFiles.mGet(handle);
    if (file == nullptr)
        return;
    delete file;
    fFiles.mForget(handle);
}

// The registry keeps ownership. The lock ends with this call, so the pointer is good only until
// the file is removed; a caller that can race with a removal must hold the lock itself.
tBasicAudioFile* tAudioFileInfoPart::mGetAudioFile(uint32_t handle)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    return fFiles.mGet(handle);
}

bool tAudioFileInfoPart::mAttachToChannel(uint32_t handle, int32_t channel, int32_t linkDepth)
{
    // Held across both lookup and attach, so the file cannot disappear between them; the lock is
    // re-entrant, so code further down may take it again.
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    tBasicAudioFile* file = fFiles.mGet(handle);
    return file != nullptr && file->mAttachToChannel(channel, linkDepth);
}

void tAudioFileInfoPart::mDumpAudioFile(uint32_t handle)
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    if (const tBasicAudioFile* file = fFiles.mGet(handle)) {
        SoundTrace(kAudioFileInfoPartSource, __LINE__, "tAudioFileInfoPart mDump index %ld:\n",
                   static_cast<long>(handle));
        file->mDump();
    }
}

int32_t tAudioFileInfoPart::mGetAudioFileCount()
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    return fFiles.mGetCount();
}

int32_t tAudioFileInfoPart::mGetReadRecordCapacity()
{
    tSoundTablesLock lock(kAudioFileInfoPartSource, __LINE__);
    // Gives 0 before mStart and after mStop, and also once the last record has been ended and the
    // array has released its storage.
    return fReadRecords ? fReadRecords->mGetCapacity() : 0;
}
