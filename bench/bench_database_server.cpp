// The database server on the servers' bench over the fixture campaign.
// - A tGetCharactersRequest with one ID (id 18) through the local switch, one-thread
//   pool pumped, against tAsyncDatabaseSingle::GetCharacters in-process.
// - One turn cycle (lock, unlock with an automatic save, tKillOldCharacters) over N
//   characters, against writing and flushing the same characters' bytes once. Goal:
//   growth at most linear in N (t(10^4)/t(10^3) at most 12).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

void BM_GetOneCharacterLocal(benchmark::State& state)
{
    nDatabaseServerTest::tDatabaseServerBench server;
    if (!server.Launch()) {
        state.SkipWithError("the database did not start");
        return;
    }
    const nCampaignTest::tCampaignRecords ids = server.AddFixture();
    const tGetCharactersRequest request(server.AskerAddress(), 18, std::vector<nDatabase::tID>{ids.fOnLine}, false);
    size_t answered = 0;
    auto ours = [&] {
        server.Send(18, request);
        server.Pump();
        ++answered;
    };
    nAsyncDatabaseProcedure::tCharacterList direct;
    auto baseline = [&] {
        direct.clear();
        server.Backend()->GetCharacters({ids.fOnLine}, direct, true);
        benchmark::DoNotOptimize(direct.data());
    };
    nBench::Ratio(state, ours, baseline, "over_direct");
    if (server.Asker().Count() != answered)
        state.SkipWithError("an answer is missing");
}
BENCHMARK(BM_GetOneCharacterLocal);

void BM_TurnCycle(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    nDatabaseServerTest::tDatabaseServerBench server;
    server.WriteProfile("Character.gf", "Name = Character/General\r\nPlayerMaximumInactivity = 30\r\n");
    if (!server.Launch()) {
        state.SkipWithError("the database did not start");
        return;
    }
    std::vector<tServCharacter> characters;
    for (int i = 0; i < count; ++i) {
        tServCharacter character = nCampaignTest::MakeCharacter("C" + std::to_string(i), i % 2 == 0, i % 2);
        server.Backend()->AddCharacter(&character);
        characters.push_back(character);
    }
    auto ours = [&] {
        tTurnRequest::tTurnResponse locked;
        tTurnRequest::tTurnResponse unlocked;
        server.Ask(3, tTurnRequest(server.AskerAddress(), 3), locked);
        server.Ask(4, tTurnRequest(server.AskerAddress(), 4, locked.GetCampaignInfo()), unlocked);
        server.Bench().Inject(*server.Handler()->GetAddress(), 17, std::string(), nSwitch::tOrigin::Local());
        server.Pump();
    };
    // The first turn breaks of a process do not save.
    for (uint32_t i = 0; i < nAsyncDatabaseProcedure::tAsyncDatabaseSingle::kTurnBreaksWithoutSave; ++i)
        ours();
    const std::string file = server.Folder() / "baseline.bin";
    auto baseline = [&] {
        nDataStore::tBuffer buffer;
        {
            nDataStore::tOutput output(&buffer);
            for (const tServCharacter& character : characters)
                nDataStore::WriteStreamable(output, character);
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        const std::string bytes = nSwitchTest::BytesOf(&buffer);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
    };
    nBench::Ratio(state, ours, baseline, "over_write");
}
BENCHMARK(BM_TurnCycle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
