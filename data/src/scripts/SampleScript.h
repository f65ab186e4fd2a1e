#pragma once
// What the sample mission scripts share, on top of the plug-in interface alone: the
// command codes and events they use, a base of the script object that keeps the host's
// callbacks, watches the ships of each side and ends the mission once (debriefing lines,
// the player's status, the end), the base of the tutorials on top of it, the helpers
// that build a description, and the two exports. A script derives from
// tSampleScript<itself> (a tutorial from tSampleTutorial<itself>) and gives its
// description as a static Description(); QV_SAMPLE_SCRIPT_EXPORTS(class) then exports
// both entries.
//
// A script acts only through the host's callbacks and reads nothing else (no file, no
// clock, no generator of its own), so every machine that runs it gets the same calls.
#include "missions/records/ScriptApi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nSampleScript {

// The commands.
inline constexpr int32_t kNotifyCommand = 0x10000;
inline constexpr int32_t kTimerCommand = 0x200;
inline constexpr int32_t kGameClockTimer = 3;
inline constexpr int32_t kTrackCommand = 0x400;
inline constexpr int32_t kControlCommand = 0x4000;
inline constexpr int32_t kTakeFromAI = 0;
inline constexpr int32_t kRelationCommand = 0x40000;
// A ship's order; the one that switches an officer of its captain on or off, and the
// captain's fighter officer.
inline constexpr int32_t kOrderCommand = 0x1000;
inline constexpr int32_t kOfficerOrder = 8;
inline constexpr int32_t kFighterOfficer = 9;
inline constexpr int32_t kDebriefingCommand = 0x20000000;
inline constexpr int32_t kDebriefingLine = 1;
inline constexpr int32_t kDebriefingStatus = 2;
inline constexpr int32_t kEndCommand = 0x40000000;
inline constexpr int32_t kSignCommand = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kStartSignal = 8;

// The events (and the notify bits that ask for them).
inline constexpr int32_t kDestroyedEvent = 1;
inline constexpr int32_t kNearPointEvent = 0x8;
inline constexpr int32_t kTimerEvent = 32;

// The player's status.
inline constexpr int32_t kSuccess = 0x1;
inline constexpr int32_t kFailure = 0x10001;

// The relations a script answers: its own side, and at war; and the one it sets
// between allied teams.
inline constexpr int32_t kSameSide = 1;
inline constexpr int32_t kFriendly = 2;
inline constexpr int32_t kAtWar = 6;

// The map objects the sample maps place (kind; the value is the team, the location
// number or the body kind).
inline constexpr int32_t kNebula = 1;
inline constexpr int32_t kPlanet = 2;
inline constexpr int32_t kSun = 7;
inline constexpr int32_t kKeepOut = 8;
inline constexpr int32_t kAsteroids = 9;
inline constexpr int32_t kDust = 10;
inline constexpr int32_t kTeamStart = 17;
inline constexpr int32_t kLocation = 18;
inline constexpr int32_t kFirstLocation = 32;

inline constexpr int32_t kTeams = 20;
inline constexpr int32_t kPlayerTeam = 0;
inline constexpr int32_t kComputerTeam = 1;
// The key of the timer of a mission's time limit.
inline constexpr int32_t kTimeLimitKey = 1;
// The player's ships start at the player's team start; their assignments follow every
// computer ship's of the sample scripts. The ships the front end sets up for a computer
// team start at that team's start, with assignments of their own between the two.
inline constexpr int32_t kPlayerStart = 0;
inline constexpr int32_t kFirstPlayerAssignment = 200;
inline constexpr int32_t kFirstSetUpAssignment = 100;
inline constexpr int32_t kFormations = 9;
// The races of the four empires, as a mask.
inline constexpr uint32_t kFourEmpires = 0xF;
// A class of each of the four empires, by race (0 to 3).
using tEmpireClasses = std::array<const char*, 4>;
// The name of the ship a script gives the player itself.
inline constexpr const char* kOwnShipName = "Trainee";

