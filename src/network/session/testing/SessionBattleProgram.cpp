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
// title (of several, the one whose file name sorts first), or of that module file name
// ("Vhl_2Picket.scr"), set up through the set-up script as the skirmish screen does it (the local
// player on team 0 with one ship, then StartLocalGame with the entry's mission type);
// the mission map pushes the battle screen "tactical", which fights it to its
// debriefing (src/states/testing/SessionBattleEnd.cpp), or until QV_SESSION_FRAMES
// frames when that is set (0: until the mission ends). A title the catalogue does not
// hold lists the catalogue's missions, and the program ends with status 1, as it does
// whenever the battle cannot be set up. With QV_SESSION_FILM=play the mission's film is
// played back instead (it holds every frame of the mission): QV_SESSION_FILM_FILE, a
// bare file name in the tree's root, or else "Auto1.rec"; a film whose playback damage
// ends names the cause and ends the program with status 1. After the last frame (and the
// debriefing) the program prints what the battle held (tBattleTally) and how many
// messages the session refused. With QV_SESSION_SOUND=1 the game's sound manager is
// started as the intro starts it (full volumes), so that the battle is heard.
//
// With QV_SESSION_PEERS=2 the battle (not a film) is fought by two processes: before the
// shell starts the program forks the second peer, which runs the same program as guest
// (player 2) over the parent–child link (tSessionLinkNet); without a mission the host
// queues the map, each machine its own ship from its own id block, which its own AI
// drives. With a mission the session's parameters carry its checksum, by which the guest
// takes its catalogue's entry; the lobby puts the host's player on team 0 and the
// guest's on team 2 (the fleet battles' second alliance); the host drives every computer
// ship, and the guest, which drives none, reports itself ready once the host's start
// signal reached it, so that both start in the same frame; the worlds are compared from
// the battle's start. After every frame each sends the other its world hash without motion (the
// machines' copies of the other's ships follow corrections) with the frame's sends,
// and a difference ends both with status 1, the host printing the first differing frame
// and the parts of the hash that differ (each entity's share, the world's). A peer that
// dies or falls silent ends the other with one line and status 1. Only the host prints
// frame lines and the closing counts; the guest prints the messages it refused.
// Test switches: QV_SESSION_FORGE=1, the guest sends forged frames at frame 200 (the
// host's game speed, a target change for the host's ship), which both machines refuse;
// QV_SESSION_GUEST_DIES=<frame>, the guest kills itself before that frame's exchange;
// QV_SESSION_GUEST_DIVERGES=<frame>, the guest's copy of the host's ship takes the
// guest's team in that frame without a message.
//
// With QV_SESSION_NET=ip the two machines are two programs started apart, each in its own
// tree, QV_SESSION_ROLE=host or guest, over the program's transport wrapped in the round
// connection (tRoundNet) instead of the link: the host selects "IP", connects on the
// tree's [Network] SessionPort, hosts "battle" and waits for the guest; the guest connects
// to 127.0.0.1 on that port and searches every second (a line each time, at most 30 s,
// then status 1) until it finds "battle" ("session battle: found battle at
// 127.0.0.1:PORT"), then joins. Both print frame lines, counts and debriefings. A machine
// whose other left goes on alone with one line ("the second peer left the session at
// frame N, S s after its last round", the guest's "the first peer"), and a guest that the
// transport makes host says so ("this machine is the host from frame N"). Their closing
// counts also give the orders this machine sent for computer ships (before and after it
// became host, when it did).
// QV_SESSION_HOST_DIES=<frame>: the host kills itself before that frame's round.
// Linked into the test program Quorvane2SessionBattle only.
#include "network/session/testing/SessionBattleProgram.h"

#include "Vantor/UI/App/Application.h"
#include "app/App3dBase.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "app/ProgramRun.h"
#include "entity/binding/EntityProcessServices.h"
#include "entity/binding/ShipSetHooks.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "lockstep/RandomSequence.h"
#include "network/FilmRecorder.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/session/testing/BattleTally.h"
#include "network/session/testing/RoundNet.h"
#include "network/session/testing/SessionBattleSetUp.h"
#include "network/session/testing/SessionLinkNet.h"
#include "network/transport/NullNet.h"
#include "platform/Clock.h"
#include "platform/LittleEndian.h"
#include "platform/testing/ProcessTestSupport.h"
#include "sound/SndMgr.h"
#include "sound/mixer/SndMgrMiles.h"

