// The session battle program: a two-ship battle on the null connection, stepped 25 ms a
// frame from the same seed, prints the same frame hashes on every run, and its film
// played back in a fresh world prints them again. The sample mission "Intercept" runs
// in it from its set-up to its debriefing, alike on every run, and its automatic film
// plays back with the same frame hashes.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> FrameLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("frame ", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(ProgramSessionBattle, TwoRunsPrintTheSameSixHundredFrames)
{
    // The program's window bears the game's title: other tests find the game's window by
    // it, so the display is this test's alone while it runs.
    const nTesting::tDisplayLock lock;
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, {});
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        ASSERT_EQ(runs.back().size(), 600u) << result.fOutput;
        EXPECT_EQ(runs.back().front().rfind("frame 0 ", 0), 0u);
        EXPECT_EQ(runs.back().back().rfind("frame 599 ", 0), 0u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The battle moves: most frames' hashes differ from the one before.
    int32_t changes = 0;
    for (std::size_t i = 1; i < runs[0].size(); ++i)
        changes += runs[0][i].substr(runs[0][i].find(' ', 6)) != runs[0][i - 1].substr(runs[0][i - 1].find(' ', 6));
    EXPECT_GT(changes, 300);
}

// The hashes from the first that is not the empty world's.
std::vector<std::string> HashesFromTheFirstChange(const std::vector<std::string>& lines, const std::string& empty)
{
    std::vector<std::string> hashes;
    for (const std::string& line : lines)
        hashes.push_back(line.substr(line.rfind(' ') + 1));
    std::size_t first = 0;
    while (first < hashes.size() && hashes[first] == empty)
        ++first;
    return std::vector<std::string>(hashes.begin() + static_cast<std::ptrdiff_t>(first), hashes.end());
}

TEST(ProgramSessionBattle, TheRecordedFilmPlaysBackWithTheSameFrameHashes)
{
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
    tree.WriteSettings(std::string(nProgramTest::kTestSettings) + "[UI]\r\nAutoFilm=1\r\n");
    std::vector<std::vector<std::string>> runs;
    for (const char* mode : {"QV_SESSION_FILM=", "QV_SESSION_FILM=record", "QV_SESSION_FILM=play"}) {
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, {mode});
        EXPECT_TRUE(result.fExited) << mode << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << mode << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        ASSERT_EQ(runs.back().size(), 600u) << mode << result.fOutput;
        // The recording is the automatic film.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::path(tree.Path()) / "Auto1.rec"), runs.size() > 1) << mode;
    }
    // Recording changes nothing in the battle.
    EXPECT_EQ(runs[1], runs[0]);
    // The recording's first frame ran before anything was due.
    const std::string empty = runs[1].front().substr(runs[1].front().rfind(' ') + 1);
    const std::vector<std::string> recorded = HashesFromTheFirstChange(runs[1], empty);
    const std::vector<std::string> played = HashesFromTheFirstChange(runs[2], empty);
    // The film starts at once, the battle some frames after its set-up was queued.
    ASSERT_GT(recorded.size(), 500u);
    ASSERT_GE(played.size(), recorded.size());
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(recorded.size())),
              recorded);
}

// The mission's run: its game clock sped up so that the script's 300 game seconds pass
// in about a thousand frames.
const std::vector<std::string> kIntercept = {"QV_SESSION_MISSION=Intercept", "QV_SESSION_MULTIPLIER=420"};

// What the program printed after its last frame line.
std::string AfterTheFrames(const std::string& output)
{
    const std::size_t last = output.rfind("\nframe ");
    const std::size_t end = last == std::string::npos ? std::string::npos : output.find('\n', last + 1);
    return end == std::string::npos ? std::string() : output.substr(end + 1);
}

