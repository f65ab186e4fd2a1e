// The sound part's operations on channels: setters that queue commands, transport,
// operations on all channels, the global values, queries, flags, the listener read
// side and the recording channel.
#include "engine/sound/SoundPart.h"

#include <cmath>

namespace {

// The name goes with __LINE__ to the lock and the trace. The part keeps the pointer as the lock
// holder's source, which a string literal allows because it lives for the whole process.
constexpr const char* kSoundPartChannelsSource = "tgSound";

// Fade and update intervals: a negative or non-finite time counts as 0 ms.
double SoundPartChannelsMilliseconds(double milliseconds)
{
    // The finite test is needed for infinity, which would pass the comparison alone. For example,
    // 250 stays 250, while -20, NaN and infinity all give 0.
    return std::isfinite(milliseconds) && milliseconds > 0.0 ? milliseconds : 0.0;
}

// A function travels in a command as the pointer value itself, whereas numbers travel as the
// address of a variable. The cast is needed because a function pointer does not convert to const
// void* implicitly.
const void* AsArgument(void (*function)(intptr_t, int32_t))
{
    return reinterpret_cast<const void*>(function);
}

const void* AsArgument(tSoundFinishCallback function)
{
    return reinterpret_cast<const void*>(function);
}

}  // namespace

// A non-null result means the lock is held and the caller must release it on every path out. With
// null the lock has already been given back, so the caller just returns.
tSoundChannel* tgSoundPart::mLockChannelUninitialized(int32_t handle)
{
    // The lock records this line as its holder for every operation that comes through here, so a
    // warning about a long wait names this place and not the setter or query that called it.
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    tSoundChannel* channel = mGetSoundChannel(handle);
    if (channel == nullptr)
        mReleaseControl();
    return channel;
}

tSoundChannel* tgSoundPart::mLockChannel(int32_t handle)
{
    // The state is tested before the lock is touched, so a refusal here has nothing to release.
    // Only state 1 passes: a part merely started (4) or already shut down (8) is refused.
    if (fInitialized != 1)
        return nullptr;
    return mLockChannelUninitialized(handle);
}

// The result type is deduced from the refusal value alone, and the answer of ask is converted to
// it. The callable runs with the lock held and must not release it, since the release follows
// here.
template <typename tResult, typename tAsk>
tResult tgSoundPart::mAsk(int32_t handle, tResult refusal, tAsk&& ask)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return refusal;
    // The answer is stored before the release, so the channel is not touched once another thread
    // can take the lock.
    const tResult result = ask(*channel);
    mReleaseControl();
    return result;
}

// --- channel lifetime ---

bool tgSoundPart::mReleaseSoundChannel(int32_t handle)
{
    // From a callback inside a pass the lock is this thread's own: free the channel and
    // leave its deletion to the next pass outside callbacks.
    if (mIsInsideCallbackOnHolder()) {
        // No take and no release here: this thread already owns the lock through the pass that
        // made the callback, and that pass goes on using it afterwards.
        tSoundChannel* channel = mGetSoundChannel(handle);
        if (channel == nullptr)
            return false;
        channel->mFree();
        return true;
    }
    // The callback-safe form is not asked for, because the case of a callback on the holding
    // thread has been dealt with above.
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 0);
    tSoundChannel* channel = mGetSoundChannel(handle);
    if (channel == nullptr) {
        mReleaseControl();
        return false;
    }
    channel->mFree();
    // The lock is given up before the service pass, which is what deletes the freed channel. The
    // order matters: free first, then service, then look at the count.
    mReleaseControl();
    mServiceChannels();
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    // Only after the pass does the count show whether this was the last channel. If so, the list,
    // the table and its size go back to empty together; a size left at 512 over a cleared vector
    // would send the loops over handles out of bounds.
    if (fActualNumberOfSoundChannels == 0) {
        fActiveChannels.mInit();
        fSoundChannels.clear();
        fMaxNumberOfSoundChannels = 0;
    }
    mReleaseControl();
    return true;
}

// Walks the table by index and not by iterator, since each release can clear the vector underneath
// the loop.
void tgSoundPart::mReleaseEveryChannel()
{
    // A release may free the table: its size is read again each turn.
    for (int32_t handle = 0; handle < fMaxNumberOfSoundChannels; ++handle) {
        // Handles are table indexes, so a slot without a channel is simply passed over.
        if (fSoundChannels[static_cast<size_t>(handle)] == nullptr)
            continue;
        // mReleaseSoundChannel does its own locking and runs a service pass, and a take still held
        // here would keep the lock through that pass. With a single channel at handle 0 in a table
        // of 512, the release sets the size to 0, and the next test, 1 < 0, ends the loop.
        mReleaseControl();
        mReleaseSoundChannel(handle);
        mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    }
}

