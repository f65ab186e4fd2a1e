#pragma once
// Hands the window layer's message box and debug window to the layers below it, which
// otherwise keep their plain text forms (platform/MessageBoxRequest.h,
// platform/DebugView.h). A program with a window calls it once at start.
namespace nPlatform {

void RegisterVideoHandlers();

}  // namespace nPlatform
