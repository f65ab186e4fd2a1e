// The per-sound operations: each finds the current tracking number's channel group and
// forwards with the number as the instance's id, or gives its stale result.
#include "engine/sound/ChannelGroup.h"
#include "engine/sound/ChannelGroupManagerPart.h"
#include "engine/sound/SoundFileManager.h"
#include "engine/sound/SoundTablesLock.h"

namespace {

// Carries operations on one playing sound, named by its tracking number, to the channel group that
// holds it. They go through mForward, which takes the sound tables lock, looks the group up and
// runs a small lambda on it, or gives a fallback value when the number has no group. The tracking
// number is passed on as well, because a group can hold several instances and needs to know which
// one is meant. Nothing is kept here between calls, and arguments reach the group without range
// checks.
constexpr const char* kSoundFileManagerForwardsSource = "tsndmgr";
// Compared as a whole value by mIsSoundPlaying, not tested as a bit: a status of 33 would count as
// not playing, and so does the stale status -1.
constexpr int32_t kPlayingStatus = 32;
// Passed as the link by methods that give their caller no link parameter. Methods that do have one
// pass the caller's value through untouched.
constexpr int32_t kAllLinks = -1;

}  // namespace

// The type of stale fixes the return type, and the group's answer is converted to it. The fallback
// must therefore have exactly the type the method returns: with a plain 0 in
// mGetSecondsLeftToPlay, 2.75 seconds would come back as 2.
template <typename tValue, typename tCall>
tValue tBasicSoundFileManager::mForward(int32_t t, tValue stale, tCall fn)
{
    // Taken before the lookup and held until the function returns, so the group is found and used
    // under one lock. Since __LINE__ expands here, every forwarded operation gives the lock the
    // same source and line.
    tSoundTablesLock lock(kSoundFileManagerForwardsSource, __LINE__);
    // Null for a number that was released, that names a slot past the last one, or that is 0.
    tChannelGroup* group = mGetSoundChannelGroup(t);
    // The lambda runs only with a group, which is why it can take a reference. It also runs before
    // mForward returns, so the lambdas may capture their method's parameters by reference; storing
    // fn for later would leave those references dangling.
    return group != nullptr ? fn(*group) : stale;
}

// The same group call as mStop with the answer dropped. The false only gives mForward a type to
// return, and a stale number is passed over silently.
void tBasicSoundFileManager::mStopSound(int32_t t)
{
    mForward(t, false, [&](tChannelGroup& g) { return g.mStop(t, kAllLinks); });
}

// A false can mean a stale number or a refusal by the group. A caller who must tell them apart can
// ask mIsCurrentTracking.
bool tBasicSoundFileManager::mAttachSoundToChannel(int32_t t, tSoundSelection* selection)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mAttachSoundToChannel(t, selection, kAllLinks); });
}

// Unlike the selection form above, this passes no link, so the choice of link is left to the
// group.
bool tBasicSoundFileManager::mAttachAudioFile(int32_t t, uint32_t audioFileHandle)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mAttachAudioFile(t, audioFileHandle); });
}

// Acts on a number that already exists. It hands out no new one, as mPlaySound does.
bool tBasicSoundFileManager::mPlay(int32_t t)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mPlay(t, kAllLinks); });
}

bool tBasicSoundFileManager::mPause(int32_t t)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mPause(t, kAllLinks); });
}

bool tBasicSoundFileManager::mStop(int32_t t)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mStop(t, kAllLinks); });
}

bool tBasicSoundFileManager::mStopAndFinish(int32_t t)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mStopAndFinish(t, kAllLinks); });
}

// The closing true stands where the 3D setters further down pass their caller's immediate flag.
// The setters without such a parameter fix it to true.
bool tBasicSoundFileManager::mSetFrequency(int32_t t, int32_t frequency)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSetFrequency(t, frequency, kAllLinks, true); });
}

bool tBasicSoundFileManager::mSetPan(int32_t t, int32_t pan)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSetPan(t, pan, kAllLinks, true); });
}

