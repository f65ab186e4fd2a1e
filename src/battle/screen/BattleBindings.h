#pragma once
// The names the battle layout uses, tied to the game while the battle screen is current:
// the command names its buttons post, the empty text values its scenes show and the five
// program-wide preference values. Every registration goes through the application
// connector; while it is gone neither step does anything. Main thread only.
#include <cstddef>

namespace tState_Namespace_Tactical {

// Registers everything once: a second call before the removal changes nothing.
void RegisterBattleBindings();
// Removes the command names, takes out and deletes the text values and takes out the
// preference values (not deleted).
void UnregisterBattleBindings();
bool BattleBindingsRegistered();
// The 38 names of the text values, in registration order.
const char* BattleTextValueName(size_t index);
inline constexpr size_t kBattleTextValueCount = 38;

}  // namespace tState_Namespace_Tactical
