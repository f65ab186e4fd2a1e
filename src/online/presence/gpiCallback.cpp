/*
 * Queues callbacks together with their results and runs them later, so that no user code runs in
 * the middle of a change to the connection.
 */
#include "online/presence/gpiCallback.h"

void gpiAddCallback(GPIConnection* iconnection, GPICallback callback, std::shared_ptr<void> arg, int operationId,
                    int kind)
{
    if (callback.callback == nullptr)
        return;
    iconnection->callbackQueue.push_back(GPICallbackData{callback, std::move(arg), kind, operationId});
}

void gpiProcessCallbacks(GPConnection* connection)
{
    GPIConnection* iconnection = gpiRecord(connection);
    while (iconnection != nullptr && !iconnection->callbackQueue.empty()) {
        // Taken off the queue before the call, so a callback that processes the queue again does
        // not meet itself. The local copy keeps the result record alive until the callback
        // returns.
        GPICallbackData data = std::move(iconnection->callbackQueue.front());
        iconnection->callbackQueue.pop_front();
        data.callback.callback(connection, data.arg.get(), data.callback.param);
        // The callback may have ended the connection, so the record is fetched anew before the
        // queue is touched again.
        iconnection = gpiRecord(connection);
    }
}
