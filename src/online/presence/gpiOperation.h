#pragma once
// The kit's pending operations: a connect (id 1) or a search (the next operation id),
// newest first. An operation whose result is set has failed; the process step then
// gives its callback the failure and removes it.
#include "online/presence/gpi.h"

inline constexpr int GPI_CONNECT = 0;
inline constexpr int GPI_SEARCH = 3;

// Connect steps.
inline constexpr int GPI_CONNECT_STEP_CHALLENGE = 1;
inline constexpr int GPI_CONNECT_STEP_LOGIN = 2;
inline constexpr int GPI_CONNECT_STEP_NEWUSER = 3;

struct GPIConnectData {
    char serverChallenge[128] = {};
    char userChallenge[33] = {};
    char passwordHash[33] = {};
    bool newuser = false;
    int failedProfile = 0;  // the profile id an error 0x201 named
};

struct GPIOperation {
    int type = GPI_CONNECT;
    void* data = nullptr;  // GPIConnectData or GPISearchData
    bool blocking = false;
    GPICallback callback;
    int state = 0;
    int id = 0;
    GPResult result = GP_NO_ERROR;
    GPIOperation* next = nullptr;
};

// Adds an operation owning data (deleted with it).
GPIOperation* gpiAddOperation(GPIConnection* iconnection, int type, void* data, bool blocking, GPCallback callback,
                              void* param);
// Removes it without calling its callback.
void gpiRemoveOperation(GPIConnection* iconnection, GPIOperation* operation);
void gpiRemoveAllOperations(GPIConnection* iconnection);
GPIOperation* gpiFindOperationByID(GPIConnection* iconnection, int id);
GPIOperation* gpiFindConnectOperation(GPIConnection* iconnection);
// Queues the callbacks of the failed operations with their failure records and removes
// them.
void gpiEndFailedOperations(GPIConnection* iconnection);
