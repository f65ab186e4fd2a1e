// Writing and reading back 100,000 mixed records through the data streams, against
// memcpy of the same bytes in and out.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;

struct tRecord {
    uint32_t fId;
    uint16_t fKind;
    uint8_t fFlag;
    double fValue;
    float fScale;
    std::string fName;
};

std::vector<tRecord> MakeRecords()
{
    std::vector<tRecord> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        records.push_back({uint32_t(i), uint16_t(i % 29), uint8_t(i & 1), i * 0.5, float(i) * 0.25f,
                           "ship " + std::to_string(i % 100)});
    return records;
}

void Write(nDataStore::tOutput& out, const tRecord& r)
{
    out.WriteU32(r.fId).WriteU16(r.fKind).WriteU8(r.fFlag).WriteU64(r.fValue).WriteU32(r.fScale).WriteString(r.fName);
}

void Read(nDataStore::tInput& in, tRecord& r)
{
    in.BufferTransfer32(r.fId).ReadU16(r.fKind).ReadU8(r.fFlag).ReadU64(r.fValue).BufferTransfer32(r.fScale);
    in.ReadString(r.fName);
}

}  // namespace

static void BM_StreamWriteRead(benchmark::State& state)
{
    const std::vector<tRecord> records = MakeRecords();
    tRecord read{};
    for (auto _ : state) {
        nDataStore::tBuffer buffer;
        {
            nDataStore::tOutput out(&buffer);
            for (const tRecord& r : records)
                Write(out, r);
        }
        nDataStore::tInput in(&buffer);
        for (int i = 0; i < kRecords; ++i)
            Read(in, read);
        benchmark::DoNotOptimize(read);
        state.SetBytesProcessed(state.bytes_processed() + buffer.Size());
    }
}
BENCHMARK(BM_StreamWriteRead)->Unit(benchmark::kMillisecond);

// Baseline: the encoded bytes copied into a fresh block and out again.
static void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<tRecord> records = MakeRecords();
    nDataStore::tBuffer encoded;
    {
        nDataStore::tOutput out(&encoded);
        for (const tRecord& r : records)
            Write(out, r);
    }
    std::vector<uint8_t> back(encoded.Size());
    for (auto _ : state) {
        std::vector<uint8_t> block(encoded.Size());
        std::memcpy(block.data(), encoded.Data(), encoded.Size());
        std::memcpy(back.data(), block.data(), block.size());
        benchmark::DoNotOptimize(back.data());
        state.SetBytesProcessed(state.bytes_processed() + encoded.Size());
    }
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);