// What a tutorial is made of besides its map and its own rule: its time limit in game
// seconds, the debriefing's two lines of its success and of its failure, and the classes
// of the ship it gives the player itself.
struct tTutorial {
    float fTimeLimit;
    std::array<const char*, 2> fSuccess, fFailure;
    tEmpireClasses fOwnShip;
};
inline constexpr int32_t kTutorialType = 2;
// The prestige of a tutorial's success.
inline constexpr int32_t kTutorialPrestige = 3;

// A description of the title, mission type and races.
inline tMissionDescription MakeDescription(const char* title, int32_t type, uint32_t races)
{
    tMissionDescription made;
    nScriptApi::SetInterfaceVersion(made, kScriptInterfaceVersion);
    made.fTitle = title;
    made.fMissionType = type;
    made.fRaceMask = races;
    return made;
}

// A team of the slot: played by a person (players 1) or by the computer (0), with one
// briefing for every race.
inline tTeamSpec MakeTeam(const char* name, int32_t slot, int32_t players, const char* briefing)
{
    tTeamSpec team;
    team.fName = name;
    team.fTeamWord = slot;
    team.fPlayerCount = players;
    for (std::string& text : team.fBriefings)
        text = briefing;
    return team;
}

// A tutorial's description: the title, the four empires, the list's place (the
// catalogue's search key), the selector's description after the title and the player's
// team "Cadet" with its briefing.
inline tMissionDescription MakeTutorialDescription(const char* title, int32_t listKey, const char* text,
                                                   const char* briefing)
{
    tMissionDescription made = MakeDescription(title, kTutorialType, kFourEmpires);
    made.fThirdText = std::string(title) + "<" + text;
    made.fEightWords[4] = listKey;
    made.AddTeam(MakeTeam("Cadet", kPlayerTeam, 1, briefing));
    return made;
}

inline tMissionMapDescription MakeMap(const char* name, int32_t width, int32_t height)
{
    tMissionMapDescription map;
    map.fName = name;
    map.fWidth = width;
    map.fHeight = height;
    return map;
}

// The icon the front end's mission map shows for an object of the kind (the value is the
// team of a team start): a body or cloud its kind's own (kind 2 is the hypermass the
// battle makes), a team start the player's or an enemy ship, a location a destination;
// 0 for none, as for a keep-out area.
inline constexpr int32_t MapIconOf(int32_t kind, int32_t value)
{
    if (kind == kTeamStart)
        return value == kPlayerTeam ? 15 : 14;
    if (kind == kLocation)
        return 18;
    return kind >= kNebula && kind <= 11 && kind != kKeepOut ? kind : 0;
}

// An object of the map at a cell, shown on the front end's map with its kind's icon.
inline void Place(tMissionMapDescription& map, int32_t kind, int32_t column, int32_t row, int32_t value = 0)
{
    const int32_t icon = MapIconOf(kind, value);
    map.fObjects.emplace_back(kind, column, row, icon != 0, value, icon, "");
}

// A ship asked of the host: at a team start (formation code about it), or near a cell.
inline tScriptShipRequest AtStart(const char* className, int32_t owner, int32_t aiControl, int32_t start,
                                  int32_t formation)
{
    tScriptShipRequest request;
    request.fEntry.fClassName = className;
    request.fEntry.fOwner = owner;
    request.fEntry.fAIControl = aiControl;
    request.fEntry.fFlagWord = formation;
    request.fEntry.SetStartIndex(start);
    return request;
}
inline tScriptShipRequest NearCell(const char* className, int32_t owner, int32_t aiControl, int32_t column, int32_t row,
                                   int32_t facingColumn, int32_t facingRow)
{
    tScriptShipRequest request;
    request.fEntry.fClassName = className;
    request.fEntry.fOwner = owner;
    request.fEntry.fAIControl = aiControl;
    request.fEntry.fMapX = column;
    request.fEntry.fMapY = row;
    request.fEntry.fFacingX = facingColumn;
    request.fEntry.fFacingY = facingRow;
    return request;
}

