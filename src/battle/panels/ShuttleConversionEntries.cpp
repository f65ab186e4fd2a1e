/*
 * Shows small gauge scenes for shuttle conversions and for squadrons being rearmed, each a copy of
 * one template placed in a parent scene. An entry shows its scene when built, finds the gauge
 * inside it, sets the gauge's range and then only feeds it new values, until its destructor takes
 * the scene away by name. A conversion entry looks its order up in the bay by key at each refresh,
 * while a rearm entry is handed its record by the caller. If the scene or the gauge is missing,
 * the entry keeps working without drawing.
 */
#include "battle/panels/ShuttleConversionEntries.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "ui/Gauge.h"
#include "ui/UISceneHelpers.h"

namespace nShuttleConversionEntries {
namespace {

constexpr const char* kEntryTemplate = "A3_PANEL";
constexpr int32_t kEntryDepth = 1;

tGauge* FirstGauge(tObjBase* object)
{
    // The search goes depth first and returns the first gauge it meets; a null object has no
    // children and gives null.
    for (tObjBase* child = object != nullptr ? object->mGetFirstChild() : nullptr; child != nullptr;
         child = child->mGetNext()) {
        if (auto* gauge = dynamic_cast<tGauge*>(child))
            return gauge;
        if (tGauge* inside = FirstGauge(child))
            return inside;
    }
    return nullptr;
}

// Shows the template's scene inside the parent's scene object; the scene or null.
tObjBase* ShowEntryScene(const std::string& name, tObjBase* parent)
{
    if (parent == nullptr)
        return nullptr;
    const int32_t templateScene = UIGetSceneIndex(tString(kEntryTemplate));
    // A negative index means that the template was not found.
    if (templateScene < 0)
        return nullptr;
    tObjBase* scene =
        UIShowSceneAtOwner(tString(name), tString(""), parent, static_cast<uint32_t>(templateScene), nullptr);
    if (scene != nullptr)
        scene->mSetDepth(kEntryDepth);
    return scene;
}

void DrawGauge(tGauge* gauge, float value)
{
    if (gauge == nullptr)
        return;
    gauge->mSetValue(value);
    gauge->mRefresh();
}

void CloseEntryScene(tObjBase* scene, const std::string& name)
{
    if (scene == nullptr)
        return;
    // The scene is moved away, concealed and hidden, the last two by name, so the name must be the
    // one it was shown with.
    scene->mMoveTo(kOffScreen, kOffScreen);
    UIConcealScene(tString(name));
    UIHideScene(tString(name));
}

}  // namespace
}  // namespace nShuttleConversionEntries

using namespace nShuttleConversionEntries;

// A running conversion.

tShuttleConversionEntry::tShuttleConversionEntry(int32_t key, int32_t kind, const std::string& parentScene,
                                                 int32_t left, int32_t top)
    : fKey(key),
      fKind(kind),
      fSceneName("A3_ShuttleConversion" + std::to_string(kind))
{
    // The parent is kept because MoveTo reads its bounds. A scene is only ever shown inside a
    // parent, so a scene that is not null means that the parent is not null either.
    fParent = FindTemplateControl(tString(parentScene), tString(""));
    fScene = ShowEntryScene(fSceneName, fParent);
    MoveTo(left, top);
    fGauge = FirstGauge(fScene);
    if (fGauge != nullptr) {
        fGauge->SetMinimum(0.0f);
        // The range ends at the value of a finished conversion, so progress can be drawn without
        // scaling.
        fGauge->SetMaximum(static_cast<float>(tShuttleConversionBase::kDone));
    }
    DrawGauge(fGauge, 0.0f);
}

tShuttleConversionEntry::~tShuttleConversionEntry()
{
    CloseEntryScene(fScene, fSceneName);
}

void tShuttleConversionEntry::MoveTo(int32_t left, int32_t top)
{
    // The position is stored even without a scene. It is relative to the parent: with the parent's
    // left edge at 40, a left of 10 moves the scene to 50.
    fLeft = left;
    fTop = top;
    if (fScene == nullptr)
        return;
    const tRect16& parent = fParent->mGetBounds();
    fScene->mMoveTo(parent.fLeft + left, parent.fTop + top);
}

bool tShuttleConversionEntry::Refresh(const tShuttleBaySystem* bay)
{
    // True means that the entry is over: it was cancelled, its order is no longer in the bay, or
    // the progress has reached kDone. In the last case the full gauge is still drawn before
    // returning.
    if (fCancelled)
        return true;
    const auto* order = bay != nullptr ? dynamic_cast<const tShuttleConversion*>(bay->FindConversion(fKey)) : nullptr;
    if (order == nullptr)
        return true;
    fShown = order->GetProgress();
    DrawGauge(fGauge, static_cast<float>(fShown));
    return fShown >= tShuttleConversionBase::kDone;
}

void tShuttleConversionEntry::Cancel(tShuttleBaySystem* bay)
{
    // The flag is set before the bay is checked, so the next Refresh reports the end even when
    // there was no bay to cancel in.
    fCancelled = true;
    if (bay == nullptr)
        return;
    if (auto* order = dynamic_cast<tShuttleConversion*>(bay->FindConversion(fKey))) {
        // The order is cancelled before it is removed, because the pointer must not be used once
        // the bay has let go of it.
        order->Cancel();
        bay->RemoveConversion(fKey);
    }
}

// A squadron being rearmed.

float tFighterRearmEntry::MaximumOf(const tRearmRecord& record)
{
    // The longer of the two times fills the gauge: reload 8 and rearm 12 give 12, and a tie takes
    // the rearm time. ValueOf has to use the same comparison, or the value would belong to the
    // other time.
    return record.fReloadTime <= record.fRearmTime ? record.fRearmTime : record.fReloadTime;
}

float tFighterRearmEntry::ValueOf(const tRearmRecord& record)
{
    return record.fReloadTime <= record.fRearmTime ? record.fRearmProgress : record.fReloadProgress;
}

tFighterRearmEntry::tFighterRearmEntry(const tRearmRecord& record, const std::string& parentScene, int32_t slotNumber,
                                       int32_t left, int32_t top)
    : fSceneName("FighterDispatch" + std::to_string(slotNumber))
{
    // The scene name is made from the slot number, so entries that exist together need different
    // numbers.
    fScene = ShowEntryScene(fSceneName, FindTemplateControl(tString(parentScene), tString("")));
    MoveTo(left, top);
    fGauge = FirstGauge(fScene);
    fMaximum = MaximumOf(record);
    fValue = ValueOf(record);
    if (fGauge != nullptr) {
        fGauge->SetMinimum(0.0f);
        fGauge->SetMaximum(fMaximum);
    }
    DrawGauge(fGauge, fValue);
}

tFighterRearmEntry::~tFighterRearmEntry()
{
    CloseEntryScene(fScene, fSceneName);
}

void tFighterRearmEntry::Update(const tRearmRecord& record)
{
    fValue = ValueOf(record);
    DrawGauge(fGauge, fValue);
}

void tFighterRearmEntry::MoveTo(int32_t left, int32_t top)
{
    fLeft = left;
    fTop = top;
    // Here the position goes to the scene as given, without adding the parent's corner as the
    // conversion entry does, so callers must pass the final coordinates.
    if (fScene != nullptr)
        fScene->mMoveTo(left, top);
}