bool tgSoundPart::mReleaseAllSoundChannels()
{
    // Inside a callback the channels are only freed. The table, the count and the active list stay
    // as they are, because the pass around the callback has not finished with them.
    if (mIsInsideCallbackOnHolder()) {
        for (tSoundChannel* channel : fSoundChannels) {
            if (channel != nullptr)
                channel->mFree();
        }
        return true;
    }
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 0);
    mReleaseEveryChannel();
    // The state is reset even when the loop found no channel, so the result is the same empty
    // table in every case. No initialised state is required, and the answer is true also when
    // there was nothing to release.
    fActualNumberOfSoundChannels = 0;
    fMaxNumberOfSoundChannels = 0;
    fActiveChannels.mInit();
    fSoundChannels.clear();
    mReleaseControl();
    return true;
}

// --- attaching and transport ---

bool tgSoundPart::mAttachSoundToChannel(int32_t handle, tSoundSelection* selection)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return false;
    // The mode is tested before the selection, so in active mode the call answers true without
    // attaching anything, even for a null selection. Otherwise a null selection gives false.
    bool result = true;
    if (fMode == 1) {
        SoundTrace(kSoundPartChannelsSource, __LINE__, "mAttachSoundToChannel not supported in active mode!");
    } else if (selection == nullptr) {
        result = false;
    } else {
        // mAddCommand answers -1 when it has no command to give; the short circuit keeps that
        // index from reaching the channel.
        const int32_t command = mAddCommand(kAttachSelection, selection, nullptr);
        result = command != -1 && channel->mAddAttachment(command);
    }
    mReleaseControl();
    return result;
}

// Play, pause and the two stops differ only in the command kind. True says that the command was
// queued and the channel updated, not that the channel reached the wanted state.
bool tgSoundPart::mTransport(int32_t handle, int32_t kind)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return false;
    const int32_t command = mAddCommand(kind, nullptr, nullptr);
    if (command == -1) {
        mReleaseControl();
        return false;
    }
    channel->mAddImmediateCommand(command);
    // The update follows under the same lock as the queueing, so no other thread can put a command
    // between the two.
    channel->mUpdate(fCurrentTime);
    mReleaseControl();
    return true;
}

bool tgSoundPart::mPlayChannel(int32_t handle)
{
    return mTransport(handle, kPlay);
}

bool tgSoundPart::mPauseChannel(int32_t handle)
{
    return mTransport(handle, kPause);
}

bool tgSoundPart::mStopAndRewindChannel(int32_t handle)
{
    return mTransport(handle, kStopAndRewind);
}

bool tgSoundPart::mStopChannel(int32_t handle)
{
    return mTransport(handle, kStop);
}

// Visits the whole table and not the active list, so channels that are not active are reached too.
// The action is called on the channel directly, without commands, and its outcome is not reported:
// true only means that the part was initialised.
template <typename tAct>
bool tgSoundPart::mEachChannel(tAct&& act)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    // With no channel registered, the scan over a table that may hold hundreds of empty slots is
    // skipped.
    if (fActualNumberOfSoundChannels > 0) {
        for (int32_t handle = 0; handle < fMaxNumberOfSoundChannels; ++handle) {
            if (tSoundChannel* channel = fSoundChannels[static_cast<size_t>(handle)])
                act(*channel);
        }
    }
    mReleaseControl();
    return true;
}

bool tgSoundPart::mPauseAllChannels()
{
    return mEachChannel([](tSoundChannel& channel) { channel.mPause(); });
}

bool tgSoundPart::mResumePausedChannels()
{
    return mEachChannel([](tSoundChannel& channel) {
        // Channels that were stopped stay stopped; this is the difference from mPlayAllChannels,
        // which calls play on each channel whatever its status.
        if (channel.mGetStatus() == tSoundChannel::kPaused)
            channel.mPlay();
    });
}

bool tgSoundPart::mPlayAllChannels()
{
    return mEachChannel([](tSoundChannel& channel) { channel.mPlay(); });
}

