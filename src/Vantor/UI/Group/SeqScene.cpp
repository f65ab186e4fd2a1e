/*
 * Plays a sequence of frames whose records place images, buttons and other objects into numbered
 * slots. Loading checks the whole item, keeps the frame bytes and shows the first frame; each tick
 * of a started scene then applies the frames that have come due, until the end step loops or
 * stops. A frame is due at the start time plus its number times the frame time, so resuming and
 * looping shift the start time. Slot objects belong to the scene, and the cast lock on the
 * sequence must outlive them.
 */
#include "Vantor/UI/Group/SeqScene.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Fader/BtnBase.h"
#include "Vantor/UI/Group/BufferStream.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/ScriptCode.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

namespace {

constexpr size_t kRecordSize = 9;
constexpr uint16_t kEmpty = 0;
constexpr uint16_t kImage = 1;
constexpr uint16_t kButton = 2;

// A track button's id and its three images (image, image - 2, image - 1).
void SetButtonImages(tBtnBase& button, uint32_t image, bool boundsOnly)
{
    tObjBase& object = button;
    // A new button is made without kHitBounds and gains the flag when a later frame swaps its
    // images. Image 12 goes with 10 and 11.
    object.mSetState(boundsOnly ? object.mGetState() | tObjBase::kHitBounds
                                : object.mGetState() & ~tObjBase::kHitBounds);
    button.mSetAssetId(static_cast<int32_t>(image));
    button.mSetSprites(image, image - 2, image - 1, false);
}

[[noreturn]] void BadSequence()
{
    throw tX5EngineErr::FromKey("tX5Error_X5CAST_ReadSequence");
}

}  // namespace

tSeqScene::tSeqScene() = default;

tSeqScene::~tSeqScene()
{
    mClearSlots();
    mReleaseSequence();
}

void tSeqScene::mClearSlots()
{
    // The pointer is copied first because mRemoveChild sets slot.fObject to null.
    for (tSlot& slot : fSlots)
        if (tObjBase* object = slot.fObject) {
            mRemoveChild(object, true);
            delete object;
        }
    fSlots.clear();
}

tObjBase* tSeqScene::mRemoveChild(tObjBase* child, bool hide)
{
    // A slot object removed by anyone (the stage clearing the scene's children too) is no
    // longer the scene's to show or delete.
    for (tSlot& slot : fSlots)
        if (slot.fObject == child)
            slot.fObject = nullptr;
    return tVisGroup::mRemoveChild(child, hide);
}

void tSeqScene::mReset()
{
    fStartTime = 0;
    fPlaying = 0;
    fFrame = 0;
    fLoopOffset = -1;
    fLoopFrame = -1;
    fFps = 10;
    fSeqWord = 0;
    fSeqName = tString();
    fSeqName2 = tString();
}

bool tSeqScene::mLoadSequence(uint32_t id, bool start)
{
    // The sequence lock holds the images its frames show until the scene lets it go.
    const auto* bytes = static_cast<const uint8_t*>(gCastMgr.mLockSequence(id));
    const tCastItem* item = gCastMgr.mGetCastItem(id);
    bool loaded = false;
    try {
        loaded = mLoadSequenceData(bytes, item->fSize, id, start);
    } catch (...) {
        gCastMgr.mUnlockSequence(id);
        throw;
    }
    // The old hold goes only now, after the load has deleted the objects that showed its images; a
    // failed load keeps it.
    mReleaseSequence();
    fHeldSequence = id;
    return loaded;
}

void tSeqScene::mReleaseSequence()
{
    if (fHeldSequence != 0)
        gCastMgr.mUnlockSequence(fHeldSequence);
    fHeldSequence = 0;
}

