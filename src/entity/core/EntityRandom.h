#pragma once
// The entity code's own random sequence: mode 0 (the C runtime's arithmetic), seed 1,
// no history, on the lockstep sequences' C-runtime-style state, so that seeding
// gRandomSequence reaches it on every peer. The deciding machine's draws in the entity
// code come from here (damage keys, free-position starts) and travel in its messages;
// code that every machine runs from a message without a seed (entity construction)
// draws the set-up sequence instead (SetupRandom()). Neither is the thread's C runtime
// generator (nPlatform::CrtRand), which UI code on one machine also draws. The entity
// code reaches all three through its manager (tEntityMgr::EntityRandomSequence, ...),
// which each simulated peer of a test binds to its own.
//
// Main thread only.
#include "lockstep/RandomSequence.h"

tCRandomSequence& EntityRandom();

// Back to its state after static construction (the lockstep state is reset by
// ResetRandomSequences).
void ResetEntityRandom();
