#pragma once
// A channel group: the sound-part channels that serve one audio file, as a grid of
// fDepth rows by fLinkDepth links. A row plays one instance of the sound (named by its
// tracking number); the links of a row carry the file's parts side by side and are used
// together. Channels are made lazily, row by row (a streaming group's all at once), and
// kept for reuse. A row index is the entry index of the row's link 0.
//
// Operations naming a tracking number see only the entries reserved for it; a link at
// or beyond fLinkDepth is unmatched. A negative link addresses the whole row (getters
// and format queries read link 0). Setters cache their value in the entries, then
// forward it to the sound part; with several links a forward is true only when every
// call was. Every public operation runs under the sound part's control lock.
#include "CORE/vxr3d/math/Vector3.h"
#include "engine/sound/SoundChannelCommand.h"
#include "engine/sound/SoundChannelFormat.h"
#include "engine/sound/SoundProfiles.h"

#include <cstdint>
#include <vector>

class tSoundPart;
class tSoundSelection;

// One entry of the grid: its channel, the attribute values last forwarded for it, and
// the instance it serves while reserved.
class tOneChannelInfo : public tChannelAttributes {
public:
    tOneChannelInfo() { tOneChannelInfo::mSetAll(-1, 100, 0.0, 0); }
    ~tOneChannelInfo() override = default;
    tOneChannelInfo(const tOneChannelInfo&) = default;
    tOneChannelInfo& operator=(const tOneChannelInfo&) = default;

    void mDump() const override;
    // Clears both flags.
    virtual void mSetAll(int32_t channel, int32_t priority, double startTime, int32_t trackingNumber);
    virtual int32_t mGetChannelNumber() const { return fChannelNumber; }
    virtual tChannelAttributes* mGetAttributes() { return this; }
    virtual int32_t mGetPriority() const { return fPriority; }
    virtual double mGetStartTime() const { return fStartTime; }
    virtual int32_t mGetTrackingNumber() const { return fTrackingNumber; }
    virtual void mSetChannelNumber(int32_t channel) { fChannelNumber = channel; }
    virtual void mSetPriority(int32_t priority) { fPriority = priority; }
    virtual void mSetStartTime(double time) { fStartTime = time; }
    virtual void mSetTrackingNumber(int32_t trackingNumber) { fTrackingNumber = trackingNumber; }
    // Frequency, pan, volume and 3D profile.
    virtual void mSetAttributes(const tChannelAttributes* attributes);
    virtual bool mIsReserved() const { return fReserved != 0; }
    virtual void mSetSecondFlag(bool flag) { fSecondFlag = flag ? 1 : 0; }
    virtual bool mGetSecondFlag() const { return fSecondFlag != 0; }
    virtual void mSetReserved(bool reserved) { fReserved = reserved ? 1 : 0; }

private:
    int32_t fChannelNumber = -1;
    int32_t fPriority = 100;
    double fStartTime = 0.0;
    int32_t fTrackingNumber = 0;
    uint8_t fReserved = 0;
    uint8_t fSecondFlag = 0;
};

class tChannelGroup {
public:
    // Loads the group from the registry's audio file (an unknown file: an empty group).
    // The creator is the first owner; bit 0 of the flags is fStopIfChannelIsNeeded.
    tChannelGroup(uint32_t audioFileHandle, int32_t creationFlags);
    tChannelGroup(const tChannelGroup&) = delete;
    tChannelGroup& operator=(const tChannelGroup&) = delete;
    // Closes: every channel goes back to the sound part.
    virtual ~tChannelGroup();

    // The row index now reserved for the tracking number, or -1 (no idle row; nothing is
    // stopped to make room).
    int32_t mReserveRow(int32_t trackingNumber);
    // Makes the missing channels of a row (row 0 first), or of every row for -1.
    void mAllocateChannels(int32_t row);
    int32_t mFindChannelInfo(int32_t trackingNumber, int32_t link);
    int32_t mGetChannelNumberAt(int32_t index);
    int32_t mGetChannelNumberFor(int32_t trackingNumber, int32_t link);
    int32_t mGetRowOfIndex(int32_t index) const;

