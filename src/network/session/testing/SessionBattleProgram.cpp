// Test support: the game program's first state ("startup") fights the session battle of
// SessionBattleSetUp.h on the null connection instead of showing the front end. The
// application clock steps 25 ms a frame, and the null connection reads the same clock,
// started at QV_SESSION_SEED milliseconds (default 7): the session seeds the shared
// sequences from the stamp of the map's message, as every machine of a battle does, so
// the seed reaches the battle through that stamp. Once the session has started up, the
// state also seeds the shared sequences with it and queues the set-up; every frame it prints
// "frame N HASH", the world's hash with motion in hex, and after QV_SESSION_FRAMES
// frames (default 600) it quits. With QV_SESSION_FILM=record the battle is recorded as
// the automatic film "Auto1.rec" ([UI] AutoFilm on); with QV_SESSION_FILM=play the state
// queues nothing and seeds nothing and plays "Auto1.rec" back instead, in a world
// prepared with the battle's two teams.
//
// With QV_SESSION_MISSION=<title> the battle is instead the catalogue's mission of that
// title, set up through the set-up script as the skirmish screen does it (the local
// player on team 0 with one ship, then StartLocalGame with the entry's mission type);
// the frames are printed until the mission ends, or until QV_SESSION_FRAMES frames when
// that is set (0: until the mission ends). A title the catalogue does not hold lists
// the catalogue's missions, and the program ends with status 1, as it does whenever
// the battle cannot be set up. The battle
// screen's end handling is stood in for by the state "tactical" (which the mission map
// pushes): the mission's end event (518 or 519) sets a deadline of its delay in game
// seconds, once it passes the state queues the end of battle (17) to its own queue, and
// on the battle's end event (0x105) it builds and shows the debriefing, printing each
// text control as "name: text", and quits. As the battle screen sets the game clock's
// speed, the stand-in sets its multiplier each frame to QV_SESSION_MULTIPLIER (default
// 1), so that a test sees the mission's game seconds pass in fewer frames. With
// QV_SESSION_FILM=play the mission's film is played back instead (it holds every frame
// of the mission): QV_SESSION_FILM_FILE, a bare file name in the tree's root, or else
// "Auto1.rec"; a film whose playback damage ends names the cause and ends the program
// with status 1. After the last frame (and the debriefing) the program
// prints what the battle held (tBattleTally). Linked
// into the test program Quorvane2SessionBattle only.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Vantor/UI/App/Application.h"
#include "app/GameEvent.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "engine/sound/RandomSequence.h"
#include "entity/binding/EntityProcessServices.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "missions/Debriefing.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgId.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/session/testing/BattleTally.h"
#include "network/session/testing/SessionBattleSetUp.h"
#include "network/transport/NullNet.h"

namespace {

int64_t gMicros = 1;

int64_t SteppedMicros()
{
    return gMicros;
}

int64_t Setting(const char* name, int64_t fallback, int64_t low, int64_t high)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value >= low && value <= high ? value : fallback;
}

nSessionBattle::tBattleTally gTally;
// A mission's frame limit: QV_SESSION_FRAMES when set, else none (0).
int32_t gFrameLimit = 0;

// The frame's line: its number and the world's hash with motion; the application clock
// then steps one frame.
int32_t gFrame = 0;

// Whether a film is being played back; its playback ended by damage ends the program.
bool gPlaying = false;

// A film whose playback a fault ended (a record too long, the file ending inside a
// record) ended before the battle: the cause in one line, and status 1.
void CheckFilm()
{
    // The recorder closes a damaged film and keeps playing nothing; the fault is its last.
    const nFilmFile::eFilmError error = FilmRecorder().LastError();
    if (!gPlaying || error == nFilmFile::eFilmError::kNone)
        return;
    gPlaying = false;
    std::fflush(stdout);
    std::fprintf(stderr, "session battle: the film ended before the battle did: %s\n", nFilmFile::ErrorText(error));
    std::fflush(stderr);
    ThrowApplicationQuit(1);
}

// The film to play: QV_SESSION_FILM_FILE, a bare file name in the tree's root (no
// folder, not "." or ".."), else the newest automatic film. Empty when refused.
std::string FilmFileName()
{
    const char* set = std::getenv("QV_SESSION_FILM_FILE");
    if (set == nullptr)
        return tNetControl::kAutoFilms[0];
    const std::string name = set;
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos) {
        std::fprintf(stderr, "session battle: the film name \"%s\" is not a bare file name\n", set);
        return std::string();
    }
    return name;
}

