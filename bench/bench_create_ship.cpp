// Filling, streaming and decoding 1,000 create-ship messages of the sample tree's heavy
// cruiser (the row into its buffer, the message out to the wire and back, the row read
// back; no ship is built), against the same round trip done plainly: writing the same
// fields into a byte array one by one (the message's numbers and texts and each of the
// row's streamed values as four little-endian bytes or its text), copying the bytes out
// to a wire array and back, and reading every field back from them; the goal is a
// ratio of 3 at most.
#include "QvTestPaths.h"
#include "Ratio.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/msg/NetMsg.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/CreateShipMessage.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int kMessages = 1000;

// The row's values in stream order, read once from its text form: integers and reals as
// 32-bit words, texts as they stand.
using tValue = std::variant<uint32_t, std::string>;

std::vector<tValue> RowValues(const tShipSpecs& spec)
{
    tShipSpecs row(spec);
    tFieldStream stream(64 * 1024);
    row.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    std::string text(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
    std::vector<tValue> values;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t equals = line.find(" = ");
        if (equals == std::string::npos)
            continue;
        const std::string value = line.substr(equals + 3);
        char* stop = nullptr;
        const double number = std::strtod(value.c_str(), &stop);
        if (stop != nullptr && *stop == '\0' && !value.empty())
            values.emplace_back(static_cast<uint32_t>(static_cast<int64_t>(number)));
        else
            values.emplace_back(value);
    }
    return values;
}

void PutWord(uint8_t*& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        *out++ = static_cast<uint8_t>(word >> (8 * i));
}

void PutText(uint8_t*& out, const std::string& text)
{
    std::memcpy(out, text.data(), text.size());
    out += text.size();
    *out++ = 0;
}

uint32_t GetWord(const uint8_t*& in)
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(*in++) << (8 * i);
    return word;
}

void GetText(const uint8_t*& in, std::string& text)
{
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(in));
    text.assign(reinterpret_cast<const char*>(in), length);
    in += length + 1;
}

void CreateShipMessages(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
    tShipSpecManager table;
    table.SetProgramFolder(QV_SAMPLE_DATA_DIR);
    tShipSpecs cruiser;
    if (!table.Load("assets/specs", "shiplist.txt") || !table.FindSpec("CA-V", cruiser)) {
        state.SkipWithError("the sample ship table does not load");
        return;
    }
    const std::vector<tValue> values = RowValues(cruiser);
    std::array<uint8_t, 2048> wire{};
    std::vector<uint8_t> plain(64 * 1024);
    std::vector<uint8_t> plainWire(64 * 1024);
    // What the plain read gives back: the message's fields and the row's values.
    std::array<uint32_t, 15> numbers{};
    std::string name;
    std::vector<tValue> back = values;
    tShipSpecs read;
    nBench::Ratio(
        state,
        [&] {
            for (int i = 0; i < kMessages; ++i) {
                tNetMsg_kCreateShipFromSpec message;
                message.fPosition = {static_cast<float>(i), 20.0f, 0.0f};
                message.fFacingPoint = {static_cast<float>(i), 60.0f, 0.0f};
                message.fEntityID = 1024 + i;
                message.fTeam = 2;
                message.fAIFlag = 1;
                std::strcpy(message.fShipName, "Vigilant");
                WriteCreateShipSpec(message, cruiser);
                const int32_t written = tNetMsg::mStreamOut(message, wire.data(), wire.size());
                tNetMsg_kCreateShipFromSpec back;
                tNetMsg::mStreamIn(back, wire.data(), static_cast<std::size_t>(written));
                ReadCreateShipSpec(back, read);
                benchmark::DoNotOptimize(read.fClassName);
            }
        },
        [&] {
            for (int i = 0; i < kMessages; ++i) {
                uint8_t* out = plain.data();
                for (const float f : {static_cast<float>(i), 20.0f, 0.0f, static_cast<float>(i), 60.0f, 0.0f}) {
                    uint32_t bits = 0;
                    std::memcpy(&bits, &f, 4);
                    PutWord(out, bits);
                }
                for (const uint32_t word :
                     {0u, static_cast<uint32_t>(1024 + i), 1u, 0u, 2u, 0u, static_cast<uint32_t>(-2), 0u, 0u})
                    PutWord(out, word);
                PutText(out, "Vigilant");
                for (const tValue& value : values) {
                    if (const uint32_t* word = std::get_if<uint32_t>(&value))
                        PutWord(out, *word);
                    else
                        PutText(out, std::get<std::string>(value));
                }
                const auto length = static_cast<std::size_t>(out - plain.data());
                std::memcpy(plainWire.data(), plain.data(), length);
                benchmark::ClobberMemory();
                std::memcpy(plain.data(), plainWire.data(), length);
                const uint8_t* in = plain.data();
                for (uint32_t& number : numbers)
                    number = GetWord(in);
                GetText(in, name);
                for (tValue& value : back) {
                    if (uint32_t* word = std::get_if<uint32_t>(&value))
                        *word = GetWord(in);
                    else
                        GetText(in, std::get<std::string>(value));
                }
                benchmark::DoNotOptimize(numbers.data());
                benchmark::DoNotOptimize(back.data());
                benchmark::ClobberMemory();
            }
        },
        "messages_over_plain_writes");
    FighterSpecMgr().Reset();
}

}  // namespace

BENCHMARK(CreateShipMessages)->Unit(benchmark::kMillisecond);
