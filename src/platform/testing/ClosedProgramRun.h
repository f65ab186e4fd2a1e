#pragma once
// Test support: a program run in a folder of its own with its output (standard output
// and error) in a file, until the test's condition holds, then closed as a window manager
// would close it (SIGTERM) and waited for; ended hard when it does not end on the close.
// Not used by the programs.
#include <functional>
#include <string>

namespace nTesting {

struct tClosedProgramRun {
    bool fStarted = false;
    bool fConditionMet = false;
    bool fExited = false;
    int fExitCode = -1;  // -1 unless the program exited on its own
};

// Runs program in folder with this process's environment plus extra (NAME=value; empty
// for none), polling the condition (given the output so far) for at most a minute.
tClosedProgramRun RunProgramUntilThenClose(const std::string& program, const std::string& folder,
                                           const std::string& extra, const std::string& outputPath,
                                           const std::function<bool(const std::string& output)>& condition);

// Runs program as above with the close sent before it runs: the close waits, blocked,
// until the program takes its close requests. The condition met is that the program
// ended within 30 seconds; otherwise it is ended hard.
tClosedProgramRun RunProgramClosedFromItsStart(const std::string& program, const std::string& folder,
                                               const std::string& extra, const std::string& outputPath);

}  // namespace nTesting
