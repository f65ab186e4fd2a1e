/*
 * Plays one sound through a platform sound buffer, with an optional 3D side interface for
 * position, velocity and cone. Creation checks the format, describes it to the device and leaves
 * the channel stopped; mPlay then fills the buffer if needed, starts it and puts the channel on
 * the active list. Stopping only halts the device and requests an update mode, so the clearing or
 * rewinding is left to a later step. The settings go to the device first and are remembered in
 * fAttributes only when it accepts them. The sound parts supply the device, the clock, the global
 * settings and the commands.
 */
#include "engine/sound/StandardSoundChannel.h"

#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundSelection.h"
#include "engine/sound/SoundTrace.h"

#include <algorithm>
#include <cstring>

using namespace nPlatform;

namespace {

constexpr const char* kStandardSoundChannelSource = "twSound";

// These count device buffers, not channel objects: one that never gets a buffer changes neither
// number.
int32_t gNumberCreated = 0;
int32_t gNumberReleased = 0;

}  // namespace

// Maps a level of 0 to 100 to hundredths of a decibel, as 2000 * log10(level / 100) rounded. Level
// 50 gives -602 and level 10 gives -2000; level 0 has no logarithm and takes -10000. mApplyPan and
// mApplyVolume both index it, so they clamp to its 101 entries first.
const int32_t twStandardSoundChannel::kAttenuation[101] = {
    -10000, -4000, -3398, -3046, -2796, -2602, -2444, -2310, -2194, -2092, -2000, -1917, -1842, -1772, -1708,
    -1648,  -1592, -1539, -1489, -1442, -1398, -1356, -1315, -1277, -1240, -1204, -1170, -1137, -1106, -1075,
    -1046,  -1017, -990,  -963,  -937,  -912,  -887,  -864,  -840,  -818,  -796,  -774,  -754,  -733,  -713,
    -694,   -674,  -656,  -638,  -620,  -602,  -585,  -568,  -551,  -535,  -519,  -504,  -488,  -473,  -458,
    -444,   -429,  -415,  -401,  -388,  -374,  -361,  -348,  -335,  -322,  -310,  -297,  -285,  -273,  -262,
    -250,   -238,  -227,  -216,  -205,  -194,  -183,  -172,  -162,  -151,  -141,  -131,  -121,  -111,  -101,
    -92,    -82,   -72,   -63,   -54,   -45,   -35,   -26,   -18,   -9,    0,
};

twStandardSoundChannel::twStandardSoundChannel()
{
    twStandardSoundChannel::mReset();
}

// The mode is set before the release, so code that runs during the release can tell that the
// channel is going away.
twStandardSoundChannel::~twStandardSoundChannel()
{
    mRequestUpdateMode(kBeingDestroyed);
    twStandardSoundChannel::mRelease();
}

int32_t twStandardSoundChannel::NumberCreated()
{
    return gNumberCreated;
}
int32_t twStandardSoundChannel::NumberReleased()
{
    return gNumberReleased;
}
void twStandardSoundChannel::CountCreated()
{
    ++gNumberCreated;
}
void twStandardSoundChannel::CountReleased()
{
    ++gNumberReleased;
}

// Besides the counters this clears the stream update mark, which would otherwise make mPlay skip
// its own filling.
void twStandardSoundChannel::ResetProcessState()
{
    gNumberCreated = 0;
    gNumberReleased = 0;
    ClearStreamUpdate();
}

// Rebuilds both descriptors from fFormat. The flags set here are defaults that mCreateBuffer and
// the duplicate path replace before they call the device.
void twStandardSoundChannel::mDescribe()
{
    fBufferDesc = tSoundBufferDesc{};
    fBufferDesc.fFlags = kSoundStatic | kSoundCtrlFrequency | kSoundCtrlPan | kSoundCtrlVolume;
    fBufferDesc.fBufferBytes = static_cast<uint32_t>(fFormat.mGetBufferLength());
    // The descriptor points at this channel's own wave format, so the fields filled in below are
    // seen through it.
    fBufferDesc.fFormat = &fWaveFormat;
    fWaveFormat = tSoundWaveFormat{};
    fWaveFormat.fChannels = static_cast<uint16_t>(fFormat.mGetNumChannels());
    fWaveFormat.fSamplesPerSec = static_cast<uint32_t>(fFormat.mGetSamplesPerSec());
    fWaveFormat.fBitsPerSample = static_cast<uint16_t>(fFormat.mGetBitsPerSample());
    // Two channels of 16 bits give a block of 4 bytes, and at 22050 samples per second that makes
    // 88200 bytes per second.
    fWaveFormat.fBlockAlign = static_cast<uint16_t>(fWaveFormat.fChannels * fWaveFormat.fBitsPerSample / 8);
    fWaveFormat.fAvgBytesPerSec = fWaveFormat.fBlockAlign * fWaveFormat.fSamplesPerSec;
}