bool tgSoundPart::mStopAndRewindAllChannels()
{
    return mEachChannel([](tSoundChannel& channel) { channel.mStopAndRewind(); });
}

bool tgSoundPart::mStopAllChannels()
{
    return mEachChannel([](tSoundChannel& channel) { channel.mStop(); });
}

// --- setters by command ---

bool tgSoundPart::mQueueCommand(tSoundChannel* channel, int32_t kind, const void* p1, const void* p2, bool immediate)
{
    const int32_t command = mAddCommand(kind, p1, p2);
    if (command == -1)
        return false;
    if (immediate) {
        channel->mAddImmediateCommand(command);
    } else if (fMode == 1) {
        // Active mode takes immediate commands only. A delayed one is traced and dropped, yet the
        // call still answers true, so the setter goes on to its update and reports success.
        SoundTrace(kSoundPartChannelsSource, __LINE__, "immediate must be kTrue!");
        // The command was claimed before the mode was looked at; without giving it back its pool
        // slot would stay taken.
        mGiveBackCommand(command);
    } else {
        channel->mAddDelayedCommand(command);
    }
    return true;
}

// The common path of the setters: lock, test, queue, update, release. The refused pointer names a
// channel test that returns true when the setter does not apply; null means no test, and then the
// refusal text is not used. The two arguments often point at the setter's own parameters, which
// exist only until that setter returns.
bool tgSoundPart::mSetByCommand(int32_t handle, int32_t kind, const void* p1, const void* p2, bool immediate,
                                bool (tSoundChannel::*refused)() const, const char* refusal)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return false;
    if (refused != nullptr && (channel->*refused)()) {
        // The text is passed as an argument and not as the format, so a percent sign in it would
        // be printed as it stands.
        SoundTrace(kSoundPartChannelsSource, __LINE__, "%s", refusal);
        mReleaseControl();
        return false;
    }
    if (!mQueueCommand(channel, kind, p1, p2, immediate)) {
        mReleaseControl();
        return false;
    }
    channel->mUpdate(fCurrentTime);
    mReleaseControl();
    return true;
}

namespace {

constexpr const char* kNot3D = "We are not a 3D channel!";
constexpr const char* kFixedVolume = "you are trying to change the volume of a fixed Volume Channel!";

}  // namespace

// The test is bound to the channel type and not to this part's method of the same name, which
// takes a handle and would take the lock again.
bool tgSoundPart::mSetFrequency(int32_t handle, int32_t frequency, bool immediate)
{
    return mSetByCommand(handle, kSetFrequency, &frequency, nullptr, immediate, &tSoundChannel::mIsFixedFrequency,
                         "you are trying to change the frequency of a fixed Frequency Channel!");
}

bool tgSoundPart::mSetPan(int32_t handle, int32_t pan, bool immediate)
{
    return mSetByCommand(handle, kSetPan, &pan, nullptr, immediate, &tSoundChannel::mIsFixedPan,
                         "you are trying to change the pan of a fixed pan Channel!");
}

bool tgSoundPart::mSetVolume(int32_t handle, int32_t volume, bool immediate)
{
    return mSetByCommand(handle, kSetVolume, &volume, nullptr, immediate, &tSoundChannel::mIsFixedVolume, kFixedVolume);
}

bool tgSoundPart::mSetSoundPriority(int32_t handle, int32_t priority, bool immediate)
{
    return mSetByCommand(handle, kSetSoundPriority, &priority, nullptr, immediate, nullptr, nullptr);
}

bool tgSoundPart::mSetFinishSoundCallback(int32_t handle, tSoundFinishCallback callback, intptr_t userData,
                                          bool immediate)
{
    // The two arguments are passed differently: the callback as its own pointer value, the user
    // data as the address of the parameter. The code that runs the command has to read them the
    // same way.
    return mSetByCommand(handle, kSetFinishCallback, AsArgument(callback), &userData, immediate, nullptr, nullptr);
}

bool tgSoundPart::mSetChannelAttributes(int32_t handle, const tChannelAttributes* attributes, bool immediate)
{
    // Tested before the lock is taken, so this return needs no release. The pointer itself becomes
    // the command's first argument, not its address.
    if (attributes == nullptr)
        return false;
    return mSetByCommand(handle, kSetChannelAttributes, attributes, nullptr, immediate, nullptr, nullptr);
}