TEST(ProgramInterceptMission, RunsToItsDebriefingAlikeTwiceAndItsFilmPlaysBack)
{
    const nTesting::tDisplayLock lock;
    const std::string settings = std::string(nProgramTest::kTestSettings) + "[UI]\r\nAutoFilm=1\r\n";
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> debriefings;
    std::unique_ptr<nProgramTest::tProgramTree> last;
    for (int run = 0; run < 2; ++run) {
        last = std::make_unique<nProgramTest::tProgramTree>(nProgramTest::kSessionBattleProgram);
        last->WriteSettings(settings);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(*last, kIntercept);
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        debriefings.push_back(AfterTheFrames(result.fOutput));
        // The script's timer ends the battle: it runs for 300 game seconds, not forever.
        EXPECT_GT(runs.back().size(), 900u);
        EXPECT_LT(runs.back().size(), 1200u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(debriefings[0], debriefings[1]);
    // The four controls, in order: the title, the script's two lines with the player's
    // name and the name of the player's ship expanded (the first of its fleet, as the
    // battle's end has removed the ships; "???", as the sample tree lists no names for
    // its class), the battle report and the mission's time.
    const std::string& debriefing = debriefings[0];
    const std::size_t title = debriefing.find("DebriefingMissionTitle: Intercept\n");
    const std::size_t text = debriefing.find("DebriefingText: \nThe raiders got past Player1.\n\n??? falls back.\n\n");
    const std::size_t area = debriefing.find("DebriefingMapArea: Battle report for Player1\n");
    const std::size_t personal = debriefing.find("DebriefingPersonalData: Mission time: 00:00:");
    EXPECT_EQ(title, 0u) << debriefing;
    EXPECT_NE(text, std::string::npos) << debriefing;
    EXPECT_NE(area, std::string::npos) << debriefing;
    EXPECT_NE(personal, std::string::npos) << debriefing;
    EXPECT_TRUE(title < text && text < area && area < personal) << debriefing;
    EXPECT_NE(debriefing.find("Your fleet's losses: "), std::string::npos) << debriefing;
    // The battle moves.
    std::set<std::string> hashes;
    for (const std::string& line : runs[0])
        hashes.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_GT(hashes.size(), runs[0].size() / 2);

    // The automatic film of the second run, played back where it was left.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(last->Path()) / "Auto1.rec"));
    std::vector<std::string> environment = kIntercept;
    environment.push_back("QV_SESSION_FILM=play");
    const nProgramTest::tRunResult played = nProgramTest::RunProgramToItsEnd(*last, environment);
    EXPECT_TRUE(played.fExited) << played.fOutput;
    EXPECT_EQ(played.fExitCode, 0) << played.fOutput;
    const std::vector<std::string> lines = FrameLines(played.fOutput);
    ASSERT_FALSE(lines.empty()) << played.fOutput;
    const std::string empty = runs[1].front().substr(runs[1].front().rfind(' ') + 1);
    const std::vector<std::string> recorded = HashesFromTheFirstChange(runs[1], empty);
    const std::vector<std::string> replayed = HashesFromTheFirstChange(lines, empty);
    ASSERT_GT(recorded.size(), 900u);
    // The film ends the battle where the recording did.
    EXPECT_EQ(replayed, recorded);
}

// A sample mission run twice by its title: both runs print the same frames and the same
// debriefing, whose title and script lines are given; the number of frames lies within
// the bounds its timer sets.
struct tMissionRun {
    std::vector<std::string> fEnvironment;
    const char* fTitle;
    const char* fText;
    std::size_t fMinFrames, fMaxFrames;
};

void RunsAlikeTwiceToItsDebriefing(const tMissionRun& mission)
{
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> debriefings;
    for (int run = 0; run < 2; ++run) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, mission.fEnvironment);
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        debriefings.push_back(AfterTheFrames(result.fOutput));
        EXPECT_GE(runs.back().size(), mission.fMinFrames) << mission.fTitle;
        EXPECT_LE(runs.back().size(), mission.fMaxFrames) << mission.fTitle;
    }
    EXPECT_EQ(runs[0], runs[1]) << mission.fTitle;
    EXPECT_EQ(debriefings[0], debriefings[1]) << mission.fTitle;
    const std::string& debriefing = debriefings[0];
    EXPECT_EQ(debriefing.find(std::string("DebriefingMissionTitle: ") + mission.fTitle + "\n"), 0u) << debriefing;
    EXPECT_NE(debriefing.find(std::string("DebriefingText: \n") + mission.fText), std::string::npos) << debriefing;
}

