/*
 * Keeps in memory what the skirmish screen would read from or change in the program, so that a
 * test can fill the public fields, drive the screen and compare the fields afterwards. Ship data
 * goes through the spec manager's parser as table text, while missions are built directly as
 * descriptions. The fleet fake holds names and system states in two vectors matched by index, and
 * its methods change their lengths together. Calls with no state to keep are counted or written as
 * text lines, whose order shows the order of the calls. The scope class at the end installs such
 * objects by address, so they have to outlive it.
 */
#pragma once
// Fakes of the skirmish screen's services, for its tests and fuzz target: a ship table of
// the four empires' heavy cruisers (VCA, DCA, SCA, PCA), a Sevrani frigate of year 30, a
// Vessori heavy cruiser of another name (YHC) and a Ruvash frigate (no heavy cruiser),
// read by the process's table; a type-4 mission of six teams; and fake services.
#include "entity/specs/ShipSpecManager.h"
#include "missions/records/MissionDescription.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/SkirmishServices.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nSkirmishTest {

// Cells joined by tabs, with a line feed (a header ends with "End" and an empty cell).
inline std::string SkirmishTableLine(const std::vector<std::string>& cells)
{
    std::string line;
    // The tab goes before each cell but the first, so {"End", ""} gives "End", a tab and the line
    // feed: the empty last cell shows only as that closing tab.
    for (size_t i = 0; i < cells.size(); ++i)
        line += (i > 0 ? "\t" : "") + cells[i];
    return line + "\n";
}

// Each ship row has nine cells, one for each header column before "End". A ship added here also
// changes the count of 7 that SkirmishScreenTest::SetUp asserts.
inline std::string SkirmishShipTable()
{
    std::string table = SkirmishTableLine({"Race", "Hull Type", "Class", "Class Type", "BPV", "Year First Available",
                                           "Turn mode", "Move Cost", "Size Class", "End", ""});
    table += SkirmishTableLine({"Vehlani", "CA", "VCA", "HEAVY_CRUISER", "140", "0", "B", "1.0", "3"});
    table += SkirmishTableLine({"Draketh", "CA", "DCA", "HEAVY_CRUISER", "142", "0", "B", "1.0", "3"});
    // Stands before the Sevrani cruiser, so a search that took the race's first row would find SFF
    // instead of SCA. It is also the one row whose first year is not 0.
    table += SkirmishTableLine({"Sevrani", "FF", "SFF", "FRIGATE", "64", "30", "A", "0.5", "4"});
    table += SkirmishTableLine({"Sevrani", "CA", "SCA", "HEAVY_CRUISER", "144", "0", "B", "1.0", "3"});
    table += SkirmishTableLine({"Pardaxi", "CA", "PCA", "HEAVY_CRUISER", "146", "0", "B", "1.0", "3"});
    // The race's initial with "CA" would give VCA, which is the Vehlani cruiser, so the class has
    // to come from the table and cannot be built from the race's name.
    table += SkirmishTableLine({"Vessori", "CA", "YHC", "HEAVY_CRUISER", "130", "0", "B", "1.0", "3"});
    table += SkirmishTableLine({"Ruvash", "FF", "RFF", "FRIGATE", "60", "0", "A", "0.5", "4"});
    return table;
}

// Reads the table into the manager; its row count.
inline int32_t LoadSkirmishShipTable(tShipSpecManager& table)
{
    // The manager may be the process's shared one, filled by an earlier test, hence the reset
    // before the parse.
    table.Reset();
    table.ParseTableText(SkirmishShipTable(), "shiplist.txt", false);
    return table.GetSpecCount();
}

// A type-4 mission of that title with teams of slots 0 to 5 but those listed closed,
// and a 10 x 10 map with one sun.
inline tMissionDescription SkirmishMission(const std::string& title, std::vector<int32_t> closed = {})
{
    tMissionDescription mission;
    mission.fTitle = title;
    mission.fFileName = title + ".scr";
    // Has to equal the type the screen asks mFindMission for, and the fType that the fixture's
    // AddMission gives the catalogue entry.
    mission.fMissionType = 4;
    mission.fRaceMask = 0xFF;
    for (int32_t team = 0; team < 6; ++team) {
        // A closed slot gets no team at all, and the others keep their slot numbers: closed {1, 3}
        // leaves four teams with the words 0, 2, 4 and 5. Numbers outside 0 to 5 and repeated ones
        // change nothing.
        if (std::find(closed.begin(), closed.end(), team) != closed.end())
            continue;
        tTeamSpec spec;
        spec.fName = "Team " + std::to_string(team);
        spec.fTeamWord = team;
        // Only slot 0 has a player's place, so closing it gives a mission without one.
        spec.fPlayerCount = team == 0 ? 1 : 0;
        mission.AddTeam(spec);
    }
    tMissionMapDescription map;
    map.fWidth = 10;
    map.fHeight = 10;
    map.fObjects.emplace_back(1, 5, 5, true, 0, 1, "Sun");
    mission.fMaps.push_back(map);
    return mission;
}