bool tBasicSoundFileManager::mSetVolume(int32_t t, int32_t volume)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSetVolume(t, volume, kAllLinks, true); });
}

bool tBasicSoundFileManager::mSetPriority(int32_t t, int32_t priority)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSetPriority(t, priority, kAllLinks, true); });
}

// A stale number gives kNoPriority, -99999999, which cannot be confused with an ordinary answer
// such as 0.
int32_t tBasicSoundFileManager::mGetPriority(int32_t t, int32_t link)
{
    return mForward(t, kNoPriority, [&](tChannelGroup& g) { return g.mGetPriority(t, link); });
}

// Frequency, pan and volume borrow kNoPriority as their stale result too, so one comparison serves
// all four getters.
int32_t tBasicSoundFileManager::mGetFrequency(int32_t t, int32_t link)
{
    return mForward(t, kNoPriority, [&](tChannelGroup& g) { return g.mGetFrequency(t, link); });
}

int32_t tBasicSoundFileManager::mGetPan(int32_t t, int32_t link)
{
    return mForward(t, kNoPriority, [&](tChannelGroup& g) { return g.mGetPan(t, link); });
}

int32_t tBasicSoundFileManager::mGetVolume(int32_t t, int32_t link)
{
    return mForward(t, kNoPriority, [&](tChannelGroup& g) { return g.mGetVolume(t, link); });
}

// Needs no stale check of its own: a stale number has status -1, which differs from 32. The lock
// is held only inside mGetSoundStatus, so the answer describes the moment of that call.
bool tBasicSoundFileManager::mIsSoundPlaying(int32_t t)
{
    return mGetSoundStatus(t) == kPlayingStatus;
}

// Asks with kAllLinks, so the caller gets one status for the instance and cannot ask for a single
// link.
int32_t tBasicSoundFileManager::mGetSoundStatus(int32_t t)
{
    return mForward(t, -1, [&](tChannelGroup& g) { return g.mGetStatus(t, kAllLinks); });
}

// The pointer goes to the group as it came, null included.
bool tBasicSoundFileManager::mSetAttributes(int32_t t, const tChannelAttributes* attributes)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSetAttributes(t, attributes, kAllLinks, true); });
}

bool tBasicSoundFileManager::mSet3DSoundProfile(int32_t t, const t3DSoundProfile& profile)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSet3DSoundProfile(t, profile, kAllLinks, true); });
}

bool tBasicSoundFileManager::mSet3DSoundPosition(int32_t t, const tVector3& position)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSet3DSoundPosition(t, position, kAllLinks, true); });
}

// From this setter on, the 3D setters let the caller choose both link and immediate, whereas
// profile and position above fix them.
bool tBasicSoundFileManager::mSet3DSoundOrientation(int32_t t, const tVector3& orientation, int32_t link,
                                                    bool immediate)
{
    return mForward(t, false,
                    [&](tChannelGroup& g) { return g.mSet3DSoundOrientation(t, orientation, link, immediate); });
}

bool tBasicSoundFileManager::mSet3DSoundVelocity(int32_t t, const tVector3& velocity, int32_t link, bool immediate)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mSet3DSoundVelocity(t, velocity, link, immediate); });
}

// Sets angle and level in one call, though they are read back through two separate getters.
bool tBasicSoundFileManager::mSet3DSoundCone(int32_t t, float angle, int32_t attenuationLevel, int32_t link,
                                             bool immediate)
{
    return mForward(t, false,
                    [&](tChannelGroup& g) { return g.mSet3DSoundCone(t, angle, attenuationLevel, link, immediate); });
}

bool tBasicSoundFileManager::mSet3DSoundReferenceDistance(int32_t t, double distance, int32_t link, bool immediate)
{
    return mForward(t, false,
                    [&](tChannelGroup& g) { return g.mSet3DSoundReferenceDistance(t, distance, link, immediate); });
}

