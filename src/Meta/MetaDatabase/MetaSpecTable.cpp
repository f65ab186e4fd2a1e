/*
 * Turns text lines of the ship and fighter tables into row structures, and words for races, class
 * types, roles and turn modes into numbers. Both parsers split the line with Tokenize.
 * ParseShipLine checks the numbers it needs before it fills the row, so a line is taken whole or
 * refused, while ParseFighterLine fills as it goes and stops at the first bad number. Tokenize
 * takes a run of blanks as one gap, so empty fields must have been filled by FillEmptyFields if
 * the token numbers are to hold. Rules mode shifts a ship's years and changes its spare parts.
 */
#include "Meta/MetaDatabase/MetaSpecTable.h"

#include "common/ProcessSwitches.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace nMetaSpecTable {
namespace {

constexpr std::array<const char*, kRaceNameCount> kRaceNames = {
    "Vehlani", "Draketh",  "Sevrani", "Pardaxi", "Vessori",  "Ruvash", "QEH",     "Tovashi", "Marauth",
    "Monster", "Crysthen", "PXR",     "QYR",     "Ostrakai", "Nevra",  "Neutral", "Mirror",  "All Races"};
// The positions have to agree with the class type constants of tMetaSpecLoader: FRIGATE is 3 and
// SPECIAL is 19.
constexpr std::array<const char*, kClassTypeCount> kClassTypeNames = {"SHUTTLE",
                                                                      "PF",
                                                                      "FREIGHTER",
                                                                      "FRIGATE",
                                                                      "DESTROYER",
                                                                      "WAR_DESTROYER",
                                                                      "LIGHT_CRUISER",
                                                                      "HEAVY_CRUISER",
                                                                      "NEW_HEAVY_CRUISER",
                                                                      "HEAVY_BATTLECRUISER",
                                                                      "CARRIER",
                                                                      "DREADNOUGHT",
                                                                      "BATTLESHIP",
                                                                      "LISTENING_POST",
                                                                      "BASE_STATION",
                                                                      "BATTLE_STATION",
                                                                      "STARBASE",
                                                                      "MONSTER",
                                                                      "PLANET",
                                                                      "SPECIAL"};
// The position is the role number that kRoleBits in MetaSpecSearch.cpp refers to: R is 6 and F is
// 18. Case counts, as q (13) and Q (14) are different roles.
constexpr std::array<const char*, 22> kSpecialRoles = {"C", "D", "K", "KM", "M", "S", "R", "NT", "A", "E", "I",
                                                       "L", "P", "q", "Q",  "V", "T", "U", "F",  "H", "J", "X"};
constexpr std::array<const char*, 9> kTurnModes = {"AA", "A", "B", "C", "D", "E", "F", "G", "H"};
// Also the position of "D", so an unknown word counts as D. An empty one gets 9, one past the last
// position.
constexpr int32_t kUnknownTurnMode = 4;
constexpr int32_t kEmptyTurnMode = 9;
constexpr int32_t kFighterRole = 18;
constexpr int32_t kRulesModeYears = 7;

// The drone racks and their missiles per rack.
struct tRack {
    const char* fName;
    uint16_t fMissilesPerRack;
};
constexpr std::array<tRack, 8> kRacks = {
    {{"DroA", 4}, {"DroB", 6}, {"DroC", 4}, {"DroD", 4}, {"DroE", 8}, {"DroF", 4}, {"DroG", 4}, {"DroH", 4}}};

// Token numbers (from 1) of the ship line.
constexpr int kFirstSlotToken = 27;
// The 25 slots of three tokens take 27 to 101, and the four bays of two take 114 to 121.
constexpr int kSlotCount = 25;
constexpr int kFirstBayToken = 114;
constexpr int kBayCount = 4;
// The token of each system count, by system number.
constexpr std::array<int, 25> kSystemTokens = {129, 129, 130, 131, 132, 134, 141, 142, 145, 128, 123, 125, 124,
                                               138, 146, 137, 137, 133, 136, 126, 122, 26,  145, 102, 127};

template <std::size_t N>
int32_t IndexOf(const std::array<const char*, N>& table, std::string_view text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == table[i])
            return static_cast<int32_t>(i);
    return -1;
}

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The first count tokens of the line; answers how many there were.
template <std::size_t N>
int Tokenize(std::string_view line, std::array<std::string_view, N>& tokens)
{
    // Stops at N, so tokens beyond the array are ignored. The views point into the caller's line
    // and last no longer than its text.
    int count = 0;
    std::size_t at = 0;
    while (count < int(N)) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            break;
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        tokens[std::size_t(count++)] = line.substr(start, at - start);
    }
    return count;
}

