// 10^6 request headers with a name (tFindUniqueName) and name records
// (tPublishUniqueName) written and read back under flags 0, against the same fields
// written and read by hand, little-endian, in a std::vector (with a bounds check per
// read). Goal: at least half the hand-written speed.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "switch/NameRecords.h"
#include "switch/SwitchThreadState.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Compares the cost of streaming two kinds of record through the data store classes with that of a
// small hand-written byte writer and reader. Both benchmarks work in blocks: a block is written
// whole into new storage, then read back from the start into objects that are reused throughout.
// The formats carry no field names in the plain version, so its reads must follow the order of its
// writes exactly. The end positions are summed and handed to the benchmark library, which keeps
// the result in use.
constexpr int kRecords = 1000000;
constexpr int kBlock = 1000;

void BM_SwitchRecords(benchmark::State& state)
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    nSwitch::tFindUniqueName find(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(4, 1)), 3);
    find.fName.SetBytes(" *~Server~* tCharacterRelay");
    const nSwitch::tPublishUniqueName publish(find.fName, nSwitch::tAddress(3, 7));
    nSwitch::tFindUniqueName findBack;
    nSwitch::tPublishUniqueName publishBack;
    uint64_t total = 0;
    for (auto _ : state) {
        for (int block = 0; block < kRecords / kBlock; ++block) {
            nDataStore::tBuffer buffer(kBlock * 80);
            {
                // The inner scope ends the output's life before an input is opened on the same
                // buffer.
                nDataStore::tOutput output(&buffer);
                output.SetFlags(0, true);
                // The step is two because each pass writes two records: a block of 1000 holds 500
                // of each kind, alternating.
                for (int i = 0; i < kBlock; i += 2) {
                    nDataStore::WriteStreamable(output, find);
                    nDataStore::WriteStreamable(output, publish);
                }
            }
            nDataStore::tInput input(&buffer);
            input.SetFlags(8, true);
            for (int i = 0; i < kBlock; i += 2) {
                nDataStore::ReadStreamable(input, findBack);
                nDataStore::ReadStreamable(input, publishBack);
            }
            total += input.GetPosition();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SwitchRecords)->Unit(benchmark::kMillisecond);

struct tPlainFind {
    uint8_t fWants;
    int32_t fSwitch;
    int32_t fObject;
    uint32_t fMessage;
    std::string fName;
};

struct tPlainPublish {
    std::string fName;
    int32_t fSwitch;
    int32_t fObject;
};

class tPlainWriter {
public:
    void U8(uint8_t value) { fBytes.push_back(value); }
    void U32(uint32_t value)
    {
        // Low byte first: the value 27 is stored as 27, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            fBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Text(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        fBytes.insert(fBytes.end(), text.begin(), text.end());
    }
    std::vector<uint8_t> fBytes;
};

// Holds a reference to the bytes, not a copy, so the vector must outlive the reader.
class tPlainReader {
public:
    explicit tPlainReader(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}
    uint8_t U8()
    {
        Check(1);
        return fBytes[fAt++];
    }
    uint32_t U32()
    {
        Check(4);
        uint32_t value = 0;
        // The byte is widened to unsigned before the shift; as a signed int, a high byte of 128 or
        // more would be shifted into the sign bit.
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(fBytes[fAt + i]) << (8 * i);
        fAt += 4;
        return value;
    }
    void Text(std::string& text)
    {
        const uint32_t size = U32();
        // The length comes from the data, so it is checked against what remains before the string
        // is filled. If this throws, the four length bytes have already been consumed.
        Check(size);
        text.assign(reinterpret_cast<const char*>(fBytes.data() + fAt), size);
        fAt += size;
    }
    std::size_t fAt = 0;

private:
    void Check(std::size_t count)
    {
        // Comparing with the remainder avoids a sum that could overflow. The subtraction cannot
        // wrap, because the position only moves past bytes already checked.
        if (count > fBytes.size() - fAt)
            throw std::out_of_range("past the end");
    }
    const std::vector<uint8_t>& fBytes;
};

void BM_PlainFields(benchmark::State& state)
{
    const tPlainFind find{1, 4, 1, 3, " *~Server~* tCharacterRelay"};
    const tPlainPublish publish{find.fName, 3, 7};
    tPlainFind findBack{};
    tPlainPublish publishBack{};
    uint64_t total = 0;
    for (auto _ : state) {
        for (int block = 0; block < kRecords / kBlock; ++block) {
            tPlainWriter writer;
            // A find takes 44 bytes (17 and a 27-character name) and a publish 39, so a block
            // needs 500 * 83 = 41500 of the 80000 reserved and the vector never regrows.
            writer.fBytes.reserve(kBlock * 80);
            for (int i = 0; i < kBlock; i += 2) {
                writer.U8(find.fWants);
                writer.U32(static_cast<uint32_t>(find.fSwitch));
                writer.U32(static_cast<uint32_t>(find.fObject));
                writer.U32(find.fMessage);
                writer.Text(find.fName);
                writer.Text(publish.fName);
                writer.U32(static_cast<uint32_t>(publish.fSwitch));
                writer.U32(static_cast<uint32_t>(publish.fObject));
            }
            tPlainReader reader(writer.fBytes);
            for (int i = 0; i < kBlock; i += 2) {
                findBack.fWants = reader.U8();
                findBack.fSwitch = static_cast<int32_t>(reader.U32());
                findBack.fObject = static_cast<int32_t>(reader.U32());
                findBack.fMessage = reader.U32();
                reader.Text(findBack.fName);
                reader.Text(publishBack.fName);
                publishBack.fSwitch = static_cast<int32_t>(reader.U32());
                publishBack.fObject = static_cast<int32_t>(reader.U32());
            }
            total += reader.fAt;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlainFields)->Unit(benchmark::kMillisecond);

}  // namespace
