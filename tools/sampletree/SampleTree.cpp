/*
 * Reads a tab-separated step list, runs its commands again with their folder arguments redirected,
 * and compares two folder trees byte for byte. ReadStepList yields the list that ReplaySteps
 * takes, and its checks are what let the replay use a command's first field and both roots without
 * testing them again. CompareTrees needs neither and works on any two folders. Bad lines and
 * failed commands end in a thrown error, while differences between trees are returned as data.
 */
#include "tools/sampletree/SampleTree.h"

#include "platform/ProcessSpawn.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace nSampleTree {
namespace {

namespace fs = std::filesystem;

// Empty fields are kept, so "run<tab>cc<tab>" gives "run", "cc" and "". The result has at least
// one field even for empty text, which ReadStepList relies on when it takes the front.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The path moved from one root to another when it is the root or lies below it.
bool Moved(std::string& path, const std::string& from, const std::string& to)
{
    if (path == from) {
        path = to;
        return true;
    }
    // The strict size test keeps path[from.size()] on a real character; equal paths were handled
    // above.
    if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '/') {
        // The kept part starts at the '/': "/b/data/x" moved from "/b/data" to "/t" becomes "/t" +
        // "/x".
        path = to + path.substr(from.size());
        return true;
    }
    return false;
}

// Every regular file below root by its relative path.
std::map<std::string, fs::path> FilesBelow(const std::string& root)
{
    // Keyed by the relative path with '/' separators, so the same file has the same key under
    // either root.
    std::map<std::string, fs::path> files;
    std::error_code error;
    // The error code turns a root that cannot be opened into the tool's own message instead of a
    // filesystem exception.
    fs::recursive_directory_iterator walk(root, error);
    if (error)
        nTools::Fail("cannot read the folder " + root + ": " + error.message());
    for (const fs::directory_entry& entry : walk) {
        if (entry.is_regular_file())
            files.emplace(fs::relative(entry.path(), root).generic_string(), entry.path());
    }
    return files;
}

}  // namespace

tStepList ReadStepList(const std::string& path)
{
    tStepList list;
    for (const nTools::tLine& line : nTools::SplitLines(nTools::ReadWholeFile(path))) {
        if (line.fText.empty())
            continue;
        std::vector<std::string> fields = Fields(line.fText);
        const std::string kind = fields.front();
        fields.erase(fields.begin());
        const bool header = kind == "tree" || kind == "stage";
        if (header != (line.fNumber <= 2) || (header && fields.size() != 1) || (kind == "tree") != (line.fNumber == 1))
            nTools::FailAt(path, line.fNumber, "a step list begins with its tree and stage lines");
        if (kind == "tree") {
            list.fTree = fields[0];
        } else if (kind == "stage") {
            list.fStage = fields[0];
        } else if (kind == "step") {
            if (fields.size() != 1 || fields[0].empty())
                nTools::FailAt(path, line.fNumber, "a step line names its one output");
            list.fSteps.push_back({fields[0], {}});
        } else if (kind == "run") {
            if (list.fSteps.empty())
                nTools::FailAt(path, line.fNumber, "a command before the first step");
            if (fields.empty() || fields[0].empty())
                nTools::FailAt(path, line.fNumber, "a command without its program");
            // The kind was erased above, so the fields left are the program and its arguments,
            // just as ReplaySteps expects them.
            list.fSteps.back().fCommands.push_back(std::move(fields));
        } else {
            nTools::FailAt(path, line.fNumber, "unknown line \"" + kind + "\" (tree, stage, step or run)");
        }
    }
    // Blank lines skip the header test and an empty folder name passes it, so both end here. An
    // empty root must not get through: Moved would take every path that starts with '/' as lying
    // below it.
    if (list.fTree.empty() || list.fStage.empty())
        nTools::Fail(path + ": no tree and stage lines");
    return list;
}

void ReplaySteps(const tStepList& list, const std::string& tree, const std::string& stage)
{
    for (const tStep& step : list.fSteps) {
        // Taken by value, since the arguments are rewritten in place and the list must stay as it
        // was read.
        for (std::vector<std::string> command : step.fCommands) {
            for (std::string& argument : command) {
                // The stage may lie below the tree's parent with the tree's name as its
                // prefix ("data" and "data_stage"): the root test ends at a '/'.
                if (!Moved(argument, list.fStage, stage))
                    Moved(argument, list.fTree, tree);
            }
            // Taken after the loop above, so a program that itself lies in the tree or stage
            // folder runs from its new place.
            const std::string program = command.front();
            command.erase(command.begin());
            int exitCode = -1;
            if (!nPlatform::SpawnAndWait(program, command, exitCode))
                nTools::Fail("step " + step.fOutput + ": cannot start " + program + ": " +
                             nPlatform::ProcessSpawnErrorText());
            if (exitCode != 0)
                nTools::Fail("step " + step.fOutput + ": " + program + " ended with " + std::to_string(exitCode));
        }
    }
}

std::vector<tTreeDifference> CompareTrees(const std::string& first, const std::string& second)
{
    const std::map<std::string, fs::path> a = FilesBelow(first);
    const std::map<std::string, fs::path> b = FilesBelow(second);
    std::vector<tTreeDifference> differences;
    for (const auto& [name, path] : a) {
        const auto other = b.find(name);
        if (other == b.end()) {
            differences.push_back({name, "only in the first"});
            continue;
        }
        const std::string one = nTools::ReadWholeFile(path.string());
        const std::string two = nTools::ReadWholeFile(other->second.string());
        if (one != two) {
            // The four-iterator form stops at the shorter end, so "abc" against "abcd" differs at
            // byte 3, the length of the shorter file. Offsets count from 0.
            const auto at = std::mismatch(one.begin(), one.end(), two.begin(), two.end());
            differences.push_back({name, "differs at byte " + std::to_string(at.first - one.begin())});
        }
    }
    // Files present in both trees were compared above; this pass only adds the names the first
    // tree lacks.
    for (const auto& [name, path] : b) {
        if (!a.contains(name))
            differences.push_back({name, "only in the second"});
    }
    // The second pass appended its names after those of the first, so the two runs are merged into
    // one order by path.
    std::sort(differences.begin(), differences.end(),
              [](const tTreeDifference& x, const tTreeDifference& y) { return x.fPath < y.fPath; });
    return differences;
}

}  // namespace nSampleTree