// The ships of a player's fleet in a battle of several players' fleets: at most three a
// team, each the one the game described for the team, asked for at the team's start in
// its place of the fleet's formation, with an assignment of its own (ten a team) and
// the described name, as a ship of the player's fleet.
inline constexpr int32_t kFleetShips = 3;
inline tScriptShipRequest FleetShip(const tShipDescription& ship, int32_t asked)
{
    constexpr std::array<int32_t, kFleetShips> places = {0x00, 0x30, 0x70};
    constexpr int32_t assignmentsPerTeam = 10;
    tScriptShipRequest request = AtStart(ship.fClassName, ship.fTeam, ship.fTeam * assignmentsPerTeam + asked + 1,
                                         ship.fTeam, places[static_cast<std::size_t>(asked % kFleetShips)]);
    request.fEntry.fShipName = ship.fShipName;
    request.fEntry.fPlayerShip = true;
    return request;
}

}  // namespace nSampleScript

template <class tScript>
class tSampleScript : public tMissionScriptObject {
public:
    void Initialize() override
    {
        for (std::vector<int32_t>& team : fShips)
            team.clear();
        fEnded = false;
        fPlayerShipsAsked = 0;
        fSetUpShipsAsked = 0;
        fComputerTeams.fill(false);
        fPersonsTeams.fill(false);
        fPlayerTeamDescribed = false;
        fPlayerRace = 0;
        Reset();
    }
    void SetupMission(tMissionSetup*) override {}
    // Every team is ready: the battle may start. A player's team that the game described
    // without a ship (a tutorial started from the menus, with an empty fleet) gets the
    // script's own ship for the player first, of the player's empire.
    void BeginMission() override
    {
        const nSampleScript::tEmpireClasses* own = PlayersOwnShip();
        if (own != nullptr && fPlayerTeamDescribed && fPlayerShipsAsked == 0)
            AskForPlayerShip(fPlayerRace < own->size() ? (*own)[fPlayerRace] : (*own)[0], nSampleScript::kOwnShipName);
        Sign(nSampleScript::kStartSignal);
    }
    // The battle runs: the time limit starts.
    void StartBattle() override
    {
        if (TimeLimit() > 0.0f)
            ArmTimer(nSampleScript::kTimeLimitKey, TimeLimit());
    }
    void BecameHost() override {}
    // Every ship of a team the script plays is watched until it is destroyed.
    bool AIShipCreated(int32_t owner, int32_t, int32_t shipId, int32_t) override
    {
        if (!Plays(owner))
            return false;
        fShips[static_cast<std::size_t>(owner)].push_back(shipId);
        Watch(shipId, WatchBits(owner, shipId));
        return true;
    }
    void HandleEvent(tScriptInfo* event) override
    {
        if (event == nullptr || fEnded)
            return;
        if (event->fKind == nSampleScript::kTimerEvent) {
            if (event->fInt[0] == nSampleScript::kTimeLimitKey && TimeLimit() > 0.0f)
                TimeUp();
            else if (event->fInt[0] != nSampleScript::kTimeLimitKey)
                TimerDue(event->fInt[0]);
            return;
        }
        if (event->fKind == nSampleScript::kDestroyedEvent && Remove(event->fPlayerID, event->fEntityID)) {
            Destroyed(event->fPlayerID);
            return;
        }
        ShipEvent(*event);
    }
    const tMissionDescription* GetDescription() override { return &tScript::Description(); }
    bool AcceptVersion(float version) override { return version == kScriptInterfaceVersion; }
    int32_t GetTeamRelation(int32_t a, int32_t b) override
    {
        return a == b ? nSampleScript::kSameSide : nSampleScript::kAtWar;
    }
    void SetCommandCallback(tScriptCommandCallback callback) override { fCommand = callback; }
    void SetCreateShipCallback(tCreateShipCallback callback) override { fCreateShip = callback; }
    void SetMessageCallback(tInGameMessageCallback) override {}
    // No sample script draws a number.
    void SetRandomCallback(tRandomCallback) override {}
    void SetQueryCallback(tQueryCallback) override {}
    // A team described as not played by a person is the computer's; the player's team
    // played by a person gives the player's race.
    void TeamDescriptionReceived(const tTeamDescription* team) override
    {
        if (team == nullptr || team->fTeam >= static_cast<uint32_t>(nSampleScript::kTeams))
            return;
        fComputerTeams[team->fTeam] = team->fFlag == 0;
        fPersonsTeams[team->fTeam] = team->fFlag != 0;
        if (team->fTeam == static_cast<uint32_t>(nSampleScript::kPlayerTeam) && team->fFlag != 0) {
            fPlayerTeamDescribed = true;
            fPlayerRace = team->fRace;
        }
    }
    // A ship of the player's team that the game describes is asked for at the team's
    // start, as a ship of the player's fleet under the computer's hand, each with an
    // assignment and a place of the formation of its own. A ship the game describes for
    // a computer team the script plays (a computer side's ship of the skirmish line-up) is
    // asked for at that team's start, beside the script's own ships of the team (the
    // formation's first place is theirs).
    void ShipDescriptionReceived(const tShipDescription* ship) override
    {
        if (ship == nullptr || ship->fTeam < 0 || ship->fTeam >= nSampleScript::kTeams)
            return;
        if (ship->fTeam != nSampleScript::kPlayerTeam) {
            if (!fComputerTeams[static_cast<std::size_t>(ship->fTeam)] || !Plays(ship->fTeam) || !AsksForSetUpShips())
                return;
            const tScriptShipRequest request = nSampleScript::AtStart(
                ship->fClassName, ship->fTeam, nSampleScript::kFirstSetUpAssignment + fSetUpShipsAsked, ship->fTeam,
                (1 + fSetUpShipsAsked % (nSampleScript::kFormations - 1)) << 4);
            ++fSetUpShipsAsked;
            CreateShip(request);
            return;
        }
        if (AsksForPlayerShips())
            AskForPlayerShip(ship->fClassName, ship->fShipName);
    }

protected:
    tSampleScript() = default;
    tSampleScript(const tSampleScript&) = default;
    tSampleScript& operator=(const tSampleScript&) = default;
    ~tSampleScript() = default;