void twStandardSoundChannel::mClearRegion()
{
    fCurrentBufPosition1 = nullptr;
    fCurrentBufPosition2 = nullptr;
    fCurrentBufSize1 = 0;
    fCurrentBufSize2 = 0;
    fStartBufPosition1 = nullptr;
    fStartBufPosition2 = nullptr;
    fStartBufSize1 = 0;
    fStartBufSize2 = 0;
}

void twStandardSoundChannel::mReset()
{
    tSoundChannel::mReset();
    // Nothing is released here: reset runs on a channel that holds no buffer.
    (void)fDS3DBuffer.release();
    (void)fDSBuffer.release();
    mDescribe();
    mClearRegion();
    fLastPlayCursorPollTime = 0.0;
    fFilledTo = 0;
}

// Can be called again without harm to the count, because a release is counted only when a buffer
// was held.
void twStandardSoundChannel::mRelease()
{
    tSoundChannel::mRelease();
    // The 3D side was obtained from the buffer, so it is given up before the buffer itself.
    fDS3DBuffer.reset();
    if (fDSBuffer) {
        fDSBuffer.reset();
        CountReleased();
    }
    mDescribe();
    mClearRegion();
}

// Puts a channel with a new buffer at its start. fAmountThatCanBeAdded is not touched, so the
// creating method has to set it.
void twStandardSoundChannel::mBecomeStopped()
{
    fStatus = kStopped;
    fAttributes.mReset();
    // The reset attributes would otherwise carry a default rate, and mPlay sends the remembered
    // frequency to the device.
    fAttributes.mSetFrequency(fFormat.mGetSamplesPerSec());
    fBytesPerSample = fFormat.mGetBytesPerSample();
    fBytesPerSec = fFormat.mGetBytesPerSec();
    fAmountPlayed = 0;
    fLastPlayPosition = 0;
    fStartPlayPosition = 0;
    fStartPosition = 0;
    fFilledTo = 0;
}

// Works on a copy because the other overload may round the length up. The caller's format stays as
// it was, and the rounded length is found in fFormat.
bool twStandardSoundChannel::mCreateBuffer(const tSoundChannelFormat& format)
{
    tSoundChannelFormat copy = format;
    return mCreateBuffer(copy, mGetChannelHandle());
}

