/*
 * Runs the live object tree of the UI: it builds objects from cast assets, connects notifiees to
 * them, swaps screens through a fader and frees removed objects late. Objects handed to
 * mDeferDelete collect in fWaiting, and mFrame frees them after the events and before the drawing.
 * mTransition leaves fFader, fCapture and the done callback set until the fader calls back through
 * EndTransitionThunk; mEndTransition then clears them. The thunks and free functions reach the
 * stage through GetMainStage, so they depend on the current UI stage being a tMainStage.
 */
#include "Vantor/UI/Scene/MainStage.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Fader/Fader.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Script/SceneScripts.h"
#include "Vantor/UI/Script/ScriptVariable.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/Connector.h"
#include "values/Notifier.h"

#include <algorithm>
#include <string>

namespace {

// Keeps the low byte of each character, so one above 0xFF turns into another: 0x0142 becomes 0x42,
// 'B'. Its result goes to trace text only.
std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// The first object with the id in the subtree, the object itself first.
tObjBase* FindInTree(tObjBase* object, int32_t id)
{
    if (object->mGetAssetId() == id)
        return object;
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (tObjBase* found = FindInTree(child, id))
            return found;
    return nullptr;
}

}  // namespace

tMainStage::tMainStage()
{
    SetCurrentUIStage(this);
    // A plain function pointer is registered, so the thunk looks the stage up anew on each call.
    SetDeferDelete(DeferDeleteThunk);
    fScripts = std::make_unique<tSceneScripts>(*this);
    SetScriptScene(fScripts.get());
}

tMainStage::~tMainStage()
{
    // The fader was given the capture's pixels in mTransition, so it goes before the capture does.
    if (fFader != nullptr) {
        mRemoveChild(fFader, false);
        delete fFader;
    }
    delete fCapture;
    mDeletePending();
    // Another stage may have become the current one since; its deferred deletion must stay
    // installed.
    if (GetCurrentUIStage() == this)
        SetDeferDelete(nullptr);
    if (GetScriptScene() == fScripts.get())
        SetScriptScene(nullptr);
}

tMainStage* GetMainStage()
{
    return dynamic_cast<tMainStage*>(GetCurrentUIStage());
}

void tMainStage::DeferDeleteThunk(tObjBase* object)
{
    if (tMainStage* stage = GetMainStage())
        stage->mDeferDelete(object);
}

void tMainStage::EndTransitionThunk(uint32_t ignored, uint32_t a)
{
    if (tMainStage* stage = GetMainStage())
        stage->mEndTransition(ignored, a);
}

tObjBase* tMainStage::mCreateHook(uint32_t)
{
    return nullptr;
}
tObjBase* tMainStage::mGroupHook(uint32_t)
{
    return nullptr;
}

void tMainStage::mClose()
{
    mDeletePending();
    // Script variables live as long as the UI; references held elsewhere see the new
    // generation and resolve again.
    ClearGlobalObjectMap();
    ClearCreators();
    tStageBase::mClose();
}

void tMainStage::mFrame()
{
    mTick();
    mDispatchEvents();
    // Runs once the event handlers have returned, so an object removed by its own handler is not
    // freed under it. A fader that ends in the draw below waits for the next frame.
    mDeletePending();
    mDrawDirty(false);
}

bool tMainStage::mHandleEvent(tUIEvent& event)
{
    // Other events, keys among them, still get the ordinary handling during a transition.
    if (fTransition && fFader != nullptr && fCapture != nullptr && event.mIsMouse())
        return true;
    return tStageBase::mHandleEvent(event);
}

void tMainStage::mLoadStrings(const tString& path, bool namesOnly)
{
    fStrings.mLoad(path, namesOnly);
    tUIStringTable::Install(&fStrings);
}

const tString& GetUIText(const char* key)
{
    // Static, because the function returns a reference to it.
    static const tString unknown("???");
    const tMainStage* stage = GetMainStage();
    if (stage == nullptr)
        return unknown;
    return stage->mGetString(stage->mGetStringId(tString(key)));
}

