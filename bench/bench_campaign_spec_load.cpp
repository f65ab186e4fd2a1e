// An 800-line campaign ship table (eight empires, every row with its weapon slots, bays
// and system counts) read from its file through tMetaSpecLoader::LoadShipSpecs, against
// reading the same file and splitting its text into lines and tab-separated tokens,
// each numeric token converted with std::from_chars and kept. The goal is at most 3
// times the plain split's time.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kLines = 800;
constexpr const char* kRaceNames[] = {"Vehlani", "Draketh", "Sevrani", "Pardaxi",
                                      "Vessori", "Ruvash",  "QEH",     "Tovashi"};

std::string MakeTable()
{
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        std::map<int, std::string> tokens = nSpecTableTest::FullRowTokens();
        tokens[1] = kRaceNames[i % 8];
        tokens[3] = "Class" + std::to_string(i);
        tokens[5] = std::to_string(60 + i % 150);
        tokens[7] = std::to_string(i % 4);
        lines.push_back(nSpecTableTest::ShipLine(tokens));
    }
    return nSpecTableTest::Table(lines);
}

// The plain split's row: the numbers and the texts of one line.
struct tPlainRow {
    std::vector<int32_t> fNumbers;
    std::vector<std::string> fTexts;
};

// Out of line, so that its instructions can be counted on their own.
[[gnu::noinline]] std::size_t SplitFile(const std::string& path, std::vector<tPlainRow>& rows)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rows.clear();
    std::size_t at = 0;
    for (int number = 1; at < text.size(); ++number) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (number <= 2 || line.empty())
            continue;
        tPlainRow& row = rows.emplace_back();
        row.fNumbers.reserve(160);
        std::size_t from = 0;
        while (from <= line.size()) {
            std::size_t to = line.find('\t', from);
            if (to == std::string_view::npos)
                to = line.size();
            const std::string_view token = line.substr(from, to - from);
            int32_t value = 0;
            const auto [stop, error] = std::from_chars(token.data(), token.data() + token.size(), value);
            if (error == std::errc() && stop == token.data() + token.size())
                row.fNumbers.push_back(value);
            else
                row.fTexts.emplace_back(token);
            from = to + 1;
        }
    }
    return rows.size();
}

}  // namespace

static void BM_CampaignSpecLoad(benchmark::State& state)
{
    const nPlatform::tTestFolder folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    folder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
    folder.Write("ShipSpecs.txt", MakeTable());
    tCommonSettings::ResetInstance();
    const std::string path = folder / "ShipSpecs.txt";

    std::vector<tPlainRow> plainRows;
    std::unique_ptr<tMetaSpecLoader> loader;
    std::size_t loaded = 0;
    nBench::RatioPrepared(
        state, [&] { loader = std::make_unique<tMetaSpecLoader>(); },
        [&] {
            loader->LoadShipSpecs("ShipSpecs.txt");
            loaded = loader->GetShipSpecs().size();
        },
        [&] { benchmark::DoNotOptimize(SplitFile(path, plainRows)); }, "load_over_split");
    if (loaded != std::size_t(kLines) || plainRows.size() != std::size_t(kLines))
        state.SkipWithError("not every line was read");
    state.counters["rows"] = static_cast<double>(loaded);
    loader.reset();
    std::filesystem::current_path(previous);
    tCommonSettings::ResetInstance();
}
BENCHMARK(BM_CampaignSpecLoad)->Unit(benchmark::kMillisecond);
