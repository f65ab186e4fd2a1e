/*
 * Holds the name tables behind the ship enumerations and the search that turns a word into its
 * index. A name's position is its value, so an entry put in or moved shifts the meaning of stored
 * indexes and must be matched in the enumerations of the header.
 */
#include "entity/specs/ShipEnums.h"

#include "platform/TextCase.h"

// The array size is fixed: one name too many does not compile, but one too few leaves a null at
// the end, which LookupName passes over.
const std::array<const char*, kRaceCount> kRaceNames = {
    "Vehlani", "Draketh",  "Sevrani", "Pardaxi", "Vessori",  "Ruvash", "QEH",     "Tovashi", "Marauth",
    "Monster", "Crysthen", "PXR",     "QYR",     "Ostrakai", "Nevra",  "Neutral", "Mirror",  "All Races",
};

// Parallel to kRaceNames: index 11 is "PXR" there and "Pardaxi Democratic League" here.
const std::array<const char*, kRaceCount> kRaceFullNames = {
    "United Vehlani of Planets",
    "Draketh Empire",
    "Sevrani Star Empire",
    "Pardaxi Star Empire",
    "Vessori Kingdom",
    "Ruvash Confederation",
    "Inter-Steller Ulvenrest",
    "Tovashi Star League",
    "Marauth Pirates",
    "Monster",
    "Crysthen Holdfast",
    "Pardaxi Democratic League",
    "QYR Star Cluster",
    "Ostrakai",
    "Nevrasians",
    "Neutral",
    "Mirror",
    "All Races",
};

const std::array<const char*, kRaceCount> kRacePluralNames = {
    "Vehlani",  "Drakeths",  "Sevranis", "Pardaxis", "Vessoris",  "Ruvash", "QEH",      "Tovashi", "Marauths",
    "Monsters", "Crysthens", "PXR",      "QYR",      "Ostrakais", "Nevras", "Neutrals", "Mirror",  "All Races",
};

const std::array<const char*, kHullTypeCount> kHullTypeNames = {
    "FF",  "DD",  "CL",  "CA",  "DN",  "F",   "SB",  "BS",     "BT",   "KLP",  "KDP",      "KSD",    "MAM",   "MSG",
    "MDM", "MLC", "MMT", "MSS", "XMN", "FTR", "SHT", "Planet", "Moon", "Star", "Asteroid", "Plasma", "Drone", "KDEAD",
    "ASF", "ABH", "AWH", "VSH", "DSH", "SSH", "PSH", "YSH",    "RSH",  "QSH",  "TSH",      "BSH",    "BOX",   "UNKNOWN",
};

const std::array<const char*, kClassTypeCount> kClassTypeNames = {
    "SHUTTLE",
    "PF",
    "FREIGHTER",
    "CARRIER",
    "FRIGATE",
    "DESTROYER",
    "WAR_DESTROYER",
    "LIGHT_CRUISER",
    "NEW_HEAVY_CRUISER",
    "HEAVY_CRUISER",
    "HEAVY_BATTLECRUISER",
    "DREADNOUGHT",
    "BATTLESHIP",
    "LISTENING_POST",
    "BASE_STATION",
    "BATTLE_STATION",
    "STARBASE",
    "MONSTER",
    "PLANET",
    "SPECIAL",
};

const std::array<const char*, kSpecialRoleCount> kSpecialRoleNames = {
    "C", "D", "K", "KM", "M", "S", "R", "NT", "A", "E", "I", "L", "P", "q", "Q", "V", "T", "U", "F", "H", "J", "X",
};

// "AA" comes first, so "A" is 1 and "H" is 8.
const std::array<const char*, kTurnModeCount> kTurnModeNames = {"AA", "A", "B", "C", "D", "E", "F", "G", "H"};

// Searches from the front, so the first of two names that differ only in case wins. "ca" among the
// hull types gives 3.
int32_t LookupName(std::string_view text, const char* const* names, int32_t count, int32_t fallback)
{
    if (text.empty() || names == nullptr)
        return fallback;
    for (int32_t i = 0; i < count; ++i)
        if (names[i] != nullptr && nPlatform::EqualNoCase(text, names[i]))
            return i;
    return fallback;
}
