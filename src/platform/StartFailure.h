#pragma once
// Why the program's start failed, in plain words ("cannot open a window: no display
// (DISPLAY is not set)"), as the part that found it says it. The first cause noted is
// kept: what fails after it follows from it. The run loop ends a failed start's report
// with it. Any thread.
#include <string>

namespace nPlatform {

void NoteStartFailure(const std::string& cause);
// The cause noted first (empty when none was), and the record cleared.
std::string TakeStartFailureCause();

}  // namespace nPlatform
