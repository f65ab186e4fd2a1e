/*
 * Lets screens work with scenes and controls by name, without holding a stage or scene between
 * calls: the current stage is fetched anew for each operation. Showing a scene goes through the
 * stage first and then registers the resulting object's controls with the app connector; hiding
 * runs the other way, unregistering before the close. The control functions start from
 * FindTemplateControl, and the radio and state ones then cast the object to the type they need, so
 * a control of the wrong kind ends like a missing one.
 */
#include "ui/UISceneHelpers.h"

#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Group/VisStateObject.h"
#include "ui/RaceNaming.h"
#include "ui/UIControlHelpers.h"
#include "ui/UIRadio.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"

namespace {

void RegisterControls(tObjBase* scene, const tControlTableEntry* table)
{
    tVQXAppConnector* connector = AppConnector();
    // Without a connector the scene stays shown with no controls registered, and the callers still
    // report success.
    if (connector == nullptr)
        return;
    if (table != nullptr)
        connector->RegisterSceneControls(scene, table);
    else
        connector->RegisterCurrentStateControls(scene);
}

}  // namespace

bool UIShowScene(const tString& name, const tControlTableEntry* table)
{
    tUIStage* stage = GetGameUIStage();
    // A missing stage and a scene the stage could not show both end as null, so one check covers
    // them and nothing is registered.
    tObjBase* scene = stage != nullptr ? stage->mShowScene(name) : nullptr;
    if (scene == nullptr)
        return false;
    RegisterControls(scene, table);
    return true;
}

bool UIShowSceneAt(const tString& name, bool drawBackdrop, const tControlTableEntry* table, int32_t designWidth,
                   int32_t designHeight)
{
    tUIStage* stage = GetGameUIStage();
    tObjBase* scene =
        stage != nullptr ? stage->mLoadAndCenterScene(name, drawBackdrop, designWidth, designHeight) : nullptr;
    if (scene == nullptr)
        return false;
    RegisterControls(scene, table);
    return true;
}

tVisObject* UIShowSceneAtOwner(const tString& name, const tString& placeholder, tObjBase* parent,
                               uint32_t templateScene, const tControlTableEntry* table)
{
    tUIStage* stage = GetGameUIStage();
    tVisObject* scene =
        stage != nullptr ? stage->mShowSceneInTemplate(name, placeholder, parent, templateScene) : nullptr;
    // Registration needs the scene object, so it follows the show. Its outcome does not change the
    // result: the caller gets the scene either way.
    if (scene != nullptr)
        RegisterControls(scene, table);
    return scene;
}

tVisObject* UIShowSceneAtOwnerCentered(const tString& name, const tString& placeholder, tObjBase* parent,
                                       uint32_t templateScene, const tControlTableEntry* table, int32_t designWidth,
                                       int32_t designHeight)
{
    tUIStage* stage = GetGameUIStage();
    tVisObject* scene = stage != nullptr ? stage->mShowSceneInTemplateCentered(name, placeholder, parent, templateScene,
                                                                               designWidth, designHeight)
                                         : nullptr;
    if (scene != nullptr)
        RegisterControls(scene, table);
    return scene;
}

void FitParentToChildren(tObjBase* object)
{
    tObjBase* parent = object != nullptr ? object->mGetParent() : nullptr;
    // The stage is left out because fitting it would replace its own bounds with those of its
    // children.
    if (parent != nullptr && dynamic_cast<tStageBase*>(parent) == nullptr)
        parent->mFitBoundsToChildren(false);
}

void UIPlaceScene(const tString& name, const tString& placeholder)
{
    if (tUIStage* stage = GetGameUIStage())
        stage->mPlaceSceneAtTemplate(name, placeholder);
}

bool UISetSceneTemplate(const tString& scene, const tString& templateName)
{
    tUIStage* stage = GetGameUIStage();
    const int32_t index = stage != nullptr ? stage->mResolveSceneName(templateName) : 0;
    // Index 0 stands for a missing stage as well as an unresolved name, so this test also guards
    // the stage pointer. It comes before the cast because a negative index would turn into a huge
    // unsigned id.
    return index > 0 && stage->mMoveSceneToTemplate(scene, static_cast<uint32_t>(index));
}

bool UIGetTemplateRect(const tString& placeholder, tRect16& rect, uint32_t templateScene)
{
    tUIStage* stage = GetGameUIStage();
    return stage != nullptr && stage->mGetTemplateRect(placeholder, rect, templateScene);
}

bool UIGetSceneObjectRect(const tString& name, tRect16& rect)
{
    tUIStage* stage = GetGameUIStage();
    char* text = name.mGetChars();
    // Searches the stage by object name, whereas the functions built on mFindControl take a scene
    // and a control name. On failure the caller's rect is left as it was.
    tObjBase* object = stage != nullptr && text != nullptr ? FindSceneObjectByName(stage, text) : nullptr;
    if (object == nullptr)
        return false;
    rect = object->mGetBounds();
    return true;
}

bool UIHideScene(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    if (stage == nullptr)
        return false;
    // Must come before the close, while the scene can still be found by name and its object handed
    // to the connector. If there is no connector or no such scene, the close is still attempted
    // and decides the result.
    if (tVQXAppConnector* connector = AppConnector())
        if (tObjBase* scene = stage->mFindControl(name, ""))
            connector->UnregisterSceneControls(scene);
    return stage->mCloseScene(name);
}