bool tgSoundPart::mSet3DSoundProfile(int32_t handle, const t3DSoundProfile& profile, bool immediate)
{
    // The negated test mIsNot3D is used because mSetByCommand refuses when its test returns true;
    // mIs3D here would turn away exactly the 3D channels.
    return mSetByCommand(handle, kSet3DSoundProfile, &profile, nullptr, immediate, &tSoundChannel::mIsNot3D, kNot3D);
}

bool tgSoundPart::mSet3DSoundPosition(int32_t handle, const tVector3& position, bool immediate)
{
    return mSetByCommand(handle, kSet3DSoundPosition, &position, nullptr, immediate, &tSoundChannel::mIsNot3D, kNot3D);
}

bool tgSoundPart::mSet3DSoundOrientation(int32_t handle, const tVector3& orientation, bool immediate)
{
    return mSetByCommand(handle, kSet3DSoundOrientation, &orientation, nullptr, immediate, &tSoundChannel::mIsNot3D,
                         kNot3D);
}

bool tgSoundPart::mSet3DSoundVelocity(int32_t handle, const tVector3& velocity, bool immediate)
{
    return mSetByCommand(handle, kSet3DSoundVelocity, &velocity, nullptr, immediate, &tSoundChannel::mIsNot3D, kNot3D);
}

bool tgSoundPart::mSet3DSoundCone(int32_t handle, float angle, int32_t attenuationLevel, bool immediate)
{
    // The order and the types are fixed by the command kind: first a float angle, then a 32-bit
    // level. Both are untyped pointers from here on, so the compiler would not notice a swap.
    return mSetByCommand(handle, kSet3DSoundCone, &angle, &attenuationLevel, immediate, &tSoundChannel::mIsNot3D,
                         kNot3D);
}

bool tgSoundPart::mSet3DSoundReferenceDistance(int32_t handle, double distance, bool immediate)
{
    return mSetByCommand(handle, kSet3DSoundReferenceDistance, &distance, nullptr, immediate, &tSoundChannel::mIsNot3D,
                         kNot3D);
}

// Needs two commands, the function with its user data and then the interval, so it cannot go
// through mSetByCommand. Both are queued under one lock and followed by one update, so no other
// thread gets at the channel between them.
bool tgSoundPart::mSetUpdateSoundPositionFunction(int32_t handle, tUpdateSoundPositionFunction function,
                                                  intptr_t userData, double milliseconds, bool immediate)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return false;
    const double interval = SoundPartChannelsMilliseconds(milliseconds);
    if (!mQueueCommand(channel, kSetUpdateSoundPositionFunction, AsArgument(function), &userData, immediate) ||
        !mQueueCommand(channel, kSetMillisecondsBetweenUpdates, &interval, nullptr, immediate)) {
        mReleaseControl();
        return false;
    }
    channel->mUpdate(fCurrentTime);
    mReleaseControl();
    return true;
}

bool tgSoundPart::mDelayImmediateCommandsUntilThisTime(int32_t handle, double time, bool immediate)
{
    return mSetByCommand(handle, kDelayImmediateCommandsUntilThisTime, &time, nullptr, immediate, nullptr, nullptr);
}

bool tgSoundPart::mDelayImmediateCommandsFor(int32_t handle, double delay, bool immediate)
{
    // The relative delay becomes a point on the part's clock, in microseconds, counted from the
    // clock value last stored and not from a fresh reading. With the clock at 2000000 and a delay
    // of 500000, immediate commands wait until 2500000.
    return mDelayImmediateCommandsUntilThisTime(handle, fCurrentTime + delay, immediate);
}

bool tgSoundPart::mFadeVolume(int32_t handle, int32_t volume, double milliseconds, bool immediate)
{
    const double time = SoundPartChannelsMilliseconds(milliseconds);
    // The command takes the duration first and the volume second, the reverse of this method's
    // parameters. A negative duration has become 0 by now.
    return mSetByCommand(handle, kFadeVolume, &time, &volume, immediate, &tSoundChannel::mIsFixedVolume, kFixedVolume);
}

// --- direct channel calls ---

bool tgSoundPart::mFadeOutAndRewind(int32_t handle, double milliseconds)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return false;
    // The channel starts the fade itself, without a command from here, and its answer is the
    // result. The update runs even when the fade was not started, and the time is handed on
    // without the clean-up that mFadeVolume does.
    const bool started = channel->mFadeOutAndRewind(milliseconds);
    channel->mUpdate(fCurrentTime);
    mReleaseControl();
    return started;
}

