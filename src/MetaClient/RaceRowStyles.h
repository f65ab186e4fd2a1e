#pragma once
// The list rows coloured by race that the player list and the help list share: ten
// styles of the race colours (text and selected background in the race's colour,
// selected text black) and, after them, the same ten dimmed (each component halved).
#include <cstdint>

namespace nMetaClient {

inline constexpr int32_t kRaceStyles = 10;

// The UI colour value of a style of 0 to 19 (nearer of the ends for others).
uint32_t RaceRowColour(int32_t style);
// Installs styles 0 to count - 1 in the list.
void InstallRaceRowStyles(int32_t listId, int32_t count);

}  // namespace nMetaClient
