#pragma once
// A notifiee connected by a dotted name ("connector.value", ConnectManager.h). It keeps
// the name so that the connection can be made again (a reconnector's new target) and
// released when the notifiee goes.
#include "Vantor/Base/String/String.h"
#include "values/Notifier.h"

class tVisNotifiee : public tNotifiee {
public:
    tVisNotifiee() = default;
    // Releases the connection made under the name, then detaches.
    ~tVisNotifiee() override;

    // Stores the name and connects through the connect manager; false when no
    // registered connector has the name's first part.
    bool mConnectByName(const tString& name);
    // Detaches, then connects again by the stored name (nothing without one).
    bool mReconnect();

    const tString& mGetName() const { return fName; }
    void mSetName(const tString& name) { fName = name; }

private:
    tString fName;
};
