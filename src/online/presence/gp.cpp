/*
 * Forms the outer layer of the presence kit: it checks the handle and a few arguments, then passes
 * the work to the gpi functions. PresenceInitialize makes the record that the other calls look up
 * through the handle, and PresenceDestroy ends it. In between, the owner sets callbacks, starts
 * requests and keeps calling PresenceProcess to move them on. Without a record, calls that return
 * a result answer GP_RESULT_PARAMETER.
 */
#include "online/presence/gp.h"

#include "online/presence/gpi.h"
#include "online/presence/gpiConnect.h"
#include "online/presence/gpiProfile.h"
#include "online/presence/gpiSearch.h"

#include <atomic>

namespace {

// The sockets need no start-up here: the counts stand for the service's start and stop.
std::atomic<int> gSocketStarts{0};

void StartSockets()
{
    ++gSocketStarts;
}

}  // namespace

// The handle receives the record only once it is fully set up; if the profiles cannot be made, the
// record is deleted and the handle set to null.
GPResult PresenceInitialize(GPConnection* connection)
{
    if (connection == nullptr)
        return GP_RESULT_PARAMETER;
    auto* iconnection = new GPIConnection;
    StartSockets();
    if (!gpiInitProfiles(iconnection)) {
        delete iconnection;
        *connection = nullptr;
        return GP_RESULT_MEMORY;
    }
    gpiReset(iconnection);
    if (iconnection->infoCaching)
        gpiLoadDiskProfiles(iconnection);
    *connection = iconnection;
    return GP_NO_ERROR;
}

void PresenceDestroy(GPConnection* connection)
{
    GPIConnection* iconnection = gpiRecord(connection);
    if (iconnection == nullptr)
        return;
    // The order matters: the disconnect needs the whole record, and the cache must be written
    // before the profiles are destroyed.
    gpiDisconnect(connection, true);
    if (iconnection->infoCaching)
        gpiSaveDiskProfiles(iconnection);
    gpiRemoveAllOperations(iconnection);
    gpiDestroyProfiles(iconnection);
    // delete does not clear memory, so the password is overwritten first.
    gpiWipe(iconnection->password, sizeof iconnection->password);
    delete iconnection;
    *connection = nullptr;
}

// Setting a kind again replaces its earlier callback. Valid kinds are 0 to 4; others are reported
// through the connection's own parameter error, which needs a record.
GPResult PresenceSetCallback(GPConnection* connection, int kind, GPCallback callback, void* param)
{
    GPIConnection* iconnection = gpiRecord(connection);
    if (iconnection == nullptr)
        return GP_RESULT_PARAMETER;
    if (kind < 0 || kind >= GP_CALLBACK_KINDS)
        return gpiParameterError(iconnection, "Invalid func.");
    iconnection->callbacks[kind] = GPICallback{callback, param};
    return GP_NO_ERROR;
}

namespace {

// Shared by log-on and account creation, which differ only in newuser. A callback is required
// because the outcome is delivered through it.
GPResult Connect(GPConnection* connection, const char* nick, const char* email, const char* password, int firewall,
                 bool newuser, int blocking, GPCallback callback, void* param)
{
    GPIConnection* iconnection = gpiRecord(connection);
    if (iconnection == nullptr)
        return GP_RESULT_PARAMETER;
    if (callback == nullptr)
        return gpiParameterError(iconnection, "No callback.");
    return gpiConnect(connection, nick, email, password, firewall, newuser, blocking, callback, param);
}

}  // namespace

GPResult PresenceConnect(GPConnection* connection, const char* nick, const char* email, const char* password,
                         int firewall, int blocking, GPCallback callback, void* param)
{
    return Connect(connection, nick, email, password, firewall, false, blocking, callback, param);
}

GPResult PresenceConnectNewUser(GPConnection* connection, const char* nick, const char* email, const char* password,
                                int firewall, int blocking, GPCallback callback, void* param)
{
    return Connect(connection, nick, email, password, firewall, true, blocking, callback, param);
}

// Ends the session but keeps the record, so the handle remains valid, unlike after
// PresenceDestroy.
void PresenceDisconnect(GPConnection* connection)
{
    if (gpiRecord(connection) != nullptr)
        gpiDisconnect(connection, true);
}

GPResult PresenceProcess(GPConnection* connection)
{
    if (gpiRecord(connection) == nullptr)
        return GP_RESULT_PARAMETER;
    return gpiProcess(connection);
}

GPResult PresenceCheckEmail(GPConnection* connection, const char* email, int blocking, GPCallback callback, void* param)
{
    if (gpiRecord(connection) == nullptr)
        return GP_RESULT_PARAMETER;
    return gpiCheckEmail(connection, email, blocking, callback, param);
}
