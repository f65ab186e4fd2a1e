#pragma once
// Event log of the coroutine hand-over protocol. Every protocol step calls Hook with a
// label and a parameter; the hook records nothing unless recording is switched on.
// Write puts the recorded events into a text file (by default "eventlog.txt" in the
// current folder, replaced); the part writes it when a coroutine wakes without having
// been released.
#include <cstdint>

class tCoopEventLog {
public:
    static constexpr int kCapacity = 1024;
    static constexpr const char* kFileName = "eventlog.txt";

    struct tEvent {
        int32_t fNumber;
        uint32_t fThreadId;
        const char* fLabel;  // a static text
        int32_t fParam;
    };

    // Records one event of the running coroutine while recording is on; events past the
    // capacity are dropped.
    static void Hook(const char* label, int32_t param = 0);
    static void SetRecording(bool on);
    static int32_t Count();
    static const tEvent& Event(int32_t index);
    // One line per event: "\n {%d/%8lx} %s [param = %d]", or "\n {%d/%8lx} %s " when the
    // parameter is 0. False when the file cannot be written.
    static bool Write(const char* fileName = kFileName);
    // Test support: no events, recording off.
    static void Reset();
};
