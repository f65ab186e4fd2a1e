#pragma once
// Folder and file parts of path texts, and the program's own path from the process
// command line. A path is split at its last '\'; only a path without any '\' is
// split at its last '/'.
#include <string>

class tExtractor {
public:
    virtual ~tExtractor() = default;

    // The text before the separator; "C:\" when there is none.
    std::string GetDirectory(const std::string& path) const;
    // The text after the separator; the whole path when there is none.
    std::string GetFileName(const std::string& path) const;
    // The first token of the process command line (a quoted one without its quotes).
    std::string GetProgramPath() const;
    // The same rule over a given command line.
    static std::string FirstToken(const std::string& commandLine);
};