// Records what the screen asks of the fleet, the set-up object and the session; the
// fleet is a list of class names with their saved states.
class tFakeSkirmish : public tSkirmishServices {
public:
    std::string mGetPlayerName() override { return "Pilot"; }
    int32_t mGetShipCount() override { return static_cast<int32_t>(fFleet.size()); }
    // Logs the class before the index, so class 3 for ship 0 reads "hull 3 0"; mSetShipExtra logs
    // the index first.
    void mSetShipHullClass(int32_t hullClass, int32_t index) override { Note("hull", hullClass, index); }
    void mResetPlayer(const std::string& className, int32_t) override
    {
        // Replaces the whole fleet: three ships become one, with a default state.
        fFleet.assign(1, className);
        fStates.assign(1, tShipSystemMask());
    }
    void mSetShip(int32_t index, const std::string& className, int32_t) override
    {
        if (index < 0 || index >= 6)
            return;
        if (static_cast<size_t>(index) >= fFleet.size()) {
            // An index past the end fills the gap with empty names: "DCA" set at 3 in a fleet of
            // one gives four entries, the second and third empty. The states grow to the same
            // length.
            fFleet.resize(static_cast<size_t>(index) + 1);
            fStates.resize(fFleet.size());
        }
        // A ship replaced in place keeps the state stored at its index.
        fFleet[static_cast<size_t>(index)] = className;
    }
    void mRemoveShip(int32_t index) override
    {
        if (index >= 0 && static_cast<size_t>(index) < fFleet.size()) {
            // Later ships move down by one in both lists, so their indices change; removing the
            // last ship leaves an empty fleet.
            fFleet.erase(fFleet.begin() + index);
            fStates.erase(fStates.begin() + index);
        }
    }
    void mRegisterShipNames() override { ++fNameRegistrations; }
    void mSaveFleet() override
    {
        // There is one saved copy, and a second save overwrites it.
        fSavedFleet = fFleet;
        fSavedStates = fStates;
    }
    void mRestoreFleet() override
    {
        // The copy stays after a restore and can be restored again. Before the first save it is
        // empty, so a restore then empties the fleet.
        fFleet = fSavedFleet;
        fStates = fSavedStates;
    }
    tShipSystemMask mGetShipState(int32_t index) override
    {
        return index >= 0 && static_cast<size_t>(index) < fStates.size() ? fStates[static_cast<size_t>(index)]
                                                                         : tShipSystemMask();
    }
    void mSetShipState(int32_t index, const tShipSystemMask& state) override
    {
        // Unlike mSetShip, this does not grow the lists: a state for a missing ship is dropped.
        if (index >= 0 && static_cast<size_t>(index) < fStates.size())
            fStates[static_cast<size_t>(index)] = state;
    }
    void mSetShipExtra(int32_t index, int32_t value) override { Note("extra", index, value); }
    void mSetCredit(int32_t credit) override { fCredit = credit; }
    void mClearComputerFleets() override { ++fFleetClears; }
    void mSetLocalPlayer(const std::string& name, int32_t team, int32_t id) override
    {
        // The player, ship, fleet and computer lines share this list, so a test can check their
        // order across the four calls, as in "player Pilot 0 1024".
        fSetup.push_back("player " + name + " " + std::to_string(team) + " " + std::to_string(id));
    }
    void mAddPlayerShip(const std::string& className, int32_t index) override
    {
        fSetup.push_back("ship " + className + " " + std::to_string(index));
    }
    void mAddComputerFleet(int32_t teamId, const std::string& name, int32_t team, int32_t race) override
    {
        fSetup.push_back("fleet " + std::to_string(teamId) + " " + name + " " + std::to_string(team) + " race " +
                         std::to_string(race));
    }
    void mAddComputerShip(int32_t teamId, const std::string& className, int32_t index) override
    {
        fSetup.push_back("computer " + std::to_string(teamId) + " " + className + " " + std::to_string(index));
    }
    void mSetEraLevel(int32_t level) override { fEra = level; }
    int32_t mGetEraLevel() override { return fEra; }
    void mSuspendScripts() override { ++fSuspends; }
    void mResumeScripts() override { ++fResumes; }
    const tMissionDescription* mFindMission(const std::string& title, int32_t type) override
    {
        // The first match wins when titles repeat. The pointer leads into fMissions and is invalid
        // once that vector reallocates, so add the missions before the screen looks one up.
        for (const tMissionDescription& mission : fMissions)
            if (mission.fTitle == title && mission.fMissionType == type)
                return &mission;
        return nullptr;
    }
    void mSendPlayerReady() override { ++fReadySent; }
    void mRefreshPlayers() override { ++fPlayerRefreshes; }
    void mSetPlayerTagAndTeam(int32_t player, int32_t tag, int32_t team) override
    {
        Note("tagteam", player, tag, team);
    }
    int32_t mGetPlayerIdBase() override { return 1024; }
    void mBindSavedShipStates() override { ++fSavedStateBindings; }
    bool mGetObjectRect(const char*, tRect16& rect) override
    {
        rect = MakeRect16(100, 100, 200, 200);
        return true;
    }
    void mSelectUIFont(int32_t) override {}
    void mSelectCursorSet(const char* name) override { fCursorSets.push_back(name); }
    // Goes to the same list as the named sets; race 2 is kept as "race 2".
    void mSelectRaceCursorSet(int32_t race) override { fCursorSets.push_back("race " + std::to_string(race)); }