bool tSeqScene::mLoadSequenceData(const uint8_t* bytes, size_t size, uint32_t id, bool start)
{
    std::vector<uint8_t> data(bytes, bytes + size);
    mReset();
    tBufferStream stream(data.data(), data.size());
    uint16_t frames = 0, slots = 0, loopOffset = 0, loopFrame = 0, fps = 0, unused = 0;
    tScriptCode script;
    size_t framesStart = 0;
    size_t framesEnd = 0;
    uint32_t word = 0, endTarget = 0, options = 0;
    tString name2, name;
    try {
        stream >> frames >> slots >> loopOffset >> loopFrame >> fps >> unused;
        // A rate of 0 divides by zero; above 1000 a frame takes 0 ms and a loop never ends.
        if (fps == 0 || fps > kMaxFps)
            BadSequence();
        framesStart = static_cast<size_t>(stream.mTell());
        for (uint32_t f = 0; f < frames; ++f) {
            uint8_t count = 0;
            stream >> count;
            stream.mSeek(stream.mTell() + static_cast<int32_t>(count * kRecordSize));
            // A record that reaches past the item fails the seek above.
        }
        framesEnd = static_cast<size_t>(stream.mTell());
        stream >> word >> name2 >> name >> endTarget >> options;
        script.mRead(stream);
    } catch (const char*) {
        BadSequence();
    }
    // Offsets count from the first frame's count byte, not from the header. With one record per
    // frame, frame 0 is at 0 and frame 1 at 1 + 9 = 10.
    fFrames.assign(data.begin() + static_cast<long>(framesStart), data.begin() + static_cast<long>(framesEnd));
    fLoaded = true;
    fFramePtr = 0;
    fFrameCount = frames;
    fSlotCount = slots;
    // 0xFFFF in the data becomes -1, which mAdvance takes as no loop.
    fLoopOffset = static_cast<int16_t>(loopOffset);
    fLoopFrame = static_cast<int16_t>(loopFrame);
    fFps = fps;
    mClearSlots();
    fSlots.resize(fSlotCount);
    fSeqWord = word;
    fSeqName2 = name2;
    fSeqName = name;
    fEndTarget = static_cast<int32_t>(endTarget);
    fOptions = options;
    fMachine.mLoadScript(script);
    mSetAssetId(static_cast<int32_t>(id));
    mRewind();
    if (start)
        mStart();
    return true;
}

void tSeqScene::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    if (dynamic_cast<tCastItem*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId))) != nullptr)
        mLoadSequence(static_cast<uint32_t>(assetId), false);
}

size_t tSeqScene::mApplyFrame(size_t at)
{
    if (at >= fFrames.size())
        return at;
    tBufferStream stream(fFrames.data(), fFrames.size());
    stream.mSeek(static_cast<int32_t>(at));
    uint8_t count = 0;
    stream >> count;
    // Every frame was measured at load; a loop offset into the middle of a record can
    // still run past the end, which ends the frame there.
    if (count * kRecordSize > fFrames.size() - at - 1)
        return fFrames.size();
    for (uint8_t r = 0; r < count; ++r) {
        uint8_t number = 0;
        uint16_t kind = 0, member = 0, x = 0, y = 0;
        stream >> number >> kind >> member >> x >> y;
        if (number >= fSlots.size())
            continue;  // a slot the header does not have
        tSlot& slot = fSlots[number];
        const bool kindChanged = slot.fKind != kind;
        const uint16_t previousMember = slot.fMember;
        const bool moved = slot.fX != static_cast<int16_t>(x) || slot.fY != static_cast<int16_t>(y);
        slot.fKind = kind;
        slot.fMember = member;
        slot.fX = static_cast<int16_t>(x);
        slot.fY = static_cast<int16_t>(y);
        const int32_t sx = mGetPosition().fX + slot.fX;
        const int32_t sy = mGetPosition().fY + slot.fY;
        const uint32_t image = static_cast<uint32_t>(mAbsoluteAssetId(member));
        const int32_t depth = mGetDepth() - number;
        // A changed kind needs a new object. A slot whose object was removed elsewhere is filled
        // again by the next record that names it, unless that record is empty.
        if (slot.fObject == nullptr || kindChanged) {
            if (tObjBase* old = slot.fObject) {
                mRemoveChild(old, true);
                delete old;
            }
            slot.fObject = mMakeSlotObject(kind, image, depth, sx, sy, slot.fX, slot.fY);
        } else {
            if (moved)
                slot.fObject->mMoveTo(sx, sy);
            if (member != previousMember) {
                if (kind == kImage)
                    slot.fObject->mSetSprite(gCastMgr.mFindItemData(image), false);
                else if (auto* button = dynamic_cast<tBtnBase*>(slot.fObject); kind == kButton && button != nullptr)
                    SetButtonImages(*button, image, true);
            }
        }
    }
    // Starts inside out so that the first child's bounds replace it whole; with no children the
    // scene's bounds become this rectangle.
    tRect16 all{32767, 32767, -32768, -32768};
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        UnionRect16(all, child->mGetBounds());
    if (all != mGetBounds())
        fBounds = all;
    return static_cast<size_t>(stream.mTell());
}

