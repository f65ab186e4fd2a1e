// The benchmark programs' main: Google Benchmark's own, except that a run that stopped on
// an error (SkipWithError: the benchmark could not measure) makes the program end with a
// line that names it and a non-zero status, where the library's main would end with 0.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Whatever reporter the command line asks for, counting the runs that stopped on an error.
template <class tReporter>
class tErrorCountingReporter : public tReporter {
public:
    using tReporter::tReporter;

    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        for (const benchmark::BenchmarkReporter::Run& run : runs)
            if (run.error_occurred)
                fFailed.push_back(run.benchmark_name() + ": " + run.error_message);
        tReporter::ReportRuns(runs);
    }

    const std::vector<std::string>& Failed() const { return fFailed; }

private:
    std::vector<std::string> fFailed;
};

// The value of the flag "--name=value" on the command line, or fallback.
std::string Flag(int argc, char** argv, std::string_view name, std::string fallback)
{
    const std::string prefix = "--" + std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.substr(0, prefix.size()) == prefix)
            fallback = std::string(argument.substr(prefix.size()));
    }
    return fallback;
}

bool Truthy(const std::string& value)
{
    return value == "true" || value == "yes" || value == "on" || value == "1";
}

template <class tReporter>
int Run(std::unique_ptr<tErrorCountingReporter<tReporter>> reporter, const char* program)
{
    benchmark::RunSpecifiedBenchmarks(reporter.get());
    benchmark::Shutdown();
    if (reporter->Failed().empty())
        return 0;
    for (const std::string& failed : reporter->Failed())
        std::fprintf(stderr, "%s: could not measure %s\n", program, failed.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Read before the library takes its flags off the command line.
    const std::string format = Flag(argc, argv, "benchmark_format", "console");
    const std::string color = Flag(argc, argv, "benchmark_color", "auto");
    const bool tabular = Truthy(Flag(argc, argv, "benchmark_counters_tabular", "false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* program = argv[0];
    if (format == "json")
        return Run(std::make_unique<tErrorCountingReporter<benchmark::JSONReporter>>(), program);
    if (format == "csv") {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return Run(std::make_unique<tErrorCountingReporter<benchmark::CSVReporter>>(), program);
#pragma GCC diagnostic pop
    }
    const bool colored = color == "auto" ? isatty(STDOUT_FILENO) != 0 : Truthy(color);
    const int options =
        (colored ? benchmark::ConsoleReporter::OO_Color : 0) | (tabular ? benchmark::ConsoleReporter::OO_Tabular : 0);
    return Run(std::make_unique<tErrorCountingReporter<benchmark::ConsoleReporter>>(
                   static_cast<benchmark::ConsoleReporter::OutputOptions>(options)),
               program);
}
