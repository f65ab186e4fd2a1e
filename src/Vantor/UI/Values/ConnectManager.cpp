/*
 * Resolves a dotted name in two steps: the first part picks a connector from one process-wide map,
 * and that connector resolves the rest. Registering creates the map, and the other functions treat
 * an absent map as an empty one.
 */
#include "Vantor/UI/Values/ConnectManager.h"

#include "Vantor/UI/Values/Connector.h"

#include <map>

namespace {

// Created by the first registration and never destroyed: a connector that outlives the
// program's end (a member of a static screen) still leaves it when it goes.
std::map<tString, tConnector*>*& Registry()
{
    static std::map<tString, tConnector*>* registry = nullptr;
    return registry;
}

}  // namespace

void RegisterConnector(tConnector* connector, const tString& name)
{
    auto& registry = Registry();
    if (!registry)
        registry = new std::map<tString, tConnector*>();
    (*registry)[name] = connector;
}

bool UnregisterConnector(const tString& name)
{
    auto& registry = Registry();
    return registry && registry->erase(name) != 0;
}

tConnector* FindConnector(const tString& name)
{
    auto& registry = Registry();
    if (!registry)
        return nullptr;
    const auto at = registry->find(name);
    return at == registry->end() ? nullptr : at->second;
}

void ForgetConnector(const tConnector* connector)
{
    auto& registry = Registry();
    if (!registry)
        return;
    // Searches by pointer, not by name, since one connector may stand under several names; a name
    // since taken over by another connector stays.
    std::erase_if(*registry, [connector](const auto& entry) { return entry.second == connector; });
}

void tConnectManager::SplitName(const tString& dottedName, tString& connectorName, tString& valueName)
{
    // For "a.b.c" the dot is at 1: the connector name is "a" and the value name "b.c", its second
    // dot kept.
    const int32_t dot = dottedName.mFind('.');
    if (dot < 0) {
        connectorName = dottedName;
        valueName = tString();
        return;
    }
    connectorName = dottedName.mSubString(0, dot);
    valueName = dottedName.mRight(dot + 1);
}

bool tConnectManager::mConnect(tNotifiee* notifiee, const tString& dottedName)
{
    tString connectorName;
    tString valueName;
    SplitName(dottedName, connectorName, valueName);
    tConnector* connector = FindConnector(connectorName);
    if (connector == nullptr)
        return false;
    connector->mConnect(notifiee, valueName);
    // True says only that the connector was found; it may still have no value of that name.
    return true;
}

void tConnectManager::mDisconnect(tNotifiee* notifiee, const tString& dottedName)
{
    tString connectorName;
    tString valueName;
    // The value name is split off but not used: the connector releases by notifiee alone.
    SplitName(dottedName, connectorName, valueName);
    if (tConnector* connector = FindConnector(connectorName))
        connector->mDisconnect(notifiee);
}
