#pragma once
// The entity code's own random sequence: mode 0 (the C runtime's arithmetic), seed 1,
// no history, on the lockstep sequences' C-runtime-style state, so that seeding
// gRandomSequence reaches it on every peer. Every draw that the simulation step makes
// inside the entity code comes from here, never from the thread's C runtime generator
// (nPlatform::CrtRand), which UI code on one machine also draws.
//
// Main thread only.
#include "engine/sound/RandomSequence.h"

tCRandomSequence& EntityRandom();

// Back to its state after static construction (the lockstep state is reset by
// ResetRandomSequences).
void ResetEntityRandom();
