/*
 * Starts a child by fork and exec and follows it through two pipes: one carries its output, the
 * other lives only during Start and tells whether exec was reached. Start then hands the process
 * id and the output pipe to the object, ReadLines drains the pipe, and PollExit collects the exit
 * status. The end of the output and the end of the process are separate events, each to be watched
 * for. Until PollExit or the destructor has waited for the child, its process id cannot be reused,
 * which is what lets Terminate and Kill signal it by number.
 */
#include "platform/SupervisedChild.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nPlatform {

namespace {

// Leaves -1 behind, so closing the same variable again does nothing.
void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// In the forked child, before exec: only async-signal-safe calls. Reports the error
// number of a failed step on the error pipe and ends.
[[noreturn]] void BecomeChild(const char* program, char* const* argv, pid_t parent, int output, int errors)
{
    int failure = 0;
    sigset_t all;
    sigfillset(&all);
    // The death signal is requested before the parent is checked: a parent that dies after the
    // request causes the signal, one that died earlier shows in getppid. The other order would
    // leave a gap between the two.
    if (::setpgid(0, 0) != 0 || ::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        failure = errno;
    // The supervisor may already be gone: then no death signal would come.
    if (failure == 0 && ::getppid() != parent)
        ::_exit(127);
    const int input = failure == 0 ? ::open("/dev/null", O_RDONLY) : -1;
    if (failure == 0 && (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0))
        failure = errno;
    if (failure == 0) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        // Ignored signals and the signal mask survive exec, so both are reset here. SIGKILL and
        // SIGSTOP refuse a new action, and that result is ignored.
        for (int signal = 1; signal < NSIG; ++signal)
            ::sigaction(signal, &action, nullptr);
        ::pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
        ::execv(program, argv);
        failure = errno;
    }
    ssize_t written = 0;
    do
        written = ::write(errors, &failure, sizeof failure);
    while (written < 0 && errno == EINTR);
    ::_exit(127);
}

}  // namespace

tSupervisedChild::~tSupervisedChild()
{
    // Killed first, since the wait that follows blocks until the child has ended.
    if (IsRunning()) {
        Kill();
        int status = 0;
        while (::waitpid(fPid, &status, 0) < 0 && errno == EINTR) {}
    }
    CloseOutput();
}

bool tSupervisedChild::Start(const std::string& program, const std::vector<std::string>& args)
{
    fError.clear();
    if (IsRunning()) {
        fError = "the child still runs";
        return false;
    }
    if (program.empty() || program.front() != '/') {
        fError = "not an absolute path: " + program;
        return false;
    }
    // Built before the fork, because the child may not allocate memory. The pointers lead into
    // program and args, which outlive the call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : args)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
        fError = std::string("no pipe: ") + std::strerror(errno);
        CloseDescriptor(output[0]);
        CloseDescriptor(output[1]);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        BecomeChild(program.c_str(), argv.data(), parent, output[1], errors[1]);
    // The parent must give up its write ends, or the read of the error pipe below would never see
    // its end, nor would ReadLines see the end of the output.
    CloseDescriptor(output[1]);
    CloseDescriptor(errors[1]);
    if (pid < 0) {
        fError = std::string("no fork: ") + std::strerror(errno);
        CloseDescriptor(output[0]);
        CloseDescriptor(errors[0]);
        return false;
    }
    // The error pipe closes at exec, or carries why the child could not get there.
    int failure = 0;
    ssize_t got = 0;
    do
        got = ::read(errors[0], &failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    CloseDescriptor(errors[0]);
    // Its own group at once, whichever of the two runs first.
    ::setpgid(pid, pid);
    // A whole int means that a step before or at exec failed with that error number. The child is
    // waited for here, as fPid is not set and PollExit would never collect it.
    if (got == static_cast<ssize_t>(sizeof failure)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        fError = program + ": " + std::strerror(failure);
        CloseDescriptor(output[0]);
        return false;
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    // Only a successful start replaces the previous child's pipe, partial line and end; after a
    // failed one they are still there to read.
    CloseOutput();
    fOutput = output[0];
    fLines = tOutputLines();
    fPid = pid;
    fEnd.reset();
    return true;
}

std::vector<std::string> tSupervisedChild::ReadLines()
{
    std::vector<std::string> lines;
    char buffer[4096];
    // Reads until the pipe is empty for now (EAGAIN) or has ended. The end, or any other error,
    // hands over the last partial line and closes the descriptor, which also ends the loop; EINTR
    // just reads again.
    while (fOutput >= 0) {
        const ssize_t got = ::read(fOutput, buffer, sizeof buffer);
        if (got > 0) {
            fLines.Add(buffer, static_cast<std::size_t>(got), lines);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            fLines.Finish(lines);
            CloseOutput();
        } else if (errno != EINTR) {
            break;
        }
    }
    return lines;
}

void tSupervisedChild::WaitForOutput(const std::vector<const tSupervisedChild*>& children, int32_t milliseconds)
{
    std::vector<pollfd> outputs;
    // Children whose output has ended are left out. With none left, poll simply waits out the
    // time, so exits must be looked for separately.
    for (const tSupervisedChild* child : children)
        if (child != nullptr && child->fOutput >= 0)
            outputs.push_back(pollfd{child->fOutput, POLLIN, 0});
    ::poll(outputs.data(), outputs.size(), milliseconds);
}

bool tSupervisedChild::Terminate()
{
    return IsRunning() && ::kill(fPid, SIGTERM) == 0;
}

bool tSupervisedChild::Kill()
{
    // The group's id is the child's own process id, set by setpgid in Start.
    return IsRunning() && ::killpg(fPid, SIGKILL) == 0;
}

std::optional<tSupervisedChild::tEnd> tSupervisedChild::PollExit()
{
    // A collected end is kept, because waitpid can give the status of a process only once.
    if (fEnd || fPid <= 0)
        return fEnd;
    int status = 0;
    pid_t done = 0;
    do
        done = ::waitpid(fPid, &status, WNOHANG);
    while (done < 0 && errno == EINTR);
    if (done != fPid)
        return std::nullopt;
    tEnd end;
    end.fExited = WIFEXITED(status);
    // An exit with 3 gives code 3 and signal 0; a death by SIGKILL gives code -1 and signal 9.
    end.fExitCode = end.fExited ? WEXITSTATUS(status) : -1;
    end.fSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    fEnd = end;
    return fEnd;
}

void tSupervisedChild::CloseOutput()
{
    CloseDescriptor(fOutput);
}

}  // namespace nPlatform
