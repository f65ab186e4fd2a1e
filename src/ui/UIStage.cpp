/*
 * Turns scene and control names into cast indices, and those into live objects on the stage, so
 * that callers can show, close, activate, raise and shift scenes by name. A scene name is resolved
 * in mResolveSceneName, which asks the cast for the race's variants before the plain name;
 * mSceneObject then looks for the shown object under that index. Opening starts the help manager
 * before the widget classes and the string table, and closing ends with the main stage. An event
 * goes to the help manager, then to the main stage, and only what both leave unhandled reaches the
 * exit check.
 */
#include "ui/UIStage.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/App/Application.h"
#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Fader/Fader.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "sound/SndMgr.h"
#include "ui/HelpMgr.h"
#include "ui/HoverText.h"
#include "ui/RaceNaming.h"
#include "ui/UIControlHelpers.h"
#include "ui/UIStageStrings.h"
#include "ui/WidgetFactory.h"

#include <cstdio>

namespace {

uint32_t FindCast(const tString& name)
{
    return gCastMgr.mFindByName(name);
}

tString Prefixed(const std::string& prefix, const tString& name)
{
    tString out(prefix);
    out += name;
    return out;
}

// The first descendant whose cast member has the name.
tObjBase* FindDescendant(const tObjBase* parent, const tString& name)
{
    for (tObjBase* child = parent->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        // An object whose asset id is not positive cannot match, but its children are still
        // searched.
        if (child->mGetAssetId() > 0 && GetAssetName(static_cast<uint32_t>(child->mGetAssetId())).mCompare(name) == 0)
            return child;
        // Depth first: the whole subtree of a child is searched before its next sibling.
        if (tObjBase* found = FindDescendant(child, name))
            return found;
    }
    return nullptr;
}

// Children before their parents, so that each is deleted while its parent lives.
void DeferDescendants(tMainStage& stage, tObjBase* object)
{
    // The object itself is not queued here; mCloseScene and mClearStage remove it themselves after
    // this call.
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        DeferDescendants(stage, child);
        stage.mDeferDelete(child);
    }
}

}  // namespace

tUIStage* GetGameUIStage()
{
    return dynamic_cast<tUIStage*>(GetCurrentUIStage());
}

bool tUIStage::mOpen()
{
    if (!tMainStage::mOpen())
        return false;
    if (!HelpMgr()->mInit()) {
        // Only the main stage has opened so far, so its own mClose is called and not the override,
        // which would also shut down the help manager.
        tMainStage::mClose();
        return false;
    }
    RegisterWidgetClasses();
    // A missing table leaves the labels empty; the stage opens all the same.
    LoadUIStageStrings();
    return true;
}

void tUIStage::mClose()
{
    UIResetHoverLabel();
    HelpMgr()->mShutdown();
    ClearUIStageStrings();
    tMainStage::mClose();
}

void ActivateTree(tObjBase* object)
{
    // mActivateScene passes the result of mSceneObject unchecked, so a scene that is not shown
    // arrives here as null.
    if (object == nullptr)
        return;
    object->mSetState(object->mGetState() | tObjBase::kActive);
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        ActivateTree(child);
}

void tUIStage::mGetScreenSize(int32_t& width, int32_t& height) const
{
    // Without an application both stay 0; mGetTemplateScene would then ask for "r0x0" before it
    // falls back.
    width = height = 0;
    if (tApplication* app = GetApplication()) {
        width = app->mGetClientWidth();
        height = app->mGetClientHeight();
    }
}

tString tUIStage::BuildRaceName(const tString& name)
{
    return Prefixed(RaceDoubledPrefix(), name);
}
tString tUIStage::BuildRaceMarkName(const tString& name)
{
    return Prefixed(RaceMarkPrefix(), name);
}

int32_t tUIStage::mResolveSceneName(const tString& name) const
{
    // An empty doubled prefix means the race has no variants, so only the plain name is looked up.
    // Otherwise, with the prefixes "VV_" and "V#", "Bridge" is tried as "VV_Bridge", "V#Bridge"
    // and "Bridge", and the first one in the cast wins.
    if (!RaceDoubledPrefix().empty()) {
        if (const uint32_t index = FindCast(BuildRaceName(name)))
            return static_cast<int32_t>(index);
        if (const uint32_t index = FindCast(BuildRaceMarkName(name)))
            return static_cast<int32_t>(index);
    }
    return static_cast<int32_t>(FindCast(name));
}

uint32_t tUIStage::mGetTemplateScene()
{
    // The template found first is kept, so a later change of the client size does not select
    // another.
    if (fTemplate != 0)
        return fTemplate;
    int32_t width = 0, height = 0;
    mGetScreenSize(width, height);
    // The longest result is 24 characters, two 11-character integers with the "r" and the "x", so
    // 40 bytes hold it with its terminator.
    char name[40];
    std::snprintf(name, sizeof name, "r%dx%d", width, height);
    fTemplate = FindCast(name);
    if (fTemplate == 0)
        fTemplate = FindCast("r800x600");
    if (fTemplate == 0) {
        UITrace().mPrintf("Can not find template scene\n");
        // Throwing instead of returning 0 lets the placement code use the result without a check.
        throw tApplication_QuitException(-1);
    }
    return fTemplate;
}

tObjBase* tUIStage::mSceneObject(const tString& name) const
{
    // The name is resolved anew on each call, so a scene is found only under the variant that the
    // present race selects.
    const int32_t index = mResolveSceneName(name);
    return index > 0 ? mFindObject(static_cast<uint32_t>(index)) : nullptr;
}