    // A test that assigns the fleet directly must give fStates the same length, since mRemoveShip
    // checks its index against the fleet alone and then erases from both.
    std::vector<std::string> fFleet{"VCA"};
    std::vector<tShipSystemMask> fStates{tShipSystemMask()};
    std::vector<std::string> fSavedFleet;
    std::vector<tShipSystemMask> fSavedStates;
    std::vector<tMissionDescription> fMissions;
    std::vector<std::string> fSetup;
    std::vector<std::string> fLog;
    std::vector<std::string> fCursorSets;
    int32_t fCredit = 0;
    int32_t fEra = 0;
    int32_t fFleetClears = 0;
    int32_t fSuspends = 0;
    int32_t fResumes = 0;
    int32_t fReadySent = 0;
    int32_t fPlayerRefreshes = 0;
    int32_t fNameRegistrations = 0;
    int32_t fSavedStateBindings = 0;

private:
    template <class... T>
    void Note(const char* what, T... values)
    {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        fLog.push_back(line);
    }
};

// Lists kept by id; every other control call does nothing.
class tListControls : public tScreenControls {
public:
    void mClearList(int32_t id) override
    {
        fLists[id].clear();
        // -1 stands for no selection. Clearing is the only call that goes back to it, as
        // mSelectListRow ignores rows outside the list.
        fSelection[id] = -1;
    }
    void mPostListSelections(int32_t) override {}
    void mAddListRow(int32_t id, const std::string& text) override { fLists[id].push_back(text); }
    // Asking about an unknown id creates an empty list under it, so an id's presence in fLists
    // does not prove that the screen filled that list.
    int32_t mGetListCount(int32_t id) override { return static_cast<int32_t>(fLists[id].size()); }
    void mSelectListRow(int32_t id, int32_t row) override
    {
        if (row >= 0 && row < mGetListCount(id))
            fSelection[id] = row;
    }
    // The count check matters: indexing the map for an unknown id would insert 0, which reads as
    // the first row selected.
    int32_t mGetListSelection(int32_t id) override { return fSelection.count(id) ? fSelection[id] : -1; }
    std::string mGetListRowText(int32_t id, int32_t row) override
    {
        return row >= 0 && row < mGetListCount(id) ? fLists[id][static_cast<size_t>(row)] : std::string();
    }
    void mSetControlDisabled(int32_t, bool) override {}
    void mSetControlValue(int32_t, int32_t) override {}
    void mSetNamedText(const char*, const std::string&) override {}
    void mBindValue(tNotifier*, const char*) override {}
    void mUnbindValue(const char*) override {}

    std::map<int32_t, std::vector<std::string>> fLists;
    std::map<int32_t, int32_t> fSelection;
};

// The catalogue's missions whatever the race and type; the year given.
class tCatalogueGame : public tFrontEndGame {
public:
    std::string mGetVersionString() override { return "v"; }
    bool mIsAutoRun() override { return false; }
    bool mIsMultiPlayer() override { return false; }
    void mLoadMissionScriptShipList() override {}
    void mLoadMissionList() override {}
    std::vector<tFrontEndMission> mMissionsFor(int32_t, int32_t) override { return fMissions; }
    std::optional<tFrontEndMission> mSelectMission(int32_t, int32_t, int32_t) override { return std::nullopt; }
    void mSetGameType(int32_t) override {}
    int32_t mGetCurrentYear() override { return fYear; }
    int32_t mStartGame(const std::string& name, bool, int32_t) override
    {
        fStarted.push_back(name);
        return 0;
    }
    // Separate from tFakeSkirmish::fMissions: a title listed here but not there makes mFindMission
    // return null. The fixture's AddMission fills both.
    std::vector<tFrontEndMission> fMissions;
    std::vector<std::string> fStarted;
    int32_t fYear = 0;
};

// Installs the screens' services for a scope; its end puts the program's back.
class tSkirmishServicesScope {
public:
    tSkirmishServicesScope(tScreenUI& ui, tScreenControls& controls, tFrontEndPlayer& player, tFrontEndGame& game,
                           tSkirmishServices& services)
    {
        SetScreenUI(&ui);
        SetScreenControls(&controls);
        SetFrontEndPlayer(&player);
        SetFrontEndGame(&game);
        SetSkirmishServices(&services);
    }
    ~tSkirmishServicesScope()
    {
        // Null is set whatever was installed before, so the end of an inner scope also removes the
        // services of an outer one.
        SetSkirmishServices(nullptr);
        SetScreenUI(nullptr);
        SetScreenControls(nullptr);
        SetFrontEndPlayer(nullptr);
        SetFrontEndGame(nullptr);
    }
    // A copy's destructor would take the services away while the first scope still needs them.
    tSkirmishServicesScope(const tSkirmishServicesScope&) = delete;
    tSkirmishServicesScope& operator=(const tSkirmishServicesScope&) = delete;
};

}  // namespace nSkirmishTest
