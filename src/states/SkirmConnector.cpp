/*
 * Keeps the skirmish line-up, fills it from the ship table and mirrors it to the screen. Default
 * line-ups and race changes look up a class by race and year, while the plain setters store what
 * they are given once the indexes pass a range check. Edits stay in the slots until one of the
 * refresh methods copies names and ready flags to the controls. SaveCopy has to run before
 * RestoreCopy: until then the copy holds empty names, and restoring it would empty the line-up.
 */
#include "states/SkirmConnector.h"

#include "entity/specs/ShipSpecManager.h"
#include "states/ScreenControls.h"

#include <algorithm>

namespace tState_Namespace_Skirmish {

// Races 4 to 7 name the classes they would have; the sample tables hold none of them,
// so those races take their first available heavy cruiser.
const std::array<const char*, kRaces> kDefaultHeavyClass = {"VCA", "DCA", "SCA", "PCA", "YCA", "RCA", "QCA", "TCA"};

namespace {

// The first year itself counts: a class of year 5 is available in year 5. Rows without a name are
// refused because an empty name means "no ship" in a slot.
bool IsAvailable(const tShipSpecs& spec, int32_t race, int32_t year)
{
    return spec.fRaceType == race && spec.fClassName[0] != '\0' && spec.fFirstYearAvailable <= year;
}

}  // namespace

std::string DefaultClassFor(const tShipSpecManager& table, int32_t race, int32_t year)
{
    // Must come before the lookup, which indexes an array of kRaces entries.
    if (race < 0 || race >= kRaces)
        return {};
    tShipSpecs spec;
    // Being in the table is not enough: a named class of another race or a later year also falls
    // through to the scan below, where table order decides.
    if (table.FindSpec(kDefaultHeavyClass[static_cast<size_t>(race)], spec) && IsAvailable(spec, race, year))
        return spec.fClassName;
    for (int32_t n = 0; n < table.GetSpecCount(); ++n) {
        const tShipSpecs* row = table.GetSpecByIndex(n);
        if (row != nullptr && row->fHullType == kDefaultHull && IsAvailable(*row, race, year))
            return row->fClassName;
    }
    return {};
}

// Counts a class of any hull type, unlike DefaultClassFor. A race with nothing but a frigate
// passes here and still gets an empty default class.
bool HasAvailableClass(const tShipSpecManager& table, int32_t race, int32_t year)
{
    for (int32_t n = 0; n < table.GetSpecCount(); ++n) {
        const tShipSpecs* row = table.GetSpecByIndex(n);
        if (row != nullptr && IsAvailable(*row, race, year))
            return true;
    }
    return false;
}

tSkirmConnector::tSkirmConnector()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // The texts are published by address under their fixed names; slot 0 becomes "ShipName1"
        // and "AIShipName1".
        SetNamedValue(&fPlayerNames[static_cast<size_t>(slot)], tString(kPlayerTexts[static_cast<size_t>(slot)]));
        SetNamedValue(&fComputerNames[static_cast<size_t>(slot)], tString(kComputerTexts[static_cast<size_t>(slot)]));
    }
    for (int32_t side = 0; side < kSides; ++side)
        fTeams[static_cast<size_t>(side)] = side;
}

// At() indexes without a check, so methods that are handed a side and a slot test them here first.
bool tSkirmConnector::Valid(int32_t side, int32_t slot)
{
    return side >= 0 && side < kSides && slot >= 0 && slot < kSlots;
}

void tSkirmConnector::mBuildDefaults(const tShipSpecManager& table, int32_t playerShips, int32_t year)
{
    // Only side 0 and side 1's first slot are in use at first.
    for (auto& side : fSlots)
        for (tSlot& slot : side)
            slot = tSlot{.fRace = kNoRace};
    // All three player slots get race 0, even those that receive no ship.
    for (tSlot& slot : fSlots[0])
        slot.fRace = 0;
    const std::string first = DefaultClassFor(table, 0, year);
    // Asking for 5 ships fills 3 slots; 0 or less fills none.
    for (int32_t slot = 0; slot < std::min(playerShips, kSlots); ++slot) {
        tSlot& s = At(0, slot);
        s.fClassName = first;
        s.fHull = kDefaultHull;
        // Ready follows the lookup, so a slot for which no class was found is not offered as a
        // ship.
        s.fReady = !first.empty();
    }
    tSlot& computer = At(1, 0);
    computer.fClassName = DefaultClassFor(table, 1, year);
    computer.fHull = kDefaultHull;
    computer.fRace = 1;
    computer.fReady = !computer.fClassName.empty();
}

// Changes the name alone. Hull class and ready flag do not follow, so a caller that swaps ships
// sets those as well.
void tSkirmConnector::SetClassName(int32_t side, int32_t slot, const std::string& name)
{
    if (Valid(side, slot))
        At(side, slot).fClassName = name;
}

std::string tSkirmConnector::GetClassName(int32_t side, int32_t slot) const
{
    return Valid(side, slot) ? At(side, slot).fClassName : std::string();
}

