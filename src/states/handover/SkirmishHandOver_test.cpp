// The skirmish screen hands its battle to the program's session: the sample tree's
// "Patrol Drill" chosen on the screen, started by its start command (259) and fought on
// the null connection for 600 frames of a stepped clock, with the program's engine
// parts started as its start-up starts them. Each run is a fresh copy of the test
// process (the program's session, script manager and generators are process-wide and
// made once, as in the game), and a second run gives the same set-up record and the
// same world hash in every frame; so does a second skirmish after the first in one
// process, the first battle ended and left as the battle screen does. The screen draws through the recording stage of
// the screens' tests; the player record, the game, the session and the skirmish services are the program's own.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "ai/manager/AIManager.h"
#include "app/EngineParts.h"
#include "app/PauseClock.h"
#include "app/ShellHooks.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/specs/ShipSpecs.h"
#include "lockstep/RandomSequence.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "missions/records/MissionSetup.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgId.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "states/Skirmish.h"
#include "states/SkirmishServices.h"
#include "states/handover/HandOverTree.h"
#include "states/testing/ScreenTestSupport.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace nSkirmishHandOverTest {

namespace {

constexpr int32_t kFrames = 600;
using nHandOverTest::kFrameMicros;
constexpr const char* kMission = "Patrol Drill";

int64_t& gMicros = nHandOverTest::gSteppedMicros;

// What a run left: the set-up record as text, each frame's world hash (with motion) and
// the frames in which the simulation ran, and whether the player's ship flew at the end.
struct tRun {
    std::string fSetup;
    std::vector<uint64_t> fHashes;
    int32_t fRunningFrames = 0;
    int32_t fFirstRunningFrame = -1;
    // With the run taken on to the debriefing: the frames after the 600 until the screen
    // that follows the battle was "EndSkirmish" (-1: it was not), and the debriefing's
    // lines then.
    int32_t fDebriefingAfter = -1;
    int32_t fDebriefingLines = 0;
    uint32_t fStatus = 0;
    bool fPlayerShipAtEnd = false;
    // The classes of the computer side's ships at the end, in the world's order.
    std::string fComputerShips;
};

// The record's values that a battle is set up from: its texts, type, races, teams, the
// ships it names and the ships queued for the script.
std::string SetupText(const tMissionSetup& setup)
{
    std::string text = std::string("name ") + std::string(setup.GetName()) + "\ntitle " +
                       std::string(setup.GetTitle()) + "\ntype " + std::to_string(setup.fMissionType) + "\nraces " +
                       std::to_string(setup.fAlliedRace) + " " + std::to_string(setup.fEnemyRace) + "\nsystem " +
                       std::to_string(setup.fSystem) + "\n";
    const auto ship = [](const tScriptShipEntry& entry) {
        return std::string(entry.fClassName != nullptr ? entry.fClassName : "-") + " " +
               (entry.fShipName != nullptr ? entry.fShipName : "-") + " type " + std::to_string(entry.fClassType) +
               " owner " + std::to_string(entry.fOwner) + " ai " + std::to_string(entry.fAIControl) + " at " +
               std::to_string(entry.fMapX) + "," + std::to_string(entry.fMapY) + " player " +
               std::to_string(entry.fPlayerShip) + "\n";
    };
    for (const tScriptShipEntry& entry : setup.fShipEntries)
        text += "entry " + ship(entry);
    for (const tTeamDescription& team : setup.fTeamDescriptions)
        if (team.fTeam != 0 || team.fRace != 0 || team.fFlag != 0)
            text += "team " + std::to_string(team.fTeam) + " race " + std::to_string(team.fRace) + " flag " +
                    std::to_string(team.fFlag) + " spec " + std::to_string(team.fTeamSpecWord) + "\n";
    for (int32_t n = 0; n < setup.fPendingShipCount && n < tMissionSetup::kPendingShips; ++n)
        text += "pending " + ship(setup.fPendingShips[n]);
    return text;
}

class SkirmishHandOver : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        nHandOverTest::ProgramSessionHook();
        ScreenTest::SetUp();
    }
    void TearDown() override
    {
        SetSkirmishServices(nullptr);
        ScreenTest::TearDown();
    }

    // One run from a reset shell: the tree's copy as the current folder, the screen
    // entered, the drill selected and started, then the frames.
    std::vector<tRun> RunDrill(int32_t skirmishes = 1)
    {
        std::vector<tRun> runs(static_cast<size_t>(skirmishes));
        InTheTree([&](const std::filesystem::path&) {
            for (tRun& run : runs) {
                Fight(run);
                if (testing::Test::HasFatalFailure())
                    break;
                if (!fEndCommands.empty())
                    ToTheDebriefing(run);
                else
                    EndBattle();
                tGameStateMgr::ResetForTesting();
            }
        });
        return runs;
    }

    // The body run in a reset shell with a copy of the sample tree as the current folder
    // and the program's engine parts and session started.
    static void InTheTree(const std::function<void(const std::filesystem::path&)>& body)
    {
        nHandOverTest::InTheSampleTree(body);
    }

    // The battle ended as the battle screen ends it: the end of the game queued to this
    // machine, the frames until the session has ended the battle, then the screen's leave
    // through the program's battle services.
    void EndBattle()
    {
        tSessionHook& session = Hook<tSessionHook>();
        NetControl().QueueMsgToPlayer(NetControl().mLocalPlayer(), nullptr, nullptr, tNetMsgId::kEndGame, -1, 0.0);
        for (int32_t frame = 0; frame < kFrames && session.mIsActive(); ++frame) {
            gMicros += kFrameMicros;
            Frame();
            session.mUpdate();
        }
        EXPECT_FALSE(session.mIsActive()) << "the battle did not end";
        tState_Namespace_Tactical::BattleScreenServices().mLeaveSession();
    }

    // The battle commands of the player's keys (fEndCommands) are queued to the battle
    // screen, and the frames run until the screen has left the battle for the screen that
    // follows it (at most fMostFrames).
    void ToTheDebriefing(tRun& run)
    {
        tSessionHook& session = Hook<tSessionHook>();
        ASSERT_STREQ(Current(), "tactical");
        for (const uint32_t code : fEndCommands) {
            tGameEvent command;
            command.fType = code;
            tGameStateMgr::QueueEvent(command);
        }
        for (int32_t frame = 0; frame < fMostFrames; ++frame) {
            gMicros += kFrameMicros;
            Frame();
            session.mUpdate();
            if (std::string(Current()) == "EndSkirmish") {
                run.fDebriefingAfter = frame;
                run.fDebriefingLines = ProgramScriptManager().GetDebriefingCount();
                run.fPlayerShipAtEnd = EntityMgr().GetPlayerShip() != nullptr;
                run.fStatus = ProgramScriptManager().GetMissionStatus();
                return;
            }
        }
        ADD_FAILURE() << "the battle was followed by \"" << Current() << "\"";
    }

    // The drill chosen on the skirmish screen, the line-up changed by fLineUp, and its
    // start command (259) given.
    void ToTheStart()
    {
        using namespace tState_Namespace_Skirmish;
        // Each skirmish starts at the same moment of the stepped clock (a battle's seed is
        // the network time of its map's message) and with the AI's own generator set back.
        gMicros = 1;
        if (nAI::tAIManager* ai = GameSession().AI())
            ai->Random().Reset();
        // The set-up menu before it has the catalogue read.
        FrontEndGame().mLoadMissionList();
        ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("skirmish"));
        ASSERT_STREQ(Current(), "skirmish");
        tState_Skirmish& screen = tState_Skirmish::Instance();
        const std::vector<std::string>& missions = fControls.fLists[kMainListBox];
        int32_t row = -1;
        for (size_t n = 0; n < missions.size(); ++n)
            if (missions[n] == kMission)
                row = static_cast<int32_t>(n);
        ASSERT_GE(row, 0) << "the catalogue lists no " << kMission << " (" << missions.size() << " missions, "
                          << ProgramScriptManager().Catalogue().Count() << " in the catalogue at "
                          << ProgramScriptManager().Catalogue().Folder() << ", race " << FrontEndPlayer().mGetRace()
                          << ")";
        // Back on the screen after a skirmish the drill is shown and its row selected
        // already: a click on the row would start it.
        if (screen.mGetShownMission() != kMission) {
            fControls.mSelectListRow(kMainListBox, row);
            Command(kCmdListSelection);
            Frame();
        }
        ASSERT_EQ(screen.mGetShownMission(), kMission);
        if (fLineUp)
            fLineUp(screen);
        // The screen picks the computer side's classes from the machine's own generator,
        // set back so that a second run picks the same.
        LocalRandom().mSetSeed(1);
        Command(kCmdStartGame);
        Frame();
    }

    void Fight(tRun& run)
    {
        using namespace tState_Namespace_Skirmish;
        ToTheStart();
        if (HasFatalFailure())
            return;
        tState_Skirmish& screen = tState_Skirmish::Instance();
        ASSERT_NE(screen.mGetStartPhase(), 0)
            << "259 did not start the mission: side 0 slot 0 \"" << screen.mGetLineUp()->GetClassName(0, 0) << "\", "
            << ShipSpecManager().GetSpecCount() << " classes, the mission "
            << (SkirmishServices().mFindMission(kMission, 4) != nullptr ? "found" : "not found") << ", "
            << fControls.fNamedTexts[tState_Skirmish::kBriefingText];
        // The hand-over is the next frame's.
        tSessionHook& session = Hook<tSessionHook>();
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            gMicros += kFrameMicros;
            Frame();
            session.mUpdate();
            run.fHashes.push_back(WorldStateHash(EntityMgr(), kWorldHashMotion));
            run.fRunningFrames += session.mIsActive() ? 1 : 0;
            if (run.fFirstRunningFrame < 0 && session.mIsActive())
                run.fFirstRunningFrame = frame;
        }
        run.fPlayerShipAtEnd = EntityMgr().GetPlayerShip() != nullptr;
        run.fComputerShips = ComputerShips();
        // The record the script manager runs the mission with (its texts are the loaded
        // module's).
        if (const tMissionSetup* setup = ProgramScriptManager().GetSetupRecord())
            run.fSetup = SetupText(*setup);
    }

    // RunDrill in a fresh copy of this process, which has run no battle: the set-up text,
    // a line of hexadecimal digits per frame, the running frames and the player's ship
    // come back over the link.
    tRun RunDrillInAProcessOfItsOwn(int32_t skirmishes = 1)
    {
        const std::string text = nHandOverTest::InAProcessOfItsOwn([this, skirmishes] {
            const tRun run = RunDrill(skirmishes).back();
            std::string report = run.fSetup + kEndOfSetup;
            char line[32];
            for (uint64_t hash : run.fHashes) {
                std::snprintf(line, sizeof line, "%016" PRIX64 "\n", hash);
                report += line;
            }
            report += std::to_string(run.fRunningFrames) + " " + std::to_string(run.fFirstRunningFrame) + " " +
                      std::to_string(run.fDebriefingAfter) + " " + std::to_string(run.fDebriefingLines) + " " +
                      std::to_string(run.fStatus) + " " + (run.fPlayerShipAtEnd ? "1" : "0") + "\n" +
                      run.fComputerShips + "\n";
            return report;
        });
        tRun run;
        const size_t end = text.find(kEndOfSetup);
        if (end == std::string::npos)
            return run;
        run.fSetup = text.substr(0, end);
        std::istringstream lines(text.substr(end + std::char_traits<char>::length(kEndOfSetup)));
        std::string word;
        for (int32_t frame = 0; frame < kFrames && lines >> word; ++frame)
            run.fHashes.push_back(std::stoull(word, nullptr, 16));
        int32_t playerShip = 0;
        lines >> run.fRunningFrames >> run.fFirstRunningFrame >> run.fDebriefingAfter >> run.fDebriefingLines >>
            run.fStatus >> playerShip;
        run.fPlayerShipAtEnd = playerShip != 0;
        lines >> std::ws;
        std::getline(lines, run.fComputerShips);
        return run;
    }

    // The classes of the ships of the computer side's team in the world, in their order,
    // each followed by a space.
    static std::string ComputerShips()
    {
        std::vector<std::string> classes;
        for (tEntity* entity = EntityMgr().FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (const tEntityShip* ship = tEntityShip::Of(entity);
                ship != nullptr && entity->GetTeam() == kComputerTeam)
                classes.push_back(ship->GetClassName() != nullptr ? ship->GetClassName() : "?");
        std::sort(classes.begin(), classes.end());
        std::string text;
        for (const std::string& name : classes)
            text += name + " ";
        return text;
    }

    static constexpr const char* kEndOfSetup = "--\n";
    static constexpr int32_t kComputerTeam = 1;
    // The player's commands that lead the battle to its end (none: the battle is ended
    // as the battle screen ends it), and the frames they may take.
    std::vector<uint32_t> fEndCommands;
    int32_t fMostFrames = 1200;
    // Changes the line-up on the screen before the drill is started.
    std::function<void(tState_Namespace_Skirmish::tState_Skirmish&)> fLineUp;
    nShellTest::tRecordingState fPrevious{"Previous", nullptr};
};

