// The in-memory campaign database, each against a baseline in the same run:
// - GetCharacters with 1, 10 and 100 ids over 10,000 characters through the id index,
//   against a scan that tests one condition per id on every record (goal: at least 20
//   times faster at 100 ids, under 1 ms);
// - an automatic save of 50,000 records against two crash-safe writes of as many bytes
//   (a save puts the database file in place, then a copy of it in the save's folder;
//   goal: at most 3 times as long);
// - holding and releasing 10,000 characters against the same work on plain records: each
//   found by its id in a sorted array, its std::mutex locked, a copy of it (the
//   character's fields: four texts, three lists, eighteen numbers) handed out, then found
//   again by the copy's id and unlocked (goal: at most 10 times as long).
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/Single/testing/CampaignDatabaseTestSupport.h"
#include "Ratio.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/StreamDatabaseStorage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using nAsyncDatabaseProcedure::tCharacterList;
using nAsyncDatabaseProcedure::tIDList;

// The fixture campaign with extra characters (and, for the save, news stories).
std::unique_ptr<nCampaignTest::tOpenCampaign> Campaign(int characters, int stories, tIDList* ids)
{
    auto campaign = std::make_unique<nCampaignTest::tOpenCampaign>();
    for (int i = 0; i < characters; ++i) {
        tServCharacter character;
        character.SetCharacterName("crowd " + std::to_string(i));
        campaign->Database().AddCharacter(&character);
        if (ids != nullptr)
            ids->push_back(character.GetID());
    }
    for (int i = 0; i < stories; ++i) {
        tNewsStory story("news " + std::to_string(i), 0, 1, 1, 0);
        campaign->Database().AddNewsStory(&story);
    }
    return campaign;
}

void BM_GetCharactersByIds(benchmark::State& state)
{
    tIDList all;
    const auto campaign = Campaign(10000, 0, &all);
    tIDList ids;
    for (int64_t i = 0; i < state.range(0); ++i)
        ids.push_back(all[std::size_t(i * 97 % int64_t(all.size()))]);
    nAsyncDatabaseProcedure::tRecordQuery<tServCharacter> scan(nDatabase::tQuery<tServCharacter>::kAny);
    for (const nDatabase::tID& id : ids)
        scan.IDEqual(id);
    nBench::Ratio(
        state,
        [&] {
            tCharacterList found;
            campaign->Database().GetCharacters(ids, found, true);
            benchmark::DoNotOptimize(found.data());
        },
        [&] {
            tCharacterList found;
            campaign->Records().Select(scan.Get(), found);
            benchmark::DoNotOptimize(found.data());
        },
        "index_over_scan");
}
BENCHMARK(BM_GetCharactersByIds)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_AutomaticSave(benchmark::State& state)
{
    const auto campaign = Campaign(100, 50000 - 100, nullptr);
    tVQXFileDatabaseMgr* manager = tVQXFileDatabaseMgr::Instance();
    manager->SaveDatabase("Auto Save");
    const std::string working = manager->GetWorkingFolder() + "/" + nDatabase::tStreamDatabaseStorage::kDefaultFileName;
    const std::string bytes(std::filesystem::file_size(working), 'x');
    const std::string plain = campaign->Folder() / "plain.bin";
    const std::filesystem::path copies = campaign->Folder() / "plain copies";
    std::filesystem::create_directories(copies);
    const std::string copy = copies / "plain.bin";
    nBench::Ratio(
        state, [&] { manager->SaveDatabase("Auto Save"); },
        [&] {
            nDatabase::WriteFileAtomically(plain, bytes);
            nDatabase::WriteFileAtomically(copy, bytes);
        },
        "save_over_writes");
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_AutomaticSave)->Unit(benchmark::kMillisecond);

// A character's fields as plain members.
struct tPlainCharacter {
    uint32_t fID = 0;
    uint32_t fLockID = 0;
    std::string fWONLogon;
    std::string fIPAddress;
    std::string fNextMissionTitle;
    std::string fCharacterName;
    std::vector<std::string> fMissionsPlayed;
    std::vector<uint32_t> fOpenShipBids;
    std::vector<uint32_t> fShipCache;
    int32_t fNumbers[18] = {};
};

void BM_HoldAndRelease(benchmark::State& state)
{
    tIDList all;
    const auto campaign = Campaign(10000, 0, &all);
    std::vector<tPlainCharacter> plain(all.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i].fID = uint32_t(i + 1);
        plain[i].fCharacterName = "crowd " + std::to_string(i);
    }
    std::vector<uint32_t> plainIDs;
    for (const tPlainCharacter& character : plain)
        plainIDs.push_back(character.fID);
    std::vector<std::mutex> mutexes(plain.size());
    uint32_t nextLock = 1;
    const auto find = [&](uint32_t id) {
        return std::size_t(std::lower_bound(plain.begin(), plain.end(), id,
                                            [](const tPlainCharacter& c, uint32_t key) { return c.fID < key; }) -
                           plain.begin());
    };
    nBench::Ratio(
        state,
        [&] {
            tCharacterList held;
            campaign->Database().GetCharacters(all, held, false);
            for (tServCharacter& character : held)
                campaign->Database().UnlockCharacter(&character);
        },
        [&] {
            std::vector<tPlainCharacter> held;
            held.reserve(plainIDs.size());
            for (uint32_t id : plainIDs) {
                const std::size_t at = find(id);
                mutexes[at].lock();
                plain[at].fLockID = nextLock++;
                held.push_back(plain[at]);
            }
            for (const tPlainCharacter& character : held) {
                const std::size_t at = find(character.fID);
                plain[at].fLockID = 0;
                mutexes[at].unlock();
            }
            benchmark::DoNotOptimize(held.data());
        },
        "holds_over_plain");
}
BENCHMARK(BM_HoldAndRelease)->Unit(benchmark::kMillisecond);

}  // namespace
