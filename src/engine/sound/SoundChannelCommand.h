#pragma once
// A channel command: one record of the sound part's command pool, filled with a kind and
// its parameters, linked by handle into a channel's command list and run by the channel.
// fAvailable is taken while the record belongs to someone (mTryToReserve is safe
// against another thread taking the same record); everything else runs under the sound
// part's control lock. A copy takes the own handle, the kind, the attach count, the lock
// state (a taken record stays taken) and the parameters, never the list links.
//
// tSoundCommandList is a handle list of commands whose handles the sound part resolves;
// without a sound part it traces "No sound part!" and finds nothing. Destroying a list
// unlinks its members without deleting them.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/List/ListMemberWithHandle.h"
#include "Vantor/Base/Part/AtomicLock.h"
#include "engine/sound/SoundProfiles.h"

#include <cstdint>
#include <variant>

class tSoundSelection;

enum eSoundChannelCommand : int32_t {
    kNoSoundChannelCommand = -1,
    kAttachSelection = 0,
    kPlay = 1,
    kPause = 2,
    kStopAndRewind = 3,
    kStop = 4,
    kSetFrequency = 5,
    kSetPan = 6,
    kSetVolume = 7,
    kSet3DSoundProfile = 8,
    kUnusedCommand9 = 9,
    kSetChannelAttributes = 10,
    kSetFinishCallback = 11,
    kCallFinishCallbackTrue = 12,
    kCallFinishCallbackFalse = 13,
    kSet3DSoundPosition = 14,
    kSet3DSoundOrientation = 15,
    kSet3DSoundCone = 16,
    kSet3DSoundVelocity = 17,
    kSet3DSoundReferenceDistance = 18,
    kSetSoundPriority = 19,
    kSetUpdateSoundPositionFunction = 20,
    kSetMillisecondsBetweenUpdates = 21,
    kDelayImmediateCommandsUntilThisTime = 22,
    kFadeVolume = 23,
    kEndOfAttachments = 24,
    kSoundChannelCommandCount = 25,
};

// The user callbacks of the channels and the part. User data is wide enough for a
// tracking number or an address.
// A channel's finish callback: the user data and 1 when the sound was cut off before
// its end, 0 when it played out.
using tSoundFinishCallback = void (*)(intptr_t userData, uint8_t interrupted);
// A channel's position-update callback: the user data and the channel handle.
using tUpdateSoundPositionFunction = void (*)(intptr_t userData, int32_t channelHandle);
// Asked for more attachments when a streaming channel runs low: user data, channel handle.
using tGetNextAttachmentFunction = void (*)(intptr_t userData, int32_t channelHandle);
// The part's periodic callback.
using tSoundPeriodicCallback = void (*)(intptr_t userData);
// The active-mode buffer fills of the platform channel: the whole buffer (address of the
// user data, restore flag, out second selection) and the next half (user data, bytes
// played since the last call).
using tActiveModeFillFunction = tSoundSelection* (*)(intptr_t* userData, uint8_t restore, tSoundSelection** second);
using tActiveModeNextBlockFunction = tSoundSelection* (*)(intptr_t userData, int32_t played);

class tSoundChannelCommand : public tListMemberWithHandle {
public:
    // The first parameter: one value of the kind's type.
    using tCommandData = std::variant<std::monostate, int32_t, float, double, tSoundSelection*, tSoundFinishCallback,
                                      tUpdateSoundPositionFunction, tVector3, t3DSoundProfile, tChannelAttributes>;

    tSoundChannelCommand() = default;
    tSoundChannelCommand(const tSoundChannelCommand& other);
    tSoundChannelCommand& operator=(const tSoundChannelCommand& other);
    ~tSoundChannelCommand() override = default;

    void mDump() override;

    bool mIsInUse() const { return fSoundChannelCommand != kNoSoundChannelCommand; }
    void mClearCommand() { fSoundChannelCommand = kNoSoundChannelCommand; }
    void mMakeAvailable() { fAvailable.mUnlock(); }
    bool mTryToReserve() { return fAvailable.mTryLock(); }
    bool mIsReserved() const { return fAvailable.mIsHeld(); }

    int32_t mGetExecuteAfterThisNumberAttaches() const { return fExecuteAfterThisNumberAttaches; }
    void mSetExecuteAfterThisNumberAttaches(int32_t count) { fExecuteAfterThisNumberAttaches = count; }
    int32_t mGetCommandType() const { return fSoundChannelCommand; }
    void mSetCommandType(int32_t kind) { fSoundChannelCommand = kind; }