void tSkirmConnector::SetHullClass(int32_t side, int32_t slot, int32_t hull)
{
    if (Valid(side, slot))
        At(side, slot).fHull = hull;
}

int32_t tSkirmConnector::GetHullClass(int32_t side, int32_t slot) const
{
    // The same -1 marks a slot in range that has no hull class, so the answer does not tell the
    // two apart.
    return Valid(side, slot) ? At(side, slot).fHull : -1;
}

void tSkirmConnector::SetRace(int32_t side, int32_t slot, int32_t race)
{
    if (Valid(side, slot))
        At(side, slot).fRace = race;
}

int32_t tSkirmConnector::GetRace(int32_t side, int32_t slot) const
{
    return Valid(side, slot) ? At(side, slot).fRace : kNoRace;
}

void tSkirmConnector::SetReady(int32_t side, int32_t slot, bool ready)
{
    if (Valid(side, slot))
        At(side, slot).fReady = ready;
}

bool tSkirmConnector::IsReady(int32_t side, int32_t slot) const
{
    return Valid(side, slot) && At(side, slot).fReady;
}

void tSkirmConnector::SetShipState(int32_t side, int32_t slot, const tShipSystemMask& state)
{
    if (Valid(side, slot))
        At(side, slot).fState = state;
}

tShipSystemMask tSkirmConnector::GetShipState(int32_t side, int32_t slot) const
{
    return Valid(side, slot) ? At(side, slot).fState : tShipSystemMask();
}

void tSkirmConnector::SetTeam(int32_t side, int32_t team)
{
    if (side >= 0 && side < kSides)
        fTeams[static_cast<size_t>(side)] = team;
}

int32_t tSkirmConnector::GetTeam(int32_t side) const
{
    return side >= 0 && side < kSides ? fTeams[static_cast<size_t>(side)] : -1;
}

int32_t tSkirmConnector::CountPlayerReady() const
{
    int32_t ready = 0;
    for (const tSlot& slot : fSlots[0])
        ready += slot.fReady ? 1 : 0;
    return ready;
}

// The race becomes -2, which keeps a cleared slot distinct from one never in use (-1). The saved
// ship state stays, whereas SetSideRace resets it.
void tSkirmConnector::ClearSlot(int32_t side, int32_t slot)
{
    if (!Valid(side, slot))
        return;
    tSlot& s = At(side, slot);
    s.fClassName.clear();
    s.fHull = kDefaultHull;
    s.fReady = false;
    s.fRace = kClearedRace;
}

// The race is stored unchecked; one outside 0..7 finds no class and leaves slot 0 empty and not
// ready. All slots are wiped first, ship states included, since those belonged to the former
// ships.
void tSkirmConnector::SetSideRace(const tShipSpecManager& table, int32_t side, int32_t race, int32_t year)
{
    if (!Valid(side, 0))
        return;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        tSlot& s = At(side, slot);
        s.fRace = race;
        s.fClassName.clear();
        s.fHull = -1;
        s.fReady = false;
        s.fState = tShipSystemMask();
    }
    tSlot& first = At(side, 0);
    first.fClassName = DefaultClassFor(table, race, year);
    first.fHull = kDefaultHull;
    first.fReady = !first.fClassName.empty();
}

// There is one copy, so each save replaces the last and undo goes back one step only.
void tSkirmConnector::SaveCopy()
{
    for (int32_t side = 0; side < kSides; ++side)
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            const tSlot& s = At(side, slot);
            fCopy[static_cast<size_t>(side)][static_cast<size_t>(slot)] = {s.fClassName, s.fHull, s.fReady};
        }
}

// Races, teams and ship states keep their present values. The screen shows the restored names only
// after a refresh.
void tSkirmConnector::RestoreCopy()
{
    for (int32_t side = 0; side < kSides; ++side)
        for (int32_t slot = 0; slot < kSlots; ++slot) {
            const tCopy& c = fCopy[static_cast<size_t>(side)][static_cast<size_t>(slot)];
            tSlot& s = At(side, slot);
            s.fClassName = c.fClassName;
            s.fHull = c.fHull;
            s.fReady = c.fReady;
        }
}

// Ready boxes are numbered in a row: the player's run from 0x10009 to 0x1000B and the edited
// side's start at 0x1000C. More slots per side would make the two ranges overlap.
void tSkirmConnector::mRefresh(std::array<tValueI<tString>, kSlots>& texts, int32_t side, int32_t firstBox)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const tSlot& s = At(side, slot);
        texts[static_cast<size_t>(slot)].Set(tString(s.fClassName.c_str()));
        ScreenControls().mSetControlValue(firstBox + slot, s.fReady ? 1 : 0);
    }
}

void tSkirmConnector::RefreshPlayerNames()
{
    mRefresh(fPlayerNames, 0, kPlayerReadyBox);
}

void tSkirmConnector::RefreshComputerNames(int32_t side)
{
    // Side 0 is refused because it has texts of its own. The computer texts show one side at a
    // time, so choosing another side to edit needs a new refresh.
    if (side >= 1 && side < kSides)
        mRefresh(fComputerNames, side, kComputerReadyBox);
}

}  // namespace tState_Namespace_Skirmish
