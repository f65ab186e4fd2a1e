#pragma once
// How a channel plays an audio file: a selection set holds one multi-selection per
// segment of its file, all attached to one channel one after the other. Each
// multi-selection names its file by registry handle and its segment by index, and has
// the file load the segment when the channel needs it; a file that has left the
// registry is simply not asked.
#include "engine/sound/SoundSelection.h"

#include <cstdint>

class tBasicAudioFile;

class tBasicFileMultiSoundSelection : public tSoundSelection {
public:
    tBasicFileMultiSoundSelection() = default;
    ~tBasicFileMultiSoundSelection() override;

    void mRestoreData() override;
    void mSetFlag(uint8_t flag) override;
    tSoundSelection* mClone() const override;
    void mDump() const override;
    virtual void mSetAudioFileSegment(uint32_t fileHandle, int32_t segment, int32_t linkDepth,
                                      tSoundDonePlaying donePlaying, int32_t userData);

    uint32_t mGetAudioFileHandle() const { return fBasicAudioFileIndex; }
    int32_t mGetSegment() const { return fWeAreThisIndex; }
    int32_t mGetLinkDepth() const { return fWeAreThisLinkDepth; }

private:
    tBasicAudioFile* mFile() const;

    uint32_t fBasicAudioFileIndex = 0;
    int32_t fWeAreThisIndex = 0;
    int32_t fWeAreThisLinkDepth = 0;
};

class tSelectionSet {
public:
    tSelectionSet() = default;
    tSelectionSet(const tSelectionSet&) = delete;
    tSelectionSet& operator=(const tSelectionSet&) = delete;
    virtual ~tSelectionSet();

    virtual void mInit(uint32_t fileHandle, int32_t linkIndex, int32_t linkDepth);
    // Segment i's multi-selection, or null outside the set.
    virtual tBasicFileMultiSoundSelection* mGetSelection(int32_t i) const;
    virtual bool mIsInUse() const;
    virtual bool mAttachToChannel(int32_t channel);

    int32_t mGetCount() const { return fCount; }

private:
    tBasicFileMultiSoundSelection* fSelections = nullptr;
    int32_t fCount = 0;
    uint32_t fFileHandle = 0;
    int32_t fLinkDepth = 0;
    int32_t fLinkIndex = 0;
};
