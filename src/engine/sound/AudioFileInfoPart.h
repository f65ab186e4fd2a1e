#pragma once
// The engine part that owns every audio file and names it by a 32-bit registry handle
// (stale once its slot is reused), with the records that tell a queued segment read's
// completion which file and segment its bytes belong to. Starting runs the sound-file
// reader thread; stopping deletes every file and stops and joins the reader.
//
// The registry's tables are used from the main thread and from the reader thread's
// passes, so every operation on them runs under the sound part's control lock (when
// there is a current sound part); the lock is re-entrant on its holding thread.
#include "Vantor/Base/List/IndexedArray.h"
#include "Vantor/Base/Part/Part.h"
#include "engine/sound/AudioFile.h"

#include <cstdint>
#include <memory>

// One queued segment read.
struct tAsynchReadInfo {
    int32_t fSegment = 0;
    uint32_t fFileHandle = 0;
};

class tAudioFileInfoPart : public tPart {
public:
    tAudioFileInfoPart();
    ~tAudioFileInfoPart() override;

    bool mWantsToRun() override { return true; }
    // Ready once the memory part has started.
    bool mReadyToStart() override;
    void mStart() override;
    void mStop() override;
    virtual int32_t mGetNumberOfFrames(uint32_t handle);
    virtual int32_t mGetNumberOfSegments(uint32_t handle);
    virtual int32_t mGetDataLength(uint32_t handle);
    virtual int32_t mGetSoundLength(uint32_t handle);
    virtual int32_t mGetNumberOfLinks(uint32_t handle);
    virtual int32_t mGetLinkDepth(uint32_t handle);
    // The index of a new read record, or -1.
    virtual int32_t mStartAsynchRead(uint32_t fileHandle, int32_t segment);
    // The record, or null; the pointer stays good until the record is ended.
    virtual tAsynchReadInfo* mGetAsynchReadInfo(int32_t index);
    virtual void mEndAsynchRead(int32_t index);
    // Registers the file (it gives it its handle): the handle, or 0 (the file not taken).
    virtual uint32_t mAddAudioFile(tBasicAudioFile* file);
    virtual void mRemoveAudioFile(uint32_t handle);
    virtual tBasicAudioFile* mGetAudioFile(uint32_t handle);
    virtual bool mAttachToChannel(uint32_t handle, int32_t channel, int32_t linkDepth);
    void mDumpAudioFile(uint32_t handle);

    int32_t mGetAudioFileCount();
    int32_t mGetReadRecordCapacity();

    static tAudioFileInfoPart* Instance() { return mFindKind<tAudioFileInfoPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tAudioFileInfoPart>(fInstanceCache); }

private:
    void mDeleteFile(uint32_t handle);
    template <typename tValue>
    int32_t mFileValue(uint32_t handle, tValue value);

    tSafeArray<tBasicAudioFile> fFiles;
    std::unique_ptr<tStandardMemoryArray<tAsynchReadInfo>> fReadRecords;
    static inline constinit tPart* fInstanceCache = nullptr;
};
