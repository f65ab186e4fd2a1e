/*
 * Finds controls by id and objects by name through the app connector and acts on what it finds. No
 * control or connector pointer is kept between calls, so a control that was replaced is found
 * anew. The functions that take an id go through FindControlById, which answers null for a missing
 * connector as for an unknown id, so one test covers both.
 */
#include "ui/UIControlHelpers.h"

#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "ui/VQXAppConnector.h"

namespace {

// Changes only the kActive bit and writes the other state bits back as read, then does the same
// for each child, depth first. The object must not be null; the callers test that.
void SetActiveTree(tObjBase* object, bool active)
{
    const uint32_t state = object->mGetState();
    object->mSetState(active ? state | tObjBase::kActive : state & ~tObjBase::kActive);
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        SetActiveTree(child, active);
}

}  // namespace

void DeactivateTree(tObjBase* object)
{
    if (object == nullptr)
        return;
    SetActiveTree(object, false);
    // Asked for once, on the root, after the whole tree has changed.
    object->mInvalidate();
}

void RaiseObject(tObjBase* object)
{
    if (object != nullptr && object->mGetParent() != nullptr)
        object->mGetParent()->mMoveChildBefore(object, object->mGetParent()->mGetFirstChild());
}

tObjBase* FindControlById(int32_t id)
{
    tVQXAppConnector* connector = AppConnector();
    return connector != nullptr ? connector->FindControl(id) : nullptr;
}

int32_t GetControlValue(int32_t id)
{
    tObjBase* control = FindControlById(id);
    // A control whose value is -1 gives the same answer as a missing one; FindControlById tells
    // the two apart.
    return control != nullptr ? control->GetValue() : -1;
}

int32_t SetControlValue(int32_t id, int32_t value)
{
    tObjBase* control = FindControlById(id);
    if (control == nullptr)
        return -1;
    control->SetCommand(value);
    return control->GetValue();
}

namespace {

class tUIControlPresentation final : public tControlPresentation {
public:
    // The leading :: picks the free function; without it the name would find this member, which
    // would call itself without end.
    void SetControlValue(int32_t id, int32_t value) override { ::SetControlValue(id, value); }
};

}  // namespace

tControlPresentation& UIControlPresentation()
{
    static tUIControlPresentation sControls;
    return sControls;
}

int32_t SetControlValueIfChanged(int32_t id, int32_t value)
{
    tObjBase* control = FindControlById(id);
    if (control == nullptr)
        return -1;
    // An equal value spares the control the SetCommand and whatever that sets off.
    if (control->GetValue() != value)
        control->SetCommand(value);
    return control->GetValue();
}

void IncrementControlValue(int32_t id)
{
    // No upper limit is applied here: the control is handed its value plus one and decides what to
    // make of it.
    if (tObjBase* control = FindControlById(id))
        control->SetCommand(control->GetValue() + 1);
}

void SetControlText(int32_t id, tString text)
{
    if (tObjBase* control = FindControlById(id))
        control->mSetText(text);
}

void SetControlRange(int32_t id, int32_t minimum, int32_t maximum)
{
    // A missing control and one that is no slider both come out of the cast as null.
    auto* slider = dynamic_cast<tSlider*>(FindControlById(id));
    if (slider == nullptr || minimum > maximum)
        return;
    // Each bound is clamped by the other: the one that widens the range goes first.
    if (minimum > slider->mGetMax()) {
        // From 0..10 to 20..30 the maximum must rise to 30 first; a minimum of 20 set now would be
        // held at 10.
        slider->mSetMax(maximum);
        slider->mSetMin(minimum);
    } else {
        // From 20..30 to 0..10 the minimum must drop to 0 first; a maximum of 10 set now would be
        // held at 20.
        slider->mSetMin(minimum);
        slider->mSetMax(maximum);
    }
}

tObjBase* SetControlDisabled(int32_t id, bool disabled)
{
    tObjBase* control = FindControlById(id);
    if (control != nullptr)
        control->mSetDisabled(disabled ? 1 : 0);
    return control;
}

// Makes no mInvalidate call of its own, unlike DeactivateTree.
void ActivateControl(int32_t id)
{
    if (tObjBase* control = FindControlById(id))
        SetActiveTree(control, true);
}

void DeactivateControl(int32_t id)
{
    DeactivateTree(FindControlById(id));
}

void RaiseControl(int32_t id)
{
    RaiseObject(FindControlById(id));
}

void FocusControl(int32_t id)
{
    tObjBase* control = FindControlById(id);
    if (control == nullptr)
        return;
    // The gain is reported only when mSetFocus answers true; the redraw is asked for either way.
    if (control->mSetFocus(control))
        control->mOnFocusGained();
    control->mInvalidate();
}

void PressControl(int32_t id)
{
    auto* control = dynamic_cast<tControl*>(FindControlById(id));
    if (control == nullptr)
        return;
    // There is no mouse point here, so the control's own position serves as one.
    control->mPress(control->mGetPosition());
    control->mInvalidate();
}

bool HasControlFocus(int32_t id)
{
    tObjBase* control = FindControlById(id);
    return control != nullptr && control->mHasFocus();
}

void UISetNamedObject(tNotifier* object, const tString& name)
{
    if (tVQXAppConnector* connector = AppConnector())
        connector->SetNamedObject(object, name);
}

tNotifier* UITakeNamedObject(const tString& name, bool deleteIt)
{
    tVQXAppConnector* connector = AppConnector();
    // The name leaves the map before the delete below, so the connector is not left with a pointer
    // to a deleted object.
    tNotifier* object = connector != nullptr ? connector->TakeNamedObject(name) : nullptr;
    if (deleteIt && object != nullptr) {
        delete object;
        return nullptr;
    }
    return object;
}

void UITakeOwnNamedObject(const tNotifier* object, const tString& name)
{
    tVQXAppConnector* connector = AppConnector();
    // The object is only compared, not used. Without its null test, a null object would match a
    // name the map lacks, for which FindNamedObject answers null.
    if (connector != nullptr && object != nullptr && connector->FindNamedObject(name) == object)
        connector->TakeNamedObject(name);
}

void UIAddNamedEventAction(int32_t id, const tString& name, int32_t argument)
{
    if (tVQXAppConnector* connector = AppConnector())
        connector->AddNamedEventAction(id, name, argument);
}

void UIDeleteNamedEventAction(const tString& name)
{
    if (tVQXAppConnector* connector = AppConnector())
        connector->DeleteNamedEventAction(name);
}

void UIClearControlMap()
{
    if (tVQXAppConnector* connector = AppConnector())
        connector->ClearControlMap();
}

bool UISetNamedString(const tString& name, const tString& text)
{
    tVQXAppConnector* connector = AppConnector();
    return connector != nullptr && connector->SetNamedString(name, text);
}

tMinMaxInt* UIFindNamedIntRange(const tString& name)
{
    tVQXAppConnector* connector = AppConnector();
    return connector != nullptr ? connector->FindNamedIntRange(name) : nullptr;
}

bool UISetNamedFloatValue(const tString& name, float value)
{
    tVQXAppConnector* connector = AppConnector();
    return connector != nullptr && connector->SetNamedFloatValue(name, value);
}

void RegisterConnectorName(tConnector* object, const tString& name)
{
    RegisterConnector(object, name);
}
