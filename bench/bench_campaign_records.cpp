// Campaign records through the framed streams under the campaign's flags (output 0,
// input 8): 100,000 mixed records (map descriptions, turns, subscriptions) and,
// separately, 100,000 ship strengths of three entries, each written and read back,
// against a minimal inline little-endian writer and reader of the same fields over a
// std::vector (with a bounds check per read); and 1,000 server characters with their
// ship caches against the same kind of codec, timed side by side. The goal is at least
// half the baseline's speed.
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "missions/records/Strength.h"

#include "PlainStream.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 100000;

// The same fields as the three records, plainly.
struct tPlainRecord {
    uint32_t fID = 0;
    uint32_t fLockID = 0;
    uint32_t fWords[3] = {0, 0, 0};
    uint8_t fByte = 0;
    std::string fName;
};

void PlainWrite(tPlainWriter& out, int kind, const tPlainRecord& r)
{
    out.Put(r.fID).Put(r.fLockID);
    if (kind == 0)
        out.Put(r.fWords[0]).Put(r.fWords[1]).Put(r.fByte);
    else if (kind == 1)
        out.Put(r.fWords[0]);
    else
        out.Put(r.fWords[0]).Put(r.fByte).Put(r.fWords[1]).PutText(r.fName).Put(r.fWords[2]);
}

void PlainRead(tPlainReader& in, int kind, tPlainRecord& r)
{
    in.Get(r.fID).Get(r.fLockID);
    if (kind == 0)
        in.Get(r.fWords[0]).Get(r.fWords[1]).Get(r.fByte);
    else if (kind == 1)
        in.Get(r.fWords[0]);
    else
        in.Get(r.fWords[0]).Get(r.fByte).Get(r.fWords[1]).GetText(r.fName).Get(r.fWords[2]);
}

struct tRecords {
    tRecords()
        : fMap(64, 48, true), fNotify(kNotifyMapHexes, 7, 0x00030007, nSwitch::tUniqueName("", "MissionRelayNameC"), 9)
    {
        fMap.SetID(nDatabase::tID(1));
        fTurn.SetID(nDatabase::tID(2));
        fTurn.SetTurn(350);
        fNotify.SetID(nDatabase::tID(3));
    }
    nDatabase::tDatabaseObject& At(int kind)
    {
        return kind == 0 ? static_cast<nDatabase::tDatabaseObject&>(fMap)
                         : kind == 1 ? static_cast<nDatabase::tDatabaseObject&>(fTurn) : fNotify;
    }
    tMetaMapDesc fMap;
    tTurn fTurn;
    tNotify fNotify;
};

}  // namespace

static void BM_RecordsWriteRead(benchmark::State& state)
{
    tRecords written;
    tRecords read;
    for (auto _ : state) {
        nDataStore::tBuffer buffer;
        {
            nDataStore::tOutput out(&buffer);
            out.SetFlags(0, true);
            for (int i = 0; i < kCount; ++i)
                nDataStore::WriteStreamable(out, written.At(i % 3));
        }
        nDataStore::tInput in(&buffer);
        in.SetFlags(8, true);
        for (int i = 0; i < kCount; ++i)
            nDataStore::ReadStreamable(in, read.At(i % 3));
        benchmark::DoNotOptimize(read.fNotify.GetDataID());
        state.SetBytesProcessed(state.bytes_processed() + buffer.Size());
    }
}
BENCHMARK(BM_RecordsWriteRead)->Unit(benchmark::kMillisecond);

static void BM_PlainRecordsWriteRead(benchmark::State& state)
{
    tPlainRecord written[3];
    for (int kind = 0; kind < 3; ++kind)
        written[kind] = {uint32_t(kind + 1), 0, {64, 48, 9}, 1, kind == 2 ? "MissionRelayNameC" : ""};
    tPlainRecord read[3];
    for (auto _ : state) {
        tPlainWriter out;
        for (int i = 0; i < kCount; ++i)
            PlainWrite(out, i % 3, written[i % 3]);
        tPlainReader in(out.fBytes);
        for (int i = 0; i < kCount; ++i)
            PlainRead(in, i % 3, read[i % 3]);
        benchmark::DoNotOptimize(read[2].fWords[2]);
        state.SetBytesProcessed(state.bytes_processed() + int64_t(out.fBytes.size()));
    }
}
BENCHMARK(BM_PlainRecordsWriteRead)->Unit(benchmark::kMillisecond);

