// The sample mission "Intercept", a skirmish (mission type 4): the player's team 0
// meets three computer ships of team 1 on the map "InterceptMap" (256 cells a side: two
// team starts, a sun, an asteroid field, a dust cloud, a keep-out mark and a derelict
// ship). The computer ships are asked for while the mission is set up, each ship of the
// player's team that the game describes is asked for at the team's start, as a ship of
// the player's fleet under the computer's hand, and each ship the game describes for the
// computer's team (described as the computer's) joins the three at their start; once
// every team is ready the script gives the start signal (message 78), and once the
// battle runs it arms a timer of 300 game seconds. The mission ends when one side has
// lost its last ship or the timer runs out: the player's team gets its status (a success
// when the computer side is gone, else a failure; prestige 10, bonus 5) and two
// debriefing lines, and the mission end (79) follows.
#include "SampleScript.h"
#include "missions/records/ScriptApi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kPlayerTeam = 0;
constexpr int32_t kComputerTeam = 1;
constexpr int32_t kComputerShips = 3;
constexpr int32_t kComputerStart = 1;
constexpr int32_t kPlayerStart = 0;
// The assignments of the player's ships follow those of the computer's.
constexpr int32_t kFirstPlayerAssignment = kComputerShips + 1;
constexpr float kBattleSeconds = 300.0f;
constexpr int32_t kTimerKey = 1;
constexpr int32_t kPrestige = 10;
constexpr int32_t kBonus = 5;

// The command codes and the events the script uses.
constexpr int32_t kNotifyCommand = 0x10000;
constexpr int32_t kTimerCommand = 0x200;
constexpr int32_t kGameClockTimer = 3;
constexpr int32_t kDebriefingCommand = 0x20000000;
constexpr int32_t kDebriefingLine = 1;
constexpr int32_t kDebriefingStatus = 2;
constexpr int32_t kSignCommand = static_cast<int32_t>(0x80000000u);
constexpr int32_t kStartSignal = 8;
constexpr int32_t kDestroyedEvent = 1;
constexpr int32_t kTimerEvent = 32;
constexpr int32_t kSuccess = 0x1;
constexpr int32_t kFailure = 0x10001;

// The formations of the three computer ships about their start.
constexpr std::array<int32_t, kComputerShips> kFormations = {0x00, 0x30, 0x70};
// The ships the front end sets up for the computer side (the skirmish line-up's) take
// the other places about the same start, and assignments after every player ship's.
constexpr std::array<int32_t, 6> kSetUpFormations = {0x10, 0x20, 0x40, 0x50, 0x60, 0x80};
constexpr int32_t kFirstSetUpAssignment = 100;

class tIntercept final : public tMissionScriptObject {
public:
    void Initialize() override
    {
        for (std::vector<int32_t>& side : fShips)
            side.clear();
        fEnded = false;
        fPlayerShipsAsked = 0;
        fSetUpShipsAsked = 0;
        fComputerSide = false;
    }
    void SetupMission(tMissionSetup*) override
    {
        if (fCreateShip == nullptr)
            return;
        for (int32_t i = 0; i < kComputerShips; ++i) {
            tScriptShipRequest request;
            request.fEntry.fClassName = "CL-D";
            request.fEntry.fOwner = kComputerTeam;
            request.fEntry.fAIControl = i + 1;
            request.fEntry.fFlagWord = kFormations[static_cast<std::size_t>(i)];
            request.fEntry.SetStartIndex(kComputerStart);
            fCreateShip(&request);
        }
    }
    void BeginMission() override
    {
        tScriptInfo start;
        start.fKind = kSignCommand;
        start.fInt[0] = kStartSignal;
        Command(start);
    }
    void StartBattle() override
    {
        tScriptInfo timer;
        timer.fKind = kTimerCommand;
        timer.fInt[0] = kGameClockTimer;
        timer.fInt[1] = kTimerKey;
        timer.fFloat[0] = kBattleSeconds;
        Command(timer);
    }
    void BecameHost() override {}
    // Every ship of a side is watched until it is destroyed.
    bool AIShipCreated(int32_t owner, int32_t, int32_t shipId, int32_t) override
    {
        if (owner != kPlayerTeam && owner != kComputerTeam)
            return false;
        fShips[static_cast<std::size_t>(owner)].push_back(shipId);
        tScriptInfo watch;
        watch.fKind = kNotifyCommand;
        watch.fEntityID = shipId;
        watch.fInt[0] = kDestroyedEvent;
        Command(watch);
        return true;
    }
    void HandleEvent(tScriptInfo* event) override
    {
        if (event == nullptr || fEnded)
            return;
        if (event->fKind == kTimerEvent && event->fInt[0] == kTimerKey) {
            End(fShips[kComputerTeam].empty());
            return;
        }
        if (event->fKind != kDestroyedEvent)
            return;
        const int32_t team = event->fPlayerID;
        if (team != kPlayerTeam && team != kComputerTeam)
            return;
        std::vector<int32_t>& side = fShips[static_cast<std::size_t>(team)];
        const auto ship = std::find(side.begin(), side.end(), event->fEntityID);
        if (ship == side.end())
            return;
        side.erase(ship);
        if (side.empty())
            End(team == kComputerTeam);
    }
    const tMissionDescription* GetDescription() override { return &Description(); }
    bool AcceptVersion(float version) override { return version == kScriptInterfaceVersion; }
    int32_t GetTeamRelation(int32_t a, int32_t b) override { return a == b ? 1 : 6; }
    void SetCommandCallback(tScriptCommandCallback callback) override { fCommand = callback; }
    void SetCreateShipCallback(tCreateShipCallback callback) override { fCreateShip = callback; }
    void SetMessageCallback(tInGameMessageCallback) override {}
    void SetRandomCallback(tRandomCallback) override {}
    void SetQueryCallback(tQueryCallback) override {}
    // The computer's team described as not played by a person: the ships described for it
    // are the front end's.
    void TeamDescriptionReceived(const tTeamDescription* team) override
    {
        if (team != nullptr && team->fTeam == static_cast<uint32_t>(kComputerTeam))
            fComputerSide = team->fFlag == 0;
    }
    void ShipDescriptionReceived(const tShipDescription* ship) override
    {
        if (ship == nullptr || fCreateShip == nullptr)
            return;
        if (ship->fTeam == kComputerTeam && fComputerSide) {
            tScriptShipRequest request;
            request.fEntry.fClassName = ship->fClassName;
            request.fEntry.fOwner = kComputerTeam;
            request.fEntry.fAIControl = kFirstSetUpAssignment + fSetUpShipsAsked;
            request.fEntry.fFlagWord =
                kSetUpFormations[static_cast<std::size_t>(fSetUpShipsAsked) % kSetUpFormations.size()];
            request.fEntry.SetStartIndex(kComputerStart);
            ++fSetUpShipsAsked;
            fCreateShip(&request);
            return;
        }
        if (ship->fTeam != kPlayerTeam)
            return;
        tScriptShipRequest request;
        request.fEntry.fClassName = ship->fClassName;
        request.fEntry.fShipName = ship->fShipName;
        request.fEntry.fOwner = kPlayerTeam;
        request.fEntry.fPlayerShip = true;
        request.fEntry.fAIControl = kFirstPlayerAssignment + fPlayerShipsAsked;
        request.fEntry.fFlagWord = kFormations[static_cast<std::size_t>(fPlayerShipsAsked) % kFormations.size()];
        request.fEntry.SetStartIndex(kPlayerStart);
        ++fPlayerShipsAsked;
        fCreateShip(&request);
    }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = MakeDescription();
        return description;
    }

