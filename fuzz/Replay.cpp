// Runs the named target over every file of the folders (or files) named after it on the
// command line, in name order, without the fuzzing engine: the sanitizers of the build
// report any fault. A missing folder is skipped; no input at all, or a target that does
// not exist, is an error.
// Usage: fuzz_replay_all <target> <folder or file>...
#include "FuzzTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv)
{
    const auto& targets = nFuzz::Targets();
    const auto target =
        argc < 2 ? targets.end() : std::find_if(targets.begin(), targets.end(), [&](const nFuzz::tTarget& each) {
            return std::strcmp(each.fName, argv[1]) == 0;
        });
    if (target == targets.end()) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...\n", argv[0]);
        if (argc >= 2)
            std::fprintf(stderr, "no fuzz target named \"%s\"\n", argv[1]);
        std::fprintf(stderr, "targets:");
        for (const auto& each : targets)
            std::fprintf(stderr, " %s", each.fName);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path given(argv[i]);
        std::error_code error;
        if (std::filesystem::is_regular_file(given, error)) {
            files.push_back(given);
            continue;
        }
        if (!std::filesystem::is_directory(given, error))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(given, error))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "%s (%zu bytes)\n", file.string().c_str(), bytes.size());
        // An empty vector's data may be null; the engine always passes a valid pointer.
        static const uint8_t kNothing = 0;
        target->fTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", files.size());
    return 0;
}
