#pragma once
// The application's start-up and shutdown of the engine parts and the file system.
#include <string>

// Selects and starts the registered parts. On a binding or start-up failure it appends
// the failure texts to failureText and returns false; the parts started so far stay
// started for StopEngineParts. Other exceptions pass on.
bool StartEngineParts(std::string& failureText);

// Stops the started parts in the reverse order of their start; a second call does
// nothing.
void StopEngineParts();

// The engine's part of the application's initialisation: the start-up hook, the parts
// (as StartEngineParts), then the file system, whose failure is thrown as a tErrInfo
// with the message "Could not initialize file system".
bool StartEngine(std::string& failureText);

// The engine's part of the application's shutdown: the file system, then the parts,
// once; later calls do nothing.
void StopEngine();
