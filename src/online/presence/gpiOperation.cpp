/*
 * Keeps the linked list of pending operations and owns what hangs on it. New operations go in at
 * the head, replies find theirs by id, and removal frees the operation with its data. Failure is a
 * two-step matter: other code sets result, and gpiEndFailedOperations later queues the callback
 * and removes the operation. The type decides how the untyped data pointer is read, so the two
 * must match from the start.
 */
#include "online/presence/gpiOperation.h"

#include "online/presence/gpiCallback.h"
#include "online/presence/gpiSearch.h"

#include <cstring>

namespace {

void FreeData(GPIConnection* iconnection, GPIOperation* operation)
{
    // Everything that is not a connect is treated as a search, including its socket and its count.
    if (operation->type == GPI_CONNECT) {
        auto* data = static_cast<GPIConnectData*>(operation->data);
        // The hash is enough to compute a log-on response, so it is wiped before the memory is
        // released.
        gpiWipe(data->passwordHash, sizeof data->passwordHash);
        delete data;
    } else {
        auto* data = static_cast<GPISearchData*>(operation->data);
        if (data->sock.IsOpen()) {
            (void)data->sock.Shutdown();
            data->sock.Close();
        }
        delete data;
        // Balances the count of running searches; each search added must have been counted once,
        // or this drifts.
        --iconnection->numSearches;
    }
    operation->data = nullptr;
}

}  // namespace

GPIOperation* gpiAddOperation(GPIConnection* iconnection, int type, void* data, bool blocking, GPCallback callback,
                              void* param)
{
    auto* operation = new GPIOperation;
    operation->type = type;
    operation->data = data;
    operation->blocking = blocking;
    operation->callback = GPICallback{callback, param};
    if (type == GPI_CONNECT) {
        operation->id = 1;
    } else {
        operation->id = iconnection->nextOperationID++;
        // Id 1 belongs to the connect, so a counter that has fallen below 2 starts again at 2.
        if (iconnection->nextOperationID < 2)
            iconnection->nextOperationID = 2;
    }
    operation->next = iconnection->operationList;
    iconnection->operationList = operation;
    return operation;
}

void gpiRemoveOperation(GPIConnection* iconnection, GPIOperation* operation)
{
    // Walks the links rather than the operations, so the head needs no special case. An operation
    // that is not in the list is neither freed nor touched.
    for (GPIOperation** link = &iconnection->operationList; *link != nullptr; link = &(*link)->next) {
        if (*link == operation) {
            *link = operation->next;
            FreeData(iconnection, operation);
            delete operation;
            return;
        }
    }
}

// No callbacks are queued, so the owners of these operations hear nothing from here.
void gpiRemoveAllOperations(GPIConnection* iconnection)
{
    while (iconnection->operationList != nullptr)
        gpiRemoveOperation(iconnection, iconnection->operationList);
}

GPIOperation* gpiFindOperationByID(GPIConnection* iconnection, int id)
{
    for (GPIOperation* operation = iconnection->operationList; operation != nullptr; operation = operation->next)
        if (operation->id == id)
            return operation;
    return nullptr;
}

GPIOperation* gpiFindConnectOperation(GPIConnection* iconnection)
{
    for (GPIOperation* operation = iconnection->operationList; operation != nullptr; operation = operation->next)
        if (operation->type == GPI_CONNECT)
            return operation;
    return nullptr;
}

void gpiEndFailedOperations(GPIConnection* iconnection)
{
    GPIOperation* operation = iconnection->operationList;
    while (operation != nullptr) {
        // Read before the removal, which frees the operation. Callbacks are queued in list order,
        // newest operation first.
        GPIOperation* next = operation->next;
        if (operation->result != GP_NO_ERROR) {
            if (operation->type == GPI_CONNECT) {
                // The profile id is 0 unless an error reply named one.
                GPConnectResponseArg arg{operation->result,
                                         static_cast<GPIConnectData*>(operation->data)->failedProfile};
                gpiAddCallback(iconnection, operation->callback, gpiMakeArg(arg), operation->id, GPI_CONNECT);
            } else {
                GPIsValidEmailResponseArg arg{};
                arg.result = operation->result;
                // Copies the full size of the result's field, so the search's e-mail must have at
                // least that many bytes to read.
                std::memcpy(arg.email, static_cast<GPISearchData*>(operation->data)->email, sizeof arg.email);
                gpiAddCallback(iconnection, operation->callback, gpiMakeArg(arg), operation->id, GPI_SEARCH);
            }
            gpiRemoveOperation(iconnection, operation);
        }
        operation = next;
    }
}