// Creates the device buffer for a channel that holds none. The format and handle are taken over
// before the checks, so they stay changed even when a check refuses the sound.
bool twStandardSoundChannel::mCreateBuffer(tSoundChannelFormat& format, int32_t handle)
{
    twSoundPart* platform = twSoundPart::Current();
    if (fDSBuffer || platform == nullptr || platform->mGetDevice() == nullptr)
        return false;
    const int32_t frame = format.mGetBytesPerSample();
    // The buffer must hold whole frames. With frames of 4 bytes, 65001 becomes (16250 + 1) * 4 =
    // 65004, while 65000 already fits. A frame size of 0 skips the step and avoids a division by
    // zero.
    if (frame > 0 && format.mGetBufferLength() % frame != 0)
        format.mSetBufferLength((format.mGetBufferLength() / frame + 1) * frame);
    fFormat = format;
    mSetChannelHandle(handle);
    if (mIs3D() && mGetNumChannels() > 1) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "3D channels must be mono!\n");
        return false;
    }
    if (!mIsRetained() && mIsLooping()) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "Only retained sounds can loop! -- turning off looping");
        mSetSoundType(mGetSoundType() & ~tSoundChannelFormat::kLooping);
    }
    if (mIsStreaming() && mIs3D()) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "3D sounds can not be streaming!!!");
        return false;
    }
    if (!mIsStreaming() && !mIsStatic()) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "A sound must be static or streaming -- turning static on");
        mSetSoundType(mGetSoundType() | tSoundChannelFormat::kStatic);
    }
    // Runs after the type corrections above, so that the descriptors are built from the final
    // format.
    mDescribe();
    uint32_t flags = 0;
    // A control is requested unless the format fixes that property.
    if (!mIsFixedFrequency())
        flags |= kSoundCtrlFrequency;
    // Only one of these three is passed. An explicit hardware or software placement wins, so a
    // static sound with either flag does not also send kSoundStatic.
    if (mIsHardware())
        flags |= kSoundLocHardware;
    else if (mIsSoftware())
        flags |= kSoundLocSoftware;
    else if (mIsStatic())
        flags |= kSoundStatic;
    if (mIs3D())
        flags |= kSoundCtrl3D;
    if (!mIsFixedPan())
        flags |= kSoundCtrlPan;
    if (!mIsFixedVolume())
        flags |= kSoundCtrlVolume;
    if (mIsGlobalFocus())
        flags |= kSoundGlobalFocus;
    fBufferDesc.fFlags = flags;
    if (platform->mGetDevice()->CreateSoundBuffer(fBufferDesc, fDSBuffer) != kSoundOk || !fDSBuffer) {
        fDSBuffer.reset();
        return false;
    }
    // Counted as soon as the buffer exists, so that giving it up after a failed 3D step is matched
    // by a creation.
    CountCreated();
    if (mIs3D() && !mCreate3DBuffer()) {
        mFree();
        return false;
    }
    mBecomeStopped();
    // Nothing has been written yet, so the whole buffer is free to be filled.
    fAmountThatCanBeAdded = mGetBufferLength();
    fDSBuffer->SetCurrentPosition(static_cast<uint32_t>(fStartPlayPosition));
    return true;
}

// Needs the buffer to exist, as the 3D side is an interface of that buffer and not an object of
// its own. The platform's 3D setup has to succeed first.
bool twStandardSoundChannel::mCreate3DBuffer()
{
    twSoundPart* platform = twSoundPart::Current();
    if (platform == nullptr || !platform->mSetUp3D())
        return false;
    if (!fDSBuffer) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "fDSBuffer was NULL");
        return false;
    }
    return fDSBuffer->QueryInterface(fDS3DBuffer) == kSoundOk && fDS3DBuffer != nullptr;
}

// Passes handles on, not the pointer, so the source must be registered with the sound part under
// its handle.
bool twStandardSoundChannel::mCreateDuplicateBuffer(tSoundChannel* source)
{
    return source != nullptr && mCreateDuplicateBuffer(source->mGetChannelHandle(), mGetChannelHandle());
}

// Answers null for an unknown handle as well as for a command of another type. The duplicate path
// relies on this to find where a run of selections is broken.
tSoundSelection* twStandardSoundChannel::mAttachmentSelection(int32_t handle) const
{
    tgSoundPart* part = tgSoundPart::Current();
    tSoundChannelCommand* command = part != nullptr ? part->mGetSoundChannelCommand(handle) : nullptr;
    if (command == nullptr || command->mGetCommandType() != kAttachSelection)
        return nullptr;
    return command->mGetSelection();
}

