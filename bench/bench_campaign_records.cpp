// Campaign records through the framed streams under the campaign's flags (output 0,
// input 8): 100,000 mixed records (map descriptions, turns, subscriptions) and,
// separately, 100,000 ship strengths of three entries, each written and read back,
// against a minimal inline little-endian writer and reader of the same fields over a
// std::vector (with a bounds check per read); and 1,000 server characters with their
// ship caches and 1,000 prepared-missions records against the same kind of codec,
// timed side by side. The goal is at least
// half the baseline's speed.
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/Turn.h"
#include "PlainCharacter.h"
#include "PlainStream.h"
#include "Ratio.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "missions/records/Strength.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// With the kinds dealt out by i % 3, one pass streams 33334 map descriptions, 33333 turns and
// 33333 tNotify records.
constexpr int kCount = 100000;

// The same fields as the three records, plainly.
struct tPlainRecord {
    uint32_t fID = 0;
    uint32_t fLockID = 0;
    // How many of these a record uses depends on its kind: two for a map description, one for a
    // turn, three for a tNotify. fByte and fName are likewise skipped where the kind has no such
    // field.
    uint32_t fWords[3] = {0, 0, 0};
    uint8_t fByte = 0;
    std::string fName;
};

// The kinds are those of tRecords::At: 0 is a map description, 1 a turn, anything else a tNotify.
// The kind itself is not written, so the reader has to be called with the same sequence of kinds.
// By the sizes of its fields a map description takes 17 bytes (two ids, two words, one byte) and a
// turn 12.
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

// Follows PlainWrite branch by branch. A wrong kind would take the wrong number of bytes and put
// the later records out of step, which is why both loops derive it from i % 3.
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

// Holds one object of each kind. The benchmark streams these three over and over, so building
// records stays out of the timed loop.
struct tRecords {
    tRecords()
        : fMap(64, 48, true),
          fNotify(kNotifyMapHexes, 7, 0x00030007, nSwitch::tUniqueName("", "MissionRelayNameC"), 9)
    {
        fMap.SetID(nDatabase::tID(1));
        fTurn.SetID(nDatabase::tID(2));
        fTurn.SetTurn(350);
        fNotify.SetID(nDatabase::tID(3));
    }
    nDatabase::tDatabaseObject& At(int kind)
    {
        // The casts give the conditional operator a common type, since the three members are of
        // different classes. fNotify needs none, because it converts to the base once the other
        // operand has that type.
        return kind == 0   ? static_cast<nDatabase::tDatabaseObject&>(fMap)
               : kind == 1 ? static_cast<nDatabase::tDatabaseObject&>(fTurn)
                           : fNotify;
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
            // The output has to be gone before the input opens the same buffer, hence the block.
            nDataStore::tOutput out(&buffer);
            out.SetFlags(0, true);
            for (int i = 0; i < kCount; ++i)
                nDataStore::WriteStreamable(out, written.At(i % 3));
        }
        nDataStore::tInput in(&buffer);
        in.SetFlags(8, true);
        // ReadStreamable fills an object that already exists, so the right type must be picked
        // here, by the same i % 3 as on writing.
        for (int i = 0; i < kCount; ++i)
            nDataStore::ReadStreamable(in, read.At(i % 3));
        benchmark::DoNotOptimize(read.fNotify.GetDataID());
        // The buffer's size is added once per pass, although its bytes are first written and then
        // read, so the rate is that of a full round trip.
        state.SetBytesProcessed(state.bytes_processed() + buffer.Size());
    }
}
BENCHMARK(BM_RecordsWriteRead)->Unit(benchmark::kMillisecond);