    // What a script adds: its own state reset at every load, the teams whose ships it
    // watches (the player's and one computer team unless it says otherwise), the notify
    // bits of a new ship, its time limit in game seconds (none: 0) and what the end of
    // that time does, whether it takes the ships the game describes for the player's
    // team and for the other teams it plays, a team that lost a ship, any other event.
    virtual void Reset() {}
    virtual bool Plays(int32_t team) const
    {
        return team == nSampleScript::kPlayerTeam || team == nSampleScript::kComputerTeam;
    }
    virtual int32_t WatchBits(int32_t, int32_t) { return nSampleScript::kDestroyedEvent; }
    virtual float TimeLimit() const { return 0.0f; }
    virtual bool AsksForPlayerShips() const { return true; }
    virtual bool AsksForSetUpShips() const { return true; }
    // The classes of the ship the script gives the player itself when the game describes
    // none (a tutorial's), one for each empire; null: none.
    virtual const nSampleScript::tEmpireClasses* PlayersOwnShip() const { return nullptr; }
    virtual void TimeUp() {}
    // A timer the script armed with a key of its own (not the time limit's) is due.
    virtual void TimerDue(int32_t) {}
    virtual void Destroyed(int32_t) {}
    virtual void ShipEvent(const tScriptInfo&) {}

