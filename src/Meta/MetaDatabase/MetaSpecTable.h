#pragma once
// The lines of the campaign's ship and fighter tables: tab-separated tokens, an empty
// field between two tabs read as "0". A ship line needs its first 147 tokens, a race
// of the ship table and numbers where the row reads numbers; a fighter line takes what
// it has.
#include "Meta/MetaDatabase/FighterSpecEntry.h"
#include "Meta/MetaDatabase/SpecEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nMetaSpecTable {

// A line, its line feed excluded, holds at most this many characters.
constexpr std::size_t kMaxLineLength = 15999;
// The tokens a ship line must have (up to the ship cost) and the most that are read.
constexpr int kShipLineTokens = 147;
constexpr int kShipLineMaxTokens = 150;
constexpr int kFighterLineTokens = 35;
constexpr int kRaceNameCount = 18;
constexpr int kNeutralRace = 15;
constexpr int kClassTypeCount = 20;

// "Vehlani" 0 to "All Races" 17.
const char* RaceName(int32_t race);
// The class-type names, "SHUTTLE" 0 to "SPECIAL" 19; "NO CLASS TYPE" for any other.
const char* ClassTypeName(int32_t classType);
// Exact: the race of the ship table (0 to 9, 15), else -1.
int32_t ShipRaceOf(std::string_view text);
// Any letter case among all 18 names, else 0.
int32_t FighterRaceOf(std::string_view text);
// -1 outside the table.
int32_t ClassTypeOf(std::string_view text);
int32_t SpecialRoleOf(std::string_view text);
// Empty 9, unknown 4.
int32_t TurnModeOf(std::string_view text);

// The line with '0' put between every two tabs in a row.
std::string FillEmptyFields(std::string_view line);

enum class tShipLine { kRow, kOtherRace, kRefused };
// Fills row (a fresh one) from a filled line; on kRefused, why goes to reason and the
// line's class (its third token, when it has one) to the row's class name.
tShipLine ParseShipLine(std::string_view line, tSpecEntry& row, std::string& reason);
// Fills row (a fresh one) from a filled line, token by token; a missing token keeps
// its reset value. A non-number where a number belongs ends the reading there, with
// why in note (empty otherwise). The row is always kept.
void ParseFighterLine(std::string_view line, tFighterSpecEntry& row, std::string& note);

}  // namespace nMetaSpecTable