static void BM_PlainRecordsWriteRead(benchmark::State& state)
{
    tPlainRecord written[3];
    // One row of literals serves all three kinds, and PlainWrite picks the fields that the kind
    // has. Only kind 2 streams fName, so only it gets the text, the same name that tRecords gives
    // its tNotify.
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
    // BM_PlainStrengthsWriteRead spells out all seven fields of these three entries in its own
    // table, so an entry changed here has to be changed there as well.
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

// The fields are streamed one at a time, 16 + 8 + 1 = 25 bytes an entry, so padding after the bool
// never reaches the bytes.
struct tPlainShip {
    int32_t fWords[4];
    float fFactors[2];
    bool fRelative;
};

// Three words come before the entries, so a strength with three entries takes 12 + 3 * 25 = 87
// bytes. The list's size is written apart from count, and it is the size, not count, that
// PlainReadStrength loops on.
void PlainWriteStrength(tPlainWriter& out, uint32_t hasShips, uint32_t count, const std::vector<tPlainShip>& ships)
{
    out.Put(hasShips).Put(count).Put(uint32_t(ships.size()));
    for (const tPlainShip& s : ships)
        out.Put(uint32_t(s.fWords[0]))
            .Put(uint32_t(s.fWords[1]))
            .Put(uint32_t(s.fWords[2]))
            .Put(uint32_t(s.fWords[3]))
            .Put(std::bit_cast<uint32_t>(s.fFactors[0]))
            .Put(std::bit_cast<uint32_t>(s.fFactors[1]))
            .Put(uint8_t(s.fRelative ? 1 : 0));
}

void PlainReadStrength(tPlainReader& in, uint32_t& hasShips, uint32_t& count, std::vector<tPlainShip>& ships)
{
    uint32_t size = 0;
    in.Get(hasShips).Get(count).Get(size);
    // Without the clear, each read would add its entries to those of the last. It keeps the
    // capacity, so of the 100,000 reads into one vector only the first has to allocate.
    ships.clear();
    ships.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        tPlainShip s{};
        // The six four-byte fields arrive as raw words. The first four become signed numbers, but
        // the last two are the bit patterns of floats and need bit_cast, not a conversion: 0.5f
        // arrives as 0x3F000000.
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
    // The rows stand in the order of the entries in BM_StrengthsWriteRead. The second has its 100
    // and 200 in the last two words; the third has its 0.5 and 1.5 in fFactors, with fRelative
    // set.
    const std::vector<tPlainShip> written = {{{2, 16, 0, 32767}, {0.8f, 1.2f}, false},
                                             {{3, 9, 100, 200}, {0.8f, 1.2f}, false},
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

}  // namespace

namespace {

// The records written one after the other under the campaign's output flags and read
// back under its input flags.
void StreamedAndRead(const nDataStore::tStreamable& written, nDataStore::tStreamable& read, int count)
{
    // The buffer and both streams live only within the call, so each call pays for its own memory,
    // as PlainWrittenAndRead does with its tPlainWriter. read is filled count times and ends up
    // with the last record.
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput out(&buffer);
        out.SetFlags(0, true);
        for (int i = 0; i < count; ++i)
            nDataStore::WriteStreamable(out, written);
    }
    nDataStore::tInput in(&buffer);
    in.SetFlags(8, true);
    for (int i = 0; i < count; ++i)
        nDataStore::ReadStreamable(in, read);
}

// The same through the inline codec.
template <class T, class tWrite, class tRead>
void PlainWrittenAndRead(const T& written, T& read, int count, tWrite write, tRead readOne)
{
    // write gets the writer and the record, readOne the reader and the target, so plain functions
    // such as PlainWriteCharacter fit. T is deduced from both written and read, which must
    // therefore be of one type.
    tPlainWriter out;
    for (int i = 0; i < count; ++i)
        write(out, written);
    tPlainReader in(out.fBytes);
    for (int i = 0; i < count; ++i)
        readOne(in, read);
}

}  // namespace

// 1,000 human server characters with six cached ships each, written and read back
// under the campaign's flags, against the inline codec of the same fields; the counter
// is ours over the baseline (goal at most 2).
static void BM_ServCharactersAgainstPlain(benchmark::State& state)
{
    // The four objects are made before Ratio is called and captured by reference, so building them
    // is no part of the work it is given.
    const tServCharacter written = MadeCharacter();
    tServCharacter read;
    const tPlainCharacter plainWritten = MadePlainCharacter();
    tPlainCharacter plainRead;
    nBench::Ratio(
        state,
        [&] {
            StreamedAndRead(written, read, kCharacterCount);
            benchmark::DoNotOptimize(read.GetRating());
        },
        [&] {
            PlainWrittenAndRead(plainWritten, plainRead, kCharacterCount, PlainWriteCharacter, PlainReadCharacter);
            benchmark::DoNotOptimize(plainRead.fWords[0]);
        },
        "ours/plain");
}
BENCHMARK(BM_ServCharactersAgainstPlain)->Unit(benchmark::kMillisecond);

namespace {

constexpr int kPreparedCount = 1000;

// The fields of a prepared-missions record as it streams them: profiles of teams with
// scores, and computer characters nearby (which end after their flags).
struct tPlainScore {
    uint32_t fScore = 0, fCharacter = 0;
};

struct tPlainTeam {
    uint8_t fFlag = 0;
    uint32_t fWords[3] = {};
    uint32_t fStrength[3] = {};
    uint32_t fSlot[3] = {};
    uint8_t fComputer = 0;
    std::vector<uint32_t> fShips;
    uint32_t fRace = 0;
    std::string fName;
    std::vector<tPlainScore> fScores;
};

// In the stream the teams stand between fValue and fDate, and the character ids between fWord and
// fTail, so the fields after a list have no fixed offset and can only be reached by reading
// through it.
struct tPlainProfile {
    std::string fName;
    uint32_t fValue = 0;
    std::vector<tPlainTeam> fTeams;
    uint32_t fDate = 0, fWord = 0;
    std::vector<uint32_t> fCharacters;
    uint32_t fTail[4] = {};
};

struct tPlainNearby {
    uint32_t fID = 0, fLockID = 0, fLastLoggedOn = 0;
    std::vector<uint32_t> fBids;
    std::vector<tPlainCacheEntry> fShips;
    std::string fName;
    uint32_t fWords[16] = {};
};

struct tPlainPrepared {
    uint32_t fID = 0, fLockID = 0, fCharacter = 0;
    std::vector<tPlainProfile> fProfiles;
    uint8_t fTriggered = 0;
    std::vector<tPlainNearby> fNearby;
    std::vector<uint32_t> fHumans;
    uint32_t fTail[3] = {};
};

template <class T, class tPut>
void PutList(tPlainWriter& out, const std::vector<T>& list, tPut put)
{
    // put receives only the element and reaches the writer through its own capture, which lets
    // calls nest. The list {100, 101} becomes the words 2, 100, 101, and an empty list the single
    // word 0.
    out.Put(uint32_t(list.size()));
    for (const T& element : list)
        put(element);
}

template <class T, class tGet>
void GetList(tPlainReader& in, std::vector<T>& list, tGet get)
{
    uint32_t count = 0;
    in.Get(count);
    // One record is read into 1,000 times, so what the previous read left must go first. The
    // list's own storage stays, but the inner lists are destroyed with their elements.
    list.clear();
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A fresh element carries nothing over from an earlier one. Moving it in below hands its
        // inner lists over instead of copying them.
        T element{};
        get(element);
        list.push_back(std::move(element));
    }
}

// Fields go out by position alone, with scores nested in teams and teams in profiles. Any change
// of order or width has to be made in PlainReadPrepared too.
void PlainWritePrepared(tPlainWriter& out, const tPlainPrepared& p)
{
    out.Put(p.fID).Put(p.fLockID).Put(p.fCharacter);
    PutList(out, p.fProfiles, [&](const tPlainProfile& profile) {
        out.PutText(profile.fName).Put(profile.fValue);
        PutList(out, profile.fTeams, [&](const tPlainTeam& t) {
            out.Put(t.fFlag).Put(t.fWords[0]).Put(t.fWords[1]).Put(t.fWords[2]);
            out.Put(t.fStrength[0]).Put(t.fStrength[1]).Put(t.fStrength[2]);
            // fComputer goes between the second and third fSlot values, so the array is not
            // written in one run; PlainReadPrepared splits it in the same place.
            out.Put(t.fSlot[0]).Put(t.fSlot[1]).Put(t.fComputer).Put(t.fSlot[2]);
            PutList(out, t.fShips, [&](uint32_t ship) { out.Put(ship); });
            out.Put(t.fRace).PutText(t.fName);
            PutList(out, t.fScores, [&](const tPlainScore& s) { out.Put(s.fScore).Put(s.fCharacter); });
        });
        out.Put(profile.fDate).Put(profile.fWord);
        PutList(out, profile.fCharacters, [&](uint32_t id) { out.Put(id); });
        for (const uint32_t word : profile.fTail)
            out.Put(word);
    });
    out.Put(p.fTriggered);
    PutList(out, p.fNearby, [&](const tPlainNearby& c) {
        out.Put(c.fID).Put(c.fLockID).Put(c.fLastLoggedOn);
        PutList(out, c.fBids, [&](uint32_t bid) { out.Put(bid); });
        PutList(out, c.fShips, [&](const tPlainCacheEntry& s) {
            out.Put(s.fID)
                .Put(s.fBPV)
                .Put(s.fClassType)
                .PutText(s.fClassName)
                .Put(std::bit_cast<uint32_t>(s.fHealth))
                .PutText(s.fName)
                .Put(s.fFlags);
        });
        out.PutText(c.fName);
        for (const uint32_t word : c.fWords)
            out.Put(word);
    });
    PutList(out, p.fHumans, [&](uint32_t id) { out.Put(id); });
    for (const uint32_t word : p.fTail)
        out.Put(word);
}

// Takes the fields in the order of PlainWritePrepared. GetList replaces each list's contents and
// the other fields are overwritten, so p may hold an earlier record.
void PlainReadPrepared(tPlainReader& in, tPlainPrepared& p)
{
    in.Get(p.fID).Get(p.fLockID).Get(p.fCharacter);
    GetList(in, p.fProfiles, [&](tPlainProfile& profile) {
        in.GetText(profile.fName).Get(profile.fValue);
        GetList(in, profile.fTeams, [&](tPlainTeam& t) {
            in.Get(t.fFlag).Get(t.fWords[0]).Get(t.fWords[1]).Get(t.fWords[2]);
            in.Get(t.fStrength[0]).Get(t.fStrength[1]).Get(t.fStrength[2]);
            in.Get(t.fSlot[0]).Get(t.fSlot[1]).Get(t.fComputer).Get(t.fSlot[2]);
            GetList(in, t.fShips, [&](uint32_t& ship) { in.Get(ship); });
            in.Get(t.fRace).GetText(t.fName);
            GetList(in, t.fScores, [&](tPlainScore& s) { in.Get(s.fScore).Get(s.fCharacter); });
        });
        in.Get(profile.fDate).Get(profile.fWord);
        GetList(in, profile.fCharacters, [&](uint32_t& id) { in.Get(id); });
        for (uint32_t& word : profile.fTail)
            in.Get(word);
    });
    in.Get(p.fTriggered);
    GetList(in, p.fNearby, [&](tPlainNearby& c) {
        in.Get(c.fID).Get(c.fLockID).Get(c.fLastLoggedOn);
        GetList(in, c.fBids, [&](uint32_t& bid) { in.Get(bid); });
        GetList(in, c.fShips, [&](tPlainCacheEntry& s) {
            // The health arrives as a 32-bit word and becomes a float only after the chain has
            // read the whole entry.
            uint32_t health = 0;
            in.Get(s.fID)
                .Get(s.fBPV)
                .Get(s.fClassType)
                .GetText(s.fClassName)
                .Get(health)
                .GetText(s.fName)
                .Get(s.fFlags);
            s.fHealth = std::bit_cast<float>(health);
        });
        in.GetText(c.fName);
        for (uint32_t& word : c.fWords)
            in.Get(word);
    });
    GetList(in, p.fHumans, [&](uint32_t& id) { in.Get(id); });
    for (uint32_t& word : p.fTail)
        in.Get(word);
}

// Five profiles of four teams with three scores each, four computer characters nearby.
tPreparedMissions MadePrepared()
{
    // Each record holds 5 profiles, 20 teams, 40 ship ids and 60 scores, and its 4 nearby
    // characters have one ship each. Fields not set here keep what their constructors give them.
    tPreparedMissions prepared;
    prepared.SetID(nDatabase::tID(5));
    prepared.SetCharacterID(nDatabase::tID(31));
    for (int p = 0; p < 5; ++p) {
        tMissionProfile profile;
        profile.fInfo.fName = "Patrol";
        for (int t = 0; t < 4; ++t) {
            tTeamInfo team;
            team.fName = "Team";
            team.fSlot.fShips = {nDatabase::tID(100), nDatabase::tID(101)};
            for (uint32_t s = 0; s < 3; ++s)
                team.fScores.emplace_back(10 + s, nDatabase::tID(40 + s));
            profile.fInfo.fTeamVector.push_back(team);
        }
        prepared.GetMissionProfiles().push_back(profile);
    }
    // The characters get ids 60 to 63 and their ships 200 to 203; MadePlainPrepared uses the same
    // numbers.
    for (uint32_t c = 0; c < 4; ++c) {
        tServCharacter character(true);
        character.SetID(nDatabase::tID(60 + c));
        character.SetCharacterName("Kor");
        tShip ship;
        ship.SetID(nDatabase::tID(200 + c));
        ship.SetShipClassName("CA");
        character.AddShipToCache(ship);
        prepared.GetNearbyCharacters().push_back(character);
    }
    prepared.GetNearbyHumanIDs() = {nDatabase::tID(21)};
    return prepared;
}

// List sizes and text lengths have to match MadePrepared, or the two sides would stream different
// amounts and the ratio would no longer compare like with like. Fields not set here stay zero or
// empty but are still streamed.
tPlainPrepared MadePlainPrepared()
{
    tPlainPrepared p;
    p.fID = 5;
    p.fCharacter = 31;
    for (int i = 0; i < 5; ++i) {
        tPlainProfile profile;
        profile.fName = "Patrol";
        for (int t = 0; t < 4; ++t) {
            tPlainTeam team;
            team.fName = "Team";
            team.fShips = {100, 101};
            // s is unsigned because the braces below initialize uint32_t members, and an int
            // variable there would be rejected as a narrowing conversion.
            for (uint32_t s = 0; s < 3; ++s)
                team.fScores.push_back({10 + s, 40 + s});
            profile.fTeams.push_back(team);
        }
        p.fProfiles.push_back(profile);
    }
    for (uint32_t c = 0; c < 4; ++c) {
        tPlainNearby nearby;
        nearby.fID = 60 + c;
        nearby.fName = "Kor";
        // Only the id and the class name have a counterpart that MadePrepared sets. The other
        // values are written out here because a plain entry has no tShip constructor to supply
        // them.
        nearby.fShips.push_back({200 + c, 0, 3, "CA", 1.0f, "NoName", 0});
        p.fNearby.push_back(nearby);
    }
    p.fHumans = {21};
    return p;
}

}  // namespace

// 1,000 prepared-missions records written and read back under the campaign's flags,
// against the inline codec of the same fields; the counter is ours over the baseline
// (goal at most 2).
static void BM_PreparedMissionsAgainstPlain(benchmark::State& state)
{
    const tPreparedMissions written = MadePrepared();
    tPreparedMissions read;
    const tPlainPrepared plainWritten = MadePlainPrepared();
    tPlainPrepared plainRead;
    nBench::Ratio(
        state,
        [&] {
            StreamedAndRead(written, read, kPreparedCount);
            benchmark::DoNotOptimize(read.GetX());
        },
        [&] {
            PlainWrittenAndRead(plainWritten, plainRead, kPreparedCount, PlainWritePrepared, PlainReadPrepared);
            // Marks a value from the end of the record as used, so that the compiler cannot drop
            // the work that produced it.
            benchmark::DoNotOptimize(plainRead.fTail[0]);
        },
        "ours/plain");
}
BENCHMARK(BM_PreparedMissionsAgainstPlain)->Unit(benchmark::kMillisecond);