    void Command(tScriptInfo& command)
    {
        if (fCommand != nullptr)
            fCommand(&command);
    }
    void CreateShip(tScriptShipRequest request)
    {
        if (fCreateShip != nullptr)
            fCreateShip(&request);
    }
    void Sign(int32_t selector)
    {
        tScriptInfo sign;
        sign.fKind = nSampleScript::kSignCommand;
        sign.fInt[0] = selector;
        Command(sign);
    }
    // A timer of the key due after that many game seconds.
    void ArmTimer(int32_t key, float seconds)
    {
        tScriptInfo timer;
        timer.fKind = nSampleScript::kTimerCommand;
        timer.fInt[0] = nSampleScript::kGameClockTimer;
        timer.fInt[1] = key;
        timer.fFloat[0] = seconds;
        Command(timer);
    }
    // The ship's notify bits, all at once (the bits given replace the ship's).
    void Watch(int32_t ship, int32_t bits)
    {
        tScriptInfo watch;
        watch.fKind = nSampleScript::kNotifyCommand;
        watch.fEntityID = ship;
        watch.fInt[0] = bits;
        Command(watch);
    }
    // The ship's notify bits, and the near-point event once it comes within gap (tenths
    // of a world unit) of the cell.
    void Track(int32_t ship, int32_t bits, float gap, int32_t column, int32_t row)
    {
        tScriptInfo track;
        track.fKind = nSampleScript::kTrackCommand;
        track.fEntityID = ship;
        track.fInt[0] = bits;
        track.fFloat[0] = gap;
        track.fX = column;
        track.fY = row;
        Command(track);
    }
    // The officer of the ship's captain switched on or off (acted on where the ship is
    // driven).
    void SwitchOfficer(int32_t ship, int32_t officer, bool on)
    {
        tScriptInfo order;
        order.fKind = nSampleScript::kOrderCommand;
        order.fEntityID = ship;
        order.fInt[0] = nSampleScript::kOfficerOrder;
        order.fInt[1] = officer;
        order.fInt[2] = on ? 1 : 0;
        Command(order);
    }
    // The ship no longer commanded by the computer.
    void TakeFromAI(int32_t ship)
    {
        tScriptInfo control;
        control.fKind = nSampleScript::kControlCommand;
        control.fEntityID = ship;
        control.fInt[0] = nSampleScript::kTakeFromAI;
        Command(control);
    }

    // The team's relation towards the other from now on, on every machine (one way only:
    // the other's towards it is its own).
    void SetRelation(int32_t team, int32_t other, int32_t relation)
    {
        tScriptInfo set;
        set.fKind = nSampleScript::kRelationCommand;
        set.fInt[0] = relation;
        set.fInt[1] = team;
        set.fInt[2] = other;
        Command(set);
    }

    // The watched ships of the team still in the battle.
    const std::vector<int32_t>& Ships(int32_t team) const { return fShips[static_cast<std::size_t>(team)]; }
    bool Ended() const { return fEnded; }

