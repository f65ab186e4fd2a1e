#pragma once
// The engine part that plays sounds by number. Each number's tAFPlayInfo names its audio
// file and channel group; playing picks a variation, asks the priorities to admit the
// sound into its classes, reserves a row of its group, sets frequency, volume, pan and
// priority, registers the callbacks and starts it, and gives a tracking number:
// generation x 65536 + slot, slot 0 to 255, generation 1 to 65535, never 0. A number is
// current while its slot's generation is the one in its high half; every per-sound
// operation takes it and forwards to the channel group with it as the instance's id, a
// stale one giving the operation's stale result. The manager also follows the master
// volume with the number of playing channels, reads the engine sound table and runs a
// sequential test player.
//
// Every public operation on the tables runs under the sound part's control lock. The
// table reader takes the read lock first and must not be called while the control lock
// is held.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/Part/Part.h"
#include "engine/sound/AFPlayInfo.h"
#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioPriorityManagerPart.h"
#include "engine/sound/SoundChannelCommand.h"
#include "engine/sound/SoundTableText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class tChannelGroup;
class tChannelAttributes;
class t3DSoundProfile;
class tSoundSelection;

// The callbacks a caller gives a playing sound.
using tSoundPeriodicFunction = void (*)(int32_t userData, int32_t trackingNumber);
using tSoundNextFunction = void (*)(int32_t trackingNumber, int32_t userData);
using tSoundFinishedFunction = void (*)(int32_t userData, int32_t trackingNumber, bool cutOff);
// A format's channel-group maker: (audio-file handle, value 3) → group handle or -1.
using tChannelGroupSelectFunction = uint32_t (*)(uint32_t audioFileHandle, int32_t value);

class tBasicSoundFileManager : public tPart, public tSoundInstanceQueries {
public:
    static constexpr int32_t kFormatCapacity = 64;
    static constexpr int32_t kTrackingSlots = 256;
    static constexpr int32_t kTableStep = 2048;
    static constexpr int32_t kNoPriority = -99999999;
    static constexpr uint32_t kNoGroup = 0xFFFFFFFFu;

    struct tFormatEntry {
        std::string fName;
        tAudioFileCreateFunction fCreate = nullptr;
        int32_t fFlag = 0;
        int32_t fValue1 = 0;
        int32_t fValue2 = 0;
        tChannelGroupSelectFunction fSelect = nullptr;
        int32_t fValue3 = 0;
    };

    tBasicSoundFileManager();
    ~tBasicSoundFileManager() override;

    bool mWantsToRun() override { return true; }
    // Ready once the priority, channel-group and audio-file-information parts can be bound.
    bool mReadyToStart() override;
    void mStart() override {}
    // Unloads every sound and forgets the table.
    void mStop() override;

    virtual int32_t mTrackingIndex(int32_t trackingNumber) const;
    virtual int32_t mTrackingGeneration(int32_t trackingNumber) const;
    // False for a slot of 256 or more.
    virtual bool mIsCurrentTracking(int32_t trackingNumber);
    virtual void mFreeTracking(int32_t trackingNumber);
    // 0 when every slot is busy.
    virtual int32_t mNewTracking(uint32_t channelGroupHandle);

    // The entry's index, or -1; spaces and double quotes around the name are cut in place.
    virtual int32_t mFindFormat(char* name);
    virtual bool mAddFormat(const char* name, tAudioFileCreateFunction create, tChannelGroupSelectFunction select,
                            int32_t unused, int32_t value1, int32_t value2, int32_t value3);
    virtual bool mDefineSound(int32_t n, uint32_t audioFileHandle, uint32_t channelGroupHandle, int32_t formatIndex,
                              const char* setList, const char* variantList, const char* text, int32_t frequencyMin,
                              int32_t frequencyMax, int32_t volumeMin, int32_t volumeMax, double optionValue1,
                              double optionValue2, bool kindD, bool is3D, int32_t chainOffset);
    // The engine sound table (SoundTable.cpp); a null name reads the last one again.
    virtual void mLoadSoundTable(const char* name, long setFilter, long variantFilter);
    virtual const char* mNextToken(char* destination, const char* source, int32_t capacity, int32_t& remaining,
                                   char separator);
    // The whole file and a zero byte, from the memory part (count = size + 1), or null.
    virtual char* mLoadFile(const char* name, bool flag, int32_t& count);

    // A tracking number, or 0 when nothing plays.
    virtual int32_t mPlaySound(int32_t n, int32_t userData, double delayMilliseconds, int32_t priority, int32_t volume,
                               int32_t frequency, int32_t pan, tSoundFinishedFunction finished,
                               tSoundNextFunction next);
    virtual void mSetChainNext(int32_t n, int32_t m);

