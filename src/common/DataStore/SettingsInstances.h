#pragma once
// The process-wide settings objects: the common, server and client settings.
#include "common/DataStore/Settings.h"

// "CommonSettings.gf", with its common files loaded at construction.
class tCommonSettings : public tSettings {
public:
    static tCommonSettings* Instance();
    // Deletes the instance; the next Instance makes a new one.
    static void ResetInstance();

    tCommonSettings() : tSettings("CommonSettings.gf", true) {}
};

// "ServerSettings.gf", built without loading: a campaign state selects its profile
// ("SinglePlayer" or "Multiplayer").
class tServerSettings : public tSettings {
public:
    static tServerSettings* Instance();
    static void ResetInstance();

    tServerSettings() : tSettings("ServerSettings.gf", false) {}
};

// "ClientSettings.gf", with its common files loaded at construction.
class tClientSettings : public tSettings {
public:
    static tClientSettings* Instance();
    static void ResetInstance();

    tClientSettings() : tSettings("ClientSettings.gf", true) {}
};
