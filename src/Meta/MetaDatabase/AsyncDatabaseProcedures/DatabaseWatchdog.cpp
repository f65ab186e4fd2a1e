/*
 * Registers a factory, not an instance: the watchdog is made when the factory is called.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DatabaseWatchdog.h"

void RegisterDatabaseServer()
{
    nServerTable::Register(tDatabaseWatchdog::kOrder, tDatabaseWatchdog::kServerName,
                           [] { return std::make_unique<tDatabaseWatchdog>(); });
}