    // The per-sound operations of the channel group.
    virtual void mStopSound(int32_t t);
    virtual bool mAttachSoundToChannel(int32_t t, tSoundSelection* selection);
    virtual bool mAttachAudioFile(int32_t t, uint32_t audioFileHandle);
    virtual bool mPlay(int32_t t);
    virtual bool mPause(int32_t t);
    virtual bool mStop(int32_t t);
    virtual bool mStopAndFinish(int32_t t);
    virtual bool mSetFrequency(int32_t t, int32_t frequency);
    virtual bool mSetPan(int32_t t, int32_t pan);
    virtual bool mSetVolume(int32_t t, int32_t volume);
    virtual bool mSetPriority(int32_t t, int32_t priority);
    virtual int32_t mGetPriority(int32_t t, int32_t link);
    virtual int32_t mGetFrequency(int32_t t, int32_t link);
    virtual int32_t mGetPan(int32_t t, int32_t link);
    virtual int32_t mGetVolume(int32_t t, int32_t link);
    virtual bool mIsSoundPlaying(int32_t t);
    virtual bool mSetAttributes(int32_t t, const tChannelAttributes* attributes);
    virtual bool mSet3DSoundProfile(int32_t t, const t3DSoundProfile& profile);
    virtual bool mSet3DSoundPosition(int32_t t, const tVector3& position);
    virtual bool mSet3DSoundOrientation(int32_t t, const tVector3& orientation, int32_t link, bool immediate);
    virtual bool mSet3DSoundVelocity(int32_t t, const tVector3& velocity, int32_t link, bool immediate);
    virtual bool mSet3DSoundCone(int32_t t, float angle, int32_t attenuationLevel, int32_t link, bool immediate);
    virtual bool mSet3DSoundReferenceDistance(int32_t t, double distance, int32_t link, bool immediate);
    virtual tChannelAttributes* mGetAttributes(int32_t t, int32_t link);
    virtual t3DSoundProfile* mGet3DSoundProfile(int32_t t, int32_t link);
    virtual tVector3* mGet3DSoundPosition(int32_t t, int32_t link);
    virtual tVector3* mGet3DSoundOrientation(int32_t t, int32_t link);
    virtual tVector3* mGet3DSoundVelocity(int32_t t, int32_t link);
    virtual double mGet3DSoundReferenceDistance(int32_t t, int32_t link);
    virtual float mGet3DSoundConeAngleForNoAttenuation(int32_t t, int32_t link);
    virtual int32_t mGet3DSoundConeAttenuationLevel(int32_t t, int32_t link);
    virtual int32_t mGetTotalBytesLeftToPlay(int32_t t, int32_t link);
    virtual double mGetSecondsLeftToPlay(int32_t t, int32_t link);
    virtual int32_t mNumberOfAttachmentsQueuedUp(int32_t t, int32_t link);
    virtual tSoundChannelFormat* mGetFormat(int32_t t, int32_t link);
    virtual bool mIsLooping(int32_t t, int32_t link);
    virtual bool mIsStreaming(int32_t t, int32_t link);
    virtual bool mIs3D(int32_t t, int32_t link);
    virtual bool mIsStatic(int32_t t, int32_t link);
    virtual bool mIsFixedFrequency(int32_t t, int32_t link);
    virtual bool mIsRecordChannel(int32_t t, int32_t link);
    virtual bool mIsHardwareBuffer(int32_t t, int32_t link);
    virtual bool mIsSoftwareBuffer(int32_t t, int32_t link);
    virtual bool mIsFixedPan(int32_t t, int32_t link);
    virtual bool mIsFixedVolume(int32_t t, int32_t link);
    virtual bool mIsGlobalFocus(int32_t t, int32_t link);
    virtual bool mIsRetained(int32_t t, int32_t link);
    virtual void mDumpChannelInfo(int32_t t, int32_t link);
    virtual bool mSetFinishSoundCallback(int32_t t, tSoundFinishCallback callback, intptr_t userData);
    virtual bool mSetUpdateSoundPositionFunction(int32_t t, tUpdateSoundPositionFunction function, intptr_t userData,
                                                 double milliseconds, int32_t link, bool immediate);
    virtual bool mDelayImmediateCommandsUntil(int32_t t, double time, int32_t link, bool immediate);
    virtual bool mPlaySpecialLoop(int32_t t, int32_t start, int32_t from, int32_t to, int32_t end, int32_t link);
    virtual bool mEndSpecialLoop(int32_t t, int32_t link);
    virtual bool mAddGetNextAttachmentFunction(int32_t t, tGetNextAttachmentFunction function, intptr_t userData,
                                               double milliseconds, int32_t link);
    virtual bool mFadeVolume(int32_t t, int32_t volume, double milliseconds, int32_t link, bool immediate);
    virtual bool mFadeOutAndRewind(int32_t t, double milliseconds, int32_t link);
    virtual bool mFadeOutAndStop(int32_t t, double milliseconds, int32_t link);

