#pragma once
// The buddy messages the service pushes while logged on ("\bm\" without "\id\"): they
// change only records of the profile table; this system registers no callback that
// would pass them on. A malformed one is fatal.
#include "online/presence/gpi.h"

#include <string>

inline constexpr int GPI_BM_MESSAGE = 1;
inline constexpr int GPI_BM_REQUEST = 2;
inline constexpr int GPI_BM_STATUS = 100;
inline constexpr int GPI_BM_INVITE = 101;

GPResult gpiProcessRecvBuddyMessage(GPConnection* connection, const std::string& message);
