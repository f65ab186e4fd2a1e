#pragma once
// Test support: the game program run in a data tree of its own. The tree is a
// temporary folder holding a copy of the program (its file root is its own folder), the
// sample data's assets and a VQX.INI of the test's; the program runs there with its
// output in a file, until the test's condition holds, and is then closed as a window
// manager would close it (SIGTERM, which the window system turns into a quit).
#include <functional>
#include <string>

#include "platform/testing/FolderTestSupport.h"

namespace nProgramTest {

// The settings of a program run: no pinning, a window.
constexpr const char* kTestSettings =
    "[Debug]\r\nPinToFirstCPU=0\r\nCatchAll=1\r\n[3D]\r\nwindowed=1\r\n";

// The game program, the same program without its screens, and with one more screen
// ("FilmRoom") whose Enter refuses.
constexpr const char* kGameProgram = "Quorvane2";
constexpr const char* kShellProgram = "Quorvane2Shell";
constexpr const char* kRefusingScreenProgram = "Quorvane2RefusingScreen";

class tProgramTree {
public:
    // The program is copied in as "Quorvane2" whichever is chosen; the tree has the
    // sample assets and the UI string file beside the program.
    explicit tProgramTree(const char* program = kGameProgram);
    const std::string& Path() const { return fFolder.Path(); }
    void WriteSettings(const std::string& text) const;
    std::string ReadSettings() const;

private:
    nPlatform::tTestFolder fFolder;
};

struct tRunResult {
    bool fStarted = false;
    bool fConditionMet = false;
    bool fExited = false;
    int fExitCode = -1;
    std::string fOutput;
};

// Runs the program in the tree with the extra environment (NAME=value, may be empty);
// polls the condition (with the output so far) for at most a minute, then closes the
// program and waits for its end.
tRunResult RunProgram(const tProgramTree& tree, const std::string& environment,
                      const std::function<bool(const std::string& output)>& condition);

// Runs the program in the tree closed before it runs (the close waits until the program
// takes it); fConditionMet tells whether it ended within 30 seconds.
tRunResult RunProgramClosedAtStart(const tProgramTree& tree, const std::string& environment);

}  // namespace nProgramTest
