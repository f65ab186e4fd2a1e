#pragma once
// Program errors of the cooperative threads. Each kind is reported through the debug
// part the first time it happens in the process; every time, the operation is refused
// by throwing GenericException, so a broken invariant never goes on unchecked.
#include <cstdint>

class tCoopCheck {
public:
    enum eKind : int32_t {
        kSecondRecord,  // a client that already has a coroutine
        kNoFreeRecord,  // more than 100 coroutines, main included
        kEndMain,       // ending the main coroutine
        kWrongCaller,   // the caller is not the running coroutine
        kNotWaiting,    // a hand-over to a coroutine that is not waiting for one
        kNotReleased,   // a coroutine woke without having been released
        kWrongThread,   // a coroutine runs on another operating-system thread
        kEndedResumed,  // an ended coroutine got control back
        kEndedList,     // the ended list does not hold what it must
        kStopOffMain,   // the part stopped from a coroutine other than the main one
        kKindCount
    };

    [[noreturn]] static void Fail(eKind kind);
    // The text reported for a kind.
    static const char* Text(eKind kind);
    // How often a kind has been reported (0 or 1).
    static int32_t ReportCount(eKind kind);
    // Test support: nothing reported yet.
    static void Reset();
};