bool tgSoundPart::mFadeOutAndStop(int32_t handle, double milliseconds)
{
    tSoundChannel* channel = mLockChannel(handle);
    if (channel == nullptr)
        return false;
    const bool started = channel->mFadeOutAndStop(milliseconds);
    channel->mUpdate(fCurrentTime);
    mReleaseControl();
    return started;
}

bool tgSoundPart::mPlaySpecialLoop(int32_t handle, int32_t start, int32_t from, int32_t to, int32_t end)
{
    // mAsk serves here for an action: false comes from a part not initialised, an unknown handle
    // or the channel's own refusal. In active mode the call is traced and counts as done.
    return mAsk(handle, false, [&](tSoundChannel& channel) {
        if (fMode == 1) {
            SoundTrace(kSoundPartChannelsSource, __LINE__, "mPlaySpecialLoop not supported in active mode!");
            return true;
        }
        return channel.mPlaySpecialLoop(start, from, to, end);
    });
}

bool tgSoundPart::mEndSpecialLoop(int32_t handle)
{
    return mAsk(handle, false, [&](tSoundChannel& channel) {
        if (fMode == 1) {
            SoundTrace(kSoundPartChannelsSource, __LINE__, "mEndSpecialLoop not supported in active mode!");
            return true;
        }
        return channel.mEndSpecialLoop();
    });
}

bool tgSoundPart::mAddGetNextAttachmentFunction(int32_t handle, tGetNextAttachmentFunction function, intptr_t userData,
                                                double milliseconds)
{
    return mAsk(handle, false, [&](tSoundChannel& channel) {
        if (fMode == 1) {
            SoundTrace(kSoundPartChannelsSource, __LINE__,
                       "mAddGetNextAttachmentFunction not supported in active mode!");
            return true;
        }
        // The interval goes to the channel as given; negative or non-finite times are not turned
        // into 0 here.
        return channel.mAddGetNextAttachmentFunction(function, userData, milliseconds);
    });
}

void tgSoundPart::mDumpSoundChannel(int32_t handle)
{
    // The value returned by the lambda is only there because mAsk needs a result to store; it is
    // dropped, and an unknown handle dumps nothing.
    mAsk(handle, false, [](tSoundChannel& channel) {
        channel.mDump();
        return true;
    });
}

bool tgSoundPart::mNeedsService(int32_t handle)
{
    return mAsk(handle, false, [](tSoundChannel& channel) { return channel.mNeedsService(); });
}

// --- queries ---

int32_t tgSoundPart::mGetStatus(int32_t handle)
{
    // The refusal is -1 here, while the other integer queries answer 0, so for those a refusal
    // looks the same as a real value of 0.
    return mAsk(handle, int32_t{-1}, [](tSoundChannel& channel) { return channel.mGetStatus(); });
}

int32_t tgSoundPart::mGetTotalBytesLeftToPlay(int32_t handle)
{
    return mAsk(handle, int32_t{0}, [](tSoundChannel& channel) { return channel.mGetTotalBytesLeftToPlay(); });
}

double tgSoundPart::mGetSecondsLeftToPlay(int32_t handle)
{
    return mAsk(handle, 0.0, [](tSoundChannel& channel) { return channel.mGetSecondsLeftToPlay(); });
}

int32_t tgSoundPart::mNumberOfAttachmentsQueuedUp(int32_t handle)
{
    // Both returns of the lambda must have the same type for its return type to be deduced, hence
    // the explicit int32_t for the zero.
    return mAsk(handle, int32_t{0}, [this](tSoundChannel& channel) {
        if (fMode == 1) {
            SoundTrace(kSoundPartChannelsSource, __LINE__,
                       "mNumberOfAttachmentsQueuedUp not supported in active mode!");
            return int32_t{0};
        }
        return channel.mNumberOfAttachmentsQueuedUp();
    });
}

int32_t tgSoundPart::mGetFrequency(int32_t handle)
{
    return mAsk(handle, int32_t{0}, [](tSoundChannel& channel) { return channel.mGetFrequency(); });
}

int32_t tgSoundPart::mGetPan(int32_t handle)
{
    return mAsk(handle, int32_t{0}, [](tSoundChannel& channel) { return channel.mGetPan(); });
}

int32_t tgSoundPart::mGetVolume(int32_t handle)
{
    return mAsk(handle, int32_t{0}, [](tSoundChannel& channel) { return channel.mGetVolume(); });
}