// Makes this channel a second voice of the source. A static sound shares the source's data through
// a device duplicate; another sound gets an empty buffer of the same description. Afterwards an
// active mode channel is filled at once, and a retained one receives copies of the source's
// trailing selections.
bool twStandardSoundChannel::mCreateDuplicateBuffer(int32_t sourceHandle, int32_t handle)
{
    tgSoundPart* part = tgSoundPart::Current();
    twSoundPart* platform = twSoundPart::Current();
    if (part == nullptr || platform == nullptr || platform->mGetDevice() == nullptr)
        return false;
    // The cast also turns away a channel of another class, which has no device buffer or
    // descriptors to copy from.
    auto* source = dynamic_cast<twStandardSoundChannel*>(part->mGetSoundChannel(sourceHandle));
    if (source == nullptr || fDSBuffer)
        return false;
    fFormat = *source->mGetFormat();
    mSetChannelHandle(handle);
    // Describes first and then copies single fields. Copying the source's whole descriptor would
    // leave fFormat pointing into the source channel.
    mDescribe();
    fBufferDesc.fFlags = source->mGetBufferDesc()->fFlags;
    fBufferDesc.fBufferBytes = source->mGetBufferDesc()->fBufferBytes;
    fWaveFormat = *source->mGetWaveFormat();
    if (mIsStreaming() && mIs3D()) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "3D sounds can not be streaming!!!");
        return false;
    }
    if (mIs3D() && mGetNumChannels() > 1) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "3D channels must be mono!");
        return false;
    }
    // True when the buffer is a fresh one without data, which later decides whether the cloned
    // selections are rewound.
    const bool created = !mIsStatic();
    if (!created) {
        if (source->mGetDSBuffer() == nullptr ||
            platform->mGetDevice()->DuplicateSoundBuffer(*source->mGetDSBuffer(), fDSBuffer) != kSoundOk ||
            !fDSBuffer) {
            fDSBuffer.reset();
            return false;
        }
        // The duplicate starts with the source's data, so it also takes over how much room is
        // left.
        fAmountThatCanBeAdded = source->mGetAmountThatCanBeAdded();
    } else {
        if (platform->mGetDevice()->CreateSoundBuffer(fBufferDesc, fDSBuffer) != kSoundOk || !fDSBuffer) {
            fDSBuffer.reset();
            return false;
        }
        fAmountThatCanBeAdded = mGetBufferLength();
    }
    CountCreated();
    if (mIs3D() && !mCreate3DBuffer()) {
        mFree();
        return false;
    }
    const int32_t amount = fAmountThatCanBeAdded;
    mBecomeStopped();
    fAmountThatCanBeAdded = amount;
    part->mRegisterSoundChannel(this, handle);
    if (fDSBuffer && fDSBuffer->SetCurrentPosition(0) != kSoundOk) {
        mFree();
        return false;
    }
    // Active mode takes its data from the fill callbacks, so this path ends before any selections
    // are cloned or auto release is set.
    if (mIsActiveMode(part)) {
        if (mFillActiveBuffer(false))
            return true;
        mFree();
        return false;
    }
    if (mIsRetained()) {
        tSoundCommandList* list = source->mGetAttachmentList();
        int32_t from = list->mGetHead();
        // Finds the start of the last unbroken run of selections. For selection A, a fade, then
        // selections C and D, "from" moves past the fade to C, so only C and D are cloned. If the
        // last entry is no selection, "from" becomes kNoHandle and nothing is cloned.
        for (int32_t at = list->mGetHead(); at != kNoHandle; at = list->mGetNext(at))
            if (source->mAttachmentSelection(at) == nullptr)
                from = list->mGetNext(at);
        for (int32_t at = from; at != kNoHandle; at = list->mGetNext(at)) {
            tSoundSelection* original = source->mAttachmentSelection(at);
            if (original == nullptr)
                continue;
            tSoundSelection* copy = original->mClone();
            if (copy == nullptr)
                continue;
            // A fresh buffer has none of the sound yet, so the copy must deliver it from the
            // beginning. With duplicated data the copy stays as mClone returned it.
            if (created)
                copy->mRewind();
            const int32_t command = part->mAddCommand(kAttachSelection, copy, nullptr);
            if (command == -1) {
                SoundTrace(kStandardSoundChannelSource, __LINE__, "Command troubles!");
                // No command took the copy, so it still belongs to this method. The loop goes on,
                // and one lost selection does not fail the duplicate.
                delete copy;
                continue;
            }
            mAddAttachment(command);
        }
        // The selections attached here are clones that no caller knows of, so the channel has to
        // dispose of them.
        mSetDeleteSelectionsWhenDone();
    }
    mSetAutoRelease();
    return true;
}

bool twStandardSoundChannel::mCreateActiveBuffer(tSoundChannelFormat& format, int32_t handle,
                                                 tActiveModeFillFunction& fill, tActiveModeNextBlockFunction& next,
                                                 intptr_t userData)
{
    // The callbacks are stored before the buffer is made because the fill in the last line depends
    // on them. It runs only if creation succeeded.
    fActiveModeFillFunction = fill;
    fActiveModeNextBlockFunction = next;
    fActiveModeUserData = userData;
    return mCreateBuffer(format, handle) && mFillActiveBuffer(false);
}

