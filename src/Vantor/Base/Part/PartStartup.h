#pragma once
// The application's start-up and shutdown of the engine parts.
#include <string>

// Selects and starts the registered parts. On a binding or start-up failure it appends
// the failure texts to failureText and returns false; the parts started so far stay
// started for StopEngineParts. Other exceptions pass on.
bool StartEngineParts(std::string& failureText);

// Stops the started parts in the reverse order of their start; a second call does
// nothing.
void StopEngineParts();
