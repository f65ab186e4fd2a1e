// The record database against plain equivalents, in one run:
//   saving 10,000 records of about 200 bytes against writing the same file image with
//   one write (both flushed to the disk);
//   a query over 100,000 records matching 1% against a loop over a std::vector.
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Database/DatabaseTestSupport.h"
#include "platform/FileDescriptor.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A registered record with a name and a value (the test suite's own record class).
using tBenchRecord = tTestRecord;

// A record of about 200 bytes in the file.
std::string NameOf(int i)
{
    return "record " + std::to_string(i) + " " + std::string(140, char('a' + i % 26));
}

constexpr int kSavedRecords = 10000;
constexpr int kQueriedRecords = 100000;

void BM_SaveRecords(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    nDatabase::tStreamDatabaseStorage storage(folder.Path());
    for (int i = 0; i < kSavedRecords; ++i) {
        nDatabase::tID id;
        storage.AddNew(id, new tBenchRecord(NameOf(i), uint32_t(i)));
    }
    for (auto _ : state)
        storage.Save();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(storage.GetPath())));
}
BENCHMARK(BM_SaveRecords)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytesOnce(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    nDatabase::tFileBytes image;
    {
        nDatabase::tStreamDatabaseStorage storage(folder.Path());
        for (int i = 0; i < kSavedRecords; ++i) {
            nDatabase::tID id;
            storage.AddNew(id, new tBenchRecord(NameOf(i), uint32_t(i)));
        }
        storage.Save();
        nDatabase::ReadWholeFile(storage.GetPath(), image);
    }
    const std::string path = folder.Path() + "/plain.bin";
    for (auto _ : state) {
        const nPlatform::tFileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        benchmark::DoNotOptimize(::write(file.Get(), image.data(), image.size()));
        ::fsync(file.Get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_WriteSameBytesOnce)->Unit(benchmark::kMillisecond);

void BM_QueryOnePercent(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    auto database = std::make_unique<nDatabase::tDatabase>(new nDatabase::tStreamDatabaseStorage(folder.Path()));
    for (int i = 0; i < kQueriedRecords; ++i) {
        tBenchRecord prototype("r" + std::to_string(i), uint32_t(i % 100));
        database->Create(prototype);
    }
    nDatabase::tMemberEval<tBenchRecord, uint32_t, std::equal_to<uint32_t>> kind(&tBenchRecord::GetValue, 7);
    nDatabase::tQuery<tBenchRecord> query;
    query.Add(&kind);
    for (auto _ : state) {
        std::vector<tBenchRecord> found;
        database->Select(query, found);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_QueryOnePercent)->Unit(benchmark::kMillisecond);

void BM_VectorLoopOnePercent(benchmark::State& state)
{
    struct tPlain {
        uint32_t fID;
        std::string fName;
        uint32_t fKind;
    };
    std::vector<tPlain> records;
    for (int i = 0; i < kQueriedRecords; ++i)
        records.push_back({uint32_t(i + 1), "r" + std::to_string(i), uint32_t(i % 100)});
    for (auto _ : state) {
        std::vector<tPlain> found;
        for (const tPlain& record : records)
            if (record.fKind == 7)
                found.push_back(record);
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_VectorLoopOnePercent)->Unit(benchmark::kMillisecond);

}  // namespace