tObjBase* tUIStage::mShowScene(const tString& name)
{
    const int32_t index = mResolveSceneName(name);
    if (index <= 0)
        return nullptr;
    const auto id = static_cast<uint32_t>(index);
    tObjBase* scene = mFindObject(id);
    // A scene that is already on the stage is reused; a second request makes no second copy.
    if (scene == nullptr) {
        const tAsset* asset = gCastMgr.mGetCast(id);
        // Only a group member can be a scene, so a plain control of the same name gives null.
        if (asset == nullptr || !asset->mIsGroupKind())
            return nullptr;
        scene = mCreateObject(id, this, 0, 0, -1);
    }
    if (scene == nullptr)
        return nullptr;
    // Done for a reused scene too, since children may have been added after it was first shown.
    scene->mFitBoundsToChildren(false);
    scene->mMarkShown();
    return scene;
}

bool tUIStage::mCloseScene(const tString& name)
{
    // False means that the cast has no such name. A known scene that is not shown still counts as
    // closed.
    if (mResolveSceneName(name) <= 0)
        return false;
    // The stage's deferred deletion takes only the object itself: its children go too.
    if (tObjBase* scene = mSceneObject(name)) {
        DeferDescendants(*this, scene);
        mRemove(scene);
    }
    return true;
}

bool tUIStage::mDeactivateScene(const tString& name)
{
    // Unlike mActivateScene and mCloseScene, this fails for a known scene that is not shown.
    tObjBase* scene = mSceneObject(name);
    if (scene == nullptr)
        return false;
    DeactivateTree(scene);
    return true;
}

bool tUIStage::mActivateScene(const tString& name)
{
    if (mResolveSceneName(name) <= 0)
        return false;
    ActivateTree(mSceneObject(name));
    return true;
}

void tUIStage::mRaiseScene(const tString& name)
{
    RaiseObject(mSceneObject(name));
}

tObjBase* tUIStage::mFindControl(const tString& scene, const tString& control) const
{
    tObjBase* object = mSceneObject(scene);
    // An empty control name asks for the scene itself, which is null when it is not shown.
    if (object == nullptr || control.mLength() == 0)
        return object;
    // Controls are tried by their plain name first and by the race's names afterwards, the reverse
    // of the order for scenes.
    if (tObjBase* found = FindDescendant(object, control))
        return found;
    if (RaceDoubledPrefix().empty())
        return nullptr;
    if (tObjBase* found = FindDescendant(object, BuildRaceName(control)))
        return found;
    return FindDescendant(object, BuildRaceMarkName(control));
}

bool tUIStage::mOffsetControl(const tString& scene, const tString& control, int32_t dx, int32_t dy)
{
    tObjBase* object = mFindControl(scene, control);
    if (object == nullptr)
        return false;
    object->mOffset(dx, dy);
    return true;
}

tObjBase* tUIStage::mLoadAndCenterScene(const tString& name, bool drawBackdrop, int32_t designWidth,
                                        int32_t designHeight)
{
    if (drawBackdrop && mGetBackground() != nullptr)
        mGetBackground()->mInvalidate();
    tObjBase* scene = mShowScene(name);
    if (scene == nullptr)
        return nullptr;
    int32_t width = 0, height = 0;
    mGetScreenSize(width, height);
    // A design of 800 by 600 on a screen of 1024 by 768 moves by (112, 84). A screen smaller than
    // the design gives a negative shift.
    const int32_t dx = (width - designWidth) / 2;
    const int32_t dy = (height - designHeight) / 2;
    if (dx == 0 && dy == 0)
        return scene;
    if (tObjBase* placed = mSceneObject(name))
        placed->mOffset(dx, dy);
    else
        UITrace().mPrintf("tUIStage::mLoadAndCenterScene-- Can not center scene\n");
    return scene;
}

void tUIStage::mClearStage()
{
    tObjBase* child = mGetFirstChild();
    while (child != nullptr) {
        // The next sibling is read before the child is taken out of the list.
        tObjBase* next = child->mGetNext();
        if (child != mGetBackground() && child != mGetFader()) {
            DeferDescendants(*this, child);
            mRemoveChild(child, true);
            mDeferDelete(child);
        }
        child = next;
    }
    // Empties the deletion queue now, so the removed objects are gone when the call returns.
    mDeletePending();
}

void tUIStage::mTick()
{
    tMainStage::mTick();
    HelpMgr()->mTick();
    // Placed every frame from the stored position, so the label needs no mouse event to be put in
    // place.
    UIPlaceHoverLabel(fPointerX, fPointerY);
}

bool tUIStage::mHandleEvent(tUIEvent& event)
{
    // The position is stored before any handler can take the event, so the hover label also
    // follows mouse events that the help manager or an object consumes.
    if (event.mIsMouse()) {
        fPointerX = event.mWord(1);
        fPointerY = event.mWord(2);
    }
    if (HelpMgr()->mHandleEvent(event))
        return true;
    if (tMainStage::mHandleEvent(event)) {
        // The sound needs an object that took the click. A click that nothing handles is silent,
        // and so is one the help manager took above.
        if (event.mType() == kClickEvent)
            if (tSndMgr_Base* sound = SndMgr())
                sound->mPlay(kClickSound, -1);
        return true;
    }
    if (event.mType() != kExitEvent)
        return false;
    // Another parameter does nothing, yet the event still counts as handled.
    if (event.mWord(1) == kExitParameter)
        GetEvtMgr().mRequestExit(0, true);
    return true;
}