    uint32_t mGetHandle() const { return fHandle; }
    void mSetHandle(uint32_t handle) { fHandle = handle; }
    int32_t mGetDepth() const { return fDepth; }
    int32_t mGetLinkDepth() const { return fLinkDepth; }
    int32_t mGetNumberOfOwners() const { return fNumberOfOwners; }
    bool mGetStopIfChannelIsNeeded() const { return fStopIfChannelIsNeeded != 0; }
    // The entry or the link's format, or null outside the grid.
    const tOneChannelInfo* mGetChannelInfo(int32_t index) const;
    const tSoundChannelFormat* mGetLinkFormat(int32_t link) const;

    virtual tChannelGroup* mAddOwner();
    virtual tChannelGroup* mRemoveOwner();
    virtual bool mAttachSoundToChannel(int32_t trackingNumber, tSoundSelection* selection, int32_t link);
    virtual bool mAttachAudioFile(int32_t trackingNumber, uint32_t audioFileHandle);
    virtual bool mAttachAudioFileToAllRows(uint32_t audioFileHandle);
    virtual bool mClearRetained();
    virtual bool mStopAndFinishAll();
    virtual bool mPlay(int32_t trackingNumber, int32_t link);
    virtual bool mPause(int32_t trackingNumber, int32_t link);
    virtual bool mStop(int32_t trackingNumber, int32_t link);
    virtual bool mStopAndFinish(int32_t trackingNumber, int32_t link);
    virtual bool mSetFrequency(int32_t trackingNumber, int32_t frequency, int32_t link, bool immediate);
    virtual bool mSetPan(int32_t trackingNumber, int32_t pan, int32_t link, bool immediate);
    virtual bool mSetVolume(int32_t trackingNumber, int32_t volume, int32_t link, bool immediate);
    virtual bool mSetPriority(int32_t trackingNumber, int32_t priority, int32_t link, bool immediate);
    virtual bool mSetFinishSoundCallback(int32_t trackingNumber, tSoundFinishCallback callback, intptr_t userData,
                                         int32_t link, bool immediate);
    virtual bool mSetAttributes(int32_t trackingNumber, const tChannelAttributes* attributes, int32_t link,
                                bool immediate);
    virtual bool mSet3DSoundProfile(int32_t trackingNumber, const t3DSoundProfile& profile, int32_t link,
                                    bool immediate);
    virtual bool mSet3DSoundPosition(int32_t trackingNumber, const tVector3& position, int32_t link, bool immediate);
    virtual bool mSet3DSoundOrientation(int32_t trackingNumber, const tVector3& orientation, int32_t link,
                                        bool immediate);
    virtual bool mSet3DSoundVelocity(int32_t trackingNumber, const tVector3& velocity, int32_t link, bool immediate);
    virtual bool mSet3DSoundCone(int32_t trackingNumber, float angle, int32_t attenuationLevel, int32_t link,
                                 bool immediate);
    virtual bool mSet3DSoundReferenceDistance(int32_t trackingNumber, double distance, int32_t link, bool immediate);
    virtual int32_t mGetFrequency(int32_t trackingNumber, int32_t link);
    virtual int32_t mGetPan(int32_t trackingNumber, int32_t link);
    virtual int32_t mGetVolume(int32_t trackingNumber, int32_t link);
    virtual tChannelAttributes* mGetAttributes(int32_t trackingNumber, int32_t link);
    virtual t3DSoundProfile* mGet3DSoundProfile(int32_t trackingNumber, int32_t link);
    virtual tVector3* mGet3DSoundPosition(int32_t trackingNumber, int32_t link);
    virtual tVector3* mGet3DSoundOrientation(int32_t trackingNumber, int32_t link);
    virtual tVector3* mGet3DSoundVelocity(int32_t trackingNumber, int32_t link);
    virtual double mGet3DSoundReferenceDistance(int32_t trackingNumber, int32_t link);
    virtual float mGet3DSoundConeAngleForNoAttenuation(int32_t trackingNumber, int32_t link);
    virtual int32_t mGet3DSoundConeAttenuationLevel(int32_t trackingNumber, int32_t link);
    virtual int32_t mGetPriority(int32_t trackingNumber, int32_t link);
    // The highest answer over the links; -1 (0, 0.0) when none answers.
    virtual int32_t mGetStatus(int32_t trackingNumber, int32_t link);
    virtual int32_t mGetTotalBytesLeftToPlay(int32_t trackingNumber, int32_t link);
    virtual double mGetSecondsLeftToPlay(int32_t trackingNumber, int32_t link);
    virtual int32_t mNumberOfAttachmentsQueuedUp(int32_t trackingNumber, int32_t link);
    virtual tSoundChannelFormat* mGetFormat(int32_t trackingNumber, int32_t link);
    virtual bool mIsLooping(int32_t trackingNumber, int32_t link);
    virtual bool mIsStreaming(int32_t trackingNumber, int32_t link);
    virtual bool mIs3D(int32_t trackingNumber, int32_t link);
    virtual bool mIsStatic(int32_t trackingNumber, int32_t link);
    virtual bool mIsFixedFrequency(int32_t trackingNumber, int32_t link);
    virtual bool mIsRecordChannel(int32_t trackingNumber, int32_t link);
    virtual bool mIsHardwareBuffer(int32_t trackingNumber, int32_t link);
    virtual bool mIsSoftwareBuffer(int32_t trackingNumber, int32_t link);
    virtual bool mIsFixedPan(int32_t trackingNumber, int32_t link);
    virtual bool mIsFixedVolume(int32_t trackingNumber, int32_t link);
    virtual bool mIsGlobalFocus(int32_t trackingNumber, int32_t link);
    virtual bool mIsRetained(int32_t trackingNumber, int32_t link);
    virtual void mDump();
    virtual void mDumpChannelInfo(int32_t trackingNumber, int32_t link);
    virtual bool mSetUpdateSoundPositionFunction(int32_t trackingNumber, tUpdateSoundPositionFunction function,
                                                 intptr_t userData, double milliseconds, int32_t link, bool immediate);
    virtual bool mDelayImmediateCommandsUntil(int32_t trackingNumber, double time, int32_t link, bool immediate);
    virtual bool mFadeVolume(int32_t trackingNumber, int32_t volume, double milliseconds, int32_t link, bool immediate);
    virtual bool mFadeOutAndRewind(int32_t trackingNumber, double milliseconds, int32_t link);
    virtual bool mFadeOutAndStop(int32_t trackingNumber, double milliseconds, int32_t link);
    virtual bool mPlaySpecialLoop(int32_t trackingNumber, int32_t start, int32_t from, int32_t to, int32_t end,
                                  int32_t link);
    virtual bool mEndSpecialLoop(int32_t trackingNumber, int32_t link);
    virtual bool mAddGetNextAttachmentFunction(int32_t trackingNumber, tGetNextAttachmentFunction function,
                                               intptr_t userData, double milliseconds, int32_t link);

private:
    void mLoad(uint32_t audioFileHandle, int32_t creationFlags);
    void mClose();
    void mAllocateRow(tSoundPart& part, int32_t row);
    // Links [first, last) addressed by link (-1: all); empty outside the grid.
    bool mLinkRange(int32_t link, int32_t& first, int32_t& last) const;
    // Calls fn(part, entry) for each addressed entry of the instance's row (found from
    // link 0): false without a part, a match or an entry, else the and of the calls.
    template <typename tCall>
    bool mForRow(int32_t trackingNumber, int32_t link, tCall fn);
    // Calls fn(part, entry or null) for each addressed link, each found on its own.
    template <typename tCall>
    bool mForEachLink(int32_t trackingNumber, int32_t link, tCall fn);
    // The highest of fn(part, channel) over the row's addressed entries, or none.
    template <typename tValue, typename tCall>
    tValue mHighest(int32_t trackingNumber, int32_t link, tValue none, tCall fn);
    // fn(part, channel) on the entry of the link (negative: link 0), or none.
    template <typename tValue, typename tCall>
    tValue mAskLink(int32_t trackingNumber, int32_t link, tValue none, tCall fn);
    // fn(entry) on the cached entry of the link (negative: link 0), or none.
    template <typename tValue, typename tCall>
    tValue mCached(int32_t trackingNumber, int32_t link, tValue none, tCall fn);

    uint32_t fHandle = 0;
    int32_t fDepth = 0;
    int32_t fLinkDepth = 0;
    uint8_t fStopIfChannelIsNeeded = 0;
    std::vector<tOneChannelInfo> fChannelInfos;
    std::vector<tSoundChannelFormat> fFormats;
    int32_t fNumberOfOwners = 0;
};