tChannelAttributes* tgSoundPart::mGetAttributes(int32_t handle)
{
    // The cast gives the refusal the right type; a bare nullptr would make the result type
    // std::nullptr_t, to which the channel's pointer does not convert. Null means that the part is
    // not initialised or the handle has no channel.
    return mAsk(handle, static_cast<tChannelAttributes*>(nullptr),
                [](tSoundChannel& channel) { return channel.mGetAttributes(); });
}

t3DSoundProfile* tgSoundPart::mGet3DSoundProfile(int32_t handle)
{
    return mAsk(handle, static_cast<t3DSoundProfile*>(nullptr),
                [](tSoundChannel& channel) { return channel.mGet3DSoundProfile(); });
}

tVector3* tgSoundPart::mGet3DSoundPosition(int32_t handle)
{
    return mAsk(handle, static_cast<tVector3*>(nullptr),
                [](tSoundChannel& channel) { return channel.mGet3DSoundPosition(); });
}

tVector3* tgSoundPart::mGet3DSoundOrientation(int32_t handle)
{
    return mAsk(handle, static_cast<tVector3*>(nullptr),
                [](tSoundChannel& channel) { return channel.mGet3DSoundOrientation(); });
}

tVector3* tgSoundPart::mGet3DSoundVelocity(int32_t handle)
{
    return mAsk(handle, static_cast<tVector3*>(nullptr),
                [](tSoundChannel& channel) { return channel.mGet3DSoundVelocity(); });
}

double tgSoundPart::mGet3DSoundReferenceDistance(int32_t handle)
{
    return mAsk(handle, 0.0, [](tSoundChannel& channel) { return channel.mGet3DSoundReferenceDistance(); });
}

float tgSoundPart::mGet3DSoundConeAngleForNoAttenuation(int32_t handle)
{
    return mAsk(handle, 0.0f, [](tSoundChannel& channel) { return channel.mGet3DSoundConeAngleForNoAttenuation(); });
}

int32_t tgSoundPart::mGet3DSoundConeAttenuationLevel(int32_t handle)
{
    return mAsk(handle, int32_t{0}, [](tSoundChannel& channel) { return channel.mGet3DSoundConeAttenuationLevel(); });
}

int32_t tgSoundPart::mGetSoundPriority(int32_t handle)
{
    return mAsk(handle, int32_t{0}, [](tSoundChannel& channel) { return channel.mGetPriority(); });
}

tSoundChannelFormat* tgSoundPart::mGetFormat(int32_t handle)
{
    return mAsk(handle, static_cast<tSoundChannelFormat*>(nullptr),
                [](tSoundChannel& channel) { return channel.mGetFormat(); });
}

// One name serves both for the part's method and for the channel's method it calls, so a new query
// needs the same name in both classes and a declaration in the part. A refusal reads as false, the
// same as a flag that is not set.
#define QV_SOUND_FLAG_QUERY(name)                                                                                      \
    bool tgSoundPart::name(int32_t handle)                                                                             \
    {                                                                                                                  \
        return mAsk(handle, false, [](tSoundChannel& channel) { return channel.name(); });                             \
    }
QV_SOUND_FLAG_QUERY(mIsLooping)
QV_SOUND_FLAG_QUERY(mIsStreaming)
QV_SOUND_FLAG_QUERY(mIs3D)
QV_SOUND_FLAG_QUERY(mIsStatic)
QV_SOUND_FLAG_QUERY(mIsFixedFrequency)
QV_SOUND_FLAG_QUERY(mIsRecordChannel)
QV_SOUND_FLAG_QUERY(mIsHardware)
QV_SOUND_FLAG_QUERY(mIsSoftware)
QV_SOUND_FLAG_QUERY(mIsFixedPan)
QV_SOUND_FLAG_QUERY(mIsFixedVolume)
QV_SOUND_FLAG_QUERY(mIsGlobalFocus)
QV_SOUND_FLAG_QUERY(mIsRetained)
QV_SOUND_FLAG_QUERY(mIsAutoRelease)
QV_SOUND_FLAG_QUERY(mIsDeleteSelectionsWhenDone)
#undef QV_SOUND_FLAG_QUERY

