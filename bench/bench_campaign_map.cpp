// The campaign map's records and file:
// - 10,000 map hexes written and read back through the framed streams under the
//   campaign's flags (output 0, input 8), against a minimal inline little-endian
//   writer and reader of the same fields (PlainStream.h); goal at least half the
//   baseline's speed and under 10 ms;
// - tDataFactory reading a packed 40 x 30 map, against an inline decoder of its
//   declarations into a flat vector (the baseline), and against tDataFactory reading
//   the same map's text form.
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/Servers/Values/DataFactory.h"
#include "PlainStream.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "tools/mvmc/MapPacker.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kHexCount = 10000;

struct tPlainHex {
    uint32_t fID = 0;
    uint32_t fLockID = 0;
    int32_t fColumn = 0;
    int32_t fRow = 0;
    uint32_t fWords[8] = {};
    double fSpeed[2] = {};
};

// PlainReadHex takes the fields by position, so the order here must match it; a field added on one
// side only shifts everything that follows.
void PlainWriteHex(tPlainWriter& out, const tPlainHex& hex)
{
    // Column and row go out as unsigned words. Casting back in PlainReadHex restores the same
    // number, negatives included: -1 travels as 0xFFFFFFFF.
    out.Put(hex.fID).Put(hex.fLockID).Put(uint32_t(hex.fColumn)).Put(uint32_t(hex.fRow));
    for (const uint32_t word : hex.fWords)
        out.Put(word);
    out.Put(std::bit_cast<uint64_t>(hex.fSpeed[0])).Put(std::bit_cast<uint64_t>(hex.fSpeed[1]));
}

void PlainReadHex(tPlainReader& in, tPlainHex& hex)
{
    uint32_t column = 0;
    uint32_t row = 0;
    in.Get(hex.fID).Get(hex.fLockID).Get(column).Get(row);
    hex.fColumn = int32_t(column);
    hex.fRow = int32_t(row);
    for (uint32_t& word : hex.fWords)
        in.Get(word);
    uint64_t speed[2] = {};
    in.Get(speed[0]).Get(speed[1]);
    hex.fSpeed[0] = std::bit_cast<double>(speed[0]);
    hex.fSpeed[1] = std::bit_cast<double>(speed[1]);
}

// Every value follows from the index: i = 257 gives id 258, column 57, row 2, political control 1,
// terrain 5, base and current economic points 5 and base speed 1.25. BM_PlainHexesWriteRead
// repeats these formulas, so change both together.
std::vector<tMetaMapHex> Hexes()
{
    std::vector<tMetaMapHex> hexes(kHexCount);
    for (int i = 0; i < kHexCount; ++i) {
        tMetaMapHex& hex = hexes[i];
        hex.SetID(nDatabase::tID(uint32_t(i + 1)));
        hex.SetPosition(tHexPoint(i % 100, i / 100));
        hex.SetPoliticalControl(uint32_t(i % 16));
        hex.SetTerrainType(uint32_t(i % 21));
        hex.SetBaseEconomicPoints(uint32_t(i % 9));
        hex.SetCurrentEconomicPoints(uint32_t(i % 7));
        hex.SetBaseSpeedPoints(1.0 + (i % 4) * 0.25);
        hex.SetCurrentSpeedPoints(1.5);
    }
    return hexes;
}

