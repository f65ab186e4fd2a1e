#pragma once
// The database server's watchdog ("Database", order 1), and its entry in the server table.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DataBaseHandler.h"
#include "Meta/Servers/ServerTable.h"

class tDatabaseWatchdog : public tServerWatchdog {
public:
    static constexpr uint8_t kOrder = 1;
    static constexpr const char* kServerName = "Database";

    tDatabaseWatchdog() : tServerWatchdog(kServerName, nSwitch::ServerName<tDataBaseHandler>()) {}
    nSwitch::tDataHandler* MakeHandler() override { return new tDataBaseHandler(this); }
};

// Enters the database server in the server table.
void RegisterDatabaseServer();