int32_t tgSoundPart::mGetNumberOfPlayingChannels()
{
    if (fInitialized != 1)
        return 0;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    int32_t playing = 0;
    // Walks the active list and not the table, so a channel outside the list is not counted
    // whatever its status. The value -1 ends the list, which also covers an empty one.
    for (int32_t handle = fActiveChannels.mGetHead(); handle != -1; handle = fActiveChannels.mGetNext(handle)) {
        const tSoundChannel* channel = mGetSoundChannel(handle);
        if (channel != nullptr && channel->mGetStatus() == tSoundChannel::kPlaying)
            ++playing;
    }
    mReleaseControl();
    return playing;
}

// --- flags ---

bool tgSoundPart::mChangeFlag(int32_t handle, int32_t bit, bool set)
{
    // Adding and subtracting work as setting and clearing only because the bit is tested first,
    // and only for a single bit. With type 0x12 and bit 0x4 a set gives 0x16; a second set changes
    // nothing, where a blind addition would give 0x1A. The answer is true also when the flag
    // already had the wanted value.
    return mAsk(handle, false, [&](tSoundChannel& channel) {
        const int32_t type = channel.mGetSoundType();
        if (set && (type & bit) == 0)
            channel.mSetSoundType(type + bit);
        else if (!set && (type & bit) != 0)
            channel.mSetSoundType(type - bit);
        return true;
    });
}

bool tgSoundPart::mSetRetained(int32_t handle)
{
    // This bit is defined with the format and the other two with the channel, but all three are
    // kept in the same type value, so they must not overlap.
    return mChangeFlag(handle, tSoundChannelFormat::kRetained, true);
}

bool tgSoundPart::mClearRetained(int32_t handle)
{
    return mChangeFlag(handle, tSoundChannelFormat::kRetained, false);
}

bool tgSoundPart::mSetAutoRelease(int32_t handle)
{
    return mChangeFlag(handle, tSoundChannel::kAutoRelease, true);
}

bool tgSoundPart::mClearAutoRelease(int32_t handle)
{
    return mChangeFlag(handle, tSoundChannel::kAutoRelease, false);
}

bool tgSoundPart::mSetDeleteSelectionsWhenDone(int32_t handle)
{
    return mChangeFlag(handle, tSoundChannel::kDeleteSelectionsWhenDone, true);
}

bool tgSoundPart::mClearDeleteSelectionsWhenDone(int32_t handle)
{
    return mChangeFlag(handle, tSoundChannel::kDeleteSelectionsWhenDone, false);
}

// --- the global values ---

template <typename tPick, typename tCommand>
bool tgSoundPart::mReapplyGlobal(tPick&& skip, tCommand&& make)
{
    for (int32_t handle = fActiveChannels.mGetHead(); handle != -1;) {
        // The successor is read before the update, so the walk can go on even if the update takes
        // this handle out of the list.
        const int32_t next = fActiveChannels.mGetNext(handle);
        tSoundChannel* channel = mGetSoundChannel(handle);
        if (channel != nullptr && !skip(*channel)) {
            const int32_t command = make(*channel);
            // With no command to be had the walk stops here. Channels before this one have had
            // their command, the rest have not, and the new global value stays stored.
            if (command == -1) {
                mReleaseControl();
                return false;
            }
            channel->mAddDeferredCommand(command);
            channel->mUpdate(fCurrentTime);
        }
        handle = next;
    }
    mReleaseControl();
    return true;
}

bool tgSoundPart::mSetGlobalFrequency(float factor)
{
    SoundTrace(kSoundPartChannelsSource, __LINE__, "tgSoundPart mSetGlobalFrequency %f", static_cast<double>(factor));
    // The finite test is needed for NaN, which is not less than or equal to zero and would pass
    // the second comparison. An unusable factor is refused and the old one stays, unlike a volume,
    // which is clamped.
    if (fInitialized != 1 || !std::isfinite(factor) || factor <= 0.0f)
        return false;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    fGlobalFrequency = factor;
    return mReapplyGlobal([](tSoundChannel& channel) { return channel.mIsFixedFrequency(); },
                          [this](tSoundChannel& channel) {
                              // The channel's current frequency is sent back to it as it is; the
                              // factor is not multiplied in here. The variable ends with the
                              // lambda, before the command reaches the channel.
                              const int32_t value = channel.mGetFrequency();
                              return mAddCommand(kSetFrequency, &value, nullptr);
                          });
}

bool tgSoundPart::mSetGlobalPan(int32_t pan)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    // The pan is stored as given, with no range applied here.
    fGlobalPan = pan;
    return mReapplyGlobal([](tSoundChannel& channel) { return channel.mIsFixedPan(); },
                          [this](tSoundChannel& channel) {
                              const int32_t value = channel.mGetPan();
                              return mAddCommand(kSetPan, &value, nullptr);
                          });
}

