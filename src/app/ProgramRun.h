#pragma once
// How main runs the program: the framework's run loop over the command line, which gives
// the program's status. A test program may wrap the run before its shell starts (the
// session battle's two processes start so); the game sets no wrapper.
namespace nProgramRun {

using tRun = int (*)();
using tWrapper = int (*)(tRun run);

// Set while the program's objects are made, before main.
void SetWrapper(tWrapper wrapper);
// The run through the wrapper when one is set, else the run itself.
int Run(tRun run);

}  // namespace nProgramRun