static void BM_StrengthsWriteRead(benchmark::State& state)
{
    const tStrength written({tShipStrength(), tShipStrength(3, 9, 100, 200), tShipStrength(1, 4, 0.5f, 1.5f)});
    tStrength read;
    for (auto _ : state) {
        nDataStore::tBuffer buffer;
        {
            nDataStore::tOutput out(&buffer);
            out.SetFlags(0, true);
            for (int i = 0; i < kCount; ++i)
                nDataStore::WriteStreamable(out, written);
        }
        nDataStore::tInput in(&buffer);
        in.SetFlags(8, true);
        for (int i = 0; i < kCount; ++i)
            nDataStore::ReadStreamable(in, read);
        benchmark::DoNotOptimize(read.fShips.data());
        state.SetBytesProcessed(state.bytes_processed() + buffer.Size());
    }
}
BENCHMARK(BM_StrengthsWriteRead)->Unit(benchmark::kMillisecond);

namespace {

struct tPlainShip {
    int32_t fWords[4];
    float fFactors[2];
    bool fRelative;
};

void PlainWriteStrength(tPlainWriter& out, uint32_t hasShips, uint32_t count, const std::vector<tPlainShip>& ships)
{
    out.Put(hasShips).Put(count).Put(uint32_t(ships.size()));
    for (const tPlainShip& s : ships)
        out.Put(uint32_t(s.fWords[0])).Put(uint32_t(s.fWords[1])).Put(uint32_t(s.fWords[2])).Put(uint32_t(s.fWords[3]))
            .Put(std::bit_cast<uint32_t>(s.fFactors[0])).Put(std::bit_cast<uint32_t>(s.fFactors[1]))
            .Put(uint8_t(s.fRelative ? 1 : 0));
}

void PlainReadStrength(tPlainReader& in, uint32_t& hasShips, uint32_t& count, std::vector<tPlainShip>& ships)
{
    uint32_t size = 0;
    in.Get(hasShips).Get(count).Get(size);
    ships.clear();
    ships.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        tPlainShip s{};
        uint32_t words[6];
        uint8_t relative = 0;
        for (uint32_t& w : words)
            in.Get(w);
        in.Get(relative);
        for (int k = 0; k < 4; ++k)
            s.fWords[k] = int32_t(words[k]);
        s.fFactors[0] = std::bit_cast<float>(words[4]);
        s.fFactors[1] = std::bit_cast<float>(words[5]);
        s.fRelative = relative != 0;
        ships.push_back(s);
    }
}

}  // namespace

static void BM_PlainStrengthsWriteRead(benchmark::State& state)
{
    const std::vector<tPlainShip> written = {
        {{2, 16, 0, 32767}, {0.8f, 1.2f}, false}, {{3, 9, 100, 200}, {0.8f, 1.2f}, false},
        {{1, 4, 0, 32767}, {0.5f, 1.5f}, true}};
    std::vector<tPlainShip> read;
    uint32_t hasShips = 0, count = 0;
    for (auto _ : state) {
        tPlainWriter out;
        for (int i = 0; i < kCount; ++i)
            PlainWriteStrength(out, 1, 3, written);
        tPlainReader in(out.fBytes);
        for (int i = 0; i < kCount; ++i)
            PlainReadStrength(in, hasShips, count, read);
        benchmark::DoNotOptimize(read.data());
        state.SetBytesProcessed(state.bytes_processed() + int64_t(out.fBytes.size()));
    }
}
BENCHMARK(BM_PlainStrengthsWriteRead)->Unit(benchmark::kMillisecond);