#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// With two processes: the link to the other, and whether this process is the guest,
// which prints no frame lines or counts (the host prints them).
nPlatform::tChildLink* gPeerLink = nullptr;
bool gGuest = false;
// Whether the battle ran all its frames (not closed by the user before).
bool gRanToItsEnd = false;

// This machine's connection over the link once the battle is set up, and the rounds'
// test switches.
tSessionLinkNet* gLinkNet = nullptr;
int64_t gLastRound = 0;
bool gForge = false;
int32_t gGuestDies = -1;
int32_t gGuestDiverges = -1;
constexpr int32_t kForgeFrame = 200;
// Whether the battle is a catalogue mission; what a machine sends for its hash while a
// mission's set-up is built.
bool gMission = false;
constexpr uint64_t kSettingUpMark = 0;
bool gGuestReported = false;

// With QV_SESSION_NET=ip: this machine's round connection over the program's transport,
// and the rounds' state once the other left.
tRoundNet* gRound = nullptr;
bool gIp = false;
int32_t gHostDies = -1;
bool gLeftReported = false;
bool gHostReported = false;

// Whether two machines fight the battle (over the link or the transport).
bool TwoMachines()
{
    return gPeerLink != nullptr || gIp;
}

// The guest of a mission drives no ship (the host drives every computer ship), so no ship
// of its own reports it ready, and the start would wait for each machine's own SynchWait,
// which ends a round later on the guest. It reports itself ready once the host's start
// signal has reached it; the report runs a short while after it was sent, once both
// machines have it, so both see the last report, and start, in the same frame.
void ReportGuestReady()
{
    if (!gGuest || !gMission || gGuestReported || !GameSession().StartReceived())
        return;
    gGuestReported = true;
    nSessionBattle::QueueReady(NetControl());
}

