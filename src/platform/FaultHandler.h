#pragma once
// Processor faults (SIGSEGV, SIGBUS, SIGFPE) end the process with status 1 after the
// restore steps registered here have run: put back a changed display mode, release
// the keyboard grab. Nothing else runs (no shutdown step, no destructors). A handler
// that was there before (a sanitizer's) runs after the restore steps, so that its
// report is still made. Restore steps must be safe inside a signal handler as far as
// their own code goes: no allocation, no locks.
namespace nPlatform {

using tFaultRestore = void (*)(void* context);
constexpr int kMaxFaultRestores = 8;

// Installs the handler once; later calls do nothing. False when the system refuses.
bool InstallFaultHandler();

// Registers a restore step (main thread); the slot for RemoveFaultRestore, -1 when all are taken.
int AddFaultRestore(tFaultRestore restore, void* context);
void RemoveFaultRestore(int slot);

}  // namespace nPlatform