// The short drill's 20 game seconds, the clock sped up as for Intercept, and the
// player's ship lives: the success's lines, naming the player's ship ("???", as the
// sample tree lists no names for its class).
TEST(ProgramPatrolDrill, EndsAfterTwentyGameSecondsAsASuccessAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Patrol Drill", "QV_SESSION_MULTIPLIER=420"},
                                   "Patrol Drill",
                                   "Player1 flew the patrol to its end.\n\n??? returns to its station.\n\n",
                                   70,
                                   130});
}

// The Vehlani picket, a campaign mission named by its module (each empire's picket bears
// the title "Picket"): its 30 game seconds, the clock sped up as for Intercept, and the
// player's ship lives: the success's lines.
TEST(ProgramPicketMission, EndsAfterThirtyGameSecondsAsASuccessAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Vhl_2Picket.scr", "QV_SESSION_MULTIPLIER=420"},
                                   "Picket",
                                   "Player1 held the picket to the end of the watch.\n\n??? hands the line to the next "
                                   "watch.\n\n",
                                   100,
                                   200});
}

// The sample network mission at the default game speed: with the player's fleet alone at
// the border, its one game second's time limit ends it within 3,000 frames.
TEST(ProgramBorderClash, EndsByItsTimeLimitAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Border Clash"},
                                   "Border Clash",
                                   "The time limit ended the clash.\n\nNo fleet held the border alone.\n\n",
                                   1,
                                   3000});
}

// The tutorials' 180 game seconds, the clock sped up likewise: with the computer flying
// the player's ship, the course stays unflown and the drone target whole until the time
// limit ends them.
TEST(ProgramTutorialMissions, ReachTheirTimeLimitEndsAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Helm Basics", "QV_SESSION_MULTIPLIER=420"},
                                   "Helm Basics",
                                   "Player1 did not finish the course.\n\nFly to each marker in its order.\n\n",
                                   500,
                                   800});
    RunsAlikeTwiceToItsDebriefing({{"QV_SESSION_MISSION=Weapons Basics", "QV_SESSION_MULTIPLIER=420"},
                                   "Weapons Basics",
                                   "The drone target survived.\n\nArm your weapons and fire within their range.\n\n",
                                   500,
                                   800});
}

}  // namespace

namespace {

// The line of the battle's tally that starts with the label, without it; empty when
// there is none.
std::string TallyLine(const std::string& output, const std::string& label)
{
    const std::size_t at = output.find("\n" + label);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + 1 + label.size();
    return output.substr(from, output.find('\n', from) - from);
}

// The number after the word in the text, or -1.
int32_t NumberAfter(const std::string& text, const std::string& word)
{
    const std::size_t at = text.find(word);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + word.size()));
}