// A whole token as a decimal integer (a leading '+' allowed).
bool ToInt(std::string_view token, int32_t& value)
{
    // from_chars takes no '+', so one is removed here. In "+-5" it stays and the token is refused,
    // as is a "+" alone.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-')
        token.remove_prefix(1);
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Refuses trailing characters, as in 12a, and numbers beyond 32 bits. value may have been
    // written all the same (12 for 12a), so a caller mustn't use it after a failure.
    return error == std::errc() && end == token.data() + token.size();
}

// Sums in the 32-bit words' own wrapping, whatever the table holds.
int32_t Plus(int32_t a, int64_t b)
{
    // Goes through unsigned because overflow in a signed sum is undefined: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(static_cast<uint64_t>(b)));
}

// The numbers a row has no use for (move cost, turns, shields, the cloak, drone
// control, the shuttles' size and rate, security, mechanical tractors, special sensors,
// explosion, acceleration and the ship cost): any word there, the game's real costs too.
bool IsIgnoredShipToken(int token)
{
    // These tokens stay 0 in ParseShipLine's numbers, so one that is to be used has to leave this
    // list first.
    return (token >= 12 && token <= 14) || (token >= 21 && token <= 25) || token == 107 || token == 110 ||
           token == 111 || token == 135 || token == 139 || token == 140 || token == 143 || token == 144 || token == 147;
}

bool IsShipTextToken(int token)
{
    if (token == 1 || token == 2 || token == 3 || token == 4 || token == 6 || token == 10 || token == 11)
        return true;
    // Only the first token of a slot is a number: 27 is a count, 28 and 29 are text, 30 is the
    // next count. The bays below alternate, with 114 a number and 115 text.
    if (token >= kFirstSlotToken && token < kFirstSlotToken + 3 * kSlotCount)
        return (token - kFirstSlotToken) % 3 != 0;
    if (token >= kFirstBayToken && token < kFirstBayToken + 2 * kBayCount)
        return (token - kFirstBayToken) % 2 != 0;
    return false;
}

// Adds to the totals, so they must be zeroed before the first slot. Two DroB racks give 6 * 2 * 2
// = 24 stored and none loaded. A type that isn't in kRacks clears its slot and leaves the totals
// alone.
void SetUpRack(tStoresState::tMissileInfo& missiles, int slot, int32_t count, std::string_view type)
{
    const auto rack = std::find_if(kRacks.begin(), kRacks.end(), [&](const tRack& r) { return type == r.fName; });
    const auto i = std::size_t(slot);
    if (rack == kRacks.end()) {
        missiles.fLoaded[i] = missiles.fStored[i] = missiles.fRacks[i] = missiles.fRackCapacity[i] = 0;
        return;
    }
    const uint16_t perRack = rack->fMissilesPerRack;
    // Two loads: the racks' own and one reload.
    const auto capacity = static_cast<uint16_t>(uint32_t(perRack) * 2u * static_cast<uint32_t>(count));
    missiles.fLoaded[i] = 0;
    missiles.fStored[i] = capacity;
    missiles.fRacks[i] = static_cast<uint16_t>(count);
    missiles.fRackCapacity[i] = perRack;
    missiles.fTotalRacks = static_cast<uint16_t>(missiles.fTotalRacks + static_cast<uint16_t>(count));
    missiles.fTotalCapacity = static_cast<uint16_t>(missiles.fTotalCapacity + capacity);
    missiles.fTotalLoaded = 0;
    missiles.fTotalStored = static_cast<uint16_t>(missiles.fTotalStored + capacity);
}