void PrintFrame()
{
    CheckFilm();
    gTally.Count(EntityMgr());
    std::printf("frame %d %016" PRIX64 "\n", static_cast<int>(gFrame), WorldStateHash(EntityMgr(), kWorldHashMotion));
    std::fflush(stdout);
    gMicros += nSessionBattle::kFrameMillis * 1000;
    ++gFrame;
}

// The debriefing's text controls print themselves.
class tPrintedControls final : public tDebriefingControls {
public:
    bool SetControlText(const std::string& name, const std::string& text) override
    {
        std::printf("%s: %s\n", name.c_str(), text.c_str());
        std::fflush(stdout);
        return true;
    }
};

// The battle screen's end handling, standing in for it.
class tMissionEndState : public tGameState {
public:
    const char* GetName() const override { return "tactical"; }

    void Update() override
    {
        PrintFrame();
        if (gFrameLimit > 0 && gFrame >= gFrameLimit) {
            std::printf("the frame limit is reached: the battle runs on\n");
            gTally.Print();
            tGameStateMgr::Quit();
            return;
        }
        // As the battle screen sets the game clock's speed each frame.
        static const float sMultiplier = static_cast<float>(Setting("QV_SESSION_MULTIPLIER", 1, 1, 1000));
        GameClock().SetMultiplier(sMultiplier);
        tGameEvent event;
        while (tGameStateMgr::GetNextEvent(event)) {
            if (event.fType == static_cast<uint32_t>(tMissionScriptMgr::kEndKind) ||
                event.fType == static_cast<uint32_t>(tMissionScriptMgr::kEndKindCampaign)) {
                fDeadline = GameClock().GetGameTime() + static_cast<double>(std::max(event.fKey, 0));
            } else if (event.fType == tGameSession::kBattleEndedEvent) {
                Debrief();
                gTally.Print();
                tGameStateMgr::Quit();
            } else {
                OnEvent(event);
            }
        }
        if (fDeadline >= 0.0 && GameClock().GetGameTime() >= fDeadline) {
            fDeadline = -1.0;
            tNetControl& net = NetControl();
            net.mQueueMsgToQueue(nullptr, nullptr, tNetMsgId::kEndGame, net.mLocalPlayer(), static_cast<uint32_t>(-1),
                                 0.0);
        }
    }

private:
    static void Debrief()
    {
        tMissionScriptMgr& scripts = ProgramScriptManager();
        tScriptDebriefingSource source(scripts, *scripts.Parts().fTexts, scripts.TeamHost().SelectedDescription(),
                                       GameClock().SecondsSinceStart());
        BuildDebriefing(source, PlayerRecord());
        tPrintedControls controls;
        ShowDebriefing(source, controls);
    }

    double fDeadline = -1.0;
};

tMissionEndState gMissionEndState;

class tSessionBattleState : public tGameState {
public:
    const char* GetName() const override { return "startup"; }

    bool Enter() override
    {
        ResetRealTimer(SteppedMicros);
        // Without a mission 0 is the default; a mission runs to its end unless it is set.
        gFrameLimit = static_cast<int32_t>(Setting("QV_SESSION_FRAMES", 0, 0, 1000000));
        fFrames = gFrameLimit > 0 ? gFrameLimit : 600;
        fSeed = static_cast<uint32_t>(Setting("QV_SESSION_SEED", 7, 0, UINT32_MAX));
        const char* film = std::getenv("QV_SESSION_FILM");
        fFilm = film != nullptr ? film : "";
        const char* mission = std::getenv("QV_SESSION_MISSION");
        fMission = mission != nullptr ? mission : "";
        return true;
    }

