#pragma once
// UI work that a campaign procedure wants done (a dialog, a redraw request): queued
// under a mutex from any thread and run on the main thread by the campaign frame hook
// at the top of the next frame, in the order posted. A post made on the main thread
// outside a pool item runs at once. At most kMaxQueued entries wait; a post past them
// is dropped with a Warning.
#include <cstddef>
#include <functional>

class tCampaignFrameHook;

namespace nMetaClient {

inline constexpr std::size_t kMaxQueued = 1024;

void PostToMainThread(std::function<void()> work);
// Runs what is queued (main thread); the work posted meanwhile waits for the next run.
void RunMainThreadQueue();
std::size_t MainThreadQueueSize();
// The calling thread becomes the main thread (the program's start does it).
void SetMainThread();
// The frame hook that runs the queue (installed when the library is linked), and its
// installation again (after a test's reset of the shell's hooks).
tCampaignFrameHook& CampaignFrameHook();
void InstallCampaignFrameHook();
// Test support: drops what is queued.
void ResetMainThreadQueue();

}  // namespace nMetaClient