    // A team's status at the mission's end: success, the prestige gained and the bonus.
    struct tEndStatus {
        bool fSuccess = false;
        int32_t fPrestige = 0;
        int32_t fBonus = 0;
    };
    // The debriefing (two lines) and status of the player's team with the prestige gained
    // and the bonus, and the mission's end; only once.
    void End(bool success, const std::string& first, const std::string& second, int32_t prestige, int32_t bonus = 0)
    {
        EndWith(first, second, [&](int32_t) { return tEndStatus{success, prestige, bonus}; });
    }
    // The same lines for the player's team and for every other team described as played
    // by a person (the script sends a team's debriefing to its machine), each with the
    // status statusOf(team) gives it, then the mission's end; only once.
    template <class tStatusOf>
    void EndWith(const std::string& first, const std::string& second, const tStatusOf& statusOf)
    {
        if (fEnded)
            return;
        fEnded = true;
        for (int32_t team = 0; team < nSampleScript::kTeams; ++team) {
            if (team != nSampleScript::kPlayerTeam && !fPersonsTeams[static_cast<std::size_t>(team)])
                continue;
            for (const std::string* text : {&first, &second}) {
                tScriptInfo line;
                line.fKind = nSampleScript::kDebriefingCommand;
                line.fPlayerID = team;
                line.fInt[0] = nSampleScript::kDebriefingLine;
                line.fText = text->c_str();
                Command(line);
            }
            const tEndStatus result = statusOf(team);
            tScriptInfo status;
            status.fKind = nSampleScript::kDebriefingCommand;
            status.fPlayerID = team;
            status.fInt[0] = nSampleScript::kDebriefingStatus;
            status.fInt[1] = result.fSuccess ? nSampleScript::kSuccess : nSampleScript::kFailure;
            status.fInt[2] = result.fSuccess ? 1 : 0;
            status.fInt[3] = result.fPrestige;
            status.fInt[4] = result.fBonus;
            Command(status);
        }
        tScriptInfo end;
        end.fKind = nSampleScript::kEndCommand;
        Command(end);
    }

private:
    // A ship of the player's fleet asked for at the team's start under the computer's
    // hand, with an assignment and a place of the formation of its own.
    void AskForPlayerShip(const char* className, const char* shipName)
    {
        tScriptShipRequest request = nSampleScript::AtStart(
            className, nSampleScript::kPlayerTeam, nSampleScript::kFirstPlayerAssignment + fPlayerShipsAsked,
            nSampleScript::kPlayerStart, (fPlayerShipsAsked % nSampleScript::kFormations) << 4);
        request.fEntry.fShipName = shipName;
        request.fEntry.fPlayerShip = true;
        ++fPlayerShipsAsked;
        CreateShip(request);
    }
    bool Remove(int32_t team, int32_t ship)
    {
        if (team < 0 || team >= nSampleScript::kTeams)
            return false;
        std::vector<int32_t>& ships = fShips[static_cast<std::size_t>(team)];
        const auto found = std::find(ships.begin(), ships.end(), ship);
        if (found == ships.end())
            return false;
        ships.erase(found);
        return true;
    }

    tScriptCommandCallback fCommand = nullptr;
    tCreateShipCallback fCreateShip = nullptr;
    std::array<std::vector<int32_t>, nSampleScript::kTeams> fShips;
    bool fEnded = false;
    int32_t fPlayerShipsAsked = 0;
    int32_t fSetUpShipsAsked = 0;
    std::array<bool, nSampleScript::kTeams> fComputerTeams{};
    // The teams described as played by a person (each has a machine of the session).
    std::array<bool, nSampleScript::kTeams> fPersonsTeams{};
    bool fPlayerTeamDescribed = false;
    uint32_t fPlayerRace = 0;
};

// A tutorial: it watches the player's team (a tutorial with a target team adds it), gives
// the player its own ship when the game describes none, and ends once: a failure at its
// time limit or when the player's team has lost its last ship, a success when another
// team it watches has lost its last one or its own rule calls Finish(true).
template <class tScript>
class tSampleTutorial : public tSampleScript<tScript> {
protected:
    // The tutorial's own constants.
    virtual const nSampleScript::tTutorial& Tutorial() const = 0;

    bool Plays(int32_t team) const override { return team == nSampleScript::kPlayerTeam; }
    void Finish(bool success)
    {
        const std::array<const char*, 2>& lines = success ? Tutorial().fSuccess : Tutorial().fFailure;
        this->End(success, lines[0], lines[1], success ? nSampleScript::kTutorialPrestige : 0);
    }

private:
    float TimeLimit() const override { return Tutorial().fTimeLimit; }
    void TimeUp() override { Finish(false); }
    void Destroyed(int32_t team) override
    {
        if (this->Ships(team).empty())
            Finish(team != nSampleScript::kPlayerTeam);
    }
    const nSampleScript::tEmpireClasses* PlayersOwnShip() const override { return &Tutorial().fOwnShip; }
};

// The two exports of a module whose script class is the argument.
#define QV_SAMPLE_SCRIPT_EXPORTS(tScript)                                                                              \
    extern "C" __attribute__((visibility("default"))) const tMissionDescription* MissionSpecEntry(float v)             \
    {                                                                                                                  \
        return v == kScriptInterfaceVersion ? &tScript::Description() : nullptr;                                       \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) tMissionScriptObject* ScriptEntry()                              \
    {                                                                                                                  \
        static tScript script;                                                                                         \
        return &script;                                                                                                \
    }
