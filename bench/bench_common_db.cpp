// The record database against plain equivalents, in one run:
//   saving 10,000 records of about 200 bytes against writing the same file image with
//   one write (both flushed to the disk), and against the crash-safe replace of the
//   same image alone (what a save costs beyond building its image);
//   a query over 100,000 records matching 1% against a loop over a std::vector of plain
//   records and over a std::vector of the same record objects, and against a plain
//   loop over the stored records themselves (the floor of any scan of them: they are
//   separate objects on the heap); the query also reports, as query_over_plain_select,
//   its time over that of a plain select in the same run: a loop over the stored
//   records that tests each one's value and copies the matches out unlocked, as a
//   query's answer is (goal: at most 5 times).
#include "Ratio.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "platform/FileDescriptor.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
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

void AddSavedRecords(nDatabase::tStreamDatabaseStorage& storage)
{
    for (int i = 0; i < kSavedRecords; ++i) {
        nDatabase::tID id;
        storage.AddNew(id, new tBenchRecord(NameOf(i), uint32_t(i)));
    }
}

// The file a save of the records writes.
nDatabase::tFileBytes SavedImage(const nPlatform::tTestFolder& folder)
{
    nDatabase::tFileBytes image;
    nDatabase::tStreamDatabaseStorage storage(folder.Path());
    AddSavedRecords(storage);
    storage.Save();
    nDatabase::ReadWholeFile(storage.GetPath(), image);
    return image;
}

void BM_SaveRecords(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    nDatabase::tStreamDatabaseStorage storage(folder.Path());
    AddSavedRecords(storage);
    for (auto _ : state)
        storage.Save();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(storage.GetPath())));
}
BENCHMARK(BM_SaveRecords)->Unit(benchmark::kMillisecond);

void BM_WriteSameBytesOnce(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    const nDatabase::tFileBytes image = SavedImage(folder);
    const std::string path = folder.Path() + "/plain.bin";
    for (auto _ : state) {
        const nPlatform::tFileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        benchmark::DoNotOptimize(::write(file.Get(), image.data(), image.size()));
        ::fsync(file.Get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_WriteSameBytesOnce)->Unit(benchmark::kMillisecond);

void BM_ReplaceSameBytes(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    const nDatabase::tFileBytes image = SavedImage(folder);
    const std::string path = folder.Path() + "/replaced.bin";
    for (auto _ : state)
        nDatabase::WriteFileAtomically(path, image);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_ReplaceSameBytes)->Unit(benchmark::kMillisecond);

void BM_QueryOnePercent(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    auto database = std::make_unique<nDatabase::tDatabase>(new nDatabase::tStreamDatabaseStorage(folder.Path()));
    std::vector<const tBenchRecord*> stored;
    for (int i = 0; i < kQueriedRecords; ++i) {
        tBenchRecord prototype("r" + std::to_string(i), uint32_t(i % 100));
        database->Create(prototype);
        stored.push_back(static_cast<const tBenchRecord*>(database->Find(prototype.GetID())));
    }
    nDatabase::tMemberEval<tBenchRecord, uint32_t, std::equal_to<uint32_t>> kind(&tBenchRecord::GetValue, 7);
    nDatabase::tQuery<tBenchRecord> query;
    query.Add(&kind);
    nBench::Ratio(
        state,
        [&] {
            std::vector<tBenchRecord> found;
            database->Select(query, found);
            benchmark::DoNotOptimize(found.size());
        },
        [&] {
            std::vector<tBenchRecord> found;
            for (const tBenchRecord* record : stored)
                if (record->GetValue() == 7) {
                    found.push_back(*record);
                    found.back().ClearLock();
                }
            benchmark::DoNotOptimize(found.size());
        },
        "query_over_plain_select");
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

void BM_RecordVectorLoopOnePercent(benchmark::State& state)
{
    std::vector<tBenchRecord> records;
    records.reserve(kQueriedRecords);
    for (int i = 0; i < kQueriedRecords; ++i) {
        records.emplace_back("r" + std::to_string(i), uint32_t(i % 100));
        records.back().SetID(nDatabase::tID(uint32_t(i + 1)));
    }
    for (auto _ : state) {
        std::vector<tBenchRecord> found;
        for (const tBenchRecord& record : records)
            if (record.GetValue() == 7) {
                found.push_back(record);
                found.back().ClearLock();
            }
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_RecordVectorLoopOnePercent)->Unit(benchmark::kMillisecond);

void BM_StoredRecordsLoopOnePercent(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    auto database = std::make_unique<nDatabase::tDatabase>(new nDatabase::tStreamDatabaseStorage(folder.Path()));
    std::vector<const tBenchRecord*> stored;
    for (int i = 0; i < kQueriedRecords; ++i) {
        tBenchRecord prototype("r" + std::to_string(i), uint32_t(i % 100));
        database->Create(prototype);
        stored.push_back(static_cast<const tBenchRecord*>(database->Find(prototype.GetID())));
    }
    for (auto _ : state) {
        uint32_t count = 0;
        for (const tBenchRecord* record : stored)
            count += record->GetValue() == 7 ? 1 : 0;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_StoredRecordsLoopOnePercent)->Unit(benchmark::kMillisecond);

}  // namespace
