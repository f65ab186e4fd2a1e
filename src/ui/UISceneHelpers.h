#pragma once
// The scene functions the screens call: the current game stage's operations combined
// with the app connector's control registration. A table is a screen's control table
// (VQXAppConnector.h) or null for the current game state's. Names that do not resolve
// give null, false or -1.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tObjBase;
class tVisObject;
struct tRect16;
struct tControlTableEntry;

bool UIShowScene(const tString& name, const tControlTableEntry* table);
bool UIShowSceneAt(const tString& name, bool drawBackdrop, const tControlTableEntry* table, int32_t designWidth,
                   int32_t designHeight);
// Shows the scene at its placeholder of a template scene (0: the resolution's), then
// registers its controls as above; the scene object or null.
tVisObject* UIShowSceneAtOwner(const tString& name, const tString& placeholder, tObjBase* parent,
                               uint32_t templateScene, const tControlTableEntry* table);
tVisObject* UIShowSceneAtOwnerCentered(const tString& name, const tString& placeholder, tObjBase* parent,
                                       uint32_t templateScene, const tControlTableEntry* table, int32_t designWidth,
                                       int32_t designHeight);
void UIPlaceScene(const tString& name, const tString& placeholder);
// Takes the shown scene from another base template: moves it to its own placeholder
// ("t%" and its name) of the named template scene; false, with nothing moved, when the
// scene is not shown or the template or its placeholder is missing.
bool UISetSceneTemplate(const tString& scene, const tString& templateName);
// After the object moved: its parent, unless that is the stage, takes its children's
// bounds again (and each group above it in turn), so that the stage draws and hits the
// object where it now lies. Nothing for null or an object without a parent.
void FitParentToChildren(tObjBase* object);
bool UIGetTemplateRect(const tString& placeholder, tRect16& rect, uint32_t templateScene);
// The area of the first object of the game stage of that name (as the control map reads
// names); false without a stage or such an object.
bool UIGetSceneObjectRect(const tString& name, tRect16& rect);
// Unregisters the scene's controls, then closes it; false when the name does not resolve.
bool UIHideScene(const tString& name);
// The same; always true.
bool UIUnloadScene(const tString& name);
// Shows the loaded scene of that name and all its objects again, or hides them (their
// focus released) while the scene stays loaded; false when no scene has the name.
bool UIRevealScene(const tString& name);
bool UIConcealScene(const tString& name);
// The name as the local race's controls carry it: its letter, '#', then the name (the
// name alone for a race without a prefix).
tString MakeRaceControlName(const tString& name);
bool UIDeactivateScene(const tString& name);
bool UIActivateScene(const tString& name);
void UIRaiseScene(const tString& name);
int32_t UIGetSceneIndex(const tString& name);
bool UIOffsetTemplateControl(const tString& scene, const tString& control, int32_t dx, int32_t dy);
tObjBase* FindTemplateControl(const tString& scene, const tString& control);
void ActivateTemplateControl(const tString& scene, const tString& control);
void DeactivateTemplateControl(const tString& scene, const tString& control);
tObjBase* SetTemplateControlDisabled(const tString& scene, const tString& control, bool disabled);
// For a state object: reset, then enabled or disabled; false for anything else.
bool SetTemplateControlEnabled(const tString& scene, const tString& control, bool enabled);

// Clears the game's other static stage (UIStages.cpp).
void UIClearSecondStage();
// Makes the game's static stage the current UI stage again, as after static construction
// (a stage that another made current and then deleted leaves none).
void UIMakeGameStageCurrent();

// Radio controls: the framework's radio group, and the game's radio (UIRadio.h).
int32_t GetRadioValue(const tString& scene, const tString& control);
// 0 on the game's radio clears its selection and answers 0; otherwise a radio group selects
// the item and answers its value; anything else answers -1.
int32_t SetRadioValue(const tString& scene, const tString& control, int32_t value);
int32_t SetRadioEnabledCount(const tString& scene, const tString& control, int32_t count);
int32_t GetTemplateRadioValue(const tString& scene, const tString& control);
int32_t SetTemplateControlValue(const tString& scene, const tString& control, int32_t value);
int32_t SetTemplateRadioEnabledCount(const tString& scene, const tString& control, int32_t count);