// The fleet battle's 24 ships, every one under its captain and its team's admiral: the
// two alliances meet and fight, the same way on every run, within the first 3,000
// frames (the game clock sped up as the battle screen may).
TEST(ProgramSessionBattle, TheFleetBattleIsFoughtByTheComputerAlikeTwice)
{
    const nTesting::tDisplayLock lock;
    const std::vector<std::string> environment = {"QV_SESSION_MISSION=fleet battle", "QV_SESSION_SEED=7",
                                                  "QV_SESSION_FRAMES=3000", "QV_SESSION_MULTIPLIER=10"};
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> ends;
    for (int run = 0; run < 2; ++run) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(tree, environment);
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        ends.push_back(AfterTheFrames(result.fOutput));
        EXPECT_EQ(runs.back().size(), 3000u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(ends[0], ends[1]);
    const std::string& end = "\n" + ends[0];
    // Every fleet stood, and the fleets' fire reached ships: their shields and hulls took
    // damage.
    const std::string ships = TallyLine(end, "ships: ");
    EXPECT_EQ(NumberAfter(ships, ""), 24) << end;
    const std::string damage = TallyLine(end, "damage taken: ");
    EXPECT_GT(NumberAfter(damage, "shield ") + NumberAfter(damage, "internal "), 0) << end;
    // Each ship lost was destroyed: its end marker took its place.
    EXPECT_EQ(NumberAfter(ships, "lost, "), 24 - NumberAfter(ships, "most, ")) << end;
    // Ships were destroyed, and broke into the pieces of their wrecks.
    EXPECT_GT(NumberAfter(ships, "lost, "), 0) << end;
    EXPECT_GT(NumberAfter(TallyLine(end, "wrecks: "), "placed, "), 0) << end;
    // The captains' offensive officers fired seekers and direct fire; their duty officers
    // launched fighters, shot down seekers with anti-drone blasts, sent boarding parties
    // by transporter and held a ship in a tractor beam.
    const std::string weapons = TallyLine(end, "weapons seen: ");
    EXPECT_GT(NumberAfter(weapons, "seekers "), 0) << end;
    EXPECT_GT(NumberAfter(weapons, "direct fire "), 0) << end;
    EXPECT_GT(NumberAfter(TallyLine(end, "small craft seen: "), ""), 0) << end;
    // The carriers' fighters flew a sortie: launched, recalled and taken aboard again.
    const std::string fighters = TallyLine(end, "fighters launched: ");
    EXPECT_GT(NumberAfter(fighters, ""), 0) << end;
    EXPECT_GT(NumberAfter(fighters, "recovered: "), 0) << end;
    EXPECT_GT(NumberAfter(TallyLine(end, "anti-drone blasts: "), ""), 0) << end;
    EXPECT_GT(NumberAfter(TallyLine(end, "transporter beams to an entity: "), ""), 0) << end;
    EXPECT_GT(NumberAfter(TallyLine(end, "tractor holds: "), ""), 0) << end;
    // The weapon families of the four empires' classes fired, the Vehlani Lumenar banks
    // and the Pardaxi spheres among them.
    const std::string families = ", " + TallyLine(end, "weapon families fired: ");
    for (const char* family : {"plasma ", "Lumenar ", "Quellon ", "fusion ", "Vortane ", "disruptor ", "QXL ", "QRB ",
                               "drone ", "anti-drone "})
        EXPECT_GT(NumberAfter(families, std::string(", ") + family), 0) << family << end;
    // No machine's message was refused: none was forged.
    EXPECT_EQ(NumberAfter(TallyLine(end, "messages refused: "), ""), 0) << end;
}

// The hash of each frame line.
std::vector<std::string> Hashes(const std::vector<std::string>& lines)
{
    std::vector<std::string> hashes;
    for (const std::string& line : lines)
        hashes.push_back(line.substr(line.rfind(' ') + 1));
    return hashes;
}

// Ship stacking is a player's display setting ([3D] shipstacking): it lifts only how the
// ships are drawn, so the fleet battle is the same battle with it on and off.
TEST(ProgramSessionBattle, TheFleetBattleIsTheSameWithShipStackingOnAndOff)
{
    const nTesting::tDisplayLock lock;
    std::vector<std::vector<std::string>> runs;
    for (const char* stacking : {"0", "1"}) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        tree.WriteSettings(std::string(nProgramTest::kTestSettings) + "shipstacking=" + stacking + "\r\n");
        const nProgramTest::tRunResult result =
            nProgramTest::RunProgramToItsEnd(tree, {"QV_SESSION_MISSION=fleet battle", "QV_SESSION_SEED=7",
                                                    "QV_SESSION_FRAMES=800", "QV_SESSION_MULTIPLIER=10"});
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(FrameLines(result.fOutput));
        ASSERT_EQ(runs.back().size(), 800u) << stacking;
    }
    const auto apart = std::mismatch(runs[0].begin(), runs[0].end(), runs[1].begin());
    EXPECT_TRUE(apart.first == runs[0].end()) << "the battles part at frame " << (apart.first - runs[0].begin());
}