namespace {

constexpr int kCharacterCount = 1000;

// A server character's fields as the record streams them, with the ship cache entries.
struct tPlainCacheEntry {
    uint32_t fID = 0, fBPV = 0, fClassType = 0;
    std::string fClassName;
    float fHealth = 0;
    std::string fName;
    uint32_t fFlags = 0;
};

struct tPlainCharacter {
    uint32_t fID = 0, fLockID = 0, fLastLoggedOn = 0;
    std::vector<uint32_t> fBids;
    std::vector<tPlainCacheEntry> fShips;
    std::string fName;
    uint32_t fWords[16] = {};
    std::string fLogon;
    std::vector<std::string> fMissions;
    std::string fAddress, fTitle;
    uint32_t fTail[6] = {};
};

void PlainWriteCharacter(tPlainWriter& out, const tPlainCharacter& c)
{
    out.Put(c.fID).Put(c.fLockID).Put(c.fLastLoggedOn).Put(uint32_t(c.fBids.size()));
    for (const uint32_t bid : c.fBids)
        out.Put(bid);
    out.Put(uint32_t(c.fShips.size()));
    for (const tPlainCacheEntry& s : c.fShips)
        out.Put(s.fID).Put(s.fBPV).Put(s.fClassType).PutText(s.fClassName).Put(std::bit_cast<uint32_t>(s.fHealth))
            .PutText(s.fName).Put(s.fFlags);
    out.PutText(c.fName);
    for (const uint32_t word : c.fWords)
        out.Put(word);
    out.PutText(c.fLogon).Put(uint32_t(c.fMissions.size()));
    for (const std::string& mission : c.fMissions)
        out.PutText(mission);
    out.PutText(c.fAddress).PutText(c.fTitle);
    for (const uint32_t word : c.fTail)
        out.Put(word);
}

void PlainReadCharacter(tPlainReader& in, tPlainCharacter& c)
{
    uint32_t count = 0;
    in.Get(c.fID).Get(c.fLockID).Get(c.fLastLoggedOn).Get(count);
    c.fBids.assign(count, 0);
    for (uint32_t& bid : c.fBids)
        in.Get(bid);
    in.Get(count);
    c.fShips.clear();
    c.fShips.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tPlainCacheEntry s;
        uint32_t health = 0;
        in.Get(s.fID).Get(s.fBPV).Get(s.fClassType).GetText(s.fClassName).Get(health).GetText(s.fName).Get(s.fFlags);
        s.fHealth = std::bit_cast<float>(health);
        c.fShips.push_back(std::move(s));
    }
    in.GetText(c.fName);
    for (uint32_t& word : c.fWords)
        in.Get(word);
    in.GetText(c.fLogon).Get(count);
    c.fMissions.assign(count, std::string());
    for (std::string& mission : c.fMissions)
        in.GetText(mission);
    in.GetText(c.fAddress).GetText(c.fTitle);
    for (uint32_t& word : c.fTail)
        in.Get(word);
}

tServCharacter MadeCharacter()
{
    tServCharacter character;
    character.SetID(nDatabase::tID(31));
    character.SetCharacterName("Kiri");
    character.SetWONLogon("pilot1");
    character.GetMissionsPlayed()->assign({"Patrol", "Escort"});
    character.AddOpenShipBid(nDatabase::tID(40));
    for (uint32_t ship = 0; ship < 6; ++ship) {
        tShip made;
        made.SetID(nDatabase::tID(100 + ship));
        made.SetShipClassName("CA");
        made.SetName("Ship " + std::to_string(ship));
        character.AddShipToCache(made);
    }
    return character;
}

tPlainCharacter MadePlainCharacter()
{
    tPlainCharacter c;
    c.fID = 31;
    c.fName = "Kiri";
    c.fLogon = "pilot1";
    c.fMissions = {"Patrol", "Escort"};
    c.fBids = {40};
    for (uint32_t ship = 0; ship < 6; ++ship)
        c.fShips.push_back({100 + ship, 0, 3, "CA", 1.0f, "Ship " + std::to_string(ship), 0});
    return c;
}

}  // namespace

// 1,000 human server characters with six cached ships each, written and read back
// under the campaign's flags, against the inline codec of the same fields; the counter
// is ours over the baseline (goal at most 2).
static void BM_ServCharactersAgainstPlain(benchmark::State& state)
{
    const tServCharacter written = MadeCharacter();
    tServCharacter read;
    const tPlainCharacter plainWritten = MadePlainCharacter();
    tPlainCharacter plainRead;
    nBench::Ratio(
        state,
        [&] {
            nDataStore::tBuffer buffer;
            {
                nDataStore::tOutput out(&buffer);
                out.SetFlags(0, true);
                for (int i = 0; i < kCharacterCount; ++i)
                    nDataStore::WriteStreamable(out, written);
            }
            nDataStore::tInput in(&buffer);
            in.SetFlags(8, true);
            for (int i = 0; i < kCharacterCount; ++i)
                nDataStore::ReadStreamable(in, read);
            benchmark::DoNotOptimize(read.GetRating());
        },
        [&] {
            tPlainWriter out;
            for (int i = 0; i < kCharacterCount; ++i)
                PlainWriteCharacter(out, plainWritten);
            tPlainReader in(out.fBytes);
            for (int i = 0; i < kCharacterCount; ++i)
                PlainReadCharacter(in, plainRead);
            benchmark::DoNotOptimize(plainRead.fWords[0]);
        },
        "ours/plain");
}
BENCHMARK(BM_ServCharactersAgainstPlain)->Unit(benchmark::kMillisecond);
