#pragma once
// The e-mail check over the search server: one short link per check, the request sent
// one process step after the link came up, one reply, then the link closes.
#include "online/presence/gpi.h"

inline constexpr int GPI_SEARCH_VALID_EMAIL = 2;

// Search steps.
inline constexpr int GPI_SEARCH_CONNECTING = 1;
inline constexpr int GPI_SEARCH_WAITING = 4;
inline constexpr int GPI_SEARCH_DONE = 5;

struct GPISearchData {
    int type = GPI_SEARCH_VALID_EMAIL;
    nPlatform::tNetSocket sock;
    GPIBuffer inputBuffer;
    GPIBuffer outputBuffer;
    char nick[GP_NICK_LEN] = {};
    char email[GP_EMAIL_LEN] = {};
    bool processing = false;
    bool remove = false;
};

GPResult gpiCheckEmail(GPConnection* connection, const char* email, int blocking, GPCallback callback, void* param);
// The reply bytes of a waiting search (closed: its link has ended).
GPResult gpiProcessSearchInput(GPIConnection* iconnection, GPIOperation* operation, bool closed);
// The search step of the process step: each search once.
GPResult gpiProcessSearches(GPConnection* connection);
