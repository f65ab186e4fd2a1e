#pragma once
// Test support: the game program run in a data tree of its own. The tree is a
// temporary folder holding a copy of the program (its file root is its own folder), the
// sample data's assets and a VQX.INI of the test's; the program runs there with its
// output in a file, until the test's condition holds, and is then closed as a window
// manager would close it (SIGTERM, which the window system turns into a quit).
#include "platform/NetSocket.h"
#include "platform/testing/ClosedProgramRun.h"
#include "platform/testing/FolderTestSupport.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nProgramTest {

// The settings of a program run: no pinning, a window.
constexpr const char* kTestSettings = "[Debug]\r\nPinToFirstCPU=0\r\nCatchAll=1\r\n[3D]\r\nwindowed=1\r\n";

// The game program, the same program without its screens, and with one more screen
// ("FilmRoom") whose Enter refuses.
constexpr const char* kGameProgram = "Quorvane2";
constexpr const char* kShellProgram = "Quorvane2Shell";
constexpr const char* kRefusingScreenProgram = "Quorvane2RefusingScreen";
// The game program whose first state fights a two-ship session battle on the null
// connection, printing each frame's world hash (src/network/session/testing).
constexpr const char* kSessionBattleProgram = "Quorvane2SessionBattle";
// The game program with a probe that prints the current state, the pause depth and each
// event the battle screen dispatches (src/states/testing/BattleProbe.cpp).
constexpr const char* kBattleProbeProgram = "Quorvane2BattleProbe";
// The game program that starts the single-player campaign's server stack, logs a
// character on and opens the campaign's main screen.
constexpr const char* kCampaignStartProgram = "Quorvane2CampaignStart";
// The game program whose first frame pushes the state QV_START_STATE names and that
// prints "state <name>" at each change of state (src/states/campaign/testing).
constexpr const char* kStartStateProgram = "Quorvane2StartState";

class tProgramTree {
public:
    // The program is copied in as "Quorvane2" whichever is chosen; the tree has the
    // sample assets, the UI string file and the campaign's settings files beside the
    // program.
    explicit tProgramTree(const char* program = kGameProgram);
    const std::string& Path() const { return fFolder.Path(); }
    void WriteSettings(const std::string& text) const;
    std::string ReadSettings() const;
    // Writes a file of the tree (its folders made), replacing one the tree has.
    void Write(const std::string& relative, const std::string& text) const { fFolder.Write(relative, text); }

private:
    nPlatform::tTestFolder fFolder;
};

// Replaces the settings' line (its text up to the line break) by the replacement; an
// empty replacement removes the line. False when the line is not there.
bool ReplaceSettingLine(std::string& settings, const std::string& line, const std::string& replacement);

// The sample tree's settings, and those with each line given replaced by its partner as
// above. Empty when a line is not there.
std::string SampleSettings();
std::string SampleSettingsWith(const std::vector<std::pair<std::string, std::string>>& changes);

// How the run went, and the program's output.
struct tRunResult : nTesting::tClosedProgramRun {
    std::string fOutput;
};

// Runs the program in the tree with the extra environment (NAME=value, may be empty);
// polls the condition (with the output so far) for at most a minute, then closes the
// program and waits for its end.
tRunResult RunProgram(const tProgramTree& tree, const std::string& environment,
                      const std::function<bool(const std::string& output)>& condition);

// As RunProgram, with the environment changed by each entry (NAME=value, or NAME alone
// to remove it) and the program closed by close once the condition holds (polled within
// the bound, a minute unless given). Every run here has the tree as its runtime folder,
// so its one-instance lock is its own.
tRunResult RunProgram(const tProgramTree& tree, const std::vector<std::string>& environment,
                      const std::function<bool(const std::string& output)>& condition,
                      const nTesting::tCloseProgram& close, std::chrono::seconds bound = std::chrono::seconds(60));

// Runs the program in the tree until it ends by itself (a failed start, or a battle run
// to its end; ten minutes stop a hang).
tRunResult RunProgramToItsEnd(const tProgramTree& tree, const std::vector<std::string>& environment);

// One program of several: its tree and its environment's changes (as above).
struct tProgramInTree {
    const tProgramTree* fTree = nullptr;
    std::vector<std::string> fEnvironment;
};

// Runs the programs, each in its own tree, started together, each to its end with its own
// output (as RunProgramToItsEnd); the results in the programs' order.
std::vector<tRunResult> RunProgramsToTheirEnd(const std::vector<tProgramInTree>& programs);

// Runs the program in the tree closed before it runs (the close waits until the program
// takes it); fConditionMet tells whether it ended within 30 seconds.
tRunResult RunProgramClosedAtStart(const tProgramTree& tree, const std::string& environment);

// A free datagram port of this machine, for a tree's [Network] SessionPort.
inline uint16_t FreePort()
{
    nPlatform::tNetSocket probe;
    return probe.Open(nPlatform::tNetSocket::eKind::kDatagram) == 0 && probe.Bind(0, false) == 0 ? probe.LocalPort()
                                                                                                 : 0;
}

}  // namespace nProgramTest
