#pragma once
// The process-wide list of argument texts split at spaces.
#include <cstdint>
#include <string>
#include <vector>

class tCommandLineArgs {
public:
    // Made on first use (capturing the command line), deleted at exit.
    static tCommandLineArgs* Instance();

    // The platform's command line: the process arguments joined by blanks, an
    // argument holding a blank in double quotes (the one nPlatform::CommandLine keeps).
    static std::string PlatformCommandLine();

    tCommandLineArgs();
    virtual ~tCommandLineArgs();

    // Appends every text but the first (the program name).
    void SetFromArgv(int count, const char* const* texts);
    // Appends the pieces separated by single spaces (two spaces give an empty piece).
    void Split(const std::string& text);

    // The text at index, or the empty string past the end.
    const std::string& Get(uint8_t index) const;
    std::size_t Count() const { return fArgs.size(); }
    // True when the text occurs anywhere in the captured command line.
    bool Contains(const std::string& text) const;

private:
    std::vector<std::string> fArgs;
    std::string fCommandLine;
    std::string fEmpty;
};
