#pragma once
// The game's version text, shown by the start-up screen under the intro. Kept here, in
// one place, until the game information record that owns it exists.
inline constexpr const char kGameVersionString[] = "2.6.7.9";