    virtual void mUnloadSet(int32_t v);
    virtual void mKeepVariant(int32_t v);
    virtual void mUnloadAll();
    virtual void mUnloadSound(int32_t n);
    virtual void mUpdateMasterVolume();
    virtual void mSetMasterVolume(int32_t percent);
    // The per-frame service (nothing during the sound part's interrupt pass).
    virtual void mUpdate();

    virtual void mOnPeriodic(int32_t t);
    virtual void mOnFinished(int32_t t, bool cutOff);
    virtual void mOnNextSound(int32_t t);
    virtual void mSetNextSoundCallback(int32_t t, tSoundNextFunction function);
    // Attaches the next piece of t's chain, or lets t stop after what is queued.
    virtual void mAdvanceChain(int32_t t);

    // tSoundInstanceQueries: what the priorities ask.
    int32_t mGetInstancePriority(int32_t t) override { return mGetPriority(t, 0); }
    int32_t mGetInstanceStatus(int32_t t) override { return mGetSoundStatus(t); }
    bool mIsTrackingNumberValid(int32_t t) override { return mIsCurrentTracking(t); }
    void mFadeOutAndRewindInstance(int32_t t, double milliseconds) override { mFadeOutAndRewind(t, milliseconds, -1); }
    void mStopInstance(int32_t t) override { mStopSound(t); }

    // The group handle of a current tracking number, else kNoGroup.
    uint32_t mGetSlotGroup(int32_t t);
    tChannelGroup* mGetSoundChannelGroup(int32_t t);
    // The highest status over the links, -1 when stale.
    int32_t mGetSoundStatus(int32_t t);
    int32_t mRandomVolumeOf(int32_t n);
    int32_t mRandomFrequencyOf(int32_t n);
    // The table reader's steps on a record: one variation more; a class (false when the
    // record holds 4 or n is outside the table).
    void mAddVariationTo(int32_t n);
    bool mAddClassTo(int32_t n, int32_t classIndex);
    void mStartTestSequence(int32_t milliseconds, int32_t first, int32_t end);
    void mTestSequenceTick();

    // Inspection.
    int32_t mGetPlayInfoCapacity();
    // The record, or null outside the table.
    const tAFPlayInfo* mGetPlayInfo(int32_t n);
    int32_t mGetFormatCount();
    const tFormatEntry* mGetFormatEntry(int32_t index);
    int32_t mGetBusyTrackingSlots();
    int32_t mGetPlayingCount();
    bool mIsTestActive();

    static tBasicSoundFileManager* Instance() { return mFindKind<tBasicSoundFileManager>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tBasicSoundFileManager>(fInstanceCache); }

private:
    // fn(group) for a current t with a group, else stale.
    template <typename tValue, typename tCall>
    tValue mForward(int32_t t, tValue stale, tCall fn);
    // Frees the class tracking and the slot of a refused play.
    void mRefusePlay(int32_t t, int32_t slot);
    void mPlayTestSound();
    void mApplyMasterVolume();

    std::unique_ptr<char[]> fTableName;
    std::unique_ptr<tAFPlayInfo[]> fPlayInfo;
    int32_t fPlayInfoCapacity = 0;
    std::array<tFormatEntry, kFormatCapacity> fFormatEntries;
    int32_t fFormatCount = 0;
    tSoundPeriodicFunction fDefaultPeriodicCallbackD = nullptr;
    tSoundPeriodicFunction fDefaultPeriodicCallback3D = nullptr;
    tSoundPeriodicFunction fDefaultPeriodicCallback = nullptr;
    double fMasterScale = 1.0;
    double fPeriodicInterval = 0.0;
    double fNextLeadTime = 2000.0;
    int32_t fPlayingCount = 0;
    std::array<int32_t, kTrackingSlots> fSlotTrueNumber{};
    std::array<uint32_t, kTrackingSlots> fSlotGroup{};
    std::array<int32_t, kTrackingSlots> fSlotUserData{};
    std::array<uint32_t, kTrackingSlots> fSlotClassTracking{};
    std::array<tSoundPeriodicFunction, kTrackingSlots> fSlotPeriodic{};
    std::array<tSoundNextFunction, kTrackingSlots> fSlotNext{};
    std::array<tSoundFinishedFunction, kTrackingSlots> fSlotFinished{};
    int32_t fTrackingCursor = 0;
    std::array<uint16_t, kTrackingSlots> fSlotGeneration{};
    int32_t fTestCurrent = 0;
    int32_t fTestTracking = 0;
    int32_t fTestMilliseconds = 0;
    int32_t fTestEnd = 0;
    double fTestStopTime = 0.0;
    double fTestNextTime = 0.0;
    uint8_t fTestActive = 0;
    static inline constinit tPart* fInstanceCache = nullptr;
};

// Adds the thirteen standard formats to the bound manager: how many were added.
int32_t RegisterStandardFormats();
