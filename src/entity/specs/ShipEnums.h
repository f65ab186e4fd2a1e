#pragma once
// The five fixed enumerations that classify a ship class: race, hull type, class type,
// special role and turn mode. Each is a zero-based index into a table of names; tables,
// records and battle messages carry the index, so the orders below are part of every
// format. -1 stands for "none" wherever a field holds one of these indexes.
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int32_t kRaceCount = 18;
inline constexpr int32_t kHullTypeCount = 42;
inline constexpr int32_t kClassTypeCount = 20;
inline constexpr int32_t kSpecialRoleCount = 22;
inline constexpr int32_t kTurnModeCount = 9;

// Races: short names, full empire names, plural names and the one-letter codes, parallel.
extern const std::array<const char*, kRaceCount> kRaceNames;
extern const std::array<const char*, kRaceCount> kRaceFullNames;
extern const std::array<const char*, kRaceCount> kRacePluralNames;
// 16 letters and "--" for the last two races; the seekers take their warhead letter here.
inline constexpr const char* kRaceLetters = "VDSPYRQTBMCLKONX--";

extern const std::array<const char*, kHullTypeCount> kHullTypeNames;
extern const std::array<const char*, kClassTypeCount> kClassTypeNames;
// "q" (13) and "Q" (14) are two codes, but lookups ignore case, so a text "Q" gives 13.
extern const std::array<const char*, kSpecialRoleCount> kSpecialRoleNames;
extern const std::array<const char*, kTurnModeCount> kTurnModeNames;

inline constexpr int32_t kHullMonsterMouth = 14;  // "MDM"

// Index of the first name equal to text with letters compared in lower case; the
// default for an empty text or no match. The ship table's default is -1, the fighter
// table's race and weapon type 0.
int32_t LookupName(std::string_view text, const char* const* names, int32_t count, int32_t fallback);

template <std::size_t N>
int32_t LookupName(std::string_view text, const std::array<const char*, N>& names, int32_t fallback)
{
    return LookupName(text, names.data(), static_cast<int32_t>(N), fallback);
}

// The name of index in the table, or nullptr outside 0 to count - 1.
template <std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : nullptr;
}
