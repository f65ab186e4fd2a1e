// Request records under the campaign's flags (output 0, input 8), each written and
// read into a fresh answer, against a minimal inline little-endian codec of the same
// fields over a std::vector: a characters answer of 100 server characters with six
// cached ships each, and the client's 40 x 30 whole-map answer. The counters are ours
// over the baseline; the goal is at least half the baseline's speed (at most 2).
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "PlainCharacter.h"
#include "PlainStream.h"
#include "Ratio.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;
using tCharactersAnswer = tGetCharactersRequest::tGetCharactersResponse;
using tMapAnswer = tMetaMapDataRequest::tResponse;

constexpr int kCharacters = 100;
// Width and height size both the map that is written and the answer it is read into: 40 x 30 =
// 1,200 hexes.
constexpr uint32_t kWidth = 40;
constexpr uint32_t kHeight = 30;

// Streams the record into a buffer local to the call and reads it back from there, so each timed
// run fills a new buffer. The caller's read record must be of the type that was written.
template <class T>
void WrittenAndRead(const nDataStore::tStreamable& written, T& read)
{
    nDataStore::tBuffer buffer;
    {
        // The output has its own scope, so it is gone before the input starts on the same buffer.
        nDataStore::tOutput out(&buffer);
        out.SetFlags(0, true);
        nDataStore::WriteStreamable(out, written);
    }
    nDataStore::tInput in(&buffer);
    in.SetFlags(8, true);
    nDataStore::ReadStreamable(in, read);
}

// The plain counterpart of WrittenAndRead for the characters answer. The caller keeps the read
// vector between runs, so after the first run clear and reserve reuse its storage.
void PlainCharactersWrittenAndRead(const std::vector<tPlainCharacter>& written, std::vector<tPlainCharacter>& read)
{
    tPlainWriter out;
    // The zero stands for the answer's result, which the benchmark sets to 0. The count comes next
    // because the reader needs it before the first character.
    out.Put(uint32_t(0)).Put(uint32_t(written.size()));
    for (const tPlainCharacter& character : written)
        PlainWriteCharacter(out, character);
    tPlainReader in(out.fBytes);
    uint32_t result = 0;
    uint32_t count = 0;
    in.Get(result).Get(count);
    read.clear();
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tPlainCharacter character;
        PlainReadCharacter(in, character);
        read.push_back(std::move(character));
    }
}

// The packed hex's seven fields.
struct tPlainHex {
    // BM_WholeMapAnswerAgainstPlain fills these fields by position from a braced list, so a new
    // order here must be followed there.
    uint8_t fControl = 0;
    uint32_t fTerrain = 0;
    uint8_t fPlanet = 0, fStarbase = 0, fVictory = 0, fEconomy = 0, fSpeed = 0;
};

void PlainMapWrittenAndRead(const std::vector<tPlainHex>& written, std::vector<tPlainHex>& read)
{
    tPlainWriter out;
    out.Put(uint32_t(written.size()));
    // The stream holds no field marks, so this chain and the reading one below must name the same
    // fields in the same order; a difference would shift all the values after it.
    for (const tPlainHex& hex : written)
        out.Put(hex.fControl)
            .Put(hex.fTerrain)
            .Put(hex.fPlanet)
            .Put(hex.fStarbase)
            .Put(hex.fVictory)
            .Put(hex.fEconomy)
            .Put(hex.fSpeed);
    // One closing byte follows the last hex, and the reader takes it after exactly count hexes.
    out.Put(uint8_t(1));
    tPlainReader in(out.fBytes);
    uint32_t count = 0;
    in.Get(count);
    read.clear();
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tPlainHex hex;
        in.Get(hex.fControl)
            .Get(hex.fTerrain)
            .Get(hex.fPlanet)
            .Get(hex.fStarbase)
            .Get(hex.fVictory)
            .Get(hex.fEconomy)
            .Get(hex.fSpeed);
        read.push_back(hex);
    }
    uint8_t whole = 0;
    in.Get(whole);
}

// Computes the hex values from row and column, so the map is the same in each run while
// neighbouring hexes differ.
tMapAnswer MadeMap()
{
    tMapAnswer answer(kWidth, kHeight, true);
    for (uint32_t row = 0; row < kHeight; ++row) {
        for (uint32_t column = 0; column < kWidth; ++column) {
            tMetaMapHex hex;
            hex.SetPosition(tHexPoint(int32_t(column), int32_t(row)));
            hex.SetPoliticalControl(column % 9);
            // Sets one of eight bits, repeating after eight rows: row 10 gives 1 << 2 = 4.
            hex.SetTerrainType(1u << (row % 8));
            hex.SetCurrentVictoryPoints(row);
            hex.SetCurrentEconomicPoints(column);
            hex.SetCurrentSpeedPoints(1.25);
            answer.AddHex(hex, 100, 100);
        }
    }
    return answer;
}

}  // namespace

static void BM_CharactersAnswerAgainstPlain(benchmark::State& state)
{
    tCharactersAnswer written(std::vector<tServCharacter>(kCharacters, MadeCharacter()));
    written.SetResult(0);
    const std::vector<tPlainCharacter> plainWritten(kCharacters, MadePlainCharacter());
    std::vector<tPlainCharacter> plainRead;
    nBench::Ratio(
        state,
        [&] {
            // A new answer is built in each run, so its construction and destruction count towards
            // our time.
            tCharactersAnswer read;
            WrittenAndRead(written, read);
            benchmark::DoNotOptimize(read.GetCharacters().size());
        },
        [&] {
            PlainCharactersWrittenAndRead(plainWritten, plainRead);
            benchmark::DoNotOptimize(plainRead.size());
        },
        "ours/plain");
}
BENCHMARK(BM_CharactersAnswerAgainstPlain)->Unit(benchmark::kMicrosecond);

static void BM_WholeMapAnswerAgainstPlain(benchmark::State& state)
{
    const tMapAnswer written = MadeMap();
    std::vector<tPlainHex> plainWritten;
    // The plain rows are taken from the finished answer, not from MadeMap's inputs, so both sides
    // start from the values the answer holds.
    for (const tMapAnswer::tClientHex& hex : written.GetHexes())
        plainWritten.push_back({hex.GetPoliticalControl(), hex.GetTerrain(), uint8_t(hex.HasPlanet()),
                                uint8_t(hex.HasStarbase()), hex.GetVictoryPoints(), hex.GetEconomicPoints(),
                                hex.GetSpeed()});
    std::vector<tPlainHex> plainRead;
    nBench::Ratio(
        state,
        [&] {
            tMapAnswer read(kWidth, kHeight, false);
            WrittenAndRead(written, read);
            benchmark::DoNotOptimize(read.GetHexes().size());
        },
        [&] {
            PlainMapWrittenAndRead(plainWritten, plainRead);
            benchmark::DoNotOptimize(plainRead.size());
        },
        "ours/plain");
}
BENCHMARK(BM_WholeMapAnswerAgainstPlain)->Unit(benchmark::kMicrosecond);
