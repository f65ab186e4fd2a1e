/*
 * Forks child processes, connects them to the test by pipes and turns their wait status into a
 * tChildEnd. Each child made with fork first ties its life to its parent, then runs a callable or
 * executes a program, and leaves through _exit or exec, so it never returns into the test's own
 * code. The parent keeps the process id and its pipe ends, and waits for a child once, since the
 * id means nothing after that. Reads and writes interrupted by a signal are tried again.
 */
#include "platform/testing/ProcessTestSupport.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nPlatform {

void EndWithParent(int parentId)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that ends after the prctl call. One that ended between
    // fork and prctl shows here, as the child has been given another parent by then.
    if (::getppid() != static_cast<pid_t>(parentId))
        ::_exit(127);
}

namespace {

// Exit code and signal exclude each other: a child that returned 7 gives fExited with code 7 and
// signal 0, one that was killed gives code -1 and signal SIGKILL.
tChildEnd EndOf(int status)
{
    tChildEnd end;
    end.fStarted = true;
    if (WIFEXITED(status)) {
        end.fExited = true;
        end.fExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.fSignal = WTERMSIG(status);
    }
    return end;
}

tChildEnd WaitFor(pid_t child)
{
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(child, &status, 0);
    while (got < 0 && errno == EINTR);
    // When waitpid fails, the default end is returned, whose fStarted is false.
    return got == child ? EndOf(status) : tChildEnd{};
}

// The child's last step: no exit handlers, no unwinding of the test program.
[[noreturn]] void EndChild(const std::function<int()>& body)
{
    // Set beforehand, because a body that throws never reaches the assignment below.
    int code = kChildThrew;
    try {
        code = body();
    } catch (...) {
    }
    ::_exit(code);
}

void CloseIfOpen(int& fd)
{
    // The descriptor becomes -1 after closing, so a second call does nothing; otherwise it could
    // close an unrelated file that was given the same number since.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Two pipes, one each way, closed on exec; false (nothing left open) when not made.
bool OpenPipes(int toChild[2], int toParent[2])
{
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(toParent, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    return true;
}

bool KillChild(int child, bool waited)
{
    // A child that was waited for must not be signalled: the system may have given its id to
    // another process.
    return child > 0 && !waited && ::kill(child, SIGKILL) == 0;
}

// Waits for the child once; every later call gives the same end.
tChildEnd WaitOnce(int child, bool& waited, tChildEnd& end)
{
    // A second waitpid on the same child would fail and lose the result, so the end is kept in the
    // caller's fields. Without a child, the default end comes back.
    if (child > 0 && !waited) {
        end = WaitFor(child);
        waited = true;
    }
    return end;
}

}  // namespace

bool tChildLink::mSend(char byte)
{
    ssize_t n;
    do
        n = ::write(fOut, &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

bool tChildLink::mReceive(char& byte)
{
    ssize_t n;
    do
        n = ::read(fIn, &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

bool tChildLink::mSendAll(const void* bytes, std::size_t count)
{
    const auto* from = static_cast<const char*>(bytes);
    while (count > 0) {
        // A write may take only part of the bytes: if 4 of 10 are taken, from moves on by 4 and 6
        // remain.
        const ssize_t n = ::write(fOut, from, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

tChildLink::tReceive tChildLink::mReceiveAll(void* into, std::size_t count, int32_t milliseconds)
{
    auto* to = static_cast<char*>(into);
    while (count > 0) {
        pollfd wait{fIn, POLLIN, 0};
        // The time starts anew on every pass, so it limits the silence between pieces and not the
        // whole: with a limit of 500, three bytes arriving 400 ms apart still give kDone.
        const int ready = ::poll(&wait, 1, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return tReceive::kSilent;
        // A closed far end also makes poll return, and read then gives 0, which means kGone. A
        // failed poll is treated the same way.
        const ssize_t n = ready < 0 ? -1 : ::read(fIn, to, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return tReceive::kGone;
        to += n;
        count -= static_cast<std::size_t>(n);
    }
    return tReceive::kDone;
}

namespace {

// A write to a child that died reads as false, not as the signal that ends this
// process: the signal is ignored from the first child on. Whether it was ignored
// before, as the process started.
bool IgnoreBrokenPipes()
{
    // Runs at the first call only. Later calls must return the remembered answer, since by then
    // the signal is ignored because of this function.
    static const bool ignoredBefore = [] {
        struct sigaction broken {};
        if (::sigaction(SIGPIPE, nullptr, &broken) != 0)
            return false;
        // A handler the test program installed itself is left in place.
        if (broken.sa_handler == SIG_DFL)
            ::signal(SIGPIPE, SIG_IGN);
        return broken.sa_handler == SIG_IGN;
    }();
    return ignoredBefore;
}

}  // namespace

tChildProcess::tChildProcess(const tBody& body)
{
    IgnoreBrokenPipes();
    int toChild[2], toParent[2];
    if (!OpenPipes(toChild, toParent))
        return;
    const pid_t parent = ::getpid();
    fChild = ::fork();
    if (fChild == 0) {
        EndWithParent(parent);
        ::close(toChild[1]);
        ::close(toParent[0]);
        tChildLink parent;
        // The pipes cross: the child reads what the test writes and the other way round. Each side
        // closes the two ends it does not use, or a reader would hold its own write end open and
        // never see the end of the data.
        parent.fIn = toChild[0];
        parent.fOut = toParent[1];
        EndChild([&] { return body(parent); });
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    fLink.fIn = toParent[0];
    fLink.fOut = toChild[1];
    if (fChild < 0) {
        CloseIfOpen(fLink.fIn);
        CloseIfOpen(fLink.fOut);
    }
}

tChildProcess::~tChildProcess()
{
    if (mStarted() && !fWaited) {
        // The kill comes first, as a child that waits for something would keep mWait from ever
        // returning.
        mKill();
        mWait();
    }
    CloseIfOpen(fLink.fIn);
    CloseIfOpen(fLink.fOut);
}

void tChildProcess::mCloseLink()
{
    CloseIfOpen(fLink.fIn);
    CloseIfOpen(fLink.fOut);
}

bool tChildProcess::mKill()
{
    return KillChild(fChild, fWaited);
}

tChildEnd tChildProcess::mWait()
{
    return WaitOnce(fChild, fWaited, fEnd);
}

tSpawnedProgram::tSpawnedProgram(const std::string& path, const std::vector<std::string>& arguments)
{
    // The program itself starts with the signal as this process had it at its start
    // (an ignored signal stays ignored across exec).
    const bool ignoredBefore = IgnoreBrokenPipes();
    int toChild[2], toParent[2];
    if (!OpenPipes(toChild, toParent))
        return;
    // Built before the fork, so that the child has nothing to allocate before exec. The pointers
    // aim into path and arguments, and the null pointer ends the list for execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    // mStarted tells only that the fork worked. A program that cannot be executed shows later, as
    // exit code 127 from mWait.
    fChild = ::fork();
    if (fChild == 0) {
        EndWithParent(parent);
        // dup2 clears close-on-exec on the copies.
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(toParent[1], STDOUT_FILENO);
        if (!ignoredBefore)
            ::signal(SIGPIPE, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    fIn = toParent[0];
    fOut = toChild[1];
    if (fChild < 0) {
        CloseIfOpen(fIn);
        CloseIfOpen(fOut);
    }
}

tSpawnedProgram::~tSpawnedProgram()
{
    if (mStarted() && !fWaited) {
        mKill();
        mWait();
    }
    CloseIfOpen(fIn);
    CloseIfOpen(fOut);
}

bool tSpawnedProgram::mReadLine(std::string& line)
{
    for (;;) {
        // Output arrives in pieces that need not match lines, so the surplus waits in fPending:
        // after reading "one\ntwo\n" this call gives "one" and the next gives "two" without
        // reading again.
        const size_t end = fPending.find('\n');
        if (end != std::string::npos) {
            line = fPending.substr(0, end);
            fPending.erase(0, end + 1);
            return true;
        }
        char buffer[256];
        ssize_t n;
        do
            n = fIn >= 0 ? ::read(fIn, buffer, sizeof buffer) : 0;
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
        fPending.append(buffer, static_cast<size_t>(n));
    }
}

bool tSpawnedProgram::mWriteLine(const std::string& line)
{
    const std::string text = line + "\n";
    size_t written = 0;
    while (fOut >= 0 && written < text.size()) {
        const ssize_t n = ::write(fOut, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    // After mCloseInput the loop is skipped and the result is false.
    return fOut >= 0;
}

void tSpawnedProgram::mCloseInput()
{
    CloseIfOpen(fOut);
}

bool tSpawnedProgram::mSendClose()
{
    // The program may handle this signal and take its time, so mWait is still needed to learn how
    // it ended.
    return fChild > 0 && !fWaited && ::kill(fChild, SIGTERM) == 0;
}

bool tSpawnedProgram::mKill()
{
    return KillChild(fChild, fWaited);
}

tChildEnd tSpawnedProgram::mWait()
{
    return WaitOnce(fChild, fWaited, fEnd);
}

tChildEnd RunInChild(const std::function<int()>& body)
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        EndWithParent(parent);
        EndChild(body);
    }
    return child < 0 ? tChildEnd{} : WaitFor(child);
}

tChildEnd RunThisProgramAgain(const std::vector<std::string>& arguments, const tEnvironment& environment)
{
    std::vector<char*> argv;
    // The link is resolved by execv in the child, which is still a copy of this program at that
    // point.
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        EndWithParent(parent);
        // Set after the fork, so the test's own environment stays unchanged; a variable that
        // already exists is replaced.
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child < 0 ? tChildEnd{} : WaitFor(child);
}

tCommandRun RunCommand(const std::string& commandLine)
{
    tCommandRun run;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    size_t got;
    // Read to the end before pclose, or a command with more output than the pipe holds could not
    // finish normally.
    while ((got = ::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.fOutput.append(buffer, got);
    const int status = ::pclose(pipe);
    // pclose gives a status in the form waitpid does, so EndOf can read it; if it fails, fEnd
    // keeps fStarted false.
    if (status >= 0)
        run.fEnd = EndOf(status);
    return run;
}

uint32_t ThisProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

void StopThisProcess()
{
    ::raise(SIGSTOP);
}

// SIGKILL cannot be caught or ignored; the _exit after it keeps the promise that this function
// does not return.
void KillThisProcess()
{
    ::kill(::getpid(), SIGKILL);
    ::_exit(kChildThrew);
}

}  // namespace nPlatform