// Two seeds, two battles: the seed reaches the shared sequences through the stamp of the
// map's message, and the fleets' first chance decisions part them.
TEST(ProgramSessionBattle, TheFleetBattlesOfSeedsSevenAndEightDiffer)
{
    const nTesting::tDisplayLock lock;
    std::vector<std::vector<std::string>> runs;
    for (const char* seed : {"QV_SESSION_SEED=7", "QV_SESSION_SEED=8"}) {
        const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
        const nProgramTest::tRunResult result = nProgramTest::RunProgramToItsEnd(
            tree, {"QV_SESSION_MISSION=fleet battle", seed, "QV_SESSION_FRAMES=600", "QV_SESSION_MULTIPLIER=10"});
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
        runs.push_back(Hashes(FrameLines(result.fOutput)));
        ASSERT_EQ(runs.back().size(), 600u) << seed;
    }
    const auto apart = std::mismatch(runs[0].begin(), runs[0].end(), runs[1].begin());
    ASSERT_NE(apart.first, runs[0].end());
    std::printf("the seeds' battles differ from frame %d on\n", static_cast<int>(apart.first - runs[0].begin()));
}

// The fleet battle's clock sped up so that its 900 game seconds pass in some hundreds of
// frames, with no frame limit: the time limit ends it.
const std::vector<std::string> kFleetToItsEnd = {"QV_SESSION_MISSION=fleet battle", "QV_SESSION_FRAMES=0",
                                                 "QV_SESSION_MULTIPLIER=1000"};

// The bytes of the file.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The offsets of the film's records (their length words), after its 124-byte header.
std::vector<std::size_t> RecordOffsets(const std::string& film)
{
    std::vector<std::size_t> offsets;
    for (std::size_t at = 124; at + 4 <= film.size();) {
        offsets.push_back(at);
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<uint32_t>(static_cast<uint8_t>(film[at + static_cast<std::size_t>(i)])) << (8 * i);
        at += 4 + length;
    }
    return offsets;
}