TEST_F(SkirmishHandOver, ThePatrolDrillStartedOnTheScreenRunsAlikeInASecondProcess)
{
    const tRun run = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(run.fSetup.find("name PatrolDrill.scr\n"), std::string::npos) << run.fSetup;
    EXPECT_NE(run.fSetup.find("type 4\n"), std::string::npos) << run.fSetup;
    ASSERT_EQ(run.fHashes.size(), static_cast<size_t>(kFrames));
    EXPECT_GT(run.fRunningFrames, kFrames / 2) << "the battle did not run";
    EXPECT_TRUE(run.fPlayerShipAtEnd);
    // The battle moves: the hashes change from frame to frame.
    EXPECT_NE(run.fHashes[kFrames / 2], run.fHashes.back());

    const tRun second = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(second.fSetup, run.fSetup);
    ASSERT_EQ(second.fHashes.size(), run.fHashes.size());
    for (size_t frame = 0; frame < run.fHashes.size(); ++frame)
        ASSERT_EQ(second.fHashes[frame], run.fHashes[frame]) << "frame " << frame;
}

// The program's road to a second skirmish: the first battle ended and left as the battle
// screen ends and leaves it, the skirmish screen entered again, the drill started again
// at the same moment of the stepped clock. The second battle is set up as the first and
// runs as the first frame by frame. (The computer captains' chance decisions draw their
// manager's own machine-local generator, which runs on from battle to battle in one
// process and never has to match another machine's; it is set back for the comparison.)
TEST_F(SkirmishHandOver, ASecondSkirmishInTheSameProcessRunsAsTheFirst)
{
    const tRun run = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    const tRun second = RunDrillInAProcessOfItsOwn(2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(second.fSetup, run.fSetup);
    ASSERT_GE(second.fFirstRunningFrame, 0) << "the second battle never ran";
    EXPECT_EQ(second.fFirstRunningFrame, run.fFirstRunningFrame) << "the second battle started at another frame";
    ASSERT_EQ(second.fHashes.size(), run.fHashes.size());
    for (size_t frame = 0; frame < run.fHashes.size(); ++frame)
        ASSERT_EQ(second.fHashes[frame], run.fHashes[frame]) << "frame " << frame;
}

// The player's ship lost by its self-destruct ends the drill at once; the battle screen
// then leaves the skirmish's battle for its debriefing "EndSkirmish", whose mission
// lines are the drill's.
TEST_F(SkirmishHandOver, TheLostDrillLeadsTheBattleScreenToTheDebriefing)
{
    // The self-destruct, the battle command of the Delete key.
    fEndCommands = {0x1003B};
    const tRun run = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(run.fDebriefingAfter, 0) << "no debriefing after the battle";
    EXPECT_GT(run.fDebriefingLines, 0);
    EXPECT_FALSE(run.fPlayerShipAtEnd) << "the player's ship was not lost";
}

// The drill's time limit is 20 turns of game time: with the game speed raised by the
// player's key to its fastest (a turn every 10 real seconds) it ends the drill after
// 200 seconds, a success while the player's ship lives, and the battle screen leaves the
// battle for the debriefing with the drill's lines.
TEST_F(SkirmishHandOver, TheDrillsTimeLimitAtTheFastestSpeedLeadsToTheDebriefing)
{
    // The battle command of the "[" key, four steps from the default speed to the fastest.
    constexpr uint32_t kFaster = 0x1001A;
    fEndCommands = {kFaster, kFaster, kFaster, kFaster};
    // 200 seconds of 25 ms frames, the end's delay and the leave, and some to spare.
    fMostFrames = 9000;
    const tRun run = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    // The hand-over's 600 frames (15 s) came first.
    EXPECT_GE(run.fDebriefingAfter, (200000 - 15000) / 25) << "the drill ended before its time";
    EXPECT_LT(run.fDebriefingAfter, (200000 - 15000 + 20000) / 25);
    EXPECT_GT(run.fDebriefingLines, 0);
    EXPECT_EQ(run.fStatus & 0x10001u, 0x1u) << "not a success";
}

// The computer side's ships of the line-up join the drill beside the script's own
// frigate: the class the screen picks for the side by default, and in the advanced
// line-up the two ships hand-picked for it (the slots not ready stay out).
TEST_F(SkirmishHandOver, TheComputerSidesShipsOfTheLineUpJoinTheDrill)
{
    const tRun picked = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(picked.fComputerShips, "DDD DFF ") << picked.fSetup;

    fLineUp = [](tState_Namespace_Skirmish::tState_Skirmish& screen) {
        screen.mSetAdvancedForTesting(true);
        tState_Namespace_Skirmish::tSkirmConnector& lineUp = *screen.mGetLineUp();
        const char* classes[] = {"DDD", "DCA", "DFF"};
        for (int32_t slot = 0; slot < 3; ++slot) {
            lineUp.SetClassName(1, slot, classes[slot]);
            lineUp.SetReady(1, slot, slot < 2);
        }
    };
    const tRun handPicked = RunDrillInAProcessOfItsOwn();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(handPicked.fComputerShips, "DCA DDD DFF ") << handPicked.fSetup;
}

// A damaged part of the tree refuses the drill's start before anything is handed over:
// the skirmish scene stays, its briefing says what is missing or damaged, no battle
// starts in the frames after, and a second start is refused alike. One kind a run, each
// in a fresh copy of the test process: the drill's plug-in cut to half its length after
// the list was read, the model file of the player's ship cut to half, the battle's
// shield panel scene missing from the cast.
TEST_F(SkirmishHandOver, ADamagedMissionModelOrBattleSceneRefusesTheStartWithALine)
{
    using namespace tState_Namespace_Skirmish;
    struct tKind {
        const char* fName;
        // Damages the tree (or the stage's cast) and gives the line expected.
        std::function<std::string(const std::filesystem::path&, tState_Skirmish&)> fDamage;
    };
    // The refusal's line as the recording stage gives the key's text.
    const auto Refusal = [](const char* key, const std::string& name) {
        return std::string("text of ") + key + (name.empty() ? "" : " " + name);
    };
    const auto cut = [](const std::filesystem::path& file) {
        const auto size = std::filesystem::file_size(file);
        std::filesystem::resize_file(file, size / 2);
    };
    const tKind kinds[] = {
        {"mission",
         [&](const std::filesystem::path& tree, tState_Skirmish&) {
             cut(tree / "assets/scripts/PatrolDrill.scr");
             return Refusal(kMissionDamagedKey, "");
         }},
        {"model",
         [&](const std::filesystem::path& tree, tState_Skirmish& screen) {
             tShipSpecs spec;
             EXPECT_TRUE(ShipSpecManager().FindSpec(screen.mGetLineUp()->GetClassName(0, 0).c_str(), spec));
             const std::string model = spec.fGeometryFileName;
             EXPECT_FALSE(model.empty());
             cut(tree / model);
             return Refusal(kCannotLoadKey, std::filesystem::path(model).filename().string());
         }},
        {"scene",
         [&](const std::filesystem::path&, tState_Skirmish&) {
             fUI.fMissing.insert("A6_SHIELDS");
             return Refusal(kCannotLoadKey, "A6_SHIELDS");
         }},
    };
    for (const tKind& kind : kinds) {
        SCOPED_TRACE(kind.fName);
        nPlatform::tChildProcess child([&](nPlatform::tChildLink&) {
            InTheTree([&](const std::filesystem::path& tree) {
                std::string expected;
                fLineUp = [&](tState_Skirmish& screen) { expected = kind.fDamage(tree, screen); };
                ToTheStart();
                if (HasFatalFailure())
                    return;
                tState_Skirmish& screen = tState_Skirmish::Instance();
                for (int32_t start = 0; start < 2; ++start) {
                    EXPECT_EQ(screen.mGetStartPhase(), 0) << "start " << start;
                    EXPECT_EQ(fControls.fNamedTexts[tState_Skirmish::kBriefingText], expected) << "start " << start;
                    tSessionHook& session = Hook<tSessionHook>();
                    for (int32_t frame = 0; frame < 20; ++frame) {
                        gMicros += kFrameMicros;
                        Frame();
                        session.mUpdate();
                        EXPECT_FALSE(session.mIsActive()) << "a battle started, frame " << frame;
                    }
                    EXPECT_STREQ(Current(), "skirmish");
                    Command(kCmdStartGame);
                    Frame();
                }
                tGameStateMgr::ResetForTesting();
            });
            return testing::Test::HasFailure() ? 1 : 0;
        });
        EXPECT_TRUE(child.mWait().mExitedWith(0)) << "the refusal failed: its report is above";
    }
}

}  // namespace

}  // namespace nSkirmishHandOverTest
