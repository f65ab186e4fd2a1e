#pragma once
// Test support: a small executable script that writes each argument it gets on a line
// of its own into a file, and the wait for that file. Not used by the programs.
#include <string>
#include <vector>

namespace nTesting {

class tArgvRecorder {
public:
    // Makes the script in folder; its record goes to folder/argv.txt.
    explicit tArgvRecorder(const std::string& folder);

    const std::string& mProgram() const { return fProgram; }
    // The recorded arguments once the script has run (waits up to 20 s); false when it
    // never ran.
    bool mWaitForRecord(std::vector<std::string>& args) const;
    // Whether a record exists now.
    bool mRan() const;

private:
    std::string fProgram;
    std::string fRecord;
};

}  // namespace nTesting
