#pragma once
// A child process that a supervisor starts, watches and ends. It is started from an
// argument vector with no shell, the program named by its absolute path (never looked
// up on PATH), in a process group of its own, with standard input from /dev/null, its
// standard output on a pipe that the supervisor reads as lines without blocking
// (tOutputLines: cut at 4 KiB), standard error shared with the supervisor, every signal
// unblocked and at its default. It is sent SIGTERM when the thread that started it ends
// (the supervisor's death included), so no child outlives its supervisor.
//
// Results, never exceptions; the reason of a failed start stays in ErrorText.
#include "platform/OutputLines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nPlatform {

class tSupervisedChild {
public:
    // How the child ended: its exit status, or the signal that ended it.
    struct tEnd {
        bool fExited = false;
        int fExitCode = -1;
        int fSignal = 0;
    };

    tSupervisedChild() = default;
    // A child still running is killed with its group and waited for.
    ~tSupervisedChild();
    tSupervisedChild(const tSupervisedChild&) = delete;
    tSupervisedChild& operator=(const tSupervisedChild&) = delete;

    // args come after the program's name. False, and nothing runs, for a program that is
    // not an absolute path, a second start while one runs, or a failed fork or exec (a
    // program that cannot be executed is told by ErrorText, not by a child's exit).
    bool Start(const std::string& program, const std::vector<std::string>& args);
    const std::string& ErrorText() const { return fError; }

    // The child's process id (also its group's), 0 before a start.
    int Pid() const { return fPid; }
    // Started and not yet seen ended by PollExit.
    bool IsRunning() const { return fPid > 0 && !fEnd; }

    // The lines its output completed since the last call, without waiting; once the
    // output has ended, a last line without '\n' too.
    std::vector<std::string> ReadLines();
    // The read end of the output pipe (for poll), -1 once the output has ended.
    int OutputDescriptor() const { return fOutput; }
    bool OutputEnded() const { return fOutput < 0; }

    // Waits until one of the children has output (or its output ends), a signal comes,
    // or the milliseconds pass.
    static void WaitForOutput(const std::vector<const tSupervisedChild*>& children, int32_t milliseconds);

    // SIGTERM to the child; false when it is not running.
    bool Terminate();
    // SIGKILL to the child's whole group; false when it is not running.
    bool Kill();
    // Its end once it has ended (it is then waited for; every later call gives the same
    // end), nothing while it runs. Never waits.
    std::optional<tEnd> PollExit();

private:
    void CloseOutput();

    int fPid = 0;
    int fOutput = -1;
    std::optional<tEnd> fEnd;
    tOutputLines fLines;
    std::string fError;
};

}  // namespace nPlatform