// Keeps the low eight bits: 200 becomes -56.
int8_t Byte(int32_t value)
{
    return static_cast<int8_t>(value);
}

}  // namespace

const char* RaceName(int32_t race)
{
    return race >= 0 && race < kRaceNameCount ? kRaceNames[std::size_t(race)] : "";
}

const char* ClassTypeName(int32_t classType)
{
    return classType >= 0 && classType < kClassTypeCount ? kClassTypeNames[std::size_t(classType)] : "NO CLASS TYPE";
}

// Positions from 10 up count as unknown here, apart from kNeutralRace. The -1 of IndexOf passes
// the first comparison and is returned as it is.
int32_t ShipRaceOf(std::string_view text)
{
    const int32_t race = IndexOf(kRaceNames, text);
    return race <= 9 || race == kNeutralRace ? race : -1;
}

// Unlike ShipRaceOf this ignores case, accepts every name in the table and gives 0, the first
// race, for a word it doesn't find.
int32_t FighterRaceOf(std::string_view text)
{
    for (int32_t race = 0; race < kRaceNameCount; ++race)
        if (nPlatform::EqualNoCase(text, kRaceNames[std::size_t(race)]))
            return race;
    return 0;
}

int32_t ClassTypeOf(std::string_view text)
{
    return IndexOf(kClassTypeNames, text);
}

int32_t SpecialRoleOf(std::string_view text)
{
    return IndexOf(kSpecialRoles, text);
}

int32_t TurnModeOf(std::string_view text)
{
    if (text.empty())
        return kEmptyTurnMode;
    const int32_t mode = IndexOf(kTurnModes, text);
    return mode < 0 ? kUnknownTurnMode : mode;
}

std::string FillEmptyFields(std::string_view line)
{
    std::string filled;
    filled.reserve(line.size() + 64);
    char previous = '\0';
    for (const char c : line) {
        // previous holds the last character of the input, not of the output, so two tabs become
        // tab, 0, tab, and three get two zeros. An empty field before the first tab or after the
        // last one stays empty.
        if (c == '\t' && previous == '\t')
            filled += '0';
        filled += c;
        previous = c;
    }
    return filled;
}

