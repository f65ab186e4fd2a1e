#pragma once
// A connector: a named table of the values and actions (notifiers) a screen may reach,
// and the objects it owns. mConnect attaches a notifiee to the notifier registered under
// a value name; an unknown name attaches nothing.
//
// A reconnector passes connections on to a target connector that can change: on a new
// target every named notifiee (tVisNotifiee) connected through it is connected again by
// its name, so the screen follows. It remembers only named notifiees, in connection
// order: they tell it when they go (their destructor disconnects by name), so it never
// holds a notifiee that is gone.
//
// A connector registered with the connect manager leaves the registry when destroyed.
#include "Vantor/Base/String/String.h"
#include "values/Notifier.h"

#include <map>
#include <vector>

class tVisNotifiee;

class tConnector {
public:
    tConnector() = default;
    // Deletes the owned objects.
    virtual ~tConnector();
    virtual void mConnect(tNotifiee* notifiee, const tString& valueName);
    // The base does nothing.
    virtual void mDisconnect(tNotifiee* notifiee);

    // Enters or replaces the notifier under the name (not owned).
    void SetNamedValue(tNotifier* object, const tString& name);
    // Hands an object to the connector, which deletes it with itself.
    void mOwn(tNotifier* object);
    // The notifier under the name, or null.
    tNotifier* mFind(const tString& name) const;

    tConnector(const tConnector&) = delete;
    tConnector& operator=(const tConnector&) = delete;

private:
    std::map<tString, tNotifier*> fValues;
    std::vector<tNotifier*> fOwned;
};

class tReconnector : public tConnector {
public:
    tReconnector() = default;
    ~tReconnector() override = default;
    // Remembers the notifiee; passes the connection to the target when there is one.
    void mConnect(tNotifiee* notifiee, const tString& valueName) override;
    // Forgets the notifiee.
    void mDisconnect(tNotifiee* notifiee) override;

    // A different target moves every remembered named notifiee over to it.
    void mSetTarget(tConnector* target);
    // Connects every remembered named notifiee again, to the same target too, so that
    // each reads its value anew.
    void mRefresh();
    // The name the controls reach the reconnector by (the connect manager's registry);
    // an empty name registers nothing.
    void mSetTextParameter(const tString& name);
    tConnector* mGetTarget() const { return fTarget; }
    const std::vector<tVisNotifiee*>& mGetNotifiees() const { return fNotifiees; }

private:
    tConnector* fTarget = nullptr;
    std::vector<tVisNotifiee*> fNotifiees;
};
