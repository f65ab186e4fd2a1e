#pragma once
// Test support of the sample tree's mission scripts: the script manager over a data tree
// of its own that holds copies of the sample modules, with script calls that keep the
// script's commands and ship requests as they come (nothing is carried out), and the
// commands written as text lines: "kind entity team int0 .. int4 float0", then " @x,y"
// when a cell is given, then the text when there is one.
#include "QvTestPaths.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptContext.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/MissionSetup.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "network/msg/NetMsgScript.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nSampleScriptTest {

class tKeptCalls : public tScriptCalls {
public:
    void Command(tMissionScriptMgr&, tScriptInfo& command) override
    {
        std::string line = std::to_string(static_cast<uint32_t>(command.fKind)) + " " +
                           std::to_string(command.fEntityID) + " " + std::to_string(command.fPlayerID);
        for (const int32_t value : command.fInt)
            line += " " + std::to_string(value);
        line += " " + std::to_string(static_cast<int32_t>(command.fFloat[0]));
        if (command.fX != 0 || command.fY != 0)
            line += " @" + std::to_string(command.fX) + "," + std::to_string(command.fY);
        if (command.fText != nullptr)
            line += std::string(" ") + command.fText;
        fCommands.push_back(line);
    }
    void CreateShip(tMissionScriptMgr&, tScriptShipRequest& request) override { fShips.push_back(request.fEntry); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(fCommands);
        return taken;
    }
    std::vector<std::string> fCommands;
    std::vector<tScriptShipEntry> fShips;
};

// The commands the sample scripts give, as the kept calls write them.
inline constexpr const char* kStartSignal = "2147483648 0 0 8 0 0 0 0 0";
inline constexpr const char* kEnd = "1073741824 0 0 0 0 0 0 0 0";
inline std::string Timer(int32_t seconds)
{
    return "512 0 0 3 1 0 0 0 " + std::to_string(seconds);
}
inline std::string Watch(int32_t id, int32_t bits = 1)
{
    return "65536 " + std::to_string(id) + " 0 " + std::to_string(bits) + " 0 0 0 0 0";
}
// The team's relation towards the other.
inline std::string Relation(int32_t team, int32_t other, int32_t relation)
{
    return "262144 0 0 " + std::to_string(relation) + " " + std::to_string(team) + " " + std::to_string(other) +
           " 0 0 0";
}
// A debriefing line and status for the team (the player's by default).
inline std::string Line(const std::string& text, int32_t team = 0)
{
    return "536870912 0 " + std::to_string(team) + " 1 0 0 0 0 0 " + text;
}
inline std::string Status(bool success, int32_t prestige, int32_t bonus, int32_t team = 0)
{
    return "536870912 0 " + std::to_string(team) + " 2 " + (success ? "1 1 " : "65537 0 ") + std::to_string(prestige) +
           " " + std::to_string(bonus) + " 0";
}
// The two debriefing lines, the status and the end.
inline std::vector<std::string> Ending(const std::string& first, const std::string& second, bool success,
                                       int32_t prestige, int32_t bonus)
{
    return {Line(first), Line(second), Status(success, prestige, bonus), kEnd};
}

// The sample tree's module of that file name.
inline std::string SampleModule(const std::string& file)
{
    return std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts/" + file;
}

// The manager with a module of the sample tree loaded from a tree of its own.
class tSampleScriptRun {
public:
    explicit tSampleScriptRun(const std::string& file)
    {
        fFolder.Write("tree/assets/scripts/" + file, nPlatform::ReadFileText(SampleModule(file)));
        fContext.fDataRoot = fFolder / "tree";
        fParts.fContext = &fContext;
        fParts.fFilm = &fFilm;
        // Every class is known, at 100 points.
        fParts.fClassBPV = [](const std::string&) { return 100; };
        fManager = std::make_unique<tMissionScriptMgr>(fParts);
        fManager->SetCalls(&fCalls);
        fLoaded = fManager->LoadScript(file);
    }

    tMissionScriptMgr& Manager() { return *fManager; }
    bool Loaded() const { return fLoaded; }
    tMissionDescription Description() const
    {
        tMissionDescription description;
        EXPECT_TRUE(fManager->GetScriptDescription(description));
        return description;
    }
    // The mission set up, begun and its battle started.
    void Start()
    {
        tMissionSetup setup;
        ASSERT_TRUE(fManager->StartWithSetup(setup));
        ASSERT_TRUE(fManager->BeginMission());
        fManager->StartBattle();
    }
    void Event(int32_t kind, int32_t team, int32_t id, int32_t value = 0)
    {
        tShipSystemsInfo event;
        event.fKind = kind;
        event.fEntityID = id;
        event.fPlayerID = team;
        event.fInt[0] = value;
        fManager->DeliverEvent(event);
    }
    void Destroyed(int32_t team, int32_t id) { Event(1, team, id); }
    // The game describes the team, played by a person or not (the computer's), of the race.
    void DescribeTeam(int32_t team, bool person, uint32_t race = 0)
    {
        fManager->DeliverTeamDescription(tTeamDescription(static_cast<uint32_t>(team), race, person ? 1 : 0, 0, 0));
    }
    // The game describes a ship of the team.
    void Describe(int32_t team, const char* className, const char* shipName)
    {
        tShipDescription ship;
        ship.fTeam = team;
        ship.fClassName = className;
        ship.fShipName = shipName;
        fManager->DeliverShipDescription(ship);
    }
    void TimerDue() { Event(32, 0, 0, 1); }

    tKeptCalls fCalls;

private:
    nPlatform::tTestFolder fFolder;
    tScriptContext fContext;
    nScriptHostTest::tFilmState fFilm;  // idle
    tScriptMgrParts fParts;
    std::unique_ptr<tMissionScriptMgr> fManager;
    bool fLoaded = false;
};

}  // namespace nSampleScriptTest
