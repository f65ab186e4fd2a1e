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
// the mission map pushes the battle screen "tactical", which fights it to its
// debriefing (src/states/testing/SessionBattleEnd.cpp), or until QV_SESSION_FRAMES
// frames when that is set (0: until the mission ends). A title the catalogue does not
// hold lists the catalogue's missions, and the program ends with status 1, as it does
// whenever the battle cannot be set up. With QV_SESSION_FILM=play the mission's film is
// played back instead (it holds every frame of the mission): QV_SESSION_FILM_FILE, a
// bare file name in the tree's root, or else "Auto1.rec"; a film whose playback damage
// ends names the cause and ends the program with status 1. After the last frame (and the
// debriefing) the program prints what the battle held (tBattleTally). Linked into the
// test program Quorvane2SessionBattle only.
#include "network/session/testing/SessionBattleProgram.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Vantor/UI/App/Application.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "engine/sound/RandomSequence.h"
#include "entity/binding/EntityProcessServices.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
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

// The frame's number.
int32_t gFrame = 0;

nSessionBattle::tBattleTally gTally;
// A mission's frame limit: QV_SESSION_FRAMES when set, else none (0).
int32_t gFrameLimit = 0;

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

// The film of FilmFileName played back; false (the cause printed) when it does not play.
bool StartPlayback(tNetControl& net)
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

}  // namespace

int64_t nSessionBattleProgram::Setting(const char* name, int64_t fallback, int64_t low, int64_t high)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    return *end == '\0' && value >= low && value <= high ? value : fallback;
}

void nSessionBattleProgram::PrintFrame()
{
    CheckFilm();
    gTally.Count(EntityMgr());
    std::printf("frame %d %016" PRIX64 "\n", static_cast<int>(gFrame), WorldStateHash(EntityMgr(), kWorldHashMotion));
    std::fflush(stdout);
    StepClock();
}

bool nSessionBattleProgram::FrameLimitReached()
{
    return gFrameLimit > 0 && gFrame >= gFrameLimit;
}

void nSessionBattleProgram::PrintTally()
{
    gTally.Print();
}

void nSessionBattleProgram::StepClock()
{
    gMicros += nSessionBattle::kFrameMillis * 1000;
    ++gFrame;
}

namespace {

using nSessionBattleProgram::PrintFrame;
using nSessionBattleProgram::Setting;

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
        std::string error;
        if (!nSessionBattle::StartCatalogueMission(fMission, kClasses[0], error)) {
            std::fprintf(stderr, "session battle: %s\n", error.c_str());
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
