/*
 * Decides whether a new sound of a class may start and keeps the class's channel total in step
 * with its list of active sounds. Adding and removing fetch the sound's tracking record from the
 * part and change the total only when the list reports a change. mAdmit tests the start time, then
 * the room, then the victims; it does not enter the newcomer, which takes a separate
 * mAddActiveSound call.
 */
#include "engine/sound/AudioFileClass.h"

#include "Vantor/Base/Part/GenericException.h"
#include "engine/sound/AudioPriorityManagerPart.h"

namespace {

// A victim fades out and rewinds over this many milliseconds.
constexpr int32_t kStealMilliseconds = 500;

}  // namespace

void tAudioFileClass::mConfigure(int32_t number, int32_t maxChannels, int32_t rule, double startInterval)
{
    fClassNumber = number;
    fMaxChannels = maxChannels;
    fRule = rule;
    fStartInterval = startInterval;
    fActiveSounds.mSetCapacity(maxChannels);
}

void tAudioFileClass::mRemoveActiveSound(uint32_t trackingHandle)
{
    const tClassTrackingInfo* record = fPart->mGetTrackingInfo(trackingHandle);
    if (record == nullptr)
        throw GenericException();
    if (fActiveSounds.mRemoveHandle(trackingHandle))
        fActiveChannels -= record->mGetChannels();
}

void tAudioFileClass::mAddActiveSound(uint32_t trackingHandle)
{
    const tClassTrackingInfo* record = fPart->mGetTrackingInfo(trackingHandle);
    if (record == nullptr)
        throw GenericException();
    if (fActiveSounds.mInsertByPriority(trackingHandle))
        fActiveChannels += record->mGetChannels();
}

bool tAudioFileClass::mAdmit(int32_t priority, int32_t channels, double now, int32_t& delayMilliseconds)
{
    delayMilliseconds = 0;
    if (now < fNextStartTime)
        return false;
    if (fActiveChannels + channels <= fMaxChannels)
        return true;
    if (channels > fMaxChannels || fRule == kNever)
        return false;
    for (;;) {
        const uint32_t last = fActiveSounds.mGetLast();
        tClassTrackingInfo* victim = fPart->mGetTrackingInfo(last);
        if (victim == nullptr || !fPart->mMayReplace(priority, victim->mGetPriority(), fRule))
            return false;
        // The victim's channels count as free at once, before its fade ends: with 4 of 4 in use
        // and a stereo victim, a stereo newcomer fits after one pass (2 + 2).
        mRemoveActiveSound(last);
        victim->mFadeOut();
        delayMilliseconds = kStealMilliseconds;
        if (fActiveChannels + channels <= fMaxChannels)
            return true;
    }
}
