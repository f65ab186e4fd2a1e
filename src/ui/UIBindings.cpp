/*
 * Registers names with the app connector and takes them out again. A non-empty stored name marks a
 * binding as bound: binding unbinds first, and unbinding clears the name, so a second call finds
 * nothing to take out. The set keeps its bindings on the heap under their keys and leaves the
 * unregistering to their destructors.
 */
#include "ui/UIBindings.h"

#include "ui/UIControlHelpers.h"
#include "ui/VQXAppConnector.h"

#include <memory>
#include <string>

void tUIValueBinding::mBind(tNotifier* object, const tString& name)
{
    // The old name goes even when the new arguments are refused, so a null object or an empty name
    // leaves this unbound.
    mUnbind();
    if (object == nullptr || name.mLength() == 0)
        return;
    fName = name;
    UISetNamedObject(object, name);
}

void tUIValueBinding::mUnbind()
{
    if (fName.mLength() == 0)
        return;
    // False keeps the object alive, as it belongs to the caller. The name is taken out without a
    // look at the object under it, so unbind before another object takes the name.
    UITakeNamedObject(fName, false);
    fName = "";
}

void tUIEventBinding::mBind(int32_t id, const tString& name, int32_t argument)
{
    mUnbind();
    if (name.mLength() == 0)
        return;
    fId = id;
    fName = name;
    fArgument = argument;
    UIAddNamedEventAction(id, name, argument);
}

void tUIEventBinding::mUnbind()
{
    if (fName.mLength() > 0)
        UIDeleteNamedEventAction(fName);
    fName = "";
    fId = 0;
    fArgument = 0;
}

void tUITextBinding::mBind(const tString& name)
{
    mUnbind();
    if (name.mLength() == 0)
        return;
    fName = name;
    // The connector gets a bare pointer to this value, so it must live until mUnbind has taken the
    // name out.
    fValue = std::make_unique<tValueI<tString>>();
    UISetNamedObject(fValue.get(), name);
}

void tUITextBinding::mUnbind()
{
    if (fName.mLength() == 0)
        return;
    // Out of the connector before it goes; another object that took the name stays.
    tVQXAppConnector* connector = AppConnector();
    if (connector != nullptr && connector->FindNamedObject(fName) == fValue.get())
        connector->TakeNamedObject(fName);
    fValue.reset();
    fName = "";
}

void tUITextBinding::mSetText(const tString& text)
{
    if (fName.mLength() > 0)
        UISetNamedString(fName, text);
}

void tUITextBinding::mSetText(const char* text)
{
    mSetText(tString(text != nullptr ? text : ""));
}
void tUITextBinding::mSetText(int32_t number)
{
    mSetText(tString(std::to_string(number)));
}
void tUITextBinding::mSetText(int64_t number)
{
    mSetText(tString(std::to_string(number)));
}

void tUIBindingSet::mAddValue(tNotifier* object, const tString& name)
{
    if (object == nullptr || name.mLength() == 0)
        return;
    // The earlier binding goes first: its unbinding must not take the new one.
    fValues.erase(name);
    auto binding = std::make_unique<tUIValueBinding>();
    binding->mBind(object, name);
    fValues[name] = std::move(binding);
}

// The key is the id, not the name: adding id 5 again under another name first deletes the action
// of the old name.
void tUIBindingSet::mAddEvent(int32_t id, const tString& name, int32_t argument)
{
    if (name.mLength() == 0)
        return;
    // The earlier binding goes first: its unbinding must not take the new one.
    fEvents.erase(id);
    auto binding = std::make_unique<tUIEventBinding>();
    binding->mBind(id, name, argument);
    fEvents[id] = std::move(binding);
}

void tUIBindingSet::mAddText(const tString& name)
{
    if (name.mLength() == 0)
        return;
    // The earlier binding goes first: its unbinding must not take the new one.
    fTexts.erase(name);
    auto binding = std::make_unique<tUITextBinding>();
    binding->mBind(name);
    fTexts[name] = std::move(binding);
}

tUIEventBinding& tUIBindingSet::mFindEvent(int32_t id)
{
    const auto at = fEvents.find(id);
    return at == fEvents.end() ? fDefaultEvent : *at->second;
}

tUITextBinding& tUIBindingSet::mFindText(const tString& name)
{
    const auto at = fTexts.find(name);
    // All misses share this one object. Its empty name makes mSetText do nothing, so don't bind
    // it: later misses would then write to that name.
    return at == fTexts.end() ? fDefaultText : *at->second;
}

void tUIBindingSet::mDeleteAll()
{
    // Clearing destroys the bindings, and each destructor unbinds. The default bindings are left
    // as they are.
    fValues.clear();
    fEvents.clear();
    fTexts.clear();
}