// Needs an existing buffer. The restored buffer is written anew from the start: by the active mode
// fill, or else by a stream update at the part's current time.
bool twStandardSoundChannel::mRestoreBuffer()
{
    fDSBuffer->Restore();
    // The queue is kept, because the refill below needs the attached sounds again.
    mRewind(true);
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part))
        mFillActiveBuffer(true);
    else if (part != nullptr)
        mUpdateStream(part->mGetCurrentTime());
    return true;
}

// Shared exit for device errors in mPlay. It gives up the buffer, so a later mPlay fails at its
// first check until a buffer is created again.
bool twStandardSoundChannel::mFailPlay()
{
    mSetAutoRelease();
    mRelease();
    return false;
}

// Starts or resumes at fStartPlayPosition. The result is true as well when the device is already
// running or when the channel can only wait for data.
bool twStandardSoundChannel::mPlay()
{
    if (!fDSBuffer)
        return false;
    uint32_t status = 0;
    if (fDSBuffer->GetStatus(status) != kSoundOk)
        return mFailPlay();
    fLastPlayCursorPollTime = 0.0;
    // A lost buffer is restored and then started like a stopped one. Any other nonzero status
    // means it is already running, and nothing is changed.
    if ((status & kSoundStatusLost) != 0)
        mRestoreBuffer();
    else if (status != 0)
        return true;
    tgSoundPart* part = tgSoundPart::Current();
    const bool active = mIsActiveMode(part);
    // During a stream update this is skipped, so that starting a channel does not begin another
    // update inside the running one.
    if (!active && !InStreamUpdate() && part != nullptr) {
        mLockInData();
        mUpdateStream(part->mGetCurrentTime());
        // Refuses to start while more than a quarter is unfilled: with 65000 bytes, more than
        // 16250. Unlike mFailPlay this keeps the buffer, so the caller can try again.
        if (fAmountThatCanBeAdded > mGetBufferLength() / 4)
            return false;
    }
    if (!fDSBuffer || fDSBuffer->SetCurrentPosition(static_cast<uint32_t>(fStartPlayPosition)) != kSoundOk)
        return mFailPlay();
    // The buffer is still entirely empty, so the device is not started. The channel goes on the
    // active list as waiting.
    if (!active && fAmountThatCanBeAdded == mGetBufferLength()) {
        fStatus = kWaiting;
        mPutOnActiveList(part);
        return true;
    }
    // The global pan and frequency may have changed since the last start, so both are worked out
    // again from the remembered values.
    mApplyPan(fAttributes.mGetPan());
    mApplyFrequency(fAttributes.mGetFrequency());
    // A stream has to run round its buffer while new data is written behind the cursor, so it
    // loops on the device even if the sound itself does not.
    const uint32_t flags = mIsStreaming() || mIsLooping() ? static_cast<uint32_t>(kSoundPlayLooping) : 0u;
    if (fDSBuffer->Play(0, 0, flags) != kSoundOk)
        return mFailPlay();
    fStatus = kPlaying;
    mPutOnActiveList(part);
    fNextAttachmentRequested = false;
    return true;
}

// Works only on a channel that is playing by its own status and by the device's. The position goes
// into fStartPlayPosition, from which the next mPlay resumes.
bool twStandardSoundChannel::mPause()
{
    uint32_t status = 0;
    if (!fDSBuffer || fDSBuffer->GetStatus(status) != kSoundOk || status == 0)
        return false;
    int32_t position = fLastPlayPosition;
    if (fStatus != kPlaying)
        return false;
    fLastPlayCursorPollTime = 0.0;
    tgSoundPart* part = tgSoundPart::Current();
    if (part == nullptr) {
        SoundTrace(kStandardSoundChannelSource, __LINE__, "atgSoundPart was NULL");
        return false;
    }
    mUpdatePlayPosition(part->mGetCurrentTime());
    if (mIsStatic()) {
        uint32_t cursor = 0;
        if (fDSBuffer->GetCurrentPosition(cursor) != kSoundOk) {
            fAmountThatCanBeAdded = 0;
            return false;
        }
        // Rounds down to a multiple of 4 bytes, so 1003 becomes 1000. This keeps the resume point
        // on a frame boundary for frames of 1, 2 or 4 bytes.
        position = static_cast<int32_t>(cursor & ~3u);
        if (mIsActiveMode(part))
            fLastPlayPosition = position;
    }
    if (fDSBuffer->Stop() != kSoundOk)
        return false;
    fStartPlayPosition = position;
    if (fDSBuffer->SetCurrentPosition(static_cast<uint32_t>(position)) != kSoundOk)
        return false;
    fStatus = kPaused;
    return true;
}

