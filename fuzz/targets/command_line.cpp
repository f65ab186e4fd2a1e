// The command line: the input is the process's arguments as /proc/self/cmdline holds
// them (NUL-separated); they are joined, saved, and taken apart again by the
// program-file token and by the argument list, whose every piece is read.
#include "FuzzSupport.h"
#include "Vantor/Base/FileSys/CommandLine.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "platform/CommandLine.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view arguments(reinterpret_cast<const char*>(data), size);
    const std::string joined = nPlatform::JoinCommandLine(arguments);
    nFuzz::Observe(joined);
    const std::string saved = nCommandLine::Saved();
    nCommandLine::Save(joined);
    nFuzz::Observe(nCommandLine::ProgramToken(nCommandLine::Saved()));
    nCommandLine::Save(saved);
    nFuzz::Observe(nCommandLine::ProgramToken(std::string(arguments)));

    tCommandLineArgs split;
    split.Split(joined);
    for (std::size_t i = 0; i < split.Count() && i < 256; ++i)
        nFuzz::Observe(split.Get(static_cast<uint8_t>(i)));
    nFuzz::Observe(split.Get(255));
    nFuzz::Observe(split.Contains("-window"));

    // The same arguments as a main's argv.
    std::vector<std::string> pieces{"Quorvane2"};
    for (std::size_t at = 0; at < arguments.size();) {
        const std::size_t end = std::min(arguments.find('\0', at), arguments.size());
        pieces.emplace_back(arguments.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& piece : pieces)
        argv.push_back(piece.c_str());
    tCommandLineArgs fromArgv;
    fromArgv.SetFromArgv(static_cast<int>(argv.size()), argv.data());
    for (std::size_t i = 0; i < fromArgv.Count() && i < 256; ++i)
        nFuzz::Observe(fromArgv.Get(static_cast<uint8_t>(i)));
    return 0;
}
