/*
 * A connector looks a value name up in its table and attaches the notifiee to what it finds; a
 * reconnector stands in front of a target and passes connections on. When the target changes,
 * control runs the other way: each remembered notifiee detaches and connects again by its own
 * stored name.
 */
#include "Vantor/UI/Values/Connector.h"

#include "Vantor/UI/Values/ConnectManager.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <algorithm>

tConnector::~tConnector()
{
    // Leaves the registry before the owned objects go, so no lookup by name reaches a table whose
    // notifiers are being deleted.
    ForgetConnector(this);
    for (tNotifier* object : fOwned)
        delete object;
}

void tConnector::mConnect(tNotifiee* notifiee, const tString& valueName)
{
    tNotifier* object = mFind(valueName);
    if (object != nullptr)
        object->mAttach(notifiee);
}

void tConnector::mDisconnect(tNotifiee*) {}

void tConnector::SetNamedValue(tNotifier* object, const tString& name)
{
    fValues[name] = object;
}

void tConnector::mOwn(tNotifier* object)
{
    // An object handed over twice is kept once; a second entry would delete it twice.
    if (object != nullptr && std::find(fOwned.begin(), fOwned.end(), object) == fOwned.end())
        fOwned.push_back(object);
}

tNotifier* tConnector::mFind(const tString& name) const
{
    const auto at = fValues.find(name);
    return at == fValues.end() ? nullptr : at->second;
}

void tReconnector::mConnect(tNotifiee* notifiee, const tString& valueName)
{
    if (notifiee == nullptr)
        return;
    auto* named = dynamic_cast<tVisNotifiee*>(notifiee);
    if (named != nullptr && std::find(fNotifiees.begin(), fNotifiees.end(), named) == fNotifiees.end())
        fNotifiees.push_back(named);
    // Also reached by a notifiee already remembered, as a refresh depends on it. Without a target
    // the notifiee is just remembered until one is set.
    if (fTarget != nullptr)
        fTarget->mConnect(notifiee, valueName);
}

void tReconnector::mDisconnect(tNotifiee* notifiee)
{
    std::erase_if(fNotifiees, [notifiee](const tVisNotifiee* n) { return n == notifiee; });
}

void tReconnector::mSetTarget(tConnector* target)
{
    if (target == fTarget)
        return;
    // Stored before the refresh, because the returning mConnect calls read it.
    fTarget = target;
    mRefresh();
}

void tReconnector::mSetTextParameter(const tString& name)
{
    if (name.mLength() != 0)
        RegisterConnector(this, name);
}

void tReconnector::mRefresh()
{
    // A copy: connecting again comes back through mConnect.
    const std::vector<tVisNotifiee*> notifiees(fNotifiees);
    for (tVisNotifiee* notifiee : notifiees)
        notifiee->mReconnect();
}