// The row is filled only when the answer is kRow. kOtherRace leaves it untouched, and a refusal
// sets the reason and at most fClassName.
tShipLine ParseShipLine(std::string_view line, tSpecEntry& row, std::string& reason)
{
    std::array<std::string_view, kShipLineMaxTokens> tokens;
    const int count = Tokenize(line, tokens);
    if (count < kShipLineTokens) {
        reason = std::to_string(count) + " tokens where a ship line needs " + std::to_string(kShipLineTokens);
        if (count >= 3)
            row.fClassName = tokens[2];
        return tShipLine::kRefused;
    }
    const auto text = [&](int t) { return tokens[std::size_t(t - 1)]; };
    // A row of another race is none of the table's, whatever it holds.
    const int32_t race = ShipRaceOf(text(1));
    // Comes before the numbers are checked, so a bad number in another race's line is no refusal.
    // A line that is too short is refused whatever its race.
    if (race < 0)
        return tShipLine::kOtherRace;
    // The numbers by token number (from 1); text and ignored tokens stay 0.
    std::array<int32_t, kShipLineTokens + 1> n{};
    for (int t = 1; t <= kShipLineTokens; ++t) {
        if (!IsShipTextToken(t) && !IsIgnoredShipToken(t) && !ToInt(text(t), n[std::size_t(t)])) {
            reason = "token " + std::to_string(t) + " (\"" + std::string(text(t)) + "\") is not a number";
            row.fClassName = text(3);
            return tShipLine::kRefused;
        }
    }
    const auto number = [&](int t) { return n[std::size_t(t)]; };

    const bool rulesMode = nCommon::ProcessSwitches().fRulesMode.load();
    int32_t firstYear = number(7);
    int32_t lastYear = number(8);
    if (rulesMode) {
        firstYear = Plus(firstYear, kRulesModeYears);
        lastYear = Plus(lastYear, kRulesModeYears);
    }
    row.fRace = race;
    row.fHullType = text(2);
    row.fClassName = text(3);
    row.fClassType = ClassTypeOf(text(4));
    // Of these three only fAdjustedBPV grows further down, by the racks and the bays.
    row.fBPV = row.fEPV = row.fAdjustedBPV = number(5);
    row.fSpecFlag = 0;
    row.fSpecialRole = SpecialRoleOf(text(6));
    row.fYearFirstAvailable = firstYear;
    row.fYearLastAvailable = lastYear;
    row.fSizeClass = number(9);
    row.fTurnMode = TurnModeOf(text(10));
    row.fMoveCost = 1.0f;
    row.fRegularCrew = number(15);
    row.fBoardingPartiesBase = number(16);
    row.fBoardingPartiesMax = number(17);
    row.fDeckCrews = number(18);
    row.fTotalCrew = number(19);
    row.fMinCrew = number(20);

    tStoresState& stores = row.fStoresState;
    tStoresState::tMissileInfo& missiles = stores.fMissiles;
    missiles.fAmmoType = 0;
    missiles.fSpeedClass = 0;
    missiles.fReloadMultiple = 1;
    missiles.fTotalRacks = missiles.fTotalCapacity = missiles.fTotalLoaded = missiles.fTotalStored = 0;

    // Drone racks count for more in later years.
    const int32_t lateYear = rulesMode ? 27 : 20;
    // The limits move with the years, so the factor is the same in both modes: a line whose first
    // year is 7 gets 2, by 7 >= 7 or by 14 >= 14.
    const int32_t middleYear = rulesMode ? 14 : 7;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int token = kFirstSlotToken + 3 * slot;
        const int32_t count = number(token);
        const std::string_view type = text(token + 1);
        const auto i = std::size_t(slot);
        row.fDamageState.fWeaponMaximum[i] = row.fDamageState.fWeaponBoxes[i] = Byte(count);
        stores.fWeaponHealth[i] = stores.fWeaponArc[i] = -1;
        SetUpRack(missiles, slot, count, type);
        // Goes by the first letter and not by kRacks. Three racks from year 8, without rules mode,
        // add 3 * 2 = 6.
        if (!type.empty() && type[0] == 'D') {
            const int64_t factor = firstYear >= lateYear ? 4 : firstYear >= middleYear ? 2 : 1;
            row.fAdjustedBPV = Plus(row.fAdjustedBPV, factor * count);
        }
    }

    missiles.fTotalsCurrent = true;
    missiles.fPerMountCurrent = true;
    row.fTBombsBase = number(103);
    row.fTBombsMax = number(104);
    row.fNuclearMinesBase = number(105);
    row.fNuclearMinesMax = number(106);
    row.fADD6 = number(108);
    row.fADD12 = number(109);
    stores.fShuttles[tStoresState::kPlainShuttles] = {Byte(number(112)), Byte(number(113)), Byte(number(112))};
    for (int kind = 1; kind < tStoresState::kShuttleKindCount; ++kind)
        stores.fShuttles[std::size_t(kind)] = {};

    // Some tokens feed two systems: 129 gives systems 0 and 1, 137 gives 15 and 16, and 145 gives
    // 8 and 22 and, further down, the spare parts too.
    for (std::size_t system = 0; system < kSystemTokens.size(); ++system)
        row.fDamageState.fSystemMaximum[system] = Byte(number(kSystemTokens[system]));
    row.fDamageState.fSystemBoxes = row.fDamageState.fSystemMaximum;

    for (int bay = 0; bay < kBayCount; ++bay) {
        const int token = kFirstBayToken + 2 * bay;
        const int32_t count = number(token);
        const auto j = std::size_t(bay);
        stores.fCountC[j] = stores.fCountB[j] = stores.fFighters[j] = Byte(count);
        // A bay with a count of 0 gets no type, whatever word its token holds.
        const std::string type = count != 0 ? std::string(text(token + 1)) : std::string();
        stores.fFighterType[j] = stores.fSecondText[j] = type;
        // Needs fSpecialRole, set above. A bay of 2 adds 6, or 12 for role F.
        row.fAdjustedBPV = Plus(row.fAdjustedBPV, int64_t(row.fSpecialRole == kFighterRole ? 6 : 3) * count);
    }

    using tKind = tStoresState::tStockKind;
    const auto stock = [&](tKind kind, int32_t maximum, int32_t base, int32_t current) {
        stores.fStockMaximum[kind] = Byte(maximum);
        stores.fStockBase[kind] = Byte(base);
        stores.fStockCount[kind] = Byte(current);
    };
    stock(tStoresState::kBoardingParties, row.fBoardingPartiesMax, row.fBoardingPartiesBase, row.fBoardingPartiesBase);
    stock(tStoresState::kTransporterBombs, row.fTBombsMax, row.fTBombsBase, row.fTBombsBase);
    // With 5 spares, rules mode starts with 2 (5 / 2 rounded down) of at most 5, otherwise with 5
    // of at most 15. The tripling is done in 64 bits, and Plus cuts it to 32.
    const int32_t spares = number(145);
    if (rulesMode)
        stock(tStoresState::kSpareParts, spares, spares, spares / 2);
    else
        stock(tStoresState::kSpareParts, Plus(0, 3 * int64_t(spares)), spares, spares);
    return tShipLine::kRow;
}

