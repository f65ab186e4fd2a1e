#pragma once
// The engine part that owns every channel group and names it by a 32-bit handle (stale
// once its slot is reused). Stopping deletes every group, and with it their channels.
// Every operation on the table runs under the sound part's control lock.
#include "Vantor/Base/List/IndexedArray.h"
#include "Vantor/Base/Part/Part.h"
#include "engine/sound/ChannelGroup.h"

#include <cstdint>

class tChannelGroupManagerPart : public tPart {
public:
    tChannelGroupManagerPart() = default;
    ~tChannelGroupManagerPart() override;

    bool mWantsToRun() override { return true; }
    // Ready once the memory, sound and audio-file-information parts have started.
    bool mReadyToStart() override;
    void mStart() override {}
    void mStop() override;
    // Takes the group and gives it its handle: the handle, or 0 (the group not taken).
    virtual uint32_t mAddGroup(tChannelGroup* group);
    virtual tChannelGroup* mGetGroup(uint32_t handle);
    virtual bool mRemoveGroup(uint32_t handle);
    // One owner less; the group goes with its last owner.
    virtual bool mReleaseGroup(uint32_t handle);
    virtual bool mAttachAudioFileToAllRows(uint32_t handle, uint32_t audioFileHandle);
    virtual bool mAttachAudioFile(uint32_t handle, int32_t trackingNumber, uint32_t audioFileHandle);
    virtual bool mClearRetained(uint32_t handle);
    virtual bool mStopAndFinishAll(uint32_t handle);

    int32_t mGetGroupCount();

    static tChannelGroupManagerPart* Instance() { return mFindKind<tChannelGroupManagerPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tChannelGroupManagerPart>(fInstanceCache); }

private:
    void mClearGroups();
    // fn(group) under the lock; false for an invalid handle.
    template <typename tCall>
    bool mWithGroup(uint32_t handle, tCall fn);

    tSafeArray<tChannelGroup> fGroups;
    static inline constinit tPart* fInstanceCache = nullptr;
};

// No group made.
constexpr uint32_t kNoChannelGroup = 0xFFFFFFFFu;

// The select function every audio-file format gets: a group loaded from the audio file
// (a streaming one with all its channels made), entered into the manager part: its
// handle, or kNoChannelGroup.
uint32_t CreateChannelGroup(uint32_t audioFileHandle, int32_t creationFlags);
