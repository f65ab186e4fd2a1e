#pragma once
// The process's close requests (SIGTERM and SIGINT, as a session or window manager sends
// them) as the window loop's quit event. Once taken, a request that arrives at any time,
// also before the window system has started, is kept until the loop polls for events,
// so that the program closes in order however early it is asked to.
namespace nPlatform {

// From now on this process takes its close requests; they are no longer blocked.
void TakeCloseRequests();
// Whether TakeCloseRequests was called: the window system then leaves the signals alone.
bool CloseRequestsTaken();
// Whether a close request came since the last call (and clears it).
bool ConsumeCloseRequest();

}  // namespace nPlatform