// With no frame limit the battle runs to its debriefing, recorded as the automatic film;
// the film, played back by its bare name, prints the same hashes. Damaged copies end
// without a crash or a hang: one that stops inside a record or holds a record of 5000
// bytes ends the program with status 1 and one line naming the cause; a flipped bit in a
// record's body is played on. A name with a folder in it is refused.
TEST(ProgramSessionBattle, TheFleetBattleRunsToItsEndAndItsFilmPlaysBackByName)
{
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
    tree.WriteSettings(std::string(nProgramTest::kTestSettings) + "[UI]\r\nAutoFilm=1\r\n");
    std::vector<std::string> recording = kFleetToItsEnd;
    recording.push_back("QV_SESSION_FILM=record");
    const nProgramTest::tRunResult recorded = nProgramTest::RunProgramToItsEnd(tree, recording);
    EXPECT_TRUE(recorded.fExited) << recorded.fOutput;
    EXPECT_EQ(recorded.fExitCode, 0) << recorded.fOutput;
    const std::vector<std::string> frames = Hashes(FrameLines(recorded.fOutput));
    EXPECT_GT(frames.size(), 300u);
    EXPECT_LT(frames.size(), 3000u);
    const std::string debriefing = AfterTheFrames(recorded.fOutput);
    EXPECT_EQ(debriefing.find("DebriefingMissionTitle: fleet battle\n"), 0u) << debriefing;
    EXPECT_NE(debriefing.find("The time limit ends the battle"), std::string::npos) << debriefing;

    const std::filesystem::path root(tree.Path());
    const std::string film = ReadBytes(root / "Auto1.rec");
    const std::vector<std::size_t> records = RecordOffsets(film);
    ASSERT_GT(records.size(), 100u);
    const std::size_t middle = records[records.size() / 2];
    const std::size_t next = records[records.size() / 2 + 1];
    std::string longRecord = film;
    longRecord.replace(middle, 4, std::string("\x88\x13\0\0", 4));
    std::string flipped = film;
    flipped[(middle + 4 + next) / 2] = static_cast<char>(flipped[(middle + 4 + next) / 2] ^ 0x10);
    const struct {
        const char* fName;
        std::string fBytes;
        int fStatus;
        const char* fCause;
    } cases[] = {
        {"Fleet.rec", film, 0, nullptr},
        {"Cut.rec", film.substr(0, (middle + 4 + next) / 2), 1, "the film ends inside a record"},
        {"Long.rec", longRecord, 1, "a film record is longer than a battle message"},
        {"Flipped.rec", flipped, 0, nullptr},
    };
    for (const auto& c : cases) {
        WriteBytes(root / c.fName, c.fBytes);
        std::vector<std::string> playing = kFleetToItsEnd;
        playing.push_back("QV_SESSION_FILM=play");
        playing.push_back(std::string("QV_SESSION_FILM_FILE=") + c.fName);
        const nProgramTest::tRunResult played = nProgramTest::RunProgramToItsEnd(tree, playing);
        EXPECT_TRUE(played.fExited) << c.fName << played.fOutput;
        EXPECT_EQ(played.fExitCode, c.fStatus) << c.fName << played.fOutput;
        const std::vector<std::string> hashes = Hashes(FrameLines(played.fOutput));
        if (c.fCause != nullptr) {
            const std::string line = std::string("session battle: the film ended before the battle did: ") + c.fCause;
            EXPECT_NE(played.fOutput.find(line + "\n"), std::string::npos) << c.fName << played.fOutput;
            EXPECT_LT(hashes.size(), frames.size()) << c.fName;
        }
        ASSERT_GE(hashes.size(), 10u) << c.fName << played.fOutput;
        if (c.fBytes == film)
            EXPECT_EQ(hashes, frames) << c.fName;
        else
            EXPECT_EQ(std::vector<std::string>(hashes.begin(), hashes.begin() + 10),
                      std::vector<std::string>(frames.begin(), frames.begin() + 10))
                << c.fName;
    }

    for (const char* name : {"../Auto1.rec", "assets/Auto1.rec", "..", ""}) {
        std::vector<std::string> playing = kFleetToItsEnd;
        playing.push_back("QV_SESSION_FILM=play");
        playing.push_back(std::string("QV_SESSION_FILM_FILE=") + name);
        const nProgramTest::tRunResult refused = nProgramTest::RunProgramToItsEnd(tree, playing);
        EXPECT_TRUE(refused.fExited) << name << refused.fOutput;
        EXPECT_EQ(refused.fExitCode, 1) << name << refused.fOutput;
        EXPECT_NE(refused.fOutput.find(std::string("the film name \"") + name + "\" is not a bare file name"),
                  std::string::npos)
            << name << refused.fOutput;
        EXPECT_TRUE(FrameLines(refused.fOutput).size() <= 1u) << name << refused.fOutput;
    }
}

}  // namespace

namespace {

// A title the catalogue does not hold: the program names the catalogue's missions and
// ends with status 1, having fought nothing.
TEST(ProgramSessionBattle, AnUnknownMissionTitleListsTheCatalogueAndEndsWithStatusOne)
{
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kSessionBattleProgram);
    const nProgramTest::tRunResult result =
        nProgramTest::RunProgramToItsEnd(tree, {"QV_SESSION_MISSION=No Such Battle"});
    EXPECT_TRUE(result.fExited) << result.fOutput;
    EXPECT_EQ(result.fExitCode, 1) << result.fOutput;
    EXPECT_NE(result.fOutput.find("no mission No Such Battle among the catalogue's"), std::string::npos)
        << result.fOutput;
    for (const char* title : {": fleet battle, type 6", ": Intercept, type", ": Patrol Drill, type"})
        EXPECT_NE(result.fOutput.find(title), std::string::npos) << title << result.fOutput;
    EXPECT_TRUE(FrameLines(result.fOutput).size() <= 1u) << result.fOutput;
}

}  // namespace