// A short line is no error: fields without a token keep what row held, and note stays empty. After
// a bad number the fields read before it keep their new values and the rest are left alone, so
// only note tells the caller that the row is incomplete.
void ParseFighterLine(std::string_view line, tFighterSpecEntry& row, std::string& note)
{
    note.clear();
    std::array<std::string_view, kFighterLineTokens> tokens;
    const int count = Tokenize(line, tokens);
    int next = 0;
    const auto text = [&](std::string& field) {
        if (next < count)
            field = tokens[std::size_t(next++)];
    };
    // False at the first token that is not a number: the reading stops there.
    const auto number = [&](int32_t& field) {
        // Having no token left counts as success, so the calls run on to the end without changing
        // a field.
        if (next >= count)
            return true;
        // A local, because ToInt may write a value even when it fails; field changes only on
        // success.
        int32_t value = 0;
        if (!ToInt(tokens[std::size_t(next)], value)) {
            note = "token " + std::to_string(next + 1) + " (\"" + std::string(tokens[std::size_t(next)]) +
                   "\") is not a number";
            next = count;
            return false;
        }
        field = value;
        ++next;
        return true;
    };
    if (count > 0)
        row.fRace = FighterRaceOf(tokens[0]);
    // Set even for an empty line, where count is 0 and the reads that follow do nothing.
    next = 1;
    text(row.fName);
    if (!number(row.fValue0))
        return;
    // Each group takes four tokens: a number, two words and a number. If the first is bad, the
    // words of that group stay as they were.
    for (tFighterSpecEntry::tGroup& group : row.fGroups) {
        if (!number(group.fNumber))
            return;
        text(group.fFirst);
        text(group.fSecond);
        if (!number(group.fLast))
            return;
    }
    for (int32_t& value : row.fValues)
        if (!number(value))
            return;
    text(row.fText1);
    text(row.fText2);
}

}  // namespace nMetaSpecTable
