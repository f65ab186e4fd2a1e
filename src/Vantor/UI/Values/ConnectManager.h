#pragma once
// The registry of connectors by name, and the connect manager that reaches a value by a
// dotted name: the part before the first '.' names the connector, the rest (which may
// hold further dots) the value; a name without '.' names a connector with an empty
// value name. The registry keeps pointers only; a destroyed connector leaves it.
// Main thread only.
#include "Vantor/Base/String/String.h"
#include "values/Notifier.h"

class tConnector;

// Enters or replaces the connector under the name.
void RegisterConnector(tConnector* connector, const tString& name);
// Removes the name; false when it was not registered.
bool UnregisterConnector(const tString& name);
// The connector under the name, or null.
tConnector* FindConnector(const tString& name);
// Removes every name under which the connector is registered.
void ForgetConnector(const tConnector* connector);

class tConnectManager {
public:
    virtual ~tConnectManager() = default;
    // The connector's mConnect with the value name; false when no connector is registered
    // under the name's first part.
    virtual bool mConnect(tNotifiee* notifiee, const tString& dottedName);
    // The connector's mDisconnect, when it is registered.
    virtual void mDisconnect(tNotifiee* notifiee, const tString& dottedName);

    // Splits a dotted name at its first '.'.
    static void SplitName(const tString& dottedName, tString& connectorName, tString& valueName);
};
