#pragma once
// Bindings through which a panel registers named values, event actions and texts with
// the app connector and removes them again: each binding unbinds when destroyed, and a
// binding set owns its bindings, so a panel that closes leaves nothing behind.
#include "Vantor/Base/String/String.h"
#include "values/StringValue.h"

#include <cstdint>
#include <map>
#include <memory>

class tNotifier;

// A value of someone else's under a name (taken out again, not deleted).
class tUIValueBinding {
public:
    tUIValueBinding() = default;
    ~tUIValueBinding() { mUnbind(); }
    void mBind(tNotifier* object, const tString& name);
    void mUnbind();
    const tString& mGetName() const { return fName; }

    tUIValueBinding(const tUIValueBinding&) = delete;
    tUIValueBinding& operator=(const tUIValueBinding&) = delete;

private:
    tString fName;
};

// A named event action of the connector, deleted on unbinding.
class tUIEventBinding {
public:
    tUIEventBinding() = default;
    ~tUIEventBinding() { mUnbind(); }
    void mBind(int32_t id, const tString& name, int32_t argument);
    void mUnbind();
    int32_t mGetId() const { return fId; }
    int32_t mGetArgument() const { return fArgument; }
    const tString& mGetName() const { return fName; }

    tUIEventBinding(const tUIEventBinding&) = delete;
    tUIEventBinding& operator=(const tUIEventBinding&) = delete;

private:
    int32_t fId = 0;
    int32_t fArgument = 0;
    tString fName;
};

// An observable text of its own under a name; setting text notifies its controls. The
// binding owns the value: the connector only names it.
class tUITextBinding {
public:
    tUITextBinding() = default;
    ~tUITextBinding() { mUnbind(); }
    void mBind(const tString& name);
    void mUnbind();
    // Nothing while unbound.
    void mSetText(const char* text);
    void mSetText(const tString& text);
    void mSetText(int32_t number);
    void mSetText(int64_t number);
    const tString& mGetName() const { return fName; }

    tUITextBinding(const tUITextBinding&) = delete;
    tUITextBinding& operator=(const tUITextBinding&) = delete;

private:
    tString fName;
    std::unique_ptr<tValueI<tString>> fValue;
};

class tUIBindingSet {
public:
    tUIBindingSet() = default;
    ~tUIBindingSet() { mDeleteAll(); }

    // Each replaces an earlier binding of its key; without a name (or object) nothing.
    void mAddValue(tNotifier* object, const tString& name);
    void mAddEvent(int32_t id, const tString& name, int32_t argument);
    void mAddText(const tString& name);
    // The binding, or the set's unbound default one.
    tUIEventBinding& mFindEvent(int32_t id);
    tUITextBinding& mFindText(const tString& name);
    void mDeleteAll();

    tUIBindingSet(const tUIBindingSet&) = delete;
    tUIBindingSet& operator=(const tUIBindingSet&) = delete;

private:
    std::map<tString, std::unique_ptr<tUIValueBinding>> fValues;
    std::map<int32_t, std::unique_ptr<tUIEventBinding>> fEvents;
    std::map<tString, std::unique_ptr<tUITextBinding>> fTexts;
    tUIEventBinding fDefaultEvent;
    tUITextBinding fDefaultText;
};
