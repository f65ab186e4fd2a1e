#pragma once
// Test support: the static screens back to their state before any visit.
void ResetFrontEndScreensForTesting();