// The battle on two processes: the second forked before the shell starts, running
// the same program as guest. The host's status is the program's; a guest that ended
// otherwise than the host after a battle run to its end makes it 1.
int RunPeers(nProgramRun::tRun run)
{
    if (nSessionBattleProgram::Setting("QV_SESSION_PEERS", 1, 1, 2) != 2)
        return run();
    const char* net = std::getenv("QV_SESSION_NET");
    if (net != nullptr && std::string(net) == "ip") {
        // Two programs started apart, each its own machine.
        const char* role = std::getenv("QV_SESSION_ROLE");
        const std::string named = role != nullptr ? role : "";
        if (named != "host" && named != "guest") {
            std::fprintf(stderr, "session battle: QV_SESSION_NET=ip needs QV_SESSION_ROLE=host or guest\n");
            return 1;
        }
        gIp = true;
        gGuest = named == "guest";
        return run();
    }
    // The second process is another instance of the program.
    if (tApp3dBase::QueryInstanceSettings()) {
        std::fprintf(stderr, "session battle: two processes need [Debug] MultipleInstances=1 in VQX.INI\n");
        return 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    nPlatform::tChildProcess guest([run](nPlatform::tChildLink& host) {
        gPeerLink = &host;
        gGuest = true;
        return run();
    });
    if (!guest.mStarted()) {
        std::fprintf(stderr, "session battle: the second peer could not be started\n");
        return 1;
    }
    gPeerLink = &guest.mLink();
    const int status = run();
    // A host that ended early (refused, closed by its user) leaves a guest waiting for
    // its round: the guest reads the link's end, or is ended with a failed host.
    guest.mCloseLink();
    if (status != 0)
        guest.mKill();
    const nPlatform::tChildEnd end = guest.mWait();
    // A guest whose host was closed early ends on the link's end, with its own line.
    if (status == 0 && gRanToItsEnd && !end.mExitedWith(0)) {
        std::fprintf(stderr, "session battle: the second peer ended with status %d (signal %d)\n", end.fExitCode,
                     end.fSignal);
        return 1;
    }
    return status;
}

const bool gPeersWrapped = (nProgramRun::SetWrapper(RunPeers), true);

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

// The guest's forged frames: the host's game speed, and a target change for the
// host's ship. Every machine refuses both by their sender.
void Forge()
{
    tNetControl& net = NetControl();
    tNetMsg_kSetGameSpeed speed;
    speed.fSpeed = 2.0f;
    net.QueueMsg(speed, tNetMsgId::kSetGameSpeed, -1, -1.0);
    tEntityMgr& world = EntityMgr();
    int32_t mine = -1, hosts = -1;
    for (tEntity* entity = world.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (tEntityShip::Of(entity) != nullptr)
            (world.OwnerOfId(entity->fID) == world.LocalPlayer() ? mine : hosts) = entity->fID;
    if (hosts >= 0) {
        tNetMsg_kSelectTarget target;
        target.fTarget = mine;
        net.QueueMsg(target, tNetMsgId::kSelectTarget, hosts, 0.0);
    }
}

// The parts of a hash, traded as one more round when two differ: each entity's share
// (its id, its kind, its hash) and the world's.
std::vector<nSessionLink::tFrame> PartRecords()
{
    std::vector<nSessionLink::tFrame> records;
    for (const tWorldHashPart& part : WorldStateHashParts(EntityMgr(), kWorldHashState)) {
        nSessionLink::tFrame record{part.fID, std::vector<uint8_t>(12)};
        nPlatform::PutLittleEndian(record.fBytes.data(), part.fKind);
        nPlatform::PutLittleEndian(record.fBytes.data() + 4, part.fHash);
        records.push_back(std::move(record));
    }
    return records;
}

// The other machine's parts for this machine's; false when they did not come.
bool TradeParts(std::vector<nSessionLink::tFrame>& theirs)
{
    return gLinkNet->mExchangeRecords(PartRecords(), theirs) == tSessionLinkNet::tExchange::kDone;
}

void ReportParts(const std::vector<nSessionLink::tFrame>& theirs, const char* other)
{
    const std::vector<nSessionLink::tFrame> mine = PartRecords();
    // id -> kind and hash, here and there.
    std::map<int32_t, std::pair<int32_t, uint64_t>> here, there;
    for (auto [records, into] : {std::pair{&mine, &here}, std::pair{&theirs, &there}})
        for (const nSessionLink::tFrame& record : *records)
            if (record.fBytes.size() == 12)
                (*into)[record.fTo] = {nPlatform::GetLittleEndian<int32_t>(record.fBytes.data()),
                                       nPlatform::GetLittleEndian<uint64_t>(record.fBytes.data() + 4)};
    const auto name = [](int32_t id, int32_t kind) {
        return id == tWorldHashPart::kWorldPart
                   ? std::string("the world (tractor clumps, team relations)")
                   : "entity " + std::to_string(id) + " (kind " + std::to_string(kind) + ")";
    };
    for (const auto& [id, part] : here) {
        const auto found = there.find(id);
        if (found == there.end())
            std::fprintf(stderr, "session battle:   %s: only here\n", name(id, part.first).c_str());
        else if (found->second != part)
            std::fprintf(stderr, "session battle:   %s: %016" PRIX64 " here, %016" PRIX64 " there\n",
                         name(id, part.first).c_str(), part.second, found->second.second);
    }
    for (const auto& [id, part] : there)
        if (here.find(id) == here.end())
            std::fprintf(stderr, "session battle:   %s: only on %s\n", name(id, part.first).c_str(), other);
}

// The guest's world parts from the host's: its copy of the host's ship takes its own
// ship's team, without a message.
void Diverge()
{
    tEntityMgr& world = EntityMgr();
    tEntity* mine = nullptr;
    tEntity* hosts = nullptr;
    for (tEntity* entity = world.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (tEntityShip::Of(entity) != nullptr)
            (world.OwnerOfId(entity->fID) == world.LocalPlayer() ? mine : hosts) = entity;
    if (mine != nullptr && hosts != nullptr)
        hosts->SetTeam(mine->GetTeam(), 0);
}

// Ends the program with status 1 after its line.
[[noreturn]] void EndWith(const std::string& line)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    ThrowApplicationQuit(1);
    std::abort();
}

// The frame's round over the transport: a difference, a silent or broken other ends the
// program with status 1; once the other left this machine runs alone (its rounds still
// hand it its own payloads).
void RoundExchange(uint64_t mine)
{
    uint64_t theirs = mine;
    const bool alone = gRound->mAlone();
    const tRoundNet::tRound result = gRound->mRound(static_cast<uint32_t>(gFrame), mine, theirs);
    const int64_t now = nPlatform::MonotonicMicros();
    const double quiet = static_cast<double>(now - gLastRound) / 1e6;
    gLastRound = now;
    const char* other = gGuest ? "the first peer" : "the second peer";
    char line[256];
    switch (result) {
    case tRoundNet::tRound::kDone:
        break;
    case tRoundNet::tRound::kAlone:
        if (!alone && !gLeftReported) {
            gLeftReported = true;
            std::fflush(stdout);
            std::fprintf(stderr, "session battle: %s left the session at frame %d, %.3f s after its last round\n",
                         other, static_cast<int>(gFrame), quiet);
            std::fflush(stderr);
        }
        return;
    case tRoundNet::tRound::kSilent:
    case tRoundNet::tRound::kBroken:
        std::snprintf(line, sizeof line, "session battle: %s is gone at frame %d: %s %.3f s after its last round",
                      other, static_cast<int>(gFrame),
                      result == tRoundNet::tRound::kSilent ? "it fell silent" : "it sent what is not a round", quiet);
        EndWith(line);
    }
    if (mine != theirs) {
        std::snprintf(line, sizeof line,
                      "session battle: the peers differ at frame %d: %016" PRIX64 " here, %016" PRIX64 " on %s",
                      static_cast<int>(gFrame), mine, theirs, other);
        EndWith(line);
    }
}

// A guest the transport made host (its host gone) says so once.
void ReportMigration()
{
    if (!gGuest || gHostReported || !NetControl().mIsHost())
        return;
    gHostReported = true;
    gTally.MarkHostChange();
    std::printf("session battle: this machine is the host from frame %d\n", static_cast<int>(gFrame));
    std::fflush(stdout);
}

// The frame's round with the other machine; a difference or a lost peer ends the
// program with status 1.
void Exchange()
{
    if (!gGuest && gFrame == gHostDies)
        nPlatform::KillThisProcess();
    if (gGuest && gFrame == gGuestDies)
        nPlatform::KillThisProcess();
    if (gGuest && gForge && gFrame == kForgeFrame)
        Forge();
    if (gGuest && gFrame == gGuestDiverges)
        Diverge();
    // A mission's set-up is built on each machine as the host's frames arrive, a round
    // later on the guest: the worlds are compared from the battle's start, which both
    // machines run in the same frame (before it each sends the set-up's mark).
    const bool compared = !gMission || GameSession().IsSimulationRunning();
    const uint64_t mine = compared ? WorldStateHash(EntityMgr(), kWorldHashState) : kSettingUpMark;
    if (gRound != nullptr) {
        RoundExchange(mine);
        ReportMigration();
        return;
    }
    uint64_t theirs = 0;
    const tSessionLinkNet::tExchange result = gLinkNet->mExchange(mine, theirs);
    const int64_t now = nPlatform::MonotonicMicros();
    const double quiet = static_cast<double>(now - gLastRound) / 1e6;
    gLastRound = now;
    const char* other = gGuest ? "the first peer" : "the second peer";
    const char* cause = nullptr;
    switch (result) {
    case tSessionLinkNet::tExchange::kDone:
        break;
    case tSessionLinkNet::tExchange::kGone:
        cause = "its link closed";
        break;
    case tSessionLinkNet::tExchange::kSilent:
        cause = "it fell silent";
        break;
    case tSessionLinkNet::tExchange::kBroken:
        cause = "it sent what is not a round";
        break;
    case tSessionLinkNet::tExchange::kOverflow:
        cause = "this machine sent more than a round holds";
        break;
    }
    if (cause != nullptr) {
        std::fflush(stdout);
        std::fprintf(stderr, "session battle: %s is gone at frame %d: %s %.3f s after its last round\n", other,
                     static_cast<int>(gFrame), cause, quiet);
        std::fflush(stderr);
        ThrowApplicationQuit(1);
    }
    if (mine != theirs) {
        // Both machines trade their hashes' parts; the host reports them.
        std::vector<nSessionLink::tFrame> parts;
        const bool traded = TradeParts(parts);
        if (!gGuest) {
            std::fflush(stdout);
            std::fprintf(stderr,
                         "session battle: the peers differ at frame %d: %016" PRIX64 " here, %016" PRIX64 " on %s\n",
                         static_cast<int>(gFrame), mine, theirs, other);
            if (traded)
                ReportParts(parts, other);
            else
                std::fprintf(stderr, "session battle:   %s sent no parts of its hash\n", other);
        }
        std::fflush(stderr);
        ThrowApplicationQuit(1);
    }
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
    if (gLinkNet != nullptr || gRound != nullptr) {
        ReportGuestReady();
        Exchange();
    }
    CheckFilm();
    gTally.Count(EntityMgr());
    if (!nSessionBattleProgram::PrintsReports()) {
        StepClock();
        return;
    }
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
    gRanToItsEnd = true;
    if (!nSessionBattleProgram::PrintsReports()) {
        std::printf("messages refused by the second peer: %u\n", GameSession().Refused());
        std::fflush(stdout);
        return;
    }
    gTally.Print();
    std::printf("messages refused: %u\n", GameSession().Refused());
    std::fflush(stdout);
}

bool nSessionBattleProgram::PrintsReports()
{
    // Two programs started apart each have their own output.
    return !gGuest || gIp;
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
        gMission = !fMission.empty();
        gForge = Setting("QV_SESSION_FORGE", 0, 0, 1) == 1;
        gGuestDies = static_cast<int32_t>(Setting("QV_SESSION_GUEST_DIES", -1, 0, 1000000));
        gGuestDiverges = static_cast<int32_t>(Setting("QV_SESSION_GUEST_DIVERGES", -1, 0, 1000000));
        gHostDies = static_cast<int32_t>(Setting("QV_SESSION_HOST_DIES", -1, 0, 1000000));
        if (Setting("QV_SESSION_SOUND", 0, 0, 1) == 1) {
            SetSndMgr(&tSndMgr_Miles::Instance());
            SndMgr()->mInit(tApplication::GetMainWindow());
            SndMgr()->mSetGlobalVolume(100);
            SndMgr()->mSetMusicVolume(100);
        }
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
            nSessionBattleProgram::PrintTally();
            tGameStateMgr::Quit();
        }
    }

private:
    // The catalogue's mission of the title, set up as the skirmish screen does. With two
    // processes the session's parameters carry the mission's checksum, by which the guest
    // takes its own catalogue's entry (its module loaded, so that its machine runs the
    // script as the host's does); the lobby leaves the host's player on the first
    // alliance's first team and the guest's on the second's, and the guest waits for the
    // host's map. Every ship of the mission is the computer's, so the host drives them all.
    bool SetUpMission()
    {
        if (TwoMachines() && !fFilm.empty()) {
            if (!gGuest)
                std::fprintf(stderr, "session battle: a film is not recorded or played on two processes\n");
            return false;
        }
        tGameSession& session = GameSession();
        if (session.Teams() == nullptr || session.SetUp() == nullptr) {
            std::fprintf(stderr, "session battle: the session did not start up\n");
            return false;
        }
        tEntityMgr& world = EntityMgr();
        fHooks.Bind();
        tNetControl& net = NetControl();
        if (TwoMachines()) {
            if (!OpenLink(world))
                return false;
            tNetControl::tSessionParams params;
            params.fScenarioId = nSessionBattle::CatalogueMissionChecksum(fMission);
            net.SetSessionParams(params, 2);
            net.mRefreshPlayers();
            net.SetPlayerTeam(1, kHostTeam);
            net.SetPlayerTeam(2, kGuestTeam);
        } else {
            // The session carries its parameters, which the set-up reads.
            const std::array<uint8_t, tNetControl::tSessionParams::kSize> params =
                tNetControl::tSessionParams{}.mWrite();
            fNull.mCreateSession("battle", 0, "", 1, params.data(), static_cast<uint32_t>(params.size()));
            net.mOpenSession(fNull, kNetConnectionNull);
            world.SetPlayer(net.mLocalPlayer());
            world.ClaimHostBlock();
        }
        session.SetBattle(nullptr);
        if (fFilm == "play") {
            // The film holds the mission's every frame; its playback prepares the battle.
            return StartPlayback(net);
        }
        session.SetUp()->SetUpBattle();
        EntityProcessServices().SharedSequence().mSetSeed(fSeed);
        EntityProcessServices().EntitySequence().mSetSeed(fSeed);
        std::string error;
        nSessionBattle::tMissionSide side;
        if (gGuest) {
            side.fPlayerName = "Player2";
            side.fTeam = kGuestTeam;
            side.fHost = false;
        }
        if (!nSessionBattle::StartCatalogueMission(fMission, kClasses[0], error, side)) {
            std::fprintf(stderr, "session battle: %s\n", error.c_str());
            return false;
        }
        gLastRound = nPlatform::MonotonicMicros();
        gLinkNet = fLinkNet.get();
        gRound = fRound.get();
        return true;
    }

    // This process's end of the link as its machine's connection: the host (player 1)
    // creates the session, the guest (player 2) joins it.
    bool OpenLink(tEntityMgr& world)
    {
        if (gIp)
            return OpenTransport(world);
        const uint32_t id = gGuest ? 2 : 1;
        fLinkNet = std::make_unique<tSessionLinkNet>(fClock, *gPeerLink, id);
        if ((gGuest ? fLinkNet->mJoinSession(nullptr, 0, "")
                    : fLinkNet->mCreateSession("battle", 0, "", 2, nullptr, 0)) != kNetOk) {
            std::fprintf(stderr, "session battle: the link's session did not open\n");
            return false;
        }
        tNetControl& net = NetControl();
        net.SetFastLink(1);
        net.mOpenSession(*fLinkNet, kLinkConnection);
        world.SetPlayer(static_cast<int32_t>(id));
        if (gGuest)
            world.SetHostPlayer(1);
        else
            world.SetHost();
        return true;
    }

    bool SetUp()
    {
        tGameSession& session = GameSession();
        if (session.Teams() == nullptr) {
            std::fprintf(stderr, "session battle: the session did not start up\n");
            return false;
        }
        if (TwoMachines())
            return SetUpPeer(session);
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

    // This process's machine of the two: the host queues the map, each its own ship from
    // its own id block, both report ready and the host gives the start signal.
    bool SetUpPeer(tGameSession& session)
    {
        if (!fFilm.empty()) {
            if (!gGuest)
                std::fprintf(stderr, "session battle: a film is not recorded or played on two processes\n");
            return false;
        }
        tEntityMgr& world = EntityMgr();
        fGroups.Bind();
        fHooks.Bind();
        if (!OpenLink(world))
            return false;
        tNetControl& net = NetControl();
        session.SetBattle(&fBattle);
        session.SetSetUp(nullptr);
        nSessionBattle::MakeTeams(*session.Teams());
        EntityProcessServices().SharedSequence().mSetSeed(fSeed);
        EntityProcessServices().EntitySequence().mSetSeed(fSeed);
        if (!gGuest)
            nSessionBattle::QueueMap(net);
        std::string error;
        const int32_t side = gGuest ? 1 : 0;
        if (nSessionBattle::QueueShip(net, world, kClasses[side], side, error) < 0) {
            std::fprintf(stderr, "session battle: %s\n", error.c_str());
            return false;
        }
        nSessionBattle::QueueReady(net);
        if (!gGuest)
            nSessionBattle::QueueStart(net);
        gLastRound = nPlatform::MonotonicMicros();
        gLinkNet = fLinkNet.get();
        gRound = fRound.get();
        return true;
    }

    // This program's machine over the program's transport wrapped in the round
    // connection: the host hosts "battle" on the tree's session port and waits for the
    // guest, which searches for it on loopback and joins.
    bool OpenTransport(tEntityMgr& world)
    {
        tNetControl& net = NetControl();
        fRound = std::make_unique<tRoundNet>(ProcessTransport(), fClock);
        // The network control sends each message to every player's queue, its own among
        // them: the copies for this machine count each of its orders once.
        fRound->mSetSendWatch([this](int32_t to, std::span<const uint8_t> payload) {
            if (to == static_cast<int32_t>(fRound->mGetLocalPlayerId()))
                gTally.CountSent(EntityMgr(), payload);
        });
        net.mSetTransport(fRound.get());
        net.mInit();
        net.mConnect();
        fRound->mSetCallback(&net.Callback());
        net.GetConnectionNames();
        if (!net.mSelectConnection(tNetControl::kConnectionIP)) {
            std::fprintf(stderr, "session battle: the transport has no IP connection\n");
            return false;
        }
        const int32_t setting = GetINIMgr()->mGetInt("Network", "SessionPort", kDefaultPort);
        const int32_t port = setting > 0 && setting <= 0xFFFF ? setting : kDefaultPort;
        net.SetSessionNameAndPassword(kSessionName, "");
        if (!(gGuest ? Join(net, port) : Host(net)))
            return false;
        net.mRefreshPlayers();
        net.SetFastLink(1);
        world.SetPlayer(net.mLocalPlayer());
        if (gGuest)
            world.SetHostPlayer(static_cast<int32_t>(fRound->mOtherId()));
        else
            world.SetHost();
        return true;
    }

    // Hosts the session, then waits for the second player (the bound is a safety net
    // beyond the guest's own search).
    bool Host(tNetControl& net)
    {
        if (!net.mConnectDirectIP("") || !net.mOpenSession()) {
            std::fprintf(stderr, "session battle: the session \"%s\" was not hosted\n", kSessionName);
            return false;
        }
        // A mission's session carries its checksum before the guest may find it.
        if (gMission) {
            tNetControl::tSessionParams params;
            params.fScenarioId = nSessionBattle::CatalogueMissionChecksum(fMission);
            net.SetSessionParams(params, 2);
        }
        const int64_t end = nPlatform::MonotonicMicros() + kHostWaitSeconds * 1000000;
        while (fRound->mOtherId() == 0) {
            if (nPlatform::MonotonicMicros() > end) {
                std::fprintf(stderr, "session battle: no second peer joined within %d s\n",
                             static_cast<int>(kHostWaitSeconds));
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Searches for the session every second until it is found (at most kSearchSeconds),
    // then joins it. A mission's session counts once it carries the mission's checksum,
    // which its host sets right after hosting.
    bool Join(tNetControl& net, int32_t port)
    {
        if (!net.mConnectDirectIP(kHostAddress)) {
            std::fprintf(stderr, "session battle: %s:%d cannot be connected to\n", kHostAddress,
                         static_cast<int>(port));
            return false;
        }
        const uint16_t checksum = gMission ? nSessionBattle::CatalogueMissionChecksum(fMission) : 0;
        const int64_t start = nPlatform::MonotonicMicros();
        for (int32_t search = 1;; ++search) {
            std::printf("session battle: searching for %s at %s:%d (%d)\n", kSessionName, kHostAddress,
                        static_cast<int>(port), static_cast<int>(search));
            std::fflush(stdout);
            const int64_t began = nPlatform::MonotonicMicros();
            bool answered = false;
            bool found = false;
            for (const tNetControl::tNetSessionInfo& session : net.EnumerateSessions(answered, 1))
                found = found || (session.fName == kSessionName && session.fParams.fScenarioId == checksum);
            if (found)
                break;
            const int64_t next = began + 1000000;
            if (next - start >= kSearchSeconds * 1000000) {
                std::fprintf(stderr, "session battle: %s was not found at %s:%d within %d s\n", kSessionName,
                             kHostAddress, static_cast<int>(port), static_cast<int>(kSearchSeconds));
                return false;
            }
            const int64_t now = nPlatform::MonotonicMicros();
            if (now < next)
                std::this_thread::sleep_for(std::chrono::microseconds(next - now));
        }
        std::printf("session battle: found %s at %s:%d\n", kSessionName, kHostAddress, static_cast<int>(port));
        std::fflush(stdout);
        if (net.mJoinSession() != 0) {
            std::fprintf(stderr, "session battle: %s was not joined\n", kSessionName);
            return false;
        }
        if (fRound->mOtherId() == 0) {
            std::fprintf(stderr, "session battle: %s lists no host\n", kSessionName);
            return false;
        }
        return true;
    }

    static constexpr const char* kSessionName = "battle";
    static constexpr const char* kHostAddress = "127.0.0.1";
    static constexpr int32_t kDefaultPort = 27200;
    static constexpr int64_t kSearchSeconds = 30;
    static constexpr int64_t kHostWaitSeconds = 120;

    // The connection type the network control reports for the link (any but the null one).
    static constexpr uint32_t kLinkConnection = 1;
    // The lobby's teams of a mission on two processes: the first and the second alliance
    // of the fleet battles.
    static constexpr int32_t kHostTeam = 0;
    static constexpr int32_t kGuestTeam = 2;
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
    std::unique_ptr<tSessionLinkNet> fLinkNet;
    std::unique_ptr<tRoundNet> fRound;
};

tSessionBattleState gSessionBattleState;

}  // namespace