// Common part of both stops; the rewind flag picks the update mode requested at the end. A device
// error while playing returns early, with the status unchanged and nothing requested.
bool twStandardSoundChannel::mStopBody(bool rewind)
{
    const int32_t was = fStatus;
    if (was == kPlaying) {
        uint32_t status = 0;
        if (!fDSBuffer || fDSBuffer->GetStatus(status) != kSoundOk)
            return false;
        if (fDSBuffer->Stop() != kSoundOk)
            return false;
        // The status was read before the stop, so it tells whether the device was still running or
        // had already come to its end.
        mReportFinish(status != 0);
        fStatus = kStopped;
    } else if (was == kPaused) {
        mReportFinish(true);
        fStatus = kStopped;
    } else if (was == kWaiting) {
        // A waiting channel never started the device, so its finish is not reported as an
        // interruption of running sound.
        mReportFinish(false);
        fStatus = kStopped;
    } else if (rewind) {
        // Nothing is left to halt, so a rewind asks for no update here. A plain stop goes on and
        // still requests the clearing.
        return true;
    }
    mRequestUpdateMode(rewind ? kRewindPending : kClearPending);
    return true;
}

bool twStandardSoundChannel::mStop()
{
    return mStopBody(false);
}

bool twStandardSoundChannel::mStopAndRewind()
{
    return mStopBody(true);
}

// Remembers the unscaled value, so that a later change of the global factor does not compound.
// With a factor of 0.5, 22050 is sent as 11025 but kept as 22050.
bool twStandardSoundChannel::mApplyFrequency(int32_t frequency)
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsFixedFrequency() || !fDSBuffer || part == nullptr)
        return false;
    const auto scaled = static_cast<int32_t>(static_cast<float>(frequency) * part->mGetGlobalFrequency());
    if (fDSBuffer->SetFrequency(static_cast<uint32_t>(scaled)) != kSoundOk)
        return false;
    fAttributes.mSetFrequency(frequency);
    return true;
}

bool twStandardSoundChannel::mApplyPan(int32_t pan)
{
    tgSoundPart* part = tgSoundPart::Current();
    if (!fDSBuffer || part == nullptr)
        return false;
    // The global pan shifts the channel's own: 30 and 90 add up to 120 and are held at 100.
    const int32_t q = std::clamp(part->mGetGlobalPan() + pan, -100, 100);
    // The distance from the centre picks the attenuation and the sign picks the side. A pan of -50
    // gives -602, +50 gives +602, and 0 reads entry 100, which is 0.
    const int32_t value = q <= 0 ? kAttenuation[100 + q] : -kAttenuation[100 - q];
    if (fDSBuffer->SetPan(value) != kSoundOk)
        return false;
    fAttributes.mSetPan(pan);
    return true;
}

bool twStandardSoundChannel::mApplyVolume(int32_t volume)
{
    tgSoundPart* part = tgSoundPart::Current();
    if (!fDSBuffer || part == nullptr)
        return false;
    // The clamp keeps the table index valid. With a factor of 0.5, volume 80 becomes level 40,
    // which is -796.
    const auto w = std::clamp(static_cast<int32_t>(volume * part->mGetVolumePercent()), 0, 100);
    if (fDSBuffer->SetVolume(kAttenuation[w]) != kSoundOk)
        return false;
    fAttributes.mSetVolume(volume);
    return true;
}

