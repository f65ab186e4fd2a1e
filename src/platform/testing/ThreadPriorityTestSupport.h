#pragma once
// Test support: what the system says about thread priorities, and a way to give up the
// right to raise them. Not used by the programs.
#include <cstdint>
#include <optional>

namespace nPlatform {

// The system id (gettid) of the calling thread.
uint32_t CurrentSystemThreadId();

// The nice value of the thread (or process) with that system id; nothing when it cannot
// be read.
std::optional<int> NiceOfThread(uint32_t threadId);

// Takes from this process, for good, the right to raise priorities: the nice ceiling
// goes to 0 and the capability to raise is dropped. False when either step fails. Run
// it in a child process.
bool DropTheRightToRaisePriorities();

}  // namespace nPlatform
