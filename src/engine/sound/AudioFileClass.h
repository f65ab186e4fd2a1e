#pragma once
// An audio-file class: how many channels the sounds of one kind may hold at once, which
// of them a newcomer may replace (rule 1 "lower only": strictly lower priority; 2:
// lower or equal; 4 "never") and how long after one admission the next may start
// (microseconds of the sound part's clock).
// The class has no virtual destructor: nothing derives from it.
#include "engine/sound/HandleList.h"

#include <cstdint>

class tAudioPriorityManagerPart;

class tAudioFileClass final {
public:
    enum : int32_t {
        kLowerOnly = 1,
        kLowerOrEqual = 2,
        kNever = 4,
    };

    explicit tAudioFileClass(tAudioPriorityManagerPart* part) : fActiveSounds(part), fPart(part) {}
    tAudioFileClass(const tAudioFileClass&) = delete;
    tAudioFileClass& operator=(const tAudioFileClass&) = delete;

    virtual void mSetClassNumber(int32_t number) { fClassNumber = number; }
    virtual int32_t mGetClassNumber() const { return fClassNumber; }
    virtual void mSetClassIndex(int32_t index) { fClassIndex = index; }
    virtual int32_t mGetClassIndex() const { return fClassIndex; }
    // Stores the four and empties the active list (its capacity becomes the maximum).
    virtual void mConfigure(int32_t number, int32_t maxChannels, int32_t rule, double startInterval);
    virtual int32_t mGetMaxChannels() const { return fMaxChannels; }
    virtual void mSetMaxChannels(int32_t maxChannels) { fMaxChannels = maxChannels; }
    virtual int32_t mGetRule() const { return fRule; }
    virtual void mSetRule(int32_t rule) { fRule = rule; }
    virtual double mGetStartInterval() const { return fStartInterval; }
    virtual void mSetStartInterval(double interval) { fStartInterval = interval; }
    virtual void mSetNextStartTime(double time) { fNextStartTime = time; }
    virtual double mGetNextStartTime() const { return fNextStartTime; }
    virtual void mDelayNextStart(double microseconds) { fNextStartTime += microseconds; }
    // Both throw GenericException for a handle without a tracking record.
    virtual void mRemoveActiveSound(uint32_t trackingHandle);
    virtual void mAddActiveSound(uint32_t trackingHandle);

    // Whether a sound of the priority and channel count may start now, fading out the
    // last-ranked sounds as the rule allows; delay: 500 ms after a fade, else 0.
    bool mAdmit(int32_t priority, int32_t channels, double now, int32_t& delayMilliseconds);
    int32_t mGetActiveChannels() const { return fActiveChannels; }
    const tClassActiveChannelList& mGetActiveSounds() const { return fActiveSounds; }

private:
    tClassActiveChannelList fActiveSounds;
    int32_t fActiveChannels = 0;
    int32_t fMaxChannels = 0;
    int32_t fClassNumber = 0;
    int32_t fClassIndex = -1;
    int32_t fRule = kLowerOrEqual;
    double fStartInterval = 0.0;
    double fNextStartTime = 0.0;
    tAudioPriorityManagerPart* fPart;
};
