#pragma once
// tMainStage: the stage where the program's screens live. It turns cast assets into
// objects (by class name through the creator registry, else by kind), finds them by
// asset id, connects objects by name, switches contents with a dissolve, holds the UI
// string table ("ux5.txt") and deletes removed objects at a safe point of the frame.
//
// Creation: mCreateObject asks the hooks (slot 48 mCreateHook, slot 49 mGroupHook) for
// an existing object; else the asset's class name through the registry ("should have
// created object for '%s'\n" on the UI trace when it gives nothing), else the kind's
// default class. A group joins its parent before it is loaded, others after.
//
// Transitions: the area of the outgoing objects and incoming groups, cut to 640 x 480,
// is drawn afresh into a capture surface and dissolved in by a tFader (id 9979), the
// stage's overlay while it runs, so that each frame shows its progress. While it runs,
// mouse events (types 1 to 7) go nowhere; a second transition switches at once
// and returns 2. The fader ends inside its own draw step, so it is detached then and
// deleted with the objects waiting for deletion.
//
// The constructor makes this stage the current UI stage and its deferred deletion the
// framework's. Slots after tStageBase's 48: 48 mCreateHook, 49 mGroupHook.
// Closing it deletes the script variables and forgets the registered creators. While it lives it is the scripts' scene
// (tSceneScripts).
// Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Stage/Stage.h"

#include <cstdint>
#include <memory>
#include <vector>

class tFader;
class tSceneScripts;
class tNotifiee;
class tSurface;

class tMainStage : public tStageBase {
public:
    using tTransitionDone = void (*)(uint32_t a, uint32_t b);
    static constexpr int32_t kFaderId = 9979;
    static constexpr int16_t kCaptureWidth = 640;
    static constexpr int16_t kCaptureHeight = 480;
    enum : int32_t { kStarted = 0, kNothingToDo = 1, kRefused = 2 };

    tMainStage();
    ~tMainStage() override;

    bool mHandleEvent(tUIEvent& event) override;
    void mClose() override;
    void mFrame() override;
    // An existing (or game-made) object for the asset id; the base has none.
    virtual tObjBase* mCreateHook(uint32_t assetId);
    // An existing group for the asset id; the base has none.
    virtual tObjBase* mGroupHook(uint32_t assetId);

    // UI strings.
    void mLoadStrings(const tString& path, bool namesOnly);
    void mLoadFrameworkStrings() { mLoadStrings("ux5.txt", false); }
    void mLoadUserStrings(bool namesOnly) { mLoadStrings("ustrings.txt", namesOnly); }
    uint32_t mGetStringId(const tString& tag) const { return fStrings.mGetStringId(tag); }
    const tString& mGetString(uint32_t id) const { return fStrings.mGetString(id); }

    // Objects.
    tObjBase* mFindObject(uint32_t assetId) const;
    tObjBase* mFindOrCreate(uint32_t assetId, tObjBase* parent);
    tObjBase* mFindGroup(uint32_t assetId);
    void mStartGroup(uint32_t assetId);
    tObjBase* mCreateObject(uint32_t assetId, tObjBase* parent, int32_t x, int32_t y, int32_t depth);
    void mConnect(tNotifiee* object, uint32_t targetId, const tString& property);

    // Scene switching.
    int32_t mTransition(const std::vector<tObjBase*>& out, const std::vector<uint32_t>& in, uint32_t mode,
                        uint32_t bucketSize, uint32_t pixelsPerStep, uint32_t duration, tTransitionDone done,
                        uint32_t a, uint32_t b);
    void mEndTransition(uint32_t ignored, uint32_t a);
    bool mInTransition() const { return fTransition; }
    tFader* mGetFader() const { return fFader; }
    tSurface* mGetCapture() const { return fCapture; }

    // Removal.
    void mClearExcept(tObjBase* keep);
    void mClear(tObjBase* object);
    void mRemove(tObjBase* object);
    void mDeferDelete(tObjBase* object);
    // Deletes the deferred objects one at a time, so that an object deleted by another
    // one's destructor (which takes it off with mForgetDeferred) is not deleted again.
    void mDeletePending();
    // Takes an object its owner deletes off the deferred deletions and the hover.
    void mForgetDeferred(const tObjBase* object);
    bool mHasPendingDeletes() const { return fDeletePending; }
    void mSetHoverObject(tObjBase* object);
    tObjBase* mGetHoverObject() const { return fHover; }

private:
    static void EndTransitionThunk(uint32_t ignored, uint32_t a);
    static void DeferDeleteThunk(tObjBase* object);

    tUIStringTable fStrings;
    tFader* fFader = nullptr;
    tSurface* fCapture = nullptr;
    bool fTransition = false;
    tTransitionDone fDone = nullptr;
    uint32_t fDoneB = 0;
    bool fDeletePending = false;
    std::vector<tObjBase*> fWaiting;
    tObjBase* fHover = nullptr;
    std::unique_ptr<tSceneScripts> fScripts;
};

// The current UI stage as the main stage, or null.
tMainStage* GetMainStage();
// The text of a UI string key; "???" without a main stage or an entry.
const tString& GetUIText(const char* key);
// Connects the object to "object.property" (no dot: an empty property) of the named
// cast member on the main stage, after the connect manager had the first chance.
bool ConnectByName(tNotifiee* object, const char* name);
// Removes and deletes every child of the object, depth first.
void DeleteChildren(tObjBase* object);
