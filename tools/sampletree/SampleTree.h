#pragma once
// The sample tree made again: the step list the build writes beside the tree (each step's
// commands, in the order they were declared) read back, replayed with the tree and stage
// folders moved elsewhere, and two trees compared file by file.
//
// The list is text, one item a line, fields separated by tabs:
//   tree <folder>        the tree the build makes (first line)
//   stage <folder>       its staging folder (second line)
//   step <output>        a step, named by its first output
//   run <program> <arg>...   a command of the latest step
#include <string>
#include <vector>

namespace nSampleTree {

struct tStep {
    std::string fOutput;
    std::vector<std::vector<std::string>> fCommands;  // program first
};

struct tStepList {
    std::string fTree;
    std::string fStage;
    std::vector<tStep> fSteps;
};

// Throws tToolError with the file and line of what it cannot read.
tStepList ReadStepList(const std::string& path);

// Runs every command in order, each argument that is the list's tree or stage folder, or
// a path below one, moved into tree or stage. Throws tToolError naming the step and the
// command's exit when a command fails; the steps after it are not run.
void ReplaySteps(const tStepList& list, const std::string& tree, const std::string& stage);

struct tTreeDifference {
    std::string fPath;  // relative, '/' separated
    std::string fWhat;  // "only in the first", "only in the second", "differs at byte <n>"
};

// Every file of either tree (sorted by path) that the other lacks or holds with other
// bytes; empty when the trees are the same.
std::vector<tTreeDifference> CompareTrees(const std::string& first, const std::string& second);

}  // namespace nSampleTree