private:
    void Command(tScriptInfo& command)
    {
        if (fCommand != nullptr)
            fCommand(&command);
    }

    void End(bool success)
    {
        fEnded = true;
        const char* lines[2] = {success ? "[PLAYER_NAME] intercepted the raiders."
                                        : "The raiders got past [PLAYER_NAME].",
                                success ? "[PLAYER_SHIP_NAME] holds the line." : "[PLAYER_SHIP_NAME] falls back."};
        for (const char* text : lines) {
            tScriptInfo line;
            line.fKind = kDebriefingCommand;
            line.fPlayerID = kPlayerTeam;
            line.fInt[0] = kDebriefingLine;
            line.fText = text;
            Command(line);
        }
        tScriptInfo status;
        status.fKind = kDebriefingCommand;
        status.fPlayerID = kPlayerTeam;
        status.fInt[0] = kDebriefingStatus;
        status.fInt[1] = success ? kSuccess : kFailure;
        status.fInt[2] = success ? 1 : 0;
        status.fInt[3] = kPrestige;
        status.fInt[4] = kBonus;
        Command(status);
        tScriptInfo end;
        end.fKind = nSampleScript::kEndCommand;
        Command(end);
    }

    static tMissionDescription MakeDescription()
    {
        tMissionDescription made;
        nScriptApi::SetInterfaceVersion(made, kScriptInterfaceVersion);
        made.fTitle = "Intercept";
        made.fMissionType = 4;
        // Offered to the four empires.
        made.fRaceMask = 0xF;
        const char* names[2] = {"Interceptors", "Raiders"};
        for (int32_t i = 0; i < 2; ++i) {
            tTeamSpec team;
            team.fName = names[i];
            team.fPlayerCount = i == kPlayerTeam ? 1 : 0;
            team.fTeamWord = i;
            for (int32_t race = 0; race < tTeamSpec::kBriefingCount; ++race)
                team.fBriefings[race] = i == kPlayerTeam ? "Stop the three raiders." : "Break through.";
            made.AddTeam(team);
        }
        tMissionMapDescription map;
        map.fName = "InterceptMap";
        map.fWidth = 256;
        map.fHeight = 256;
        // Kind, column, row, shown on the front end's map, value, its icon there, name: the
        // team starts as the player's and an enemy ship, the sun, asteroids and dust as
        // themselves; the keep-out area and the ship have no icon.
        map.fObjects.emplace_back(17, 60, 128, true, kPlayerTeam, 15, "");
        map.fObjects.emplace_back(17, 196, 128, true, kComputerTeam, 14, "");
        map.fObjects.emplace_back(7, 128, 40, true, 0, 7, "");
        map.fObjects.emplace_back(9, 128, 170, true, 0, 9, "");
        map.fObjects.emplace_back(10, 100, 200, true, 0, 10, "");
        map.fObjects.emplace_back(8, 128, 128, false, 0, 0, "");
        map.fObjects.emplace_back(20, 150, 90, false, 0, 0, "CA-V");
        made.fMaps.push_back(map);
        return made;
    }

    tScriptCommandCallback fCommand = nullptr;
    tCreateShipCallback fCreateShip = nullptr;
    // The watched ships of each side still in the battle.
    std::array<std::vector<int32_t>, 2> fShips;
    bool fEnded = false;
    int32_t fPlayerShipsAsked = 0;
    int32_t fSetUpShipsAsked = 0;
    bool fComputerSide = false;
};

}  // namespace

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

QV_EXPORT const tMissionDescription* MissionSpecEntry(float version)
{
    return version == kScriptInterfaceVersion ? &tIntercept::Description() : nullptr;
}

QV_EXPORT tMissionScriptObject* ScriptEntry()
{
    static tIntercept script;
    return &script;
}
