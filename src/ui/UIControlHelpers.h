#pragma once
// Controls by id through the connector's control map, and the connector's named
// objects and actions, for the screens that never hold a control by pointer. A missing
// control or connector makes each function do nothing and answer null, false or -1.
#include "Vantor/Base/String/String.h"
#include "values/ControlPresentation.h"

#include <cstdint>

class tConnector;
class tMinMaxInt;
class tNotifier;
class tObjBase;

tObjBase* FindControlById(int32_t id);
int32_t GetControlValue(int32_t id);
// The value the control reports after the set.
int32_t SetControlValue(int32_t id, int32_t value);
int32_t SetControlValueIfChanged(int32_t id, int32_t value);
// The simulation's way to the controls: SetControlValue above (the game binds it into
// the battle world's services).
tControlPresentation& UIControlPresentation();
void IncrementControlValue(int32_t id);
void SetControlText(int32_t id, tString text);
// The range of a slider control (its value is pulled into it); nothing for another
// control or a minimum above the maximum.
void SetControlRange(int32_t id, int32_t minimum, int32_t maximum);
tObjBase* SetControlDisabled(int32_t id, bool disabled);
void ActivateControl(int32_t id);
void DeactivateControl(int32_t id);
void RaiseControl(int32_t id);
void FocusControl(int32_t id);
void PressControl(int32_t id);
bool HasControlFocus(int32_t id);

// Marks the object and its children inactive (not ticked) and has its area redrawn.
void DeactivateTree(tObjBase* object);
// Moves the object to the first place of its parent's children.
void RaiseObject(tObjBase* object);

void UISetNamedObject(tNotifier* object, const tString& name);
// With deleteIt a found object is deleted, and null is the answer.
tNotifier* UITakeNamedObject(const tString& name, bool deleteIt);
// Takes the name out only while the map holds this very object under it (a second
// widget of a kind may have registered its own since); the object is not deleted.
void UITakeOwnNamedObject(const tNotifier* object, const tString& name);
void UIAddNamedEventAction(int32_t id, const tString& name, int32_t argument);
void UIDeleteNamedEventAction(const tString& name);
void UIClearControlMap();
bool UISetNamedString(const tString& name, const tString& text);
tMinMaxInt* UIFindNamedIntRange(const tString& name);
bool UISetNamedFloatValue(const tString& name, float value);
void RegisterConnectorName(tConnector* object, const tString& name);