tObjBase* tSeqScene::mMakeSlotObject(uint16_t kind, uint32_t image, int32_t depth, int32_t sx, int32_t sy, int32_t x,
                                     int32_t y)
{
    if (kind == kEmpty)
        return nullptr;
    // Other kinds are created by the main stage from the slot's own x and y, not the summed
    // position; without a stage the slot stays empty.
    if (kind != kImage && kind != kButton) {
        tMainStage* scene = GetMainStage();
        return scene != nullptr ? scene->mCreateObject(image, this, x, y, depth) : nullptr;
    }
    tObjBase* object = nullptr;
    if (kind == kImage) {
        object = new tObjBase;
    } else {
        object = new tBtnBase;
        // A track button takes clicks like the controls beside it.
        object->mSetState(object->mGetState() | kMouse);
    }
    object->mSetDepth(depth);
    object->mMoveTo(sx, sy);
    mAddChild(object);
    if (kind == kImage)
        object->mSetSprite(gCastMgr.mFindItemData(image), false);
    else
        SetButtonImages(*static_cast<tBtnBase*>(object), image, false);
    return object;
}

void tSeqScene::mRewind()
{
    fPlaying = 0;
    fFrame = 0;
    fFramePtr = 0;
    // Shows the first frame but leaves number and offset at 0, so the first tick after a start
    // applies it again.
    if (mLoaded() && fFrameCount > 0)
        mApplyFrame(fFramePtr);
}

void tSeqScene::mStart()
{
    if (mLoaded())
        mRewind();
    // The rewind clears the playing flag, so it is set again only after the base start, which runs
    // script event 0.
    tVisGroup::mStart();
    if (mLoaded()) {
        fPlaying |= 1;
        fStartTime = GetUITime();
    }
}

void tSeqScene::mOnEnd()
{
    mRunScriptEvent(1, 0);
    if (fEndTarget != 0) {
        if (tScriptScene* scene = GetScriptScene()) {
            if (auto* target = dynamic_cast<tVisObject*>(scene->mFindOrCreate(fEndTarget, nullptr)))
                target->mStart();
        }
    }
}

void tSeqScene::mAdvance(uint32_t now, bool& stop)
{
    if (fFrame < fFrameCount) {
        fFramePtr = mApplyFrame(fFramePtr);
        ++fFrame;
        return;
    }
    tUIEvent event;
    event.mSetType(nUIEvent::kSequenceEnded);
    event.mSetWord(3, mGetAssetId());
    event.mSetObject(4, this);
    GetEvtMgr().mPostEvent(event);
    mOnEnd();
    // mOnEnd may have run a script that paused the scene, so playing is asked again before
    // looping.
    if (mIsPlaying() && fLoopFrame != -1 && fLoopOffset != -1 && fFrameCount >= 2 &&
        static_cast<size_t>(fLoopOffset) < fFrames.size()) {
        fFramePtr = static_cast<size_t>(fLoopOffset);
        fFrame = static_cast<uint32_t>(fLoopFrame);
        // The offset stays on the loop frame, so the next tick applies it once more and then moves
        // on.
        mApplyFrame(fFramePtr);
        // Backdated so that the loop frame is due now: at 10 frames per second, loop frame 3 and
        // time 5000 give 4700.
        fStartTime = now - mFrameTime() * fFrame;
    } else {
        fPlaying = 0;
    }
    // The caller's elapsed time belongs to the old start time, so its loop must end here.
    stop = true;
}

void tSeqScene::mTick()
{
    if (mGetFirstChild() != nullptr)
        tVisGroup::mTick();
    if (!mIsPlaying())
        return;
    const uint32_t now = GetUITime();
    const uint32_t elapsed = now - fStartTime;
    bool stop = false;
    // Late frames are applied one by one, since a slot that a frame leaves out keeps what an
    // earlier frame gave it. At 10 frames per second, if only frame 0 has been shown by 250 ms,
    // frames 1 and 2 are applied and frame 3 waits for 300.
    while (!stop && mIsPlaying()) {
        if (elapsed < mFrameTime() * fFrame)
            break;
        mAdvance(now, stop);
    }
}

void tSeqScene::mStopAtEnd()
{
    // Ends nothing by itself: the shown frame stays until the elapsed time reaches fFrameCount
    // frames, then mTick runs the end step, which may loop.
    fPlaying |= 1;
    fFrame = fFrameCount;
}

void tSeqScene::mPause()
{
    fPlaying = 0;
}

void tSeqScene::mContinue()
{
    fPlaying |= 1;
    // Frame 4 at 10 frames per second, resumed at 9000, gives a start of 8600, so it is due at
    // once and the paused time is not made up.
    fStartTime = GetUITime() - mFrameTime() * fFrame;
}

void tSeqScene::mSetFps(uint32_t fps)
{
    // The start time fits only the rate it was taken at, so a change while playing would make the
    // scene jump. The range is the one the loader accepts.
    if (!mIsPlaying() && fps != 0 && fps <= kMaxFps)
        fFps = fps;
}