// Fails on a channel without a 3D side. As in the other 3D setters, the value is remembered only
// after the device took it.
bool twStandardSoundChannel::mApply3DPosition(const tVector3& v)
{
    if (!mSide() || mSide()->SetPosition(v.fX, v.fY, v.fZ, kSoundApplyImmediate) != kSoundOk)
        return false;
    fAttributes.mSet3DSoundPosition(v);
    return true;
}

bool twStandardSoundChannel::mApply3DOrientation(const tVector3& v)
{
    if (!mSide() || mSide()->SetConeOrientation(v.fX, v.fY, v.fZ, kSoundApplyImmediate) != kSoundOk)
        return false;
    fAttributes.mSet3DSoundOrientation(v);
    return true;
}

bool twStandardSoundChannel::mApply3DVelocity(const tVector3& v)
{
    if (!mSide() || mSide()->SetVelocity(v.fX, v.fY, v.fZ, kSoundApplyImmediate) != kSoundOk)
        return false;
    fAttributes.mSet3DSoundVelocity(v);
    return true;
}

bool twStandardSoundChannel::mApply3DCone(float angle, int32_t level)
{
    // The level becomes hundredths of a decibel, so 50 is sent as -5000. The deferred angles come
    // first and the immediate volume call closes the pair.
    if (!mSide() ||
        mSide()->SetConeAngles(0, static_cast<uint32_t>(static_cast<int32_t>(2.0f * angle)), kSoundApplyDeferred) !=
            kSoundOk ||
        mSide()->SetConeOutsideVolume(-100 * level, kSoundApplyImmediate) != kSoundOk)
        return false;
    fAttributes.mSet3DSoundConeAngleForNoAttenuation(angle);
    fAttributes.mSet3DSoundConeAttenuationLevel(level);
    return true;
}

bool twStandardSoundChannel::mApply3DReferenceDistance(double distance)
{
    if (!mSide() || mSide()->SetMinDistance(static_cast<float>(distance), kSoundApplyImmediate) != kSoundOk)
        return false;
    fAttributes.mSet3DSoundReferenceDistance(distance);
    return true;
}

bool twStandardSoundChannel::mApply3DProfile(const t3DSoundProfile& given)
{
    // Works on a copy because the profile's vector getters are not const.
    t3DSoundProfile profile = given;
    tSound3DBuffer* side = mSide();
    if (side == nullptr)
        return false;
    const tVector3 position = *profile.mGet3DSoundPosition();
    const tVector3 orientation = *profile.mGet3DSoundOrientation();
    const tVector3 velocity = *profile.mGet3DSoundVelocity();
    const auto inside =
        static_cast<uint32_t>(static_cast<int32_t>(2.0f * profile.mGet3DSoundConeAngleForNoAttenuation()));
    // All settings but the last are deferred, and the closing volume call is the immediate one.
    // Keep an immediate call at the end if settings are added.
    if (side->SetPosition(position.fX, position.fY, position.fZ, kSoundApplyDeferred) != kSoundOk ||
        side->SetConeOrientation(orientation.fX, orientation.fY, orientation.fZ, kSoundApplyDeferred) != kSoundOk ||
        side->SetVelocity(velocity.fX, velocity.fY, velocity.fZ, kSoundApplyDeferred) != kSoundOk ||
        side->SetConeAngles(inside, 360, kSoundApplyDeferred) != kSoundOk ||
        side->SetMinDistance(static_cast<float>(profile.mGet3DSoundReferenceDistance()), kSoundApplyDeferred) !=
            kSoundOk ||
        side->SetConeOutsideVolume(-100 * profile.mGet3DSoundConeAttenuationLevel(), kSoundApplyImmediate) != kSoundOk)
        return false;
    fAttributes.mSet3DSoundProfile(&profile);
    return true;
}

// Runs the waiting commands in order and stops at the first that cannot be executed. That one and
// those behind it stay queued, so their order is kept for the next run.
void twStandardSoundChannel::mRunDeferredCommands()
{
    tgSoundPart* part = tgSoundPart::Current();
    while (part != nullptr) {
        tSoundChannelCommand* command = mGetFirstDeferredCommand();
        if (command == nullptr || !mExecuteCommand(command))
            break;
        // The handle is read first and the command unlinked before it is given back, since it may
        // be reserved for another use once the part has it.
        const int32_t handle = command->mGetHandle();
        fDeferredCommands.mRemove(handle);
        part->mGiveBackCommand(handle);
    }
}

