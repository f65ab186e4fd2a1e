// Writing and reading back 100,000 mixed records of about 30 bytes field by field
// through the data streams, against a minimal inline little-endian writer and reader
// over a std::vector doing the same fields (with a bounds check per read), and against
// memcpy of the same bytes in and out.
#include "PlainStream.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cstring>
#include <stdexcept>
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

// The baseline: the same encoding through the plain inline writer and reader.
void PlainWrite(tPlainWriter& out, const tRecord& r)
{
    out.Put(r.fId).Put(r.fKind).Put(r.fFlag).Put(std::bit_cast<uint64_t>(r.fValue));
    out.Put(std::bit_cast<uint32_t>(r.fScale)).PutText(r.fName);
}

void PlainRead(tPlainReader& in, tRecord& r)
{
    uint64_t value = 0;
    uint32_t scale = 0;
    in.Get(r.fId).Get(r.fKind).Get(r.fFlag).Get(value).Get(scale).GetText(r.fName);
    r.fValue = std::bit_cast<double>(value);
    r.fScale = std::bit_cast<float>(scale);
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

// Baseline: the same fields through the minimal inline writer and reader.
static void BM_PlainWriteRead(benchmark::State& state)
{
    const std::vector<tRecord> records = MakeRecords();
    tRecord read{};
    for (auto _ : state) {
        tPlainWriter out;
        for (const tRecord& r : records)
            PlainWrite(out, r);
        tPlainReader in(out.fBytes);
        for (int i = 0; i < kRecords; ++i)
            PlainRead(in, read);
        benchmark::DoNotOptimize(read);
        state.SetBytesProcessed(state.bytes_processed() + int64_t(out.fBytes.size()));
    }
}
BENCHMARK(BM_PlainWriteRead)->Unit(benchmark::kMillisecond);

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
