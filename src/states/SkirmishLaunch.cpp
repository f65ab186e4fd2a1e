// The skirmish screen's hand-over to the battle: team records from the line-up, the
// mission set-up object, the ready message, the mission's start, and the saved ship
// states applied to the ships the battle makes.
#include "ai/picker/ShipPicker.h"
#include "entity/ship/EntityShip.h"
#include "platform/TextCase.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/Skirmish.h"
#include "states/SkirmishServices.h"

#include <algorithm>

namespace tState_Namespace_Skirmish {

namespace {

// Goes into the fSlotKind of each record, the player's included; fIsComputer is what tells the
// sides apart.
constexpr int32_t kComputerKind = 1;
constexpr int32_t kPlayerId = 1;
constexpr int32_t kMinPoints = 0;
constexpr int32_t kMaxPoints = 2000;
// Added to a hull setting to get the picker's class type: setting 6 asks for class type 9.
constexpr int32_t kHullOffset = 3;

// The picker's point class of a fleet-point class.
int32_t PickerClass(int32_t pointClass)
{
    // The two numberings have their first two classes swapped: 0 becomes 1 and 1 becomes 0. Any
    // other value becomes 2.
    switch (pointClass) {
    case 0:
        return 1;
    case 1:
        return 0;
    default:
        return 2;
    }
}

// A null state leaves damage, stores and officers as a new tShip has them.
tShip SlotShip(const std::string& className, int32_t race, int32_t recordId, const tShipSystemMask* state)
{
    tShip ship;
    ship.SetID(nDatabase::tID(static_cast<uint32_t>(recordId)));
    ship.SetShipClassName(className);
    ship.SetRace(race);
    if (state != nullptr) {
        ship.SetDamageState(state->GetDamageState());
        ship.SetStoresState(state->GetStoresState());
        ship.SetOfficers(state->GetOfficerList());
    }
    return ship;
}

}  // namespace

// Rebuilds the records from nothing. fSavedStates must stay parallel to fTeams, team by team and
// ship by ship, because ApplySavedShipState uses the same two indexes for both; clearing fApplied
// makes every record claimable again.
void tState_Skirmish::BuildTeams()
{
    fTeams.clear();
    fSavedStates.clear();
    fApplied.clear();
    // Runs on across the sides and rises only when a ship is recorded: if the player has two ships
    // (1 and 2), the next side's first ship gets 3.
    int32_t recordId = 1;
    for (int32_t side = 0; side < kSides; ++side) {
        const int32_t race = fLineUp->GetRace(side, 0);
        // Only kNoRace drops a side. A cleared side holding another negative race still gets a
        // record, possibly without ships.
        if (race == kNoRace)
            continue;
        tPlayingTeamInfo team;
        // The side number is the id sent to the set-up, while fSlotIndex below is the team from
        // the line-up; the two can differ.
        team.fCharacter = nDatabase::tID(static_cast<uint32_t>(side));
        team.fSlotKind = kComputerKind;
        team.fIsComputer = side != 0;
        team.fSlotIndex = fLineUp->GetTeam(side);
        team.fRace = race;
        team.fName = side == 0 ? SkirmishServices().mGetPlayerName() : "Computer " + std::to_string(side);
        std::vector<bool> saved;
        if (side == 0 || fAdvanced != 0) {
            for (int32_t slot = 0; slot < kSlots; ++slot) {
                const std::string name = fLineUp->GetClassName(side, slot);
                // Skipped slots leave no gap: with slots 0 and 2 ready, their ships become entries
                // 0 and 1, so an index into fShips is not a slot number.
                if (name.empty() || !fLineUp->IsReady(side, slot))
                    continue;
                const tShipSystemMask state = fLineUp->GetShipState(side, slot);
                team.fShips.push_back(
                    SlotShip(name, fLineUp->GetRace(side, slot), recordId++, state.IsValid() ? &state : nullptr));
                saved.push_back(state.IsValid());
            }
        } else {
            const size_t i = Index(side);
            const int32_t low =
                std::clamp(fMinHull[i] + kHullOffset, nAI::kPickerMinClassType, nAI::kPickerMaxClassType);
            const int32_t high =
                std::clamp(fMaxHull[i] + kHullOffset, nAI::kPickerMinClassType, nAI::kPickerMaxClassType);
            // Team size 0 to 2 means one to three ships. Each is picked by its own call, so a
            // class can repeat.
            const int32_t count = std::clamp(fTeamSizes[i], 0, kMaxTeamSize) + 1;
            for (int32_t n = 0; n < count; ++n) {
                const std::string name =
                    PickShipClass(race, low, high, kMinPoints, kMaxPoints, PickerClass(fPointClasses[i]),
                                  nAI::kPickerSkirmishFlags, mYear());
                // A failed pick shortens the fleet; the record is kept even with no ships at all.
                if (name.empty())
                    continue;
                team.fShips.push_back(SlotShip(name, race, recordId++, nullptr));
                saved.push_back(false);
            }
        }
        fTeams.push_back(std::move(team));
        fSavedStates.push_back(std::move(saved));
    }
}

// Picks the computer ships anew before sending; mSendTeams alone sends fTeams as they stand.
void tState_Skirmish::StartMission()
{
    BuildTeams();
    mSendTeams();
}

void tState_Skirmish::mSendTeams()
{
    tSkirmishServices& services = SkirmishServices();
    const tMissionDescription* mission = mCurrentMission();
    // Records beyond the mission's team count are not sent: with three records and a count of 2,
    // the last is left out. Without a mission only the ready message goes out.
    const size_t teams = mission != nullptr ? static_cast<size_t>(std::max(0, mission->GetTeamCount())) : 0;
    for (size_t n = 0; n < fTeams.size() && n < teams; ++n) {
        const tPlayingTeamInfo& team = fTeams[n];
        const int32_t id = static_cast<int32_t>(team.fCharacter.Get());
        // The first record is taken for the local player, which relies on side 0 having a race.
        if (n == 0) {
            services.mSetLocalPlayer(team.fName, team.fSlotIndex, id);
            for (size_t s = 0; s < team.fShips.size(); ++s)
                services.mAddPlayerShip(team.fShips[s].GetShipClassName(), static_cast<int32_t>(s));
            continue;
        }
        if ((team.fSlotKind == 1 || team.fSlotKind == 3) && team.fIsComputer) {
            services.mAddComputerFleet(id, team.fName, team.fSlotIndex, team.fRace);
            for (size_t s = 0; s < team.fShips.size(); ++s)
                services.mAddComputerShip(team.fSlotIndex, team.fShips[s].GetShipClassName(), static_cast<int32_t>(s));
        }
    }
    services.mSendPlayerReady();
}

void tState_Skirmish::Launch()
{
    StartMission();
    mFinishLaunch();
}

void tState_Skirmish::mFinishLaunch()
{
    FrontEndGame().mSetGameType(kSkirmishGameType);
    FrontEndPlayer().mSetApplySavedShipStates(false);
    tSkirmishServices& services = SkirmishServices();
    services.mBindSavedShipStates();
    // Ids are consecutive from the base: base 1024 with two ships maps 1024 to ship 0 and 1025 to
    // ship 1.
    const int32_t base = services.mGetPlayerIdBase();
    const int32_t ships = services.mGetShipCount();
    for (int32_t i = 0; i < ships; ++i)
        FrontEndPlayer().mSetShipId(base + i, i);
}

void tState_Skirmish::mHandOver()
{
    // With no row selected, or a row without text, the mission last shown is started instead.
    const int32_t row = ScreenControls().mGetListSelection(mListBox());
    std::string title = row >= 0 ? ScreenControls().mGetListRowText(mListBox(), row) : std::string();
    if (title.empty())
        title = fShownMission;
    FrontEndPlayer().mSetApplySavedShipStates(false);
    tSkirmishServices& services = SkirmishServices();
    // A start the set-up object refuses hands nothing over: the scripts the start
    // suspended run again and the skirmish scene says so.
    if (FrontEndGame().mStartGame(title, true, kSkirmishMissionType) != 0) {
        services.mResumeScripts();
        mRefuseStart(ScreenUI().mLookupUIString(kNotStartedKey));
        return;
    }
    services.mRefreshPlayers();
    services.mSetPlayerTagAndTeam(kPlayerId, 0, 0);
    fStartPhase = 0;
}

// Matches by team and class name, ignoring case, and takes the first record not yet claimed, so
// ships of one class receive their records in the order they are passed in.
void tState_Skirmish::ApplySavedShipState(tEntityShip& ship)
{
    const char* className = ship.GetClassName();
    if (className == nullptr)
        return;
    for (size_t t = 0; t < fTeams.size(); ++t) {
        const tPlayingTeamInfo& team = fTeams[t];
        if (team.fSlotIndex != ship.GetTeam())
            continue;
        for (size_t s = 0; s < team.fShips.size(); ++s) {
            const tShip& record = team.fShips[s];
            if (!nPlatform::EqualNoCase(record.GetShipClassName(), className) || fApplied.count({t, s}) != 0)
                continue;
            // Claimed even when there is no saved state to apply; otherwise a second ship of the
            // class would stop at this record again and never reach a later one.
            fApplied.insert({t, s});
            // A slot the supply dock never saw keeps the class's own state.
            if (s >= fSavedStates[t].size() || !fSavedStates[t][s])
                return;
            tShipSystemMask mask;
            mask.CaptureShip(&ship);
            // A copy, so the correction below leaves the record itself unchanged.
            tDamageState damage = record.GetDamageStateConst();
            if (damage.fSystemMaximum[0] == 0)
                damage.fSystemMaximum[0] = 1;
            mask.SetParts(&damage, &record.GetStoresStateConst(), &record.GetOfficersConst());
            mask.ApplyToShip(&ship);
            return;
        }
    }
}

}  // namespace tState_Namespace_Skirmish
