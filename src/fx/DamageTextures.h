#pragma once
// The damage textures every model shares: 18 handles of the game texture manager by kind
// (0 plain, 1 second texture), family (0 ship, 1 starbase, 2 organic) and level (0 light,
// 1 medium, 2 heavy). The first level mesh made in the process loads them all (upload-
// now 1, texture flag 1, parameter 0) in the order plain ship, second ship, plain and
// second starbase, plain and second organic; they are kept until the process ends.
#include <cstdint>

namespace nDamageTextures {

inline constexpr int32_t kFamilies = 3;
inline constexpr int32_t kLevels = 3;

// The file name of a kind, family and level.
const char* Name(int32_t kind, int32_t family, int32_t level);
// Loads the table when it is not loaded yet.
void EnsureLoaded();
// The handle (0 when not loaded, out of range or missing).
uint32_t Handle(int32_t kind, int32_t family, int32_t level);
// The level a damage value draws: -1 none, else 0 light, 1 medium, 2 heavy.
int32_t LevelOf(float damage);

// Test support: forgets the handles so that the next mesh loads them again.
void ResetForTesting();

}  // namespace nDamageTextures
