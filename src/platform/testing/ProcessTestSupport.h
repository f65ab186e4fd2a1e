#pragma once
// Test support: child processes. A test runs a callable in a forked child, which ends
// with the callable's result as its exit code (kChildThrew when it throws) without
// unwinding anything of the test program; or runs this program again, or a command
// whose output it reads. How each child ended comes back as a tChildEnd. Not used by
// the programs.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nPlatform {

// How a child process ended.
struct tChildEnd {
    bool fStarted = false;  // false: no child could be made or waited for
    bool fExited = false;   // it called exit; fExitCode holds the code
    int fExitCode = -1;
    int fSignal = 0;  // the signal that ended it, when it did not exit

    bool mExitedWith(int code) const { return fStarted && fExited && fExitCode == code; }
};

// The exit code of a child whose body threw.
constexpr int kChildThrew = 98;

// A forked child's first step: it ends (SIGKILL) when the thread that forked it ends, so
// that a test program killed from outside (CTest's time-out, SIGKILL) leaves none of the
// programs and servers it started running; a child whose parent is already gone ends at
// once. Every child the test support makes takes this step, each from the thread that
// runs the test.
void EndWithParent(int parentId);

// One end of a byte channel between a test and its child.
class tChildLink {
public:
    bool mSend(char byte);      // false when the other end is gone
    bool mReceive(char& byte);  // waits for a byte; false when the other end is gone
    // Writes every byte; false when the other end is gone.
    bool mSendAll(const void* bytes, std::size_t count);
    // Waits for count bytes, each within the given milliseconds of the one before.
    enum class tReceive { kDone, kGone, kSilent };
    tReceive mReceiveAll(void* into, std::size_t count, int32_t milliseconds);

private:
    friend class tChildProcess;
    int fIn = -1;
    int fOut = -1;
};

// A child process running body, which gets the child's end of the link.
class tChildProcess {
public:
    using tBody = std::function<int(tChildLink& parent)>;

    explicit tChildProcess(const tBody& body);
    // Kills a child that still runs and waits for it.
    ~tChildProcess();
    tChildProcess(const tChildProcess&) = delete;
    tChildProcess& operator=(const tChildProcess&) = delete;

    bool mStarted() const { return fChild > 0; }
    // The test's end of the link.
    tChildLink& mLink() { return fLink; }
    // Closes the test's end of the link: the child reads its end.
    void mCloseLink();
    // Ends the child at once, as a crash would; false when it is not running.
    bool mKill();
    // Waits for the child to end; once it has, every call gives the same end.
    tChildEnd mWait();

private:
    int fChild = -1;
    bool fWaited = false;
    tChildEnd fEnd;
    tChildLink fLink;
};

// A program started with arguments, its standard input and output piped to the test.
class tSpawnedProgram {
public:
    tSpawnedProgram(const std::string& path, const std::vector<std::string>& arguments);
    // Kills a program that still runs and waits for it.
    ~tSpawnedProgram();
    tSpawnedProgram(const tSpawnedProgram&) = delete;
    tSpawnedProgram& operator=(const tSpawnedProgram&) = delete;

    bool mStarted() const { return fChild > 0; }
    // The next line of its output, without the line break; false once the output ended.
    bool mReadLine(std::string& line);
    // Writes the line and a line break to its standard input; false when it is closed.
    bool mWriteLine(const std::string& line);
    // Closes its standard input (the programs of the tests end on that).
    void mCloseInput();
    // Asks it to close as a session manager does (SIGTERM); false when it is not running.
    bool mSendClose();
    bool mKill();
    tChildEnd mWait();

private:
    int fChild = -1;
    bool fWaited = false;
    tChildEnd fEnd;
    int fIn = -1;   // its output
    int fOut = -1;  // its input
    std::string fPending;
};

// Runs body in a child process and waits for its end.
tChildEnd RunInChild(const std::function<int()>& body);

// Runs this program again with the arguments given, its environment extended by the
// variables given, and waits for its end.
using tEnvironment = std::vector<std::pair<std::string, std::string>>;
tChildEnd RunThisProgramAgain(const std::vector<std::string>& arguments, const tEnvironment& environment);

// Runs a command line through the shell and collects its standard output.
struct tCommandRun {
    tChildEnd fEnd;
    std::string fOutput;
};
tCommandRun RunCommand(const std::string& commandLine);

// This process's id, for names that must differ between processes.
uint32_t ThisProcessId();
// Stops this process until another sends it the signal to continue (SIGCONT), as a
// test does once it has read what the process showed at that point.
void StopThisProcess();
// Ends this process at once, as a crash or a kill from outside would (SIGKILL).
[[noreturn]] void KillThisProcess();

}  // namespace nPlatform
