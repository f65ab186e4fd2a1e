/*
 * Keeps the table of channel groups and carries out requests that name a group by handle. Each
 * operation on the table takes the sound tables lock, looks the handle up and then either changes
 * the table or forwards the call to the group found. CreateChannelGroup builds a group, fills it
 * if its file streams, and enters it through mAddGroup. Locks nest here: CreateChannelGroup holds
 * one while mAddGroup takes another, so the lock has to be one that its own thread can take again.
 */
#include "engine/sound/ChannelGroupManagerPart.h"

#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/SoundPartInterface.h"
#include "engine/sound/SoundTablesLock.h"

#include <new>

namespace {

constexpr const char* kChannelGroupManagerPartSource = "taudiochannel";

}  // namespace

tChannelGroupManagerPart::~tChannelGroupManagerPart()
{
    mClearGroups();
}

bool tChannelGroupManagerPart::mReadyToStart()
{
    return tMemoryPart::IsAvailable() && tSoundPart::IsAvailable() && tAudioFileInfoPart::IsAvailable();
}

void tChannelGroupManagerPart::mStop()
{
    mClearGroups();
}

void tChannelGroupManagerPart::mClearGroups()
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    fGroups.mClear();
}

uint32_t tChannelGroupManagerPart::mAddGroup(tChannelGroup* group)
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    const uint32_t handle = fGroups.mAdd(group);
    // Handle 0 means the table did not take the group, which then stays the caller's to delete and
    // gets no handle.
    if (handle != 0)
        group->mSetHandle(handle);
    return handle;
}

tChannelGroup* tChannelGroupManagerPart::mGetGroup(uint32_t handle)
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    return fGroups.mGet(handle);
}

bool tChannelGroupManagerPart::mRemoveGroup(uint32_t handle)
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    if (!fGroups.mIsValid(handle))
        return false;
    fGroups.mRemove(handle);
    return true;
}

bool tChannelGroupManagerPart::mReleaseGroup(uint32_t handle)
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    tChannelGroup* group = fGroups.mGet(handle);
    if (group == nullptr)
        return false;
    // Runs under the lock taken above, so no other table operation comes between the owner count
    // reaching 0 and the removal.
    if (group->mRemoveOwner()->mGetNumberOfOwners() == 0)
        mRemoveGroup(handle);
    return true;
}

bool tChannelGroupManagerPart::mAttachAudioFileToAllRows(uint32_t handle, uint32_t audioFileHandle)
{
    return mWithGroup(handle, [&](tChannelGroup& group) { return group.mAttachAudioFileToAllRows(audioFileHandle); });
}

bool tChannelGroupManagerPart::mAttachAudioFile(uint32_t handle, int32_t trackingNumber, uint32_t audioFileHandle)
{
    return mWithGroup(handle,
                      [&](tChannelGroup& group) { return group.mAttachAudioFile(trackingNumber, audioFileHandle); });
}

bool tChannelGroupManagerPart::mClearRetained(uint32_t handle)
{
    return mWithGroup(handle, [&](tChannelGroup& group) { return group.mClearRetained(); });
}

bool tChannelGroupManagerPart::mStopAndFinishAll(uint32_t handle)
{
    return mWithGroup(handle, [&](tChannelGroup& group) { return group.mStopAndFinishAll(); });
}

// The lock is held while fn runs, so the group cannot be removed from the table meanwhile. A false
// result means either an invalid handle or that fn itself returned false.
template <typename tCall>
bool tChannelGroupManagerPart::mWithGroup(uint32_t handle, tCall fn)
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    tChannelGroup* group = fGroups.mGet(handle);
    return group != nullptr && fn(*group);
}

int32_t tChannelGroupManagerPart::mGetGroupCount()
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    return fGroups.mGetCount();
}

uint32_t CreateChannelGroup(uint32_t audioFileHandle, int32_t creationFlags)
{
    tSoundTablesLock lock(kChannelGroupManagerPartSource, __LINE__);
    if (!tChannelGroupManagerPart::IsAvailable())
        return kNoChannelGroup;
    auto* group = new (std::nothrow) tChannelGroup(audioFileHandle, creationFlags);
    if (group == nullptr)
        return kNoChannelGroup;
    // An unknown file handle still gives a group; it just gets no channels here.
    if (tAudioFileInfoPart::IsAvailable()) {
        tBasicAudioFile* file = tAudioFileInfoPart::Instance()->mGetAudioFile(audioFileHandle);
        if (file != nullptr && file->mIsStreaming())
            group->mAllocateChannels(-1);
    }
    const uint32_t handle = tChannelGroupManagerPart::Instance()->mAddGroup(group);
    // The group was not taken, so it is deleted here, and the table's 0 becomes kNoChannelGroup
    // for the caller.
    if (handle == 0) {
        delete group;
        return kNoChannelGroup;
    }
    return handle;
}