tObjBase* tMainStage::mFindObject(uint32_t assetId) const
{
    if (assetId == 0)
        return nullptr;
    // Starts at the children, so the stage itself is no match; a child's whole subtree is searched
    // before its next sibling.
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (tObjBase* found = FindInTree(child, static_cast<int32_t>(assetId)))
            return found;
    return nullptr;
}

tObjBase* tMainStage::mFindOrCreate(uint32_t assetId, tObjBase* parent)
{
    if (tObjBase* found = mFindObject(assetId))
        return found;
    // The parent counts for a new object only; one that was found stays where it is.
    return mCreateObject(assetId, parent, 0, 0, -1);
}

tObjBase* tMainStage::mFindGroup(uint32_t assetId)
{
    if (tObjBase* found = mFindObject(assetId))
        return found;
    tAsset* asset = gCastMgr.mGetCast(assetId);
    // The kind is checked for new objects only: whatever already carries the id was returned
    // above, group or not.
    if (asset == nullptr || !asset->mIsGroupKind())
        return nullptr;
    tObjBase* group = asset->mCreateObject(assetId);
    // Creation may have given the group a parent already; otherwise it hangs directly on the
    // stage.
    if (group != nullptr && group->mGetParent() == nullptr)
        mAddChild(group);
    return group;
}

void tMainStage::mStartGroup(uint32_t assetId)
{
    if (auto* group = dynamic_cast<tVisObject*>(mFindGroup(assetId)))
        group->mStart();
}

tObjBase* tMainStage::mCreateObject(uint32_t assetId, tObjBase* parent, int32_t x, int32_t y, int32_t depth)
{
    if (assetId == 0)
        return nullptr;
    tAsset* asset = gCastMgr.mGetCast(assetId);
    tObjBase* object = mCreateHook(assetId);
    if (object == nullptr)
        object = mGroupHook(assetId);
    if (object == nullptr && asset != nullptr) {
        if (asset->fClassName.mLength() > 0) {
            object = CallCreator(asset->fClassName);
            if (object == nullptr)
                UITrace().mPrintf("should have created object for '%s'\n", Narrow(asset->fClassName).c_str());
        }
        // This asks the current main stage's mCreateHook once more before it chooses by kind.
        if (object == nullptr)
            object = CreateObjectForKind(asset->fKind, assetId);
    }
    if (object == nullptr)
        return nullptr;
    object->mSetDepth(depth);
    const bool addedFirst = parent != nullptr && IsVisGroup(object);
    if (addedFirst)
        parent->mAddChild(object);
    if (asset != nullptr) {
        // An object that is no tVisObject loads nothing here; it takes the id alone, so that
        // mFindObject can find it.
        if (auto* visual = dynamic_cast<tVisObject*>(object))
            visual->mLoadFromAsset(static_cast<int32_t>(assetId));
        else
            object->mSetAssetId(static_cast<int32_t>(assetId));
    }
    object->mMoveTo(x, y);
    // With a null parent a newly made object stays outside the tree until the caller adds it.
    if (parent != nullptr && !addedFirst)
        parent->mAddChild(object);
    return object;
}

void tMainStage::mConnect(tNotifiee* object, uint32_t targetId, const tString& property)
{
    tObjBase* target = mFindObject(targetId);
    if (target == nullptr)
        return;
    // A target that is both connector and notifier is used as a connector. The property counts in
    // this branch only, since a notifier attaches as a whole.
    if (auto* connector = dynamic_cast<tConnector*>(target)) {
        connector->mConnect(object, property);
    } else if (auto* notifier = dynamic_cast<tNotifier*>(target)) {
        notifier->mAttach(object);
    } else {
        const tString& name = GetAssetName(targetId);
        if (name.mLength() > 0)
            UITrace().mPrintf("Found object '%s' but it wasnt connectable\n", Narrow(name).c_str());
        else
            UITrace().mPrintf("Found object id %d but it wasnt connectable\n", static_cast<int32_t>(targetId));
    }
}

