#pragma once
// Test support: a program run in a folder of its own with its output (standard output
// and error) in a file, until the test's condition holds, then closed as a window manager
// would close it (SIGTERM, or the test's own close) and waited for; ended hard when it
// does not end on the close.
// Not used by the programs.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace nTesting {

struct tClosedProgramRun {
    bool fStarted = false;
    bool fConditionMet = false;
    bool fCloseSent = false;  // the close was sent after the condition held
    bool fExited = false;
    int fExitCode = -1;  // -1 unless the program exited on its own
    int fSignal = 0;     // the signal that ended it, when it did not exit
};

// Asks the program (by its process id) to close; false when the close cannot be sent.
using tCloseProgram = std::function<bool(int processId)>;
// The close a session or window manager sends to a process: SIGTERM.
bool SendCloseSignal(int processId);

// Runs program in folder with this process's environment plus extra (NAME=value; empty
// for none), polling the condition (given the output so far) for at most a minute.
tClosedProgramRun RunProgramUntilThenClose(const std::string& program, const std::string& folder,
                                           const std::string& extra, const std::string& outputPath,
                                           const std::function<bool(const std::string& output)>& condition);

// As above with the environment changed by each entry (NAME=value sets it in place of
// what this process has, a NAME alone removes it), closed by close once the condition
// holds; a program that has not ended a minute after it is ended hard. The condition is
// polled every 50 ms, as many times as fit in the bound (a minute unless given).
tClosedProgramRun RunProgramUntilThenClose(const std::string& program, const std::string& folder,
                                           const std::vector<std::string>& environment, const std::string& outputPath,
                                           const std::function<bool(const std::string& output)>& condition,
                                           const tCloseProgram& close,
                                           std::chrono::seconds bound = std::chrono::seconds(60));

// Runs program as above with the close sent before it runs: the close waits, blocked,
// until the program takes its close requests. The condition met is that the program
// ended within 30 seconds; otherwise it is ended hard.
tClosedProgramRun RunProgramClosedFromItsStart(const std::string& program, const std::string& folder,
                                               const std::string& extra, const std::string& outputPath);

// Runs program as above until it ends by itself (closed and ended as above when it has
// not within ten minutes, which only a hang takes).
tClosedProgramRun RunProgramToItsEnd(const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& environment, const std::string& outputPath);

// One program of several run together: the program, its folder, its environment's
// changes and its output file, as above.
struct tProgramStart {
    std::string fProgram;
    std::string fFolder;
    std::vector<std::string> fEnvironment;
    std::string fOutputPath;
};

// Starts every program at once, then runs each until it ends by itself (each closed and
// ended as above when it has not within ten minutes); the runs in the starts' order.
std::vector<tClosedProgramRun> RunProgramsToTheirEnd(const std::vector<tProgramStart>& starts);

// Whether a sanitizer (address, leak, undefined behaviour, thread) reported in the output.
bool HasSanitizerReport(const std::string& output);

// A start that is to fail, a row of a program's table: the environment's changes (as
// above), what is removed from the program's folder (null: nothing) and how the lines of
// its report end (as FailedStartFaults takes them).
struct tFailedStartCase {
    const char* fName;
    std::vector<std::string> fEnvironment;
    const char* fRemoved;
    std::vector<std::string> fLineEnds;
};
void PrintTo(const tFailedStartCase& row, std::ostream* os);

// Removes what the row names from the folder.
void RemoveForFailedStart(const tFailedStartCase& row, const std::string& folder);

// What is wrong with the end of a program whose start failed, one line each (empty:
// nothing): it exits by itself with status 1, every text given ends a line of its output
// ("<folder>" in a text stands for the folder's path) and no sanitizer reports there, and
// it leaves no core file in its folder.
std::string FailedStartFaults(const tClosedProgramRun& run, const std::string& output,
                              const std::vector<std::string>& lineEnds, const std::string& folder);

}  // namespace nTesting