// A map in the text form of the sample maps, width x height cells.
std::string MapText(int width, int height)
{
    std::ostringstream text;
    text
        << "[Version]\r\nFileVersion=1\r\nData/type=\"text\"\r\n[Classes/Regions]\r\n0=\"Vehlani\"\r\n1=\"Draketh\"\r\n"
           "[Classes/Terrain]\r\n0=\"(none)\"\r\n1=\"Black Hole\"\r\n[Classes/Planets]\r\n0=\"(none)\"\r\n"
           "1=\"Colony "
           "1\"\r\n[Classes/Bases]\r\n0=\"(none)\"\r\n1=\"Starbase\"\r\n[Classes/Cell]\r\ntype=\"class\"\r\n";
    // The members are declared in the order in which PlainDecode takes each cell's values: two
    // ints, the float, then four indexes. A change here needs the same change there and in
    // tPlainCell.
    for (const char* member : {"Economic", "Strength"})
        text << "[Classes/Cell/" << member << "]\r\ntype=\"int\"\r\n";
    text << "[Classes/Cell/Impedence]\r\ntype=\"float\"\r\n";
    for (const char* member : {"Region", "Terrain", "Planet", "Base"})
        text << "[Classes/Cell/" << member << "]\r\ntype=\"index\"\r\n";
    text << "[Classes/Galaxy]\r\ntype=\"class\"\r\n[Classes/Galaxy/Width]\r\ntype=\"int\"\r\n"
            "[Classes/Galaxy/Height]\r\ntype=\"int\"\r\n[Classes/Galaxy/Cells]\r\ntype=\"Cell\"\r\nrange=\"array\"\r\n"
            "[Declare/Name]\r\ntype=\"string\"\r\n[Declare/Galaxy]\r\ntype=\"Galaxy\"\r\n[Objects]\r\n"
            "Name=\"Bench\"\r\n[Objects/Galaxy]\r\nWidth="
         << width << "\r\nHeight=" << height << "\r\n";
    // Cell 3 gets Economic 3, Strength 3, Impedence 1.000000 and 1 for Region, Terrain and Base.
    // BM_PlainMapDecode checks a few of these values and aborts if they differ.
    for (int i = 0; i < width * height; ++i)
        text << "[Objects/Galaxy/Cells/" << i << "]\r\nEconomic=" << i % 9 << "\r\nStrength=" << i % 5
             << "\r\nImpedence=" << (i % 2 == 0 ? "1.250000" : "1.000000") << "\r\nRegion=" << i % 2
             << "\r\nTerrain=" << i % 2 << "\r\nPlanet=0\r\nBase=" << i % 2 << "\r\n";
    return text.str();
}

// fText is built in the initializer list because the constructor body parses it. The packed form
// is made from that parsed source, so both forms come from one map.
struct tMaps {
    tMaps() : fText(MapText(40, 30))
    {
        tDataFactory source;
        nMvmc::ReadSource(fText, "Bench.mvm", source);
        fPacked = nMvmc::Pack(source, nMvmc::tWidths(), "Bench.mvm");
    }
    std::string fText;
    std::string fPacked;
};

// The maps are built on the first call and shared by the three map benchmarks. Each calls this
// before its timed loop, so generating and packing are not timed.
const tMaps& Maps()
{
    static const tMaps maps;
    return maps;
}

// Seven values of four bytes make 28, PlainDecode's step from cell to cell. fIndex holds Region,
// Terrain, Planet and Base in that order.
struct tPlainCell {
    int32_t fEconomic;
    int32_t fStrength;
    float fImpedence;
    int32_t fIndex[4];
};

struct tPlainMap {
    std::string fName;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    std::vector<tPlainCell> fCells;
};

uint32_t Word(const std::string& bytes, std::size_t at)
{
    if (at + 4 > bytes.size())
        std::abort();
    // The low byte comes first: 2C 01 00 00 becomes 0x12C, that is 300. The cast to uint8_t
    // precedes the widening so that a byte of 0x80 or more does not spread its sign into the upper
    // bits.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// An entry of the header's "[Version/Data/Offsets]" section.
uint32_t HeaderNumber(const std::string& bytes, const char* key)
{
    const std::size_t section = bytes.find("[Version/Data/Offsets]\r\n");
    // The key carries its leading newline and equals sign, so it matches only a whole name at the
    // start of a line. A missing section passes npos on to the abort below.
    const std::size_t at = section == std::string::npos ? section : bytes.find(key, section);
    if (at == std::string::npos)
        std::abort();
    return uint32_t(std::strtoul(bytes.c_str() + at + std::strlen(key), nullptr, 10));
}

// The declarations of the sample maps' layout, all widths 4: Name's string offset,
// Width, Height, the cell count and each cell's seven values.
void PlainDecode(const std::string& bytes, tPlainMap& map)
{
    const std::size_t data = HeaderNumber(bytes, "\nData=");
    // The offsets chain: Data counts from the start of the bytes, Text from Data, and the name
    // from Text. With Data=400, Text=100 and a name offset of 6, the name begins at byte 506.
    const std::size_t text = data + HeaderNumber(bytes, "\nText=");
    std::size_t at = data;
    const std::size_t name = text + Word(bytes, at);
    map.fName.assign(bytes.c_str() + name, std::strlen(bytes.c_str() + name));
    map.fWidth = int32_t(Word(bytes, at + 4));
    map.fHeight = int32_t(Word(bytes, at + 8));
    const uint32_t count = Word(bytes, at + 12);
    at += 16;
    // Dividing avoids a product with 28 that a huge count could overflow, and the test comes
    // before the resize. The subtraction cannot wrap, because the last Word call already proved
    // that 16 bytes were there. 1200 cells need 33600 bytes.
    if (count > (bytes.size() - at) / 28)
        std::abort();
    map.fCells.resize(count);
    for (tPlainCell& cell : map.fCells) {
        cell.fEconomic = int32_t(Word(bytes, at));
        cell.fStrength = int32_t(Word(bytes, at + 4));
        cell.fImpedence = std::bit_cast<float>(Word(bytes, at + 8));
        for (int i = 0; i < 4; ++i)
            cell.fIndex[i] = int32_t(Word(bytes, at + 12 + 4 * i));
        at += 28;
    }
}

}  // namespace