// The cast is needed because a bare nullptr would make mForward return std::nullptr_t, to which
// the group's pointer cannot convert. The other pointer getters cast for the same reason.
tChannelAttributes* tBasicSoundFileManager::mGetAttributes(int32_t t, int32_t link)
{
    return mForward(t, static_cast<tChannelAttributes*>(nullptr),
                    [&](tChannelGroup& g) { return g.mGetAttributes(t, link); });
}

t3DSoundProfile* tBasicSoundFileManager::mGet3DSoundProfile(int32_t t, int32_t link)
{
    return mForward(t, static_cast<t3DSoundProfile*>(nullptr),
                    [&](tChannelGroup& g) { return g.mGet3DSoundProfile(t, link); });
}

tVector3* tBasicSoundFileManager::mGet3DSoundPosition(int32_t t, int32_t link)
{
    return mForward(t, static_cast<tVector3*>(nullptr),
                    [&](tChannelGroup& g) { return g.mGet3DSoundPosition(t, link); });
}

tVector3* tBasicSoundFileManager::mGet3DSoundOrientation(int32_t t, int32_t link)
{
    return mForward(t, static_cast<tVector3*>(nullptr),
                    [&](tChannelGroup& g) { return g.mGet3DSoundOrientation(t, link); });
}

tVector3* tBasicSoundFileManager::mGet3DSoundVelocity(int32_t t, int32_t link)
{
    return mForward(t, static_cast<tVector3*>(nullptr),
                    [&](tChannelGroup& g) { return g.mGet3DSoundVelocity(t, link); });
}

double tBasicSoundFileManager::mGet3DSoundReferenceDistance(int32_t t, int32_t link)
{
    return mForward(t, 0.0, [&](tChannelGroup& g) { return g.mGet3DSoundReferenceDistance(t, link); });
}

// The F suffix keeps mForward's return type float. Zero may also be a real angle, so it does not
// prove the number stale.
float tBasicSoundFileManager::mGet3DSoundConeAngleForNoAttenuation(int32_t t, int32_t link)
{
    return mForward(t, 0.0F, [&](tChannelGroup& g) { return g.mGet3DSoundConeAngleForNoAttenuation(t, link); });
}

int32_t tBasicSoundFileManager::mGet3DSoundConeAttenuationLevel(int32_t t, int32_t link)
{
    return mForward(t, 0, [&](tChannelGroup& g) { return g.mGet3DSoundConeAttenuationLevel(t, link); });
}

// A stale number reads as 0 bytes left, so a caller waiting for zero also stops waiting once the
// number is released.
int32_t tBasicSoundFileManager::mGetTotalBytesLeftToPlay(int32_t t, int32_t link)
{
    return mForward(t, 0, [&](tChannelGroup& g) { return g.mGetTotalBytesLeftToPlay(t, link); });
}

double tBasicSoundFileManager::mGetSecondsLeftToPlay(int32_t t, int32_t link)
{
    return mForward(t, 0.0, [&](tChannelGroup& g) { return g.mGetSecondsLeftToPlay(t, link); });
}

int32_t tBasicSoundFileManager::mNumberOfAttachmentsQueuedUp(int32_t t, int32_t link)
{
    return mForward(t, 0, [&](tChannelGroup& g) { return g.mNumberOfAttachmentsQueuedUp(t, link); });
}

tSoundChannelFormat* tBasicSoundFileManager::mGetFormat(int32_t t, int32_t link)
{
    return mForward(t, static_cast<tSoundChannelFormat*>(nullptr),
                    [&](tChannelGroup& g) { return g.mGetFormat(t, link); });
}

// The flag queries: false when stale.
#define QV_SOUND_FLAG_QUERY(name)                                                                                      \
    bool tBasicSoundFileManager::name(int32_t t, int32_t link)                                                         \
    {                                                                                                                  \
        return mForward(t, false, [&](tChannelGroup& g) { return g.name(t, link); });                                  \
    }
