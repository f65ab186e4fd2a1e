/*
 * Runs programs as child processes for tests, with their output in a file, and reports how they
 * ended. Each run goes through Spawn, then a polling loop that waits for the end or for a
 * condition on the output, then a close signal and, if needed, a hard kill. A child is reaped
 * exactly once, and its pid must not be used after that, which is why the ended flag travels along
 * with the pid. The functions at the end judge the output and the result of a start that is
 * expected to fail.
 */
#include "platform/testing/ClosedProgramRun.h"

#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nTesting {

namespace {

// This process's environment changed by the entries: NAME=value in place of NAME, a
// NAME alone removed.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    for (const std::string& change : changes) {
        // Without a '=' find gives npos, and substr then returns the whole entry as the name.
        const std::string name = change.substr(0, change.find('='));
        // The '=' is part of the comparison, so a change to PATH does not remove PATHEXT.
        std::erase_if(variables,
                      [&name](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        // Longer than its name means that the entry has a '='. "A=2" replaces A, "A=" sets it to
        // empty, and a plain "A" only removes it.
        if (change.size() > name.size())
            variables.push_back(change);
    }
    return variables;
}

// Starts the program with its output in the file; with holdClose, the close signal is
// blocked in it from its start (a close sent then waits until the program takes it). The
// program ends with the test's thread (EndWithParent); false when it could not be
// started (the child's failure comes back over a pipe closed on exec).
bool Spawn(const std::string& program, const std::string& folder, const std::vector<std::string>& environment,
           const std::string& outputPath, bool holdClose, pid_t& pid)
{
    // Built before the fork, because allocating memory in the child of a threaded process can
    // deadlock. envp points into these strings, so variables must stay unchanged until the exec.
    std::vector<std::string> variables = EnvironmentWith(environment);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // Starts from the calling thread's own mask; only the child's copy gets SIGTERM added. A
    // blocked signal stays blocked across execve.
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (holdClose)
        sigaddset(&mask, SIGTERM);
    int failure[2];
    // A successful exec closes the child's write end, so the parent reads zero bytes; a failed
    // start sends its errno instead.
    if (pipe2(failure, O_CLOEXEC) != 0)
        return false;
    // Taken before the fork, as getpid() in the child would give the child's own id.
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // Only calls that are safe after fork in a threaded process, up to exec.
        nPlatform::EndWithParent(parent);
        int error = 0;
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 ||
            chdir(folder.c_str()) != 0)
            error = errno;
        if (!error) {
            pthread_sigmask(SIG_SETMASK, &mask, nullptr);
            execve(program.c_str(), argv, envp.data());
            error = errno;
        }
        [[maybe_unused]] const ssize_t said = write(failure[1], &error, sizeof error);
        // _exit, not exit, so that the child does not run the parent's exit handlers or flush its
        // copied stream buffers.
        _exit(127);
    }
    // The parent must drop its own write end before reading, or the read below would not see the
    // end of the pipe and would hang.
    close(failure[1]);
    if (pid < 0) {
        close(failure[0]);
        return false;
    }
    int error = 0;
    ssize_t got;
    do
        got = read(failure[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(failure[0]);
    if (got > 0) {
        // The child has failed and is about to exit; waiting for it here leaves no zombie behind.
        int status = 0;
        waitpid(pid, &status, 0);
        return false;
    }
    return true;
}

std::vector<std::string> Extra(const std::string& extra)
{
    return extra.empty() ? std::vector<std::string>() : std::vector<std::string>{extra};
}

void Ended(int status, tClosedProgramRun& result)
{
    // The two endings exclude each other: exit status 3 gives code 3 and signal 0, a kill by
    // SIGKILL gives code -1 and signal 9.
    result.fExited = WIFEXITED(status);
    result.fExitCode = result.fExited ? WEXITSTATUS(status) : -1;
    result.fSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Waits up to the number of 50 ms slices for the program's end.
bool WaitForEnd(pid_t pid, int slices, int& status)
{
    for (int i = 0; i < slices; ++i) {
        // A match also reaps the child and fills status. After true is returned, the pid may
        // belong to another process.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Closes the program (unless it has ended) and waits for its end; a program that does
// not end on the close is ended hard after a minute more.
void CloseAndWait(pid_t pid, bool ended, int& status, const tCloseProgram& close, tClosedProgramRun& result)
{
    // A program that has already ended gets no signal and fCloseSent stays false, which is how
    // callers tell an end of its own from a forced one.
    if (!ended) {
        result.fCloseSent = close(static_cast<int>(pid));
        // 1200 slices of 50 ms are the minute. When the close could not be sent there is no point
        // in waiting, so the kill follows at once.
        if (!result.fCloseSent || !WaitForEnd(pid, 1200, status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    Ended(status, result);
}

}  // namespace

bool SendCloseSignal(int processId)
{
    return kill(static_cast<pid_t>(processId), SIGTERM) == 0;
}

tClosedProgramRun RunProgramUntilThenClose(const std::string& program, const std::string& folder,
                                           const std::string& extra, const std::string& outputPath,
                                           const std::function<bool(const std::string& output)>& condition)
{
    return RunProgramUntilThenClose(program, folder, Extra(extra), outputPath, condition, SendCloseSignal);
}

tClosedProgramRun RunProgramUntilThenClose(const std::string& program, const std::string& folder,
                                           const std::vector<std::string>& environment, const std::string& outputPath,
                                           const std::function<bool(const std::string& output)>& condition,
                                           const tCloseProgram& close, std::chrono::seconds bound)
{
    constexpr std::chrono::milliseconds kPoll(50);
    // Dividing two durations gives a plain number: a bound of 10 s makes 200 polls. Time spent in
    // the condition comes on top of that.
    const int64_t polls = bound / kPoll;
    tClosedProgramRun result;
    pid_t pid = 0;
    if (!Spawn(program, folder, environment, outputPath, false, pid))
        return result;
    result.fStarted = true;
    int status = 0;
    bool ended = false;
    for (int64_t i = 0; i < polls; ++i) {
        // The end is looked for before the output, so a program that prints the awaited text and
        // is found ended at the next poll leaves fConditionMet false.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (condition(nPlatform::ReadFileText(outputPath))) {
            result.fConditionMet = true;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    // Reached in three ways: ended, condition met, or bound used up. Only fConditionMet and
    // fCloseSent tell them apart.
    CloseAndWait(pid, ended, status, close, result);
    return result;
}

tClosedProgramRun RunProgramClosedFromItsStart(const std::string& program, const std::string& folder,
                                               const std::string& extra, const std::string& outputPath)
{
    tClosedProgramRun result;
    pid_t pid = 0;
    if (!Spawn(program, folder, Extra(extra), outputPath, true, pid))
        return result;
    result.fStarted = true;
    // SIGTERM is blocked in the child from before its exec, so this signal stays pending until the
    // program unblocks or collects it, however early it arrives.
    result.fCloseSent = SendCloseSignal(static_cast<int>(pid));
    int status = 0;
    // 600 slices of 50 ms give the program 30 s to take the close. There is no second close, so a
    // program still running then is killed.
    const bool ended = WaitForEnd(pid, 600, status);
    // No condition is passed in here; the field says whether the program ended within that time.
    result.fConditionMet = ended;
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    Ended(status, result);
    return result;
}

// A long battle runs for minutes on a loaded machine: the bound only stops a hang.
constexpr int kHangSlices = 12000;

tClosedProgramRun RunProgramToItsEnd(const std::string& program, const std::string& folder,
                                     const std::vector<std::string>& environment, const std::string& outputPath)
{
    tClosedProgramRun result;
    pid_t pid = 0;
    if (!Spawn(program, folder, environment, outputPath, false, pid))
        return result;
    result.fStarted = true;
    int status = 0;
    // 12000 slices of 50 ms are 10 minutes. A program still running then is closed, and fCloseSent
    // shows it.
    const bool ended = WaitForEnd(pid, kHangSlices, status);
    CloseAndWait(pid, ended, status, SendCloseSignal, result);
    return result;
}

// Starts the programs side by side and polls them together, so the hang bound covers the whole
// group and not each program in turn. Results keep the order of starts.
std::vector<tClosedProgramRun> RunProgramsToTheirEnd(const std::vector<tProgramStart>& starts)
{
    std::vector<tClosedProgramRun> results(starts.size());
    std::vector<pid_t> pids(starts.size(), 0);
    std::vector<int> statuses(starts.size(), 0);
    std::vector<bool> ended(starts.size(), false);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const tProgramStart& start = starts[i];
        results[i].fStarted =
            Spawn(start.fProgram, start.fFolder, start.fEnvironment, start.fOutputPath, false, pids[i]);
        // A failed start counts as ended, so that the loop does not call waitpid on a pid that is
        // no running child.
        ended[i] = !results[i].fStarted;
    }
    for (int slice = 0; slice < kHangSlices; ++slice) {
        bool all = true;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // Asked only until it has been reaped; a second waitpid would fail and turn the flag
            // back to false.
            if (!ended[i])
                ended[i] = waitpid(pids[i], &statuses[i], WNOHANG) == pids[i];
            all = all && ended[i];
        }
        if (all)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Programs that outlived the bound are closed one after another, and each may take its own
    // extra minute.
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (results[i].fStarted)
            CloseAndWait(pids[i], ended[i], statuses[i], SendCloseSignal, results[i]);
    return results;
}

bool HasSanitizerReport(const std::string& output)
{
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                             "runtime error:", "ERROR: UndefinedBehaviorSanitizer"})
        if (output.find(mark) != std::string::npos)
            return true;
    return false;
}

void PrintTo(const tFailedStartCase& row, std::ostream* os)
{
    *os << row.fName;
}

void RemoveForFailedStart(const tFailedStartCase& row, const std::string& folder)
{
    // Nothing is removed when fRemoved is not set. remove_all takes a file or a whole folder and
    // accepts one that is not there.
    if (row.fRemoved)
        std::filesystem::remove_all(std::filesystem::path(folder) / row.fRemoved);
}

// Collects one line for each fault, so an empty string means the start failed as expected: ended
// by itself with status 1, the wanted lines printed, no sanitizer report and no core file.
std::string FailedStartFaults(const tClosedProgramRun& run, const std::string& output,
                              const std::vector<std::string>& lineEnds, const std::string& folder)
{
    std::string faults;
    if (!run.fStarted)
        return "not started\n";
    if (run.fCloseSent)
        faults += "it did not end by itself\n";
    if (!run.fExited)
        faults += "ended by signal " + std::to_string(run.fSignal) + "\n";
    else if (run.fExitCode != 1)
        faults += "exit status " + std::to_string(run.fExitCode) + "\n";
    // Taken by value, because the placeholder is replaced in the copy. With folder "/tmp/x",
    // "<folder>/a.txt" is looked for as "/tmp/x/a.txt".
    for (std::string end : lineEnds) {
        if (const size_t at = end.find("<folder>"); at != std::string::npos)
            end.replace(at, 8, folder);
        // The added newline ties the text to the end of a line, whatever stands before it. A last
        // line without a newline does not match.
        if (output.find(end + "\n") == std::string::npos)
            faults += "no line ending in \"" + end + "\"\n";
    }
    if (HasSanitizerReport(output))
        faults += "a sanitizer report\n";
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception. The rfind at position 0 tests the start of the name: "core.12" counts, "score"
    // does not.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("core", 0) == 0)
            faults += "a core file: " + entry.path().string() + "\n";
    return faults;
}

}  // namespace nTesting