static void BM_HexesWriteRead(benchmark::State& state)
{
    const std::vector<tMetaMapHex> written = Hexes();
    tMetaMapHex read;
    for (auto _ : state) {
        nDataStore::tBuffer buffer;
        {
            // The block ends the output's life before tInput opens the same buffer.
            nDataStore::tOutput out(&buffer);
            out.SetFlags(0, true);
            for (const tMetaMapHex& hex : written)
                nDataStore::WriteStreamable(out, hex);
        }
        nDataStore::tInput in(&buffer);
        in.SetFlags(8, true);
        for (int i = 0; i < kHexCount; ++i)
            nDataStore::ReadStreamable(in, read);
        benchmark::DoNotOptimize(read.GetCurrentSpeedPoints());
        state.SetBytesProcessed(state.bytes_processed() + buffer.Size());
    }
}
BENCHMARK(BM_HexesWriteRead)->Unit(benchmark::kMillisecond);

static void BM_PlainHexesWriteRead(benchmark::State& state)
{
    std::vector<tPlainHex> written(kHexCount);
    // The words are filled by position: 0 and 1 are political control and terrain, 4 and 5 the
    // base and current economic points. The zeros hold the places of values that Hexes does not
    // set.
    for (int i = 0; i < kHexCount; ++i)
        written[i] = {uint32_t(i + 1),
                      0,
                      i % 100,
                      i / 100,
                      {uint32_t(i % 16), uint32_t(i % 21), 0, 0, uint32_t(i % 9), uint32_t(i % 7), 0, 0},
                      {1.0 + (i % 4) * 0.25, 1.5}};
    tPlainHex read;
    for (auto _ : state) {
        tPlainWriter out;
        for (const tPlainHex& hex : written)
            PlainWriteHex(out, hex);
        tPlainReader in(out.fBytes);
        for (int i = 0; i < kHexCount; ++i)
            PlainReadHex(in, read);
        benchmark::DoNotOptimize(read.fSpeed[1]);
        state.SetBytesProcessed(state.bytes_processed() + int64_t(out.fBytes.size()));
    }
}
BENCHMARK(BM_PlainHexesWriteRead)->Unit(benchmark::kMillisecond);

static void BM_MapReadPacked(benchmark::State& state)
{
    const std::string& packed = Maps().fPacked;
    for (auto _ : state) {
        std::istringstream input(packed);
        tDataFactory map(&input);
        benchmark::DoNotOptimize(map.GetObjects());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packed.size()));
}
BENCHMARK(BM_MapReadPacked)->Unit(benchmark::kMillisecond);

static void BM_PlainMapDecode(benchmark::State& state)
{
    const std::string& packed = Maps().fPacked;
    tPlainMap map;
    // One decode before the loop lets the layout be checked outside the timing, and it leaves the
    // map with storage that the later decodes reuse.
    PlainDecode(packed, map);
    // The baseline reads what the reader reads.
    if (map.fName != "Bench" || map.fWidth != 40 || map.fCells.size() != 1200 || map.fCells[1].fEconomic != 1 ||
        map.fCells[2].fImpedence != 1.25f || map.fCells[3].fIndex[3] != 1)
        std::abort();
    for (auto _ : state) {
        PlainDecode(packed, map);
        benchmark::DoNotOptimize(map.fCells.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packed.size()));
}
BENCHMARK(BM_PlainMapDecode)->Unit(benchmark::kMillisecond);

static void BM_MapReadText(benchmark::State& state)
{
    const std::string& text = Maps().fText;
    for (auto _ : state) {
        std::istringstream input(text);
        tDataFactory map(&input);
        benchmark::DoNotOptimize(map.GetObjects());
    }
    // The rate counts the text form's own bytes, so compare this run with BM_MapReadPacked by time
    // per pass, not by bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MapReadText)->Unit(benchmark::kMillisecond);
