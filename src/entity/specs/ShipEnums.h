#pragma once
// The five fixed enumerations that classify a ship class: race, hull type, class type,
// special role and turn mode. Each is a zero-based index into a table of names; tables,
// records and battle messages carry the index, so the orders below are part of every
// format. -1 stands for "none" wherever a field holds one of these indexes.
#include <array>
#include <cstdint>
#include <initializer_list>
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

// Races, in the order of kRaceNames (Vehlani 0 to All Races 17). Fields carry them as
// int32_t; kRaceNone, one past the names, is the "no race" of the AI's temper and the
// session's race draw.
enum tRace : int32_t {
    kRaceVehlani = 0,
    kRaceDraketh,
    kRaceSevrani,
    kRacePardaxi,
    kRaceVessori,
    kRaceRuvash,
    kRaceQEH,
    kRaceTovashi,
    kRaceMarauth,
    kRaceMonster,
    kRaceCrysthen,
    kRacePXR,
    kRaceQYR,
    kRaceOstrakai,
    kRaceNevra,
    kRaceNeutral,
    kRaceMirror,
    kRaceAllRaces,
};
static_assert(kRaceAllRaces + 1 == kRaceCount, "one race a name");
inline constexpr int32_t kRaceNone = kRaceCount;
// The playable races, Vehlani to Tovashi: the empires a player picks, whose voices,
// portraits and target reticles the game has.
inline constexpr int32_t kPlayableRaceCount = kRaceTovashi + 1;
// The races a player's record keeps a row of ship classes for, Vehlani to Monster (also
// the races a campaign session draws from).
inline constexpr int32_t kRecordRaceCount = kRaceMonster + 1;
// The races whose letter a ship's scene name and label carry, Vehlani to Marauth.
inline constexpr int32_t kLetteredRaceCount = kRaceMarauth + 1;

extern const std::array<const char*, kHullTypeCount> kHullTypeNames;
extern const std::array<const char*, kClassTypeCount> kClassTypeNames;
// "q" (13) and "Q" (14) are two codes, but lookups ignore case, so a text "Q" gives 13.
extern const std::array<const char*, kSpecialRoleCount> kSpecialRoleNames;
extern const std::array<const char*, kTurnModeCount> kTurnModeNames;

// Hull types, in the order of kHullTypeNames (FF 0 to UNKNOWN 41). Fields carry them
// as int32_t, -1 for none.
enum tHullType : int32_t {
    kHullFF = 0,
    kHullDD,
    kHullCL,
    kHullCA,
    kHullDN,
    kHullF,
    kHullSB,
    kHullBS,
    kHullBT,
    kHullKLP,
    kHullKDP,
    kHullKSD,
    kHullMAM,
    kHullMSG,
    kHullMDM,
    kHullMLC,
    kHullMMT,
    kHullMSS,
    kHullXMN,
    kHullFTR,
    kHullSHT,
    kHullPlanet,
    kHullMoon,
    kHullStar,
    kHullAsteroid,
    kHullPlasma,
    kHullDrone,
    kHullKDEAD,
    kHullASF,
    kHullABH,
    kHullAWH,
    kHullVSH,
    kHullDSH,
    kHullSSH,
    kHullPSH,
    kHullYSH,
    kHullRSH,
    kHullQSH,
    kHullTSH,
    kHullBSH,
    kHullBOX,
    kHullUnknown,
};
static_assert(kHullUnknown + 1 == kHullTypeCount, "one hull type a name");

// The ship hull types, FF to SHT: the hulls a player's record, the vessel browser's
// filters and the music's threat count keep a row for (Planet and the objects after it
// are none).
inline constexpr int32_t kShipHullTypeCount = kHullPlanet;

// Class types the code names (indexes of kClassTypeNames).
inline constexpr int32_t kClassPF = 1;  // "PF"

// What the simulation and the drawing read of a hull type, beside its name.
struct tHullTraits {
    bool fMobile = true;          // moves and can be tractored (not a base, planet or star)
    bool fStarbaseRange = false;  // a base: SB, BS, BT, KLP, KDP, KSD
    bool fPlanetOrStar = false;   // Planet or Star (not Moon or Asteroid)
    bool fDrawnWhole = false;     // drawn without damage or damage style (Planet onward)
    bool fLowProfile = false;     // low profile whatever its model's height
    int8_t fDamageStyle = 0;      // the model's damage style: 1 starbase, 2 monsters
};

namespace nHullTraitsDetail {

constexpr std::array<tHullTraits, kHullTypeCount> Build()
{
    std::array<tHullTraits, kHullTypeCount> traits{};
    for (int32_t hull = kHullSB; hull <= kHullKSD; ++hull) {
        traits[static_cast<std::size_t>(hull)].fMobile = false;
        traits[static_cast<std::size_t>(hull)].fStarbaseRange = true;
    }
    for (const int32_t hull : {kHullPlanet, kHullStar}) {
        traits[static_cast<std::size_t>(hull)].fMobile = false;
        traits[static_cast<std::size_t>(hull)].fPlanetOrStar = true;
    }
    for (int32_t hull = kHullPlanet; hull < kHullTypeCount; ++hull)
        traits[static_cast<std::size_t>(hull)].fDrawnWhole = true;
    traits[kHullDN].fLowProfile = true;
    traits[kHullF].fLowProfile = true;
    traits[kHullSB].fDamageStyle = 1;
    for (int32_t hull = kHullMSG; hull <= kHullMSS; ++hull)
        traits[static_cast<std::size_t>(hull)].fDamageStyle = 2;
    return traits;
}

}  // namespace nHullTraitsDetail

inline constexpr std::array<tHullTraits, kHullTypeCount> kHullTraits = nHullTraitsDetail::Build();

// The traits of a hull type; a type outside the table (none, -1, or one past the names)
// is mobile and low-profile only by its model, and drawn whole from Planet's index on.
constexpr tHullTraits HullTraitsOf(int32_t hull)
{
    if (hull >= 0 && hull < kHullTypeCount)
        return kHullTraits[static_cast<std::size_t>(hull)];
    tHullTraits outside;
    outside.fDrawnWhole = hull >= kHullPlanet;
    return outside;
}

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
