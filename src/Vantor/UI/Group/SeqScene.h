#pragma once
// tSeqScene: a group that plays a sequence of frames from a cast item by the UI clock.
// Each frame sets slots: a kind (0 empty, 1 an image, other kinds objects the scene
// makes), a member of the scene's cast and a position relative to the scene. A tick
// applies every frame that is due, so a late tick catches up without skipping; after the
// last frame the scene posts a sequence-ended event (type 10), runs script event 1 and,
// with a loop, starts again at the loop frame.
//
// Sequence data (little-endian): header of six 16-bit words (frame count, slot count,
// loop offset in bytes from the first frame, loop frame, frames per second, unused);
// per frame a count byte and that many 9-byte records (slot byte, kind, member, x, y);
// trailer: a word, two strings, the end-target id, the option word, the script record.
// The scene keeps its own copy of the data and holds the item's sequence lock (its
// images) while loaded. A sequence whose records run past the item,
// or whose rate is 0 or above 1000, fails its load with "tX5Error_X5CAST_ReadSequence".
//
// Slots after tVisGroup's 40: 40 mApplyFrame, 41 mReset, 42 mRewind, 43 mOnEnd.
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Script/ScriptHooks.h"

#include <cstdint>
#include <memory>
#include <vector>

class tSeqScene : public tVisGroup, public tScriptSequence {
public:
    static constexpr uint32_t kMaxFps = 1000;

    tSeqScene();
    ~tSeqScene() override;

    void mTick() override;
    tObjBase* mRemoveChild(tObjBase* child, bool hide) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mStart() override;
    // Applies the frame at the offset (from the first frame); the offset after it.
    virtual size_t mApplyFrame(size_t at);
    virtual void mReset();
    virtual void mRewind();
    virtual void mOnEnd();

    // Locks the cast item and loads its data.
    bool mLoadSequence(uint32_t id, bool start);
    // Loads sequence data held elsewhere (the item's bytes) as the scene with the id.
    bool mLoadSequenceData(const uint8_t* bytes, size_t size, uint32_t id, bool start);
    void mStopAtEnd() override;
    void mPause() override;
    void mContinue() override;
    // Only while not playing.
    void mSetFps(uint32_t fps);

    bool mIsPlaying() const { return (fPlaying & 1) != 0; }
    uint32_t mGetFrame() const { return fFrame; }
    uint32_t mGetFrameCount() const { return fFrameCount; }
    int32_t mGetEndTarget() const { return fEndTarget; }

private:
    struct tSlot {
        uint16_t fKind = 0;
        uint16_t fMember = 0;
        int16_t fX = 0;
        int16_t fY = 0;
        tObjBase* fObject = nullptr;
    };

    bool mLoaded() const { return fLoaded; }
    void mAdvance(uint32_t now, bool& stop);
    void mClearSlots();
    void mReleaseSequence();
    // The object of a slot's new kind at its place and depth, added as a child; null for
    // an empty slot (or a kind the scene makes nothing for).
    tObjBase* mMakeSlotObject(uint16_t kind, uint32_t image, int32_t depth, int32_t sx, int32_t sy, int32_t x,
                              int32_t y);
    uint32_t mFrameTime() const { return 1000u / fFps; }

    std::vector<uint8_t> fFrames;  // the frame records
    bool fLoaded = false;
    size_t fFramePtr = 0;
    std::vector<tSlot> fSlots;
    uint32_t fFrameCount = 0;
    uint32_t fSlotCount = 0;
    uint32_t fStartTime = 0;
    uint32_t fPlaying = 0;
    uint32_t fFrame = 0;
    int32_t fLoopOffset = -1;
    int32_t fLoopFrame = -1;
    uint32_t fFps = 10;
    uint32_t fSeqWord = 0;
    tString fSeqName2;
    tString fSeqName;
    int32_t fEndTarget = 0;
    uint32_t fHeldSequence = 0;  // the sequence item locked for the scene, 0 none
};