// The name serves both as this class's method and as the group's, so the group needs a member of
// the same name taking (t, link). A false is no proof of the opposite: a stale number is neither a
// hardware nor a software buffer.
QV_SOUND_FLAG_QUERY(mIsLooping)
QV_SOUND_FLAG_QUERY(mIsStreaming)
QV_SOUND_FLAG_QUERY(mIs3D)
QV_SOUND_FLAG_QUERY(mIsStatic)
QV_SOUND_FLAG_QUERY(mIsFixedFrequency)
QV_SOUND_FLAG_QUERY(mIsRecordChannel)
QV_SOUND_FLAG_QUERY(mIsHardwareBuffer)
QV_SOUND_FLAG_QUERY(mIsSoftwareBuffer)
QV_SOUND_FLAG_QUERY(mIsFixedPan)
QV_SOUND_FLAG_QUERY(mIsFixedVolume)
QV_SOUND_FLAG_QUERY(mIsGlobalFocus)
QV_SOUND_FLAG_QUERY(mIsRetained)
#undef QV_SOUND_FLAG_QUERY

void tBasicSoundFileManager::mDumpChannelInfo(int32_t t, int32_t link)
{
    // The lambda returns true only because mForward's conditional needs a value; the result is
    // dropped.
    mForward(t, false, [&](tChannelGroup& g) {
        g.mDumpChannelInfo(t, link);
        return true;
    });
}

bool tBasicSoundFileManager::mSetFinishSoundCallback(int32_t t, tSoundFinishCallback callback, intptr_t userData)
{
    return mForward(
        t, false, [&](tChannelGroup& g) { return g.mSetFinishSoundCallback(t, callback, userData, kAllLinks, true); });
}

bool tBasicSoundFileManager::mSetUpdateSoundPositionFunction(int32_t t, tUpdateSoundPositionFunction function,
                                                             intptr_t userData, double milliseconds, int32_t link,
                                                             bool immediate)
{
    return mForward(t, false, [&](tChannelGroup& g) {
        return g.mSetUpdateSoundPositionFunction(t, function, userData, milliseconds, link, immediate);
    });
}

bool tBasicSoundFileManager::mDelayImmediateCommandsUntil(int32_t t, double time, int32_t link, bool immediate)
{
    return mForward(t, false,
                    [&](tChannelGroup& g) { return g.mDelayImmediateCommandsUntil(t, time, link, immediate); });
}

// The four positions are passed in the order start, from, to, end, and their order is not checked
// here.
bool tBasicSoundFileManager::mPlaySpecialLoop(int32_t t, int32_t start, int32_t from, int32_t to, int32_t end,
                                              int32_t link)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mPlaySpecialLoop(t, start, from, to, end, link); });
}

bool tBasicSoundFileManager::mEndSpecialLoop(int32_t t, int32_t link)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mEndSpecialLoop(t, link); });
}

bool tBasicSoundFileManager::mAddGetNextAttachmentFunction(int32_t t, tGetNextAttachmentFunction function,
                                                           intptr_t userData, double milliseconds, int32_t link)
{
    return mForward(t, false, [&](tChannelGroup& g) {
        return g.mAddGetNextAttachmentFunction(t, function, userData, milliseconds, link);
    });
}

// Takes a target volume and an immediate flag. The two fade-outs below have neither, only a
// duration and a link.
bool tBasicSoundFileManager::mFadeVolume(int32_t t, int32_t volume, double milliseconds, int32_t link, bool immediate)
{
    return mForward(t, false,
                    [&](tChannelGroup& g) { return g.mFadeVolume(t, volume, milliseconds, link, immediate); });
}

bool tBasicSoundFileManager::mFadeOutAndRewind(int32_t t, double milliseconds, int32_t link)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mFadeOutAndRewind(t, milliseconds, link); });
}

bool tBasicSoundFileManager::mFadeOutAndStop(int32_t t, double milliseconds, int32_t link)
{
    return mForward(t, false, [&](tChannelGroup& g) { return g.mFadeOutAndStop(t, milliseconds, link); });
}