bool tgSoundPart::mSetGlobalVolume(int32_t volume)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    // Clamped to 0 to 100 before the fraction is worked out, so fVolumePercent stays between 0.0
    // and 1.0: 130 gives 100 and 1.0, 75 gives 0.75, -5 gives 0 and 0.0. Dividing by 100.0
    // matters, since whole-number division would give 0 for every volume below 100.
    fGlobalVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    fVolumePercent = fGlobalVolume / 100.0;
    return mReapplyGlobal([](tSoundChannel& channel) { return channel.mIsFixedVolume(); },
                          [this](tSoundChannel& channel) {
                              const int32_t value = channel.mGetVolume();
                              return mAddCommand(kSetVolume, &value, nullptr);
                          });
}

// --- the listener, read side ---

t3DListenerProfile* tgSoundPart::mGet3DListenerProfile()
{
    // A part not initialised is only traced, not refused. The address returned is that of a member
    // and never null, so the listener getters below can use it without a test; it holds as long as
    // the part lives.
    if (fInitialized != 1)
        SoundTrace(kSoundPartChannelsSource, __LINE__, "Sound was not initialized!");
    return &f3DListenerProfile;
}

tVector3* tgSoundPart::mGet3DListenerPosition()
{
    return mGet3DListenerProfile()->mGet3DPosition();
}

tVector3* tgSoundPart::mGet3DListenerForwardDirection()
{
    return mGet3DListenerProfile()->mGetForwardDirection();
}

tVector3* tgSoundPart::mGet3DListenerUpDirection()
{
    return mGet3DListenerProfile()->mGetUpDirection();
}

tVector3* tgSoundPart::mGet3DListenerVelocity()
{
    return mGet3DListenerProfile()->mGetVelocity();
}

double tgSoundPart::mGet3DListenerUnitScaleInMeters()
{
    return mGet3DListenerProfile()->mGetUnitScaleInMeters();
}

// --- the recording channel ---

tSoundChannel* tgSoundPart::mRecordChannel()
{
    // The remembered handle is not enough, as its slot may be empty or hold an ordinary channel;
    // the channel's own flag decides. Callers hold the lock while they use the result.
    tSoundChannel* channel = mGetSoundChannel(fRecordingChannelHandle);
    return channel != nullptr && channel->mIsRecordChannel() ? channel : nullptr;
}

bool tgSoundPart::mReleaseRecordChannel()
{
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 0);
    const bool present = mRecordChannel() != nullptr;
    // Released before mReleaseSoundChannel, which must be able to free the lock for its service
    // pass; only the outermost release does that. The pointer is not kept, just the fact that a
    // recording channel was there.
    mReleaseControl();
    return present && mReleaseSoundChannel(fRecordingChannelHandle);
}

bool tgSoundPart::mAttachSoundToRecordChannel(tSoundSelection* selection)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    tSoundChannel* channel = mRecordChannel();
    // Without a recording channel the answer is false in either mode. With one, active mode traces
    // the call and answers true though nothing is attached.
    bool result = channel != nullptr;
    if (channel != nullptr && fMode == 1) {
        SoundTrace(kSoundPartChannelsSource, __LINE__, "mAttachSoundToRecordChannel not supported in active mode!");
    } else if (channel != nullptr) {
        const int32_t command = mAddCommand(kAttachSelection, selection, nullptr);
        result = command != -1 && channel->mAddAttachment(command);
        // The update runs at once, also when the attachment failed; mAttachSoundToChannel leaves
        // it to a later call.
        channel->mUpdate(fCurrentTime);
    }
    mReleaseControl();
    return result;
}

bool tgSoundPart::mRecordTransport(int32_t kind)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kSoundPartChannelsSource, __LINE__, false, 1);
    const bool present = mRecordChannel() != nullptr;
    mReleaseControl();
    // mTransport takes the lock anew and looks the handle up again, so a channel released between
    // the two steps gives false and not a stale pointer.
    return present && mTransport(fRecordingChannelHandle, kind);
}

bool tgSoundPart::mPlayRecordChannel()
{
    return mRecordTransport(kPlay);
}

bool tgSoundPart::mPauseRecordChannel()
{
    return mRecordTransport(kPause);
}

bool tgSoundPart::mStopRecordChannel()
{
    return mRecordTransport(kStop);
}
