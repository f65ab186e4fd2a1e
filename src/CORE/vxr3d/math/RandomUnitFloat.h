#pragma once
// The engine's own uniform generator for presentation code (cameras, visuals, effects):
// state = state * 214013 + 2531011 (mod 2^32), the result is bits 16 to 30 of the new
// state times the float nearest 1/32767, so both 0 and exactly 1.0 occur. Its state is
// one process-wide word starting at 1 that nothing reseeds; it is not the C runtime
// generator (nPlatform::CrtRand), whose state is its own. Main thread only.
//
// Code that every machine runs in lockstep does not draw from the process-wide word: it
// steps a state it holds with RandomUnitFloatStep.
#include <cstdint>

constexpr float kRandomUnitFloatScale = 3.0518509e-5f;

// The next value of the process-wide sequence, 0 to 1.
float RandomUnitFloat();

// The same arithmetic over the caller's state, which it advances.
float RandomUnitFloatStep(uint32_t& state);

// Test support: the process-wide state back to its start value 1.
void ResetRandomUnitFloat();