bool UIUnloadScene(const tString& name)
{
    // The result is dropped on purpose: a scene that was not there counts as unloaded too.
    UIHideScene(name);
    return true;
}

bool UIRevealScene(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    // An empty control name asks for the scene object itself rather than a control inside it.
    tObjBase* scene = stage != nullptr ? stage->mFindControl(name, "") : nullptr;
    if (scene == nullptr)
        return false;
    scene->mMarkShown();
    return true;
}

bool UIConcealScene(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    tObjBase* scene = stage != nullptr ? stage->mFindControl(name, "") : nullptr;
    if (scene == nullptr)
        return false;
    scene->mHide();
    return true;
}

tString MakeRaceControlName(const tString& name)
{
    // The prefix has to come first: for a race with the letter V, "Build" becomes "V#Build".
    tString marked(RaceMarkPrefix());
    marked += name;
    return marked;
}

bool UIDeactivateScene(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    return stage != nullptr && stage->mDeactivateScene(name);
}

bool UIActivateScene(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    return stage != nullptr && stage->mActivateScene(name);
}

void UIRaiseScene(const tString& name)
{
    if (tUIStage* stage = GetGameUIStage())
        stage->mRaiseScene(name);
}

int32_t UIGetSceneIndex(const tString& name)
{
    tUIStage* stage = GetGameUIStage();
    // Answers 0 without a stage, which UISetSceneTemplate treats the same as a name that was not
    // found.
    return stage != nullptr ? stage->mResolveSceneName(name) : 0;
}

bool UIOffsetTemplateControl(const tString& scene, const tString& control, int32_t dx, int32_t dy)
{
    tUIStage* stage = GetGameUIStage();
    return stage != nullptr && stage->mOffsetControl(scene, control, dx, dy);
}

tObjBase* FindTemplateControl(const tString& scene, const tString& control)
{
    tUIStage* stage = GetGameUIStage();
    return stage != nullptr ? stage->mFindControl(scene, control) : nullptr;
}

void ActivateTemplateControl(const tString& scene, const tString& control)
{
    ActivateTree(FindTemplateControl(scene, control));
}

void DeactivateTemplateControl(const tString& scene, const tString& control)
{
    DeactivateTree(FindTemplateControl(scene, control));
}

tObjBase* SetTemplateControlDisabled(const tString& scene, const tString& control, bool disabled)
{
    tObjBase* object = FindTemplateControl(scene, control);
    // Works on any kind of object and leaves its other state alone, unlike
    // SetTemplateControlEnabled, whose flag also has the opposite sense.
    if (object != nullptr)
        object->mSetDisabled(disabled ? 1 : 0);
    return object;
}

bool SetTemplateControlEnabled(const tString& scene, const tString& control, bool enabled)
{
    auto* object = dynamic_cast<tVisStateObject*>(FindTemplateControl(scene, control));
    if (object == nullptr)
        return false;
    // The reset comes first so that the disabled flag is set last and holds whatever the reset
    // did.
    object->mResetState();
    object->mSetDisabled(enabled ? 0 : 1);
    return true;
}

int32_t GetRadioValue(const tString& scene, const tString& control)
{
    auto* group = dynamic_cast<tRadioGroup*>(FindTemplateControl(scene, control));
    return group != nullptr ? group->GetValue() : -1;
}

int32_t SetRadioValue(const tString& scene, const tString& control, int32_t value)
{
    tObjBase* object = FindTemplateControl(scene, control);
    // Only 0 takes this path. On a control that is not a tUIRadio it falls through, and a plain
    // radio group is asked to select index 0 like any other value.
    if (value == 0)
        if (auto* radio = dynamic_cast<tUIRadio*>(object)) {
            radio->ClearSelection();
            return 0;
        }
    auto* group = dynamic_cast<tRadioGroup*>(object);
    if (group == nullptr)
        return -1;
    group->mSelectIndex(value);
    // Reads the value back from the group instead of repeating the request, so the caller sees
    // what the group really holds.
    return group->GetValue();
}

int32_t SetRadioEnabledCount(const tString& scene, const tString& control, int32_t count)
{
    // tUIRadio does not derive from tObjBase, so this is a cast across to a sibling base. It needs
    // dynamic_cast and succeeds only for an object that inherits both.
    auto* radio = dynamic_cast<tUIRadio*>(FindTemplateControl(scene, control));
    if (radio == nullptr)
        return 0;
    radio->SetEnabledCount(count);
    // The answer tells whether the control was a game radio, not how many items are enabled: a
    // count of 5 gives 1.
    return 1;
}

int32_t GetTemplateRadioValue(const tString& scene, const tString& control)
{
    return GetRadioValue(scene, control);
}

int32_t SetTemplateControlValue(const tString& scene, const tString& control, int32_t value)
{
    // Despite the general name this serves radio controls only; any other control answers -1.
    return SetRadioValue(scene, control, value);
}

int32_t SetTemplateRadioEnabledCount(const tString& scene, const tString& control, int32_t count)
{
    return SetRadioEnabledCount(scene, control, count);
}