    int32_t mGetFrequency() const { return mValue<int32_t>(); }
    void mSetFrequency(int32_t value) { fCommandData = value; }
    int32_t mGetPan() const { return mValue<int32_t>(); }
    void mSetPan(int32_t value) { fCommandData = value; }
    int32_t mGetVolume() const { return mValue<int32_t>(); }
    void mSetVolume(int32_t value) { fCommandData = value; }
    int32_t mGetSoundPriority() const { return mValue<int32_t>(); }
    void mSetSoundPriority(int32_t value) { fCommandData = value; }
    intptr_t mGetFinishUserData() const { return fCommandData2; }
    void mSetFinishUserData(intptr_t value) { fCommandData2 = value; }
    tSoundFinishCallback mGetFinishCallback() const { return mValue<tSoundFinishCallback>(); }
    void mSetFinishCallback(tSoundFinishCallback callback) { fCommandData = callback; }
    // The carried record, vector or profile, or null when the command carries none.
    tChannelAttributes* mGetChannelAttributes() { return std::get_if<tChannelAttributes>(&fCommandData); }
    void mSetChannelAttributes(const tChannelAttributes& attributes) { fCommandData = attributes; }
    tSoundSelection* mGetSelection() const { return mValue<tSoundSelection*>(); }
    void mSetSelection(tSoundSelection* selection) { fCommandData = selection; }
    t3DSoundProfile* mGet3DSoundProfile() { return std::get_if<t3DSoundProfile>(&fCommandData); }
    void mSet3DSoundProfile(const t3DSoundProfile& profile) { fCommandData = profile; }
    tVector3* mGet3DSoundPosition() { return std::get_if<tVector3>(&fCommandData); }
    void mSet3DSoundPosition(const tVector3& v) { fCommandData = v; }
    tVector3* mGet3DSoundOrientation() { return std::get_if<tVector3>(&fCommandData); }
    void mSet3DSoundOrientation(const tVector3& v) { fCommandData = v; }
    tVector3* mGet3DSoundVelocity() { return std::get_if<tVector3>(&fCommandData); }
    void mSet3DSoundVelocity(const tVector3& v) { fCommandData = v; }
    float mGet3DSoundConeAngleForNoAttenuation() const { return mValue<float>(); }
    void mSet3DSoundConeAngleForNoAttenuation(float degrees) { fCommandData = degrees; }
    double mGet3DSoundReferenceDistance() const { return mValue<double>(); }
    void mSet3DSoundReferenceDistance(double distance) { fCommandData = distance; }
    int32_t mGet3DSoundConeAttenuationLevel() const { return static_cast<int32_t>(fCommandData2); }
    void mSet3DSoundConeAttenuationLevel(int32_t level) { fCommandData2 = level; }
    intptr_t mGetUpdateSoundPositionUserData() const { return fCommandData2; }
    void mSetUpdateSoundPositionUserData(intptr_t value) { fCommandData2 = value; }
    tUpdateSoundPositionFunction mGetUpdateSoundPositionFunction() const
    {
        return mValue<tUpdateSoundPositionFunction>();
    }
    void mSetUpdateSoundPositionFunction(tUpdateSoundPositionFunction f) { fCommandData = f; }
    double mGetMillisecondsBetweenUpdates() const { return mValue<double>(); }
    void mSetMillisecondsBetweenUpdates(double ms) { fCommandData = ms; }
    double mGetDelayImmediateCommandsUntilThisTime() const { return mValue<double>(); }
    void mSetDelayImmediateCommandsUntilThisTime(double time) { fCommandData = time; }
    double mGetTimeToTake() const { return mValue<double>(); }
    void mSetTimeToTake(double ms) { fCommandData = ms; }
    int32_t mGetFadeVolume() const { return static_cast<int32_t>(fCommandData2); }
    void mSetFadeVolume(int32_t volume) { fCommandData2 = volume; }

private:
    // The first parameter as T, or T's zero when it holds another kind of value.
    template <typename T>
    T mValue() const
    {
        const T* value = std::get_if<T>(&fCommandData);
        return value != nullptr ? *value : T{};
    }

    int32_t fExecuteAfterThisNumberAttaches = 0;
    int32_t fSoundChannelCommand = kNoSoundChannelCommand;
    tAtomicLock fAvailable;
    tCommandData fCommandData;
    intptr_t fCommandData2 = 0;
};

class tSoundCommandList : public tDynamicMemoryFreeListViaHandles {
public:
    tSoundCommandList() = default;
    ~tSoundCommandList() override { mRemoveAll(); }
    tMember* mGetMember(int32_t handle) const override;
};