void twStandardSoundChannel::mBackToStartPlayPosition()
{
    if (fDSBuffer) {
        const int32_t code = fDSBuffer->SetCurrentPosition(static_cast<uint32_t>(fStartPlayPosition));
        if (code != kSoundOk)
            SoundTrace(kStandardSoundChannelSource, __LINE__, "DS error calling SetCurrentPosition: %ld",
                       static_cast<long>(code));
    }
    // The regions belonged to the old position, so they are dropped even if the device refused to
    // move; that failure is only traced.
    fCurrentBufPosition1 = fCurrentBufPosition2 = nullptr;
    fCurrentBufSize1 = fCurrentBufSize2 = 0;
}

void twStandardSoundChannel::mFinishStop()
{
    // The base class goes first, so that the move below uses the start position it leaves behind.
    // mRewind keeps the same order.
    tSoundChannel::mFinishStop();
    mBackToStartPlayPosition();
}

void twStandardSoundChannel::mRewind(bool keepQueue)
{
    tSoundChannel::mRewind(keepQueue);
    mBackToStartPlayPosition();
}

void twStandardSoundChannel::mDump()
{
    // Turns pointers into plain numbers for the %ld formats, so the dump shows them in decimal and
    // a null pointer as 0.
    const auto n = [](const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); };
    SoundTrace(kStandardSoundChannelSource, __LINE__, "twStandardSoundChannel Dump: ");
    SoundTrace(kStandardSoundChannelSource, __LINE__,
               " fBufferDesc: dwSize=%ld,dwFlags=%ld,dwBufferBytes=%ld,dwReserved=%ld,lpwfxFormat=%ld",
               static_cast<long>(fBufferDesc.fSize), static_cast<long>(fBufferDesc.fFlags),
               static_cast<long>(fBufferDesc.fBufferBytes), static_cast<long>(fBufferDesc.fReserved),
               n(fBufferDesc.fFormat));
    SoundTrace(kStandardSoundChannelSource, __LINE__,
               " fWaveFormat: wFormatTag=%ld; nChannels=%ld; nSamplesPerSec=%ld; nAvgBytesPerSec=%ld; "
               "nBlockAlign=%ld; wBitsPerSample=%ld; cbSize=%ld",
               static_cast<long>(fWaveFormat.fFormatTag), static_cast<long>(fWaveFormat.fChannels),
               static_cast<long>(fWaveFormat.fSamplesPerSec), static_cast<long>(fWaveFormat.fAvgBytesPerSec),
               static_cast<long>(fWaveFormat.fBlockAlign), static_cast<long>(fWaveFormat.fBitsPerSample),
               static_cast<long>(fWaveFormat.fExtraSize));
    SoundTrace(kStandardSoundChannelSource, __LINE__, " fDSBuffer = %ld,fDS3DBuffer=%ld", n(fDSBuffer.get()),
               n(fDS3DBuffer.get()));
    SoundTrace(kStandardSoundChannelSource, __LINE__,
               " fStartPlayPosition = %ld,fStartPosition=%ld,fLastPlayPosition=%ld,fAmountThatCanBeAdded=%ld",
               static_cast<long>(fStartPlayPosition), static_cast<long>(fStartPosition),
               static_cast<long>(fLastPlayPosition), static_cast<long>(fAmountThatCanBeAdded));
    SoundTrace(kStandardSoundChannelSource, __LINE__,
               " fCurrentBufPosition1 = %ld,fCurrentBufPosition2=%ld,fCurrentBufSize1=%ld,fCurrentBufSize2=%ld",
               n(fCurrentBufPosition1), n(fCurrentBufPosition2), static_cast<long>(fCurrentBufSize1),
               static_cast<long>(fCurrentBufSize2));
    SoundTrace(kStandardSoundChannelSource, __LINE__,
               " fStartBufPosition1 = %ld,fStartBufPosition2=%ld,fStartBufSize1=%ld,fStartBufSize2=%ld",
               n(fStartBufPosition1), n(fStartBufPosition2), static_cast<long>(fStartBufSize1),
               static_cast<long>(fStartBufSize2));
    tSoundChannel::mDump();
}
