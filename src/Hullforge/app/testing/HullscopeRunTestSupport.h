#pragma once
// Test support: the viewer program run in a data tree of its own, a temporary folder
// holding a copy of the program (its data are found beside it), the sample data's
// assets and a Hullforge.ini of the test's. The program runs there with its output in a
// file. Not used by the programs.
#include "platform/testing/ClosedProgramRun.h"
#include "platform/testing/FolderTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace nHullscopeTest {

// The sample model the runs open.
constexpr const char* kSampleModel = "assets/models/ship/ship.mod";

class tHullscopeTree {
public:
    explicit tHullscopeTree(const std::string& settings);
    const std::string& Path() const { return fFolder.Path(); }
    std::string Program() const { return fFolder / "Hullscope"; }
    std::string Output() const { return fFolder / "output.txt"; }
    std::string ReadSettings() const;

private:
    nPlatform::tTestFolder fFolder;
};

// Runs the viewer in the tree (environment as nTesting::RunProgramUntilThenClose takes
// it) until the condition holds, then closes it with close.
nTesting::tClosedProgramRun RunHullscope(const tHullscopeTree& tree, const std::vector<std::string>& environment,
                                         const std::function<bool(const std::string& output)>& condition,
                                         const nTesting::tCloseProgram& close);

}  // namespace nHullscopeTest
