#include "app/testing/ProgramRunTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace nProgramTest {

tProgramTree::tProgramTree()
{
    namespace fs = std::filesystem;
    const fs::path tree(fFolder.Path());
    fs::copy_file(QV_BINARY_DIR "/src/app/Quorvane2", tree / "Quorvane2");
    fs::copy(QV_SAMPLE_DATA_DIR "/assets", tree / "assets", fs::copy_options::recursive);
    WriteSettings(kTestSettings);
}

void tProgramTree::WriteSettings(const std::string& text) const
{
    fFolder.Write("VQX.INI", text);
}

std::string tProgramTree::ReadSettings() const
{
    return nPlatform::ReadFileText(fFolder / "VQX.INI");
}

tRunResult RunProgram(const tProgramTree& tree, const std::string& environment,
                      const std::function<bool(const std::string& output)>& condition)
{
    tRunResult result;
    const std::string outputPath = tree.Path() + "/output.txt";
    const std::string program = tree.Path() + "/Quorvane2";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    if (!environment.empty())
        variables.push_back(environment);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // The program's current folder is the tree.
    posix_spawn_file_actions_addchdir_np(&actions, tree.Path().c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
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
    if (!ended) {
        kill(pid, SIGTERM);
        // A program that does not end on the close is ended hard after a minute more.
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
    result.fOutput = nPlatform::ReadFileText(outputPath);
    return result;
}

}  // namespace nProgramTest