    void Update() override
    {
        // A battle that cannot be set up ends the program with status 1.
        if (!fSetUp && !(fMission.empty() ? SetUp() : SetUpMission())) {
            std::fflush(stdout);
            std::fflush(stderr);
            ThrowApplicationQuit(1);
        }
        fSetUp = true;
        PrintFrame();
        if (fMission.empty() && gFrame >= fFrames) {
            gTally.Print();
            tGameStateMgr::Quit();
        }
    }

private:
    // The catalogue's mission of the title, set up as the skirmish screen does.
    bool SetUpMission()
    {
        tGameSession& session = GameSession();
        if (session.Teams() == nullptr || session.SetUp() == nullptr) {
            std::fprintf(stderr, "session battle: the session did not start up\n");
            return false;
        }
        tEntityMgr& world = EntityMgr();
        fHooks.Bind();
        // The session carries its parameters, which the set-up reads.
        const std::array<uint8_t, tNetControl::tSessionParams::kSize> params = tNetControl::tSessionParams{}.mWrite();
        fNull.mCreateSession("battle", 0, "", 1, params.data(), static_cast<uint32_t>(params.size()));
        tNetControl& net = NetControl();
        net.mOpenSession(fNull, kNetConnectionNull);
        world.SetPlayer(net.mLocalPlayer());
        world.ClaimHostBlock();
        session.SetBattle(nullptr);
        if (fFilm == "play") {
            // The film holds the mission's every frame; its playback prepares the battle.
            return StartPlayback(net);
        }
        session.SetUp()->SetUpBattle();
        EntityProcessServices().SharedSequence().mSetSeed(fSeed);
        EntityProcessServices().EntitySequence().mSetSeed(fSeed);
        tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
        catalogue.RefreshCatalogue();
        int32_t type = -1;
        for (const auto& entry : catalogue.Entries())
            if (entry->fTitle == fMission) {
                type = entry->fMissionType;
                break;
            }
        tShipSpecs spec;
        if (type < 0 || !ShipSpecManager().FindSpec(kClasses[0], spec)) {
            std::fprintf(stderr, "session battle: no mission %s among the catalogue's %d\n", fMission.c_str(),
                         catalogue.Count());
            for (const auto& entry : catalogue.Entries())
                std::fprintf(stderr, "  %s: %s, type %d\n", entry->fFileName.c_str(), entry->fTitle.c_str(),
                             entry->fMissionType);
            return false;
        }
        tSetupScript& setup = SetupScript();
        setup.ClearTeams();
        setup.SetLocalPlayer(tString("Player1"), 0, 0);
        setup.SetLocalShip(kClasses[0], 0, "Vigilant", spec.fHullType, 0);
        if (setup.StartLocalGame(fMission.c_str(), false, type) != 0) {
            std::fprintf(stderr, "session battle: mission %s does not start\n", fMission.c_str());
            return false;
        }
        return true;
    }

    bool SetUp()
    {
        tGameSession& session = GameSession();
        if (session.Teams() == nullptr) {
            std::fprintf(stderr, "session battle: the session did not start up\n");
            return false;
        }
        tEntityMgr& world = EntityMgr();
        fGroups.Bind();
        fHooks.Bind();
        fNull.mCreateSession("battle", 0, "", 1, nullptr, 0);
        tNetControl& net = NetControl();
        net.mOpenSession(fNull, kNetConnectionNull);
        world.SetPlayer(net.mLocalPlayer());
        world.SetHost();
        session.SetBattle(&fBattle);
        // This battle sets itself up: the game's map selection stays out of it.
        session.SetSetUp(nullptr);
        if (fFilm == "play") {
            tNetControl::tFilmSeams seams = net.mGetFilmSeams();
            seams.fPrepareBattle = [&session] { nSessionBattle::MakeTeams(*session.Teams()); };
            net.mSetFilmSeams(std::move(seams));
            return StartPlayback(net);
        }
        nSessionBattle::MakeTeams(*session.Teams());
        EntityProcessServices().SharedSequence().mSetSeed(fSeed);
        EntityProcessServices().EntitySequence().mSetSeed(fSeed);
        nSessionBattle::QueueMap(net);
        std::string error;
        for (int32_t side = 0; side < 2; ++side) {
            if (nSessionBattle::QueueShip(net, world, kClasses[side], side, error) < 0) {
                std::fprintf(stderr, "session battle: %s\n", error.c_str());
                return false;
            }
        }
        nSessionBattle::QueueReady(net);
        nSessionBattle::QueueStart(net);
        if (fFilm == "record" && !net.mStartAutoRecording("SessionBattle", "DefaultMap", 0)) {
            std::fprintf(stderr, "session battle: the film is not recorded: %s\n",
                         nFilmFile::ErrorText(FilmRecorder().LastError()));
            return false;
        }
        return true;
    }

    // The film of FilmFileName played back; false (the cause printed) when it does not play.
    static bool StartPlayback(tNetControl& net)
    {
        const std::string film = FilmFileName();
        if (film.empty())
            return false;
        if (!net.mStartPlayback(film.c_str())) {
            std::fprintf(stderr, "session battle: %s does not play: %s\n", film.c_str(),
                         nFilmFile::ErrorText(FilmRecorder().LastError()));
            return false;
        }
        gPlaying = true;
        return true;
    }

    static constexpr const char* kClasses[2] = {"CA-V", "CL-D"};
    tFunctionNetClock fClock{[this] { return static_cast<uint32_t>(gMicros / 1000) + fSeed; }};
    tNullNet fNull{fClock};
    tTractorGroupMgr fGroups{EntityMgr()};
    tShipSetHooks fHooks{EntityMgr()};
    nSessionBattle::tStartingBattle fBattle{NetControl()};
    bool fSetUp = false;
    int32_t fFrames = 600;
    uint32_t fSeed = 7;
    std::string fFilm;
    std::string fMission;
};

tSessionBattleState gSessionBattleState;

}  // namespace
