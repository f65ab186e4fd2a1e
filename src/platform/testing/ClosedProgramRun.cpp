#include "platform/testing/ClosedProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/testing/FolderTestSupport.h"

extern char** environ;

namespace nTesting {

namespace {

// Starts the program with its output in the file; with holdClose, the close signal is
// blocked in it from its start (a close sent then waits until the program takes it).
bool Spawn(const std::string& program, const std::string& folder, const std::string& extra,
           const std::string& outputPath, bool holdClose, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (holdClose) {
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        sigaddset(&mask, SIGTERM);
        posix_spawnattr_setsigmask(&attributes, &mask);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    if (!extra.empty())
        variables.push_back(extra);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

// Closes the program (unless it has ended) and waits for its end; a program that does
// not end on the close is ended hard after a minute more.
void CloseAndWait(pid_t pid, bool ended, int& status, tClosedProgramRun& result)
{
    if (!ended) {
        kill(pid, SIGTERM);
        for (int i = 0; i < 1200 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    result.fExited = WIFEXITED(status);
    result.fExitCode = result.fExited ? WEXITSTATUS(status) : -1;
}

}  // namespace

tClosedProgramRun RunProgramUntilThenClose(const std::string& program, const std::string& folder,
                                           const std::string& extra, const std::string& outputPath,
                                           const std::function<bool(const std::string& output)>& condition)
{
    tClosedProgramRun result;
    pid_t pid = 0;
    if (!Spawn(program, folder, extra, outputPath, false, pid))
        return result;
    result.fStarted = true;
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (condition(nPlatform::ReadFileText(outputPath))) {
            result.fConditionMet = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    CloseAndWait(pid, ended, status, result);
    return result;
}

tClosedProgramRun RunProgramClosedFromItsStart(const std::string& program, const std::string& folder,
                                               const std::string& extra, const std::string& outputPath)
{
    tClosedProgramRun result;
    pid_t pid = 0;
    if (!Spawn(program, folder, extra, outputPath, true, pid))
        return result;
    result.fStarted = true;
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    result.fConditionMet = ended;
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    result.fExited = WIFEXITED(status);
    result.fExitCode = result.fExited ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace nTesting
