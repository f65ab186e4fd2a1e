/*
 * Builds a self-contained folder for one run and turns the run's outcome into a tRunResult. Both
 * runners launch the tree's "Quorvane2" with the tree as its current folder and its output going
 * to output.txt there; ResultOf reads that file back after the run has returned.
 */
#include "app/testing/ProgramRunTestSupport.h"

#include <filesystem>

#include "platform/testing/ClosedProgramRun.h"

namespace nProgramTest {

tProgramTree::tProgramTree(const char* program)
{
    namespace fs = std::filesystem;
    const fs::path tree(fFolder.Path());
    // The copy gets the same name whichever program was chosen, so the runners need not know the
    // choice. A missing source file throws filesystem_error out of the constructor.
    fs::copy_file(fs::path(QV_BINARY_DIR "/src/app") / program, tree / "Quorvane2");
    // Without recursive, the files in subfolders of assets would be left out.
    fs::copy(QV_SAMPLE_DATA_DIR "/assets", tree / "assets", fs::copy_options::recursive);
    fs::copy_file(QV_SAMPLE_DATA_DIR "/ux5.txt", tree / "ux5.txt");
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

namespace {

tRunResult ResultOf(const nTesting::tClosedProgramRun& run, const std::string& outputPath)
{
    tRunResult result;
    result.fStarted = run.fStarted;
    result.fConditionMet = run.fConditionMet;
    result.fExited = run.fExited;
    result.fExitCode = run.fExitCode;
    // A run that did not start leaves fOutput empty.
    if (run.fStarted)
        result.fOutput = nPlatform::ReadFileText(outputPath);
    return result;
}

}  // namespace

tRunResult RunProgram(const tProgramTree& tree, const std::string& environment,
                      const std::function<bool(const std::string& output)>& condition)
{
    const std::string outputPath = tree.Path() + "/output.txt";
    // The program's current folder is the tree.
    const nTesting::tClosedProgramRun run =
        nTesting::RunProgramUntilThenClose(tree.Path() + "/Quorvane2", tree.Path(), environment, outputPath, condition);
    return ResultOf(run, outputPath);
}

tRunResult RunProgramClosedAtStart(const tProgramTree& tree, const std::string& environment)
{
    const std::string outputPath = tree.Path() + "/output.txt";
    return ResultOf(
        nTesting::RunProgramClosedFromItsStart(tree.Path() + "/Quorvane2", tree.Path(), environment, outputPath),
        outputPath);
}

}  // namespace nProgramTest