bool ConnectByName(tNotifiee* object, const char* name)
{
    const tString whole(name != nullptr ? name : "");
    // Names the connect manager knows win over cast members of the same name.
    if (tConnectManager().mConnect(object, whole))
        return true;
    tString objectName;
    tString property;
    // The split is at the first dot: "object.property.part" gives "object" and "property.part".
    tConnectManager::SplitName(whole, objectName, property);
    const uint32_t id = FindRegisteredObject(objectName);
    tMainStage* stage = GetMainStage();
    // True means that the name was found, not that a link was made: mConnect returns nothing, and
    // a target that is absent from the stage or not connectable gives true as well.
    if (id != 0 && stage != nullptr) {
        stage->mConnect(object, id, property);
        return true;
    }
    UITrace().mPrintf("App could not find '%s' to do connection\n", Narrow(whole).c_str());
    return false;
}

// Replaces the out objects by the in groups, with a dissolve where possible. The done callback is
// called only after kStarted, from mEndTransition; on the other two results it is dropped, so the
// caller has to carry on from the return value.
int32_t tMainStage::mTransition(const std::vector<tObjBase*>& out, const std::vector<uint32_t>& in, uint32_t mode,
                                uint32_t bucketSize, uint32_t pixelsPerStep, uint32_t duration, tTransitionDone done,
                                uint32_t a, uint32_t b)
{
    if (out.empty() && in.empty())
        return kNothingToDo;
    // The contents are switched without a dissolve, while the running fader, its capture and its
    // callback stay untouched.
    if (fFader != nullptr || fCapture != nullptr) {
        for (tObjBase* object : out)
            mRemove(object);
        for (uint32_t id : in)
            mStartGroup(id);
        UITrace().mPrintf("Fader already in operation, cannnot use twice!\n");
        return kRefused;
    }

    tSurface* saved = mGetSurface();
    // Pending changes of the old contents reach the screen first, as the fader dissolves over what
    // is there.
    mDrawDirty(false);
    // Inside out, so that the first union gives just that object's bounds. A box 600,400,700,500
    // yields itself and is cut below to 600,400,640,480; with no object at all the area stays
    // empty.
    tRect16 area{32765, 32765, -32765, -32765};
    for (tObjBase* object : out) {
        UnionRect16(area, object->mGetBounds());
        mRemove(object);
    }
    // This creates missing groups but does not start them; that waits until the capture surface is
    // in place.
    for (uint32_t id : in)
        if (tObjBase* group = mFindGroup(id))
            UnionRect16(area, group->mGetBounds());
    area = IntersectRect16(area, tRect16{0, 0, kCaptureWidth, kCaptureHeight});
    if (area.fRight <= area.fLeft || area.fBottom <= area.fTop) {
        // Nothing of it lies on the screen: the new contents simply start.
        for (uint32_t id : in)
            mStartGroup(id);
        return kNothingToDo;
    }
    // Right and bottom are exclusive: 600 to 640 and 400 to 480 make a capture of 40 by 80.
    const int32_t width = area.fRight - area.fLeft;
    const int32_t height = area.fBottom - area.fTop;

    // Rows from the top, as the fader reads its source.
    fCapture = new tSurface(0, 0, width, height, static_cast<uint32_t>(2 * width), 0, 0);
    fCapture->mSetOrigin(static_cast<uint16_t>(area.fLeft), static_cast<uint16_t>(area.fTop));
    mSetSurface(fCapture);
    for (uint32_t id : in)
        mStartGroup(id);
    mDraw(&area);
    // The screen's surface must be back before the fader runs, since the fader only reads from the
    // capture.
    mSetSurface(saved);

    fDone = done;
    // The fader's callback hands back a but has no room for b, which waits here for
    // mEndTransition.
    fDoneB = b;
    fFader = new tFader();
    fFader->mSetAssetId(kFaderId);
    fFader->mInit(fCapture->mGetPixels(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    fFader->mSetBucketSize(static_cast<int32_t>(bucketSize));
    tFader::mSetPixelsPerStep(pixelsPerStep);
    tFader::mSetDuration(duration);
    fFader->mSetPosition(static_cast<uint16_t>(area.fLeft), static_cast<uint16_t>(area.fTop));
    fTransition = true;
    mAddChild(fFader);
    // Until it ends, the draw pass shows the fader's work alone.
    mSetOverlay(true, fFader);
    fFader->mStart(EndTransitionThunk, 0, a, static_cast<int32_t>(mode));
    return kStarted;
}

void tMainStage::mEndTransition(uint32_t, uint32_t a)
{
    fTransition = false;
    mSetOverlay(false, nullptr);
    if (fFader != nullptr) {
        fFader->mInvalidate();
        // Called from the fader's own draw step: it is deleted at the next safe point.
        mRemoveChild(fFader, false);
        mDeferDelete(fFader);
        fFader = nullptr;
    }
    delete fCapture;
    fCapture = nullptr;
    if (fDone != nullptr) {
        // Copied and cleared before the call, so that the callback can start another transition
        // without its settings being wiped afterwards.
        const tTransitionDone done = fDone;
        const uint32_t b = fDoneB;
        fDone = nullptr;
        fDoneB = 0;
        done(a, b);
    }
}

void tMainStage::mClearExcept(tObjBase* keep)
{
    tObjBase* kept = keep;
    // Climbs to the direct child of the stage that holds the object, because whole children are
    // removed below.
    while (kept != nullptr && kept->mGetParent() != nullptr && kept->mGetParent() != this)
        kept = kept->mGetParent();
    tObjBase* child = mGetFirstChild();
    while (child != nullptr) {
        // Fetched first, since the removal takes the child out of the sibling chain.
        tObjBase* next = child->mGetNext();
        // The fader is spared so that a running transition can finish.
        if (child != kept && child != fFader)
            mRemove(child);
        child = next;
    }
}

void tMainStage::mClear(tObjBase* object)
{
    if (object == this) {
        mClearExcept(nullptr);
        return;
    }
    // The loop ends only because mRemove takes the child out of the tree at once, even though its
    // deletion comes later.
    while (tObjBase* child = object->mGetFirstChild())
        mRemove(child);
}

void tMainStage::mRemove(tObjBase* object)
{
    if (object != nullptr)
        object->mDetachAndDelete();
}

void tMainStage::mDeferDelete(tObjBase* object)
{
    fDeletePending = true;
    // An object deferred twice is listed once, and so deleted once.
    if (std::find(fWaiting.begin(), fWaiting.end(), object) == fWaiting.end())
        fWaiting.push_back(object);
}

void tMainStage::mDeletePending()
{
    while (!fWaiting.empty()) {
        tObjBase* object = fWaiting.front();
        // Taken off before the delete: the destructor may add or remove entries, so no iterator is
        // kept and the front is read anew each round.
        fWaiting.erase(fWaiting.begin());
        if (object == fHover)
            fHover = nullptr;
        delete object;
    }
    fDeletePending = false;
}

void tMainStage::mForgetDeferred(const tObjBase* object)
{
    std::erase(fWaiting, object);
    if (fHover == object)
        fHover = nullptr;
}

void tMainStage::mSetHoverObject(tObjBase* object)
{
    if (auto* previous = dynamic_cast<tVisObject*>(fHover))
        previous->mHighlightOff();
    fHover = object;
}

// Deletes at once instead of deferring, so none of the children may be running code of their own
// during the call.
void DeleteChildren(tObjBase* object)
{
    while (tObjBase* child = object->mGetFirstChild()) {
        DeleteChildren(child);
        object->mRemoveChild(child, true);
        delete child;
    }
}
