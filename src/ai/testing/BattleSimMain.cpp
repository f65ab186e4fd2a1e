// battlesim: the headless two-ship battle, for tests. Resets the process-wide state of
// every library the battle runs on first, as the battle tests do before each test. With
// --ai the drivers hand their ships to the AI (BattleMinds.h) instead of the script,
// with --fleet above 1 with the captains' duty officers.
// Prints "frame N HHHHHHHH" for every frame (peer A's frame hash), then the counts of
// what happened and each ship's three state records in hex, as peer A captured them at
// the end. Status 0 when the battle ran, 1 when the peers' hashes parted (the first
// such frame is printed), 2 for bad arguments or a battle that could not be set up.
#include "QvTestPaths.h"
#include "ai/ProcessState.h"
#include "ai/testing/BattleMinds.h"
#include "entity/testing/Battle.h"
#include "entity/testing/BattleLink.h"
#include "entity/testing/BattleProcessState.h"
#include "platform/testing/ProcessTestSupport.h"

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: battlesim [--data tree] [--frames n] [--seed s] [--classes a,b] [--peers 2] [--ai] [--fleet n]\n"
    "  --data tree   the data tree whose assets/specs tables are read (default: the build's sample_data)\n"
    "  --frames n    frames to run, 30 a second (default 2000)\n"
    "  --seed s      the seed of the shared random sequence (default 7)\n"
    "  --classes a,b the ship classes peer A and peer B fly (default CA-V,CL-D; with --fleet\n"
    "                above 1 CA-V,CA-V)\n"
    "  --peers 2     peer B runs in a child process; the peers trade frames and hashes every frame\n"
    "  --ai          the AI drives both ships: captains attack the other ship from the fifth second\n"
    "  --fleet n     ships a side, 1 to 6, each side's in a line (default 1); with --ai above 1,\n"
    "                each side's ships form its fleet and their captains have duty officers\n"
    "  --help        this text\n";

// "a,b": two class names, neither empty.
bool ParseClasses(const char* text, std::array<std::string, 2>& classes)
{
    if (text == nullptr)
        return false;
    const std::string pair = text;
    const std::size_t comma = pair.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == pair.size() ||
        pair.find(',', comma + 1) != std::string::npos)
        return false;
    classes = {pair.substr(0, comma), pair.substr(comma + 1)};
    return true;
}

bool ParseNumber(const char* text, long long low, long long high, long long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

struct tArguments {
    nBattle::tBattleOptions fOptions;
    int32_t fPeers = 1;
    bool fHelp = false;
    bool fAI = false;
};

// The classes both sides of a fleet battle fly unless --classes names them: the sample
// warship has no damage control, and its fleet falls to three cruisers that take no
// damage to repair.
constexpr std::array<const char*, 2> kFleetClasses{"CA-V", "CA-V"};

bool Parse(int argc, char** argv, tArguments& arguments)
{
    arguments.fOptions.fData = QV_SAMPLE_DATA_DIR;
    bool classesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            arguments.fHelp = true;
            continue;
        }
        if (name == "--ai") {
            arguments.fAI = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        std::array<std::string, 2> classes;
        if (name == "--data" && value != nullptr && *value != '\0')
            arguments.fOptions.fData = value;
        else if (name == "--frames" && ParseNumber(value, 1, 1000000, number))
            arguments.fOptions.fFrames = static_cast<int32_t>(number);
        else if (name == "--seed" && ParseNumber(value, 0, UINT32_MAX, number))
            arguments.fOptions.fSeed = static_cast<uint32_t>(number);
        else if (name == "--classes" && ParseClasses(value, classes)) {
            arguments.fOptions.fClasses = classes;
            classesGiven = true;
        } else if (name == "--fleet" && ParseNumber(value, 1, nBattle::tBattleOptions::kMostShipsPerSide, number))
            arguments.fOptions.fShipsPerSide = static_cast<int32_t>(number);
        else if (name == "--peers" && ParseNumber(value, 1, 2, number))
            arguments.fPeers = static_cast<int32_t>(number);
        else {
            std::fprintf(stderr, "battlesim: bad argument '%s'%s%s\n", name.c_str(), value != nullptr ? " " : "",
                         value != nullptr ? value : "");
            return false;
        }
        ++i;
    }
    if (!classesGiven && arguments.fOptions.fShipsPerSide > 1)
        arguments.fOptions.fClasses = {kFleetClasses[0], kFleetClasses[1]};
    return true;
}

void PrintFrame(int32_t frame, uint32_t hash)
{
    std::printf("frame %d %08" PRIX32 "\n", static_cast<int>(frame), hash);
}

int Report(const nBattle::tBattleEnd& end)
{
    if (!end.fStarted) {
        std::fprintf(stderr, "battlesim: %s\n", end.fError.c_str());
        return 2;
    }
    for (const std::string& line : nBattle::tBattle::CountLines(end.fCounts))
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (end.fApartAt >= 0) {
        std::printf("peers differ at frame %d\n", static_cast<int>(end.fApartAt));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    tArguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (arguments.fHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    nAI::ResetProcessState();
    nEntityTest::ResetBattleProcessState();
    // A fleet battle's captains get their duty officers.
    nAITest::tAIBattleMinds minds(true, arguments.fOptions.fShipsPerSide > 1);
    if (arguments.fAI)
        arguments.fOptions.fMinds = &minds;
    nBattle::tBattle battle(arguments.fOptions);
    // The minds let go of the peers before the battle ends them.
    const nAITest::tAIBattleMinds::tReleaseFirst release{minds};
    if (!battle.Ready()) {
        std::fprintf(stderr, "battlesim: %s\n", battle.Error().c_str());
        return 2;
    }
    if (arguments.fPeers == 1)
        return Report(battle.RunInProcess(PrintFrame));

    // Peer B gets a copy of the battle as it stands and plays its side in the child.
    std::fflush(stdout);
    nPlatform::tChildProcess child([&battle](nPlatform::tChildLink& parent) {
        nBattle::tBattleLink link(parent);
        const nBattle::tBattleEnd end = battle.RunSide(1, link, {});
        return end.fStarted && end.fApartAt < 0 ? 0 : 1;
    });
    if (!child.mStarted()) {
        std::fprintf(stderr, "battlesim: peer B could not be started\n");
        return 2;
    }
    nBattle::tBattleLink link(child.mLink());
    const nBattle::tBattleEnd end = battle.RunSide(0, link, PrintFrame);
    const nPlatform::tChildEnd childEnd = child.mWait();
    const int status = Report(end);
    if (status == 0 && !childEnd.mExitedWith(0)) {
        std::printf("peer B ended with status %d\n", childEnd.fExitCode);
        return 1;
    }
    return status;
}
